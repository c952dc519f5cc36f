#include "core/MessageBoxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {

// Gives a message or a window the program waits on the desktop's "above" layer as it is shown,
// before the window manager maps it.
class MessagesAbove : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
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

} // namespace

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
                                int closeAfterMs)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [=] { showClosingMessage(icon, title, text, closeAfterMs); },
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
    QTimer::singleShot(closeAfterMs, box, &QWidget::close);
    box->show();
    return box;
}

void keepMessagesAboveClickWindows(QCoreApplication *application)
{
    if (application)
        application->installEventFilter(new MessagesAbove(application));
}
