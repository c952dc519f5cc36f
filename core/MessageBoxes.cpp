#include "core/MessageBoxes.h"

#include "core/WindowFit.h"
#include "feedback/COnScreenText.h"
#include "platform/Platform.h"
#include "platform/PointerScreens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

const char *const ClosesByItself = "tovraClosesByItself";

// The main window and the click windows, whose buttons a message must not cover.
bool hasButtons(const QWidget *window)
{
    const QString name = window->objectName();
    return window->isWindow() &&
           (name == QLatin1String("MainWindow") || name == QLatin1String("ClickOptionsWindow") ||
            name == QLatin1String("ClickPause"));
}

// What a window manager's frame adds around a window it has not framed yet.
const QMargins kFrameAllowance(6, 30, 6, 6);

// Where a window's client stands in its frame as placeClearOfButtons counts it. Not framed yet,
// the window's place is its client's: the frame comes round it, above and to the left.
QPoint clientInFrame(const QWidget *window)
{
    return window->frameGeometry() == window->geometry()
               ? QPoint(kFrameAllowance.left(), kFrameAllowance.top())
               : QPoint();
}

// Gives a message or a window the program waits on the desktop's "above" layer as it is shown,
// before the window manager maps it.
class MessagesAbove : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Move) ||
            !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (hasButtons(window)) {
            // A message that closes by itself, shown before the windows with buttons came or
            // moved there, steps aside from them.
            QTimer::singleShot(0, this, [] {
                for (QWidget *message : QApplication::topLevelWidgets())
                    if (message->isVisible() && message->property(ClosesByItself).toBool())
                        placeClearOfButtons(message, message->pos() - clientInFrame(message));
            });
            return false;
        }
        if (event->type() != QEvent::Show)
            return false;
        if (!window->isWindow() || (!qobject_cast<QMessageBox *>(window) && !window->isModal()))
            return false;
        const Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint;
        if (flags == window->windowFlags())
            return false;
        // Not setWindowFlags(), which would hide the window in the middle of its show.
        window->overrideWindowFlags(flags);
        if (QWindow *handle = window->windowHandle())
            handle->setFlags(flags);
        return false;
    }
};

// The main window's buttons and the click windows, where they are shown.
QList<QRect> buttonsShown(const QWidget *except)
{
    QList<QRect> rects;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == except || !window->isVisible() || window->isMinimized())
            continue;
        const QString name = window->objectName();
        if (name == QLatin1String("ClickOptionsWindow") || name == QLatin1String("ClickPause")) {
            rects << window->frameGeometry();
        } else if (name == QLatin1String("MainWindow")) {
            QRect buttons;
            for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
                if (b->isVisibleTo(window))
                    buttons |= QRect(b->mapToGlobal(QPoint()), b->size());
            // The row of buttons with their labels, which read as part of them.
            if (const QWidget *row = window->findChild<QWidget *>(QStringLiteral("settingsFrame"));
                row && row->isVisibleTo(window))
                buttons |= QRect(row->mapToGlobal(QPoint()), row->size());
            rects << buttons;
        }
    }
    return rects;
}

} // namespace

QRect clearPlace(const QRect &frame, const QRect &area, const QList<QRect> &avoid)
{
    if (frame.width() > area.width() || frame.height() > area.height())
        return QRect();
    // Beside each rectangle to avoid, on each side, or where the frame is wanted.
    QList<int> xs{frame.x()}, ys{frame.y()};
    for (const QRect &r : avoid) {
        xs << r.left() - frame.width() << r.right() + 1;
        ys << r.top() - frame.height() << r.bottom() + 1;
    }
    QRect best;
    for (int x : xs) {
        for (int y : ys) {
            const QRect place(qBound(area.left(), x, area.right() + 1 - frame.width()),
                              qBound(area.top(), y, area.bottom() + 1 - frame.height()),
                              frame.width(), frame.height());
            const auto over = [&](const QRect &r) { return place.intersects(r); };
            if (std::none_of(avoid.begin(), avoid.end(), over) &&
                (best.isNull() || (place.topLeft() - frame.topLeft()).manhattanLength() <
                                      (best.topLeft() - frame.topLeft()).manhattanLength()))
                best = place;
        }
    }
    return best;
}

void placeClearOfButtons(QWidget *window, QPoint wanted, const QList<QRect> &alsoAvoid)
{
    if (!window)
        return;
    const QRect area = logicalWorkArea();
    const QRect screen = platform::pointerScreens().logicalPrimaryScreen();
    const int centre = screen.center().y();
    const QRect calibration(area.left(), centre - kCalibrationHeadingAboveCentre, area.width(),
                            kCalibrationHeadingAboveCentre + kCalibrationPromptBelowCentre);
    const QRect frame(wanted, window->size().grownBy(kFrameAllowance));
    const QPoint inFrame = clientInFrame(window);
    const QList<QRect> buttons = buttonsShown(window) + alsoAvoid;
    for (const QList<QRect> &avoid :
         {buttons + QList<QRect>{calibration}, QList<QRect>{calibration}, buttons}) {
        const QRect place = clearPlace(frame, area, avoid);
        if (!place.isNull()) {
            window->move(place.topLeft() + inFrame);
            return;
        }
    }
    window->move(wanted + inFrame);
}

void showMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                    const QString &buttonText, QWidget *parent)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QPushButton *button = box.addButton(buttonText, QMessageBox::AcceptRole);
    box.setDefaultButton(button);
    box.setEscapeButton(button);
    box.exec();
}

void showMessageBoxOnGuiThread(QMessageBox::Icon icon, const QString &title, const QString &text,
                               const QString &buttonText)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        showMessageBox(icon, title, text, buttonText);
        return;
    }
    QMetaObject::invokeMethod(
        app, [=] { showMessageBox(icon, title, text, buttonText); }, Qt::QueuedConnection);
}

QMessageBox *showClosingMessage(QMessageBox::Icon icon, const QString &title, const QString &text,
                                int closeAfterMs, const QList<QRect> &alsoAvoid)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [=] { showClosingMessage(icon, title, text, closeAfterMs, alsoAvoid); },
            Qt::QueuedConnection);
        return nullptr;
    }
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // It takes no keyboard focus: a key a gesture sends is meant for the window the user works
    // in, and would close the box. Its OK still takes a click.
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint |
                        Qt::WindowDoesNotAcceptFocus);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setProperty(ClosesByItself, true);
    QTimer::singleShot(closeAfterMs, box, &QWidget::close);
    box->adjustSize();
    const QRect area = logicalWorkArea();
    placeClearOfButtons(box, area.center() - QPoint(box->width(), box->height()) / 2, alsoAvoid);
    box->show();
    return box;
}

void keepMessagesAboveClickWindows(QCoreApplication *application)
{
    if (application)
        application->installEventFilter(new MessagesAbove(application));
}
