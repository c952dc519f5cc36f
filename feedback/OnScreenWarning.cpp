#include "feedback/OnScreenWarning.h"

#include "feedback/COnScreenText.h"
#include "feedback/OverlayShape.h"
#include "platform/Platform.h"
#include "platform/PointerScreens.h"
#include "platform/Process.h"

#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Kept free between a warning and the work area's edges.
constexpr int kEdgeMargin = 8;
// Beside the calibration no smaller than this: its second line still at 11 points.
constexpr double kLeastScaleBesideCalibration = 0.6;

// The rich text with every size it names times `scale`.
QString scaledText(const QString &text, double scale)
{
    static const QRegularExpression size(QStringLiteral("font-size:\\s*(\\d+(?:\\.\\d+)?)pt"));
    QString out;
    int from = 0;
    for (auto it = size.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from) +
               QStringLiteral("font-size:%1pt").arg(m.captured(1).toDouble() * scale, 0, 'f', 1);
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

} // namespace

OnScreenWarning::OnScreenWarning(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setWindowFlags((windowFlags() | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                    Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint |
                    Qt::MSWindowsFixedSizeDialogHint) &
                   ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setModal(false);
    new OverlayShape(this);
    calibrationWatch = new QTimer(this);
    calibrationWatch->setInterval(200);
    connect(calibrationWatch, &QTimer::timeout, this, [this] {
        if (CalibrationText.isRunning() != placedForCalibration)
            placeAgainIfShown();
    });
}

void OnScreenWarning::placeOnPrimaryScreen(int heightDivisor)
{
    placedAt = heightDivisor;
    platform::PointerScreens &screens = platform::pointerScreens();
    const QRect primary = screens.logicalPrimaryScreen();
    QRect area = screens.toLogical(platform::process().workArea()) & primary;
    if (area.isEmpty())
        area = primary;
    area.adjust(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
    // The calibration's ring and prompts would stand over the text: the larger side of their
    // band, where the text stands whole there at a size read with ease.
    placedForCalibration = CalibrationText.isRunning();
    bool beside = false;
    if (placedForCalibration) {
        const int centre = primary.center().y();
        QRect above = area, below = area;
        above.setBottom(qMin(area.bottom(), centre - kCalibrationHeadingAboveCentre - 1));
        below.setTop(qMax(area.top(), centre + kCalibrationPromptBelowCentre + 1));
        const QRect side = below.height() >= above.height() ? below : above;
        if (!side.isEmpty() && fitInto(side) >= kLeastScaleBesideCalibration && textWhole(side)) {
            area = side;
            beside = true;
        }
    }
    if (!beside)
        fitInto(area);
    const QRect frame = frameGeometry();
    int x = primary.x() + primary.width() / 2 - frame.width() / 2;
    int y = primary.y() + primary.height() / heightDivisor - frame.height() / 2;
    if (!area.isEmpty()) {
        x = qBound(area.left(), x, area.right() + 1 - frame.width());
        y = qBound(area.top(), y, area.bottom() + 1 - frame.height());
    }
    move(x, y);
}

double OnScreenWarning::fitInto(const QRect &area)
{
    if (labels.isEmpty()) {
        formMinimum = minimumSize();
        for (QLabel *label : findChildren<QLabel *>())
            labels.append({label, label->text(), label->minimumSize()});
    }
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    // Down to a third of the designed size, which any screen a user works on holds.
    for (double scale = 1.0;; scale *= 0.9) {
        const int width = area.isEmpty() ? formMinimum.width() : area.width();
        const int height = area.isEmpty() ? formMinimum.height() : area.height();
        setMinimumSize(qMin(formMinimum.width(), width), qMin(formMinimum.height(), height));
        for (const LabelForm &form : labels) {
            form.label->setMinimumSize(qMin(form.minimum.width(), width - m.left() - m.right()),
                                       qMin(form.minimum.height(), height - m.top() - m.bottom()));
            form.label->setText(scaledText(form.text, scale));
        }
        ensurePolished();
        const int w = qMax(minimumWidth(), qMin(sizeHint().width(), width));
        resize(w, qMax(minimumHeight(),
                       hasHeightForWidth() ? heightForWidth(w) : sizeHint().height()));
        // The labels laid out now, to be measured.
        if (layout())
            layout()->setGeometry(rect());
        if (area.isEmpty() || textWhole(area) || scale < 0.35)
            return scale;
    }
}

bool OnScreenWarning::textWhole(const QRect &area) const
{
    if (width() > area.width() || height() > area.height())
        return false;
    // A wrapped label's least width is its longest word's.
    for (const LabelForm &form : labels)
        if (form.label->minimumSizeHint().width() > form.label->width() ||
            form.label->heightForWidth(form.label->width()) > form.label->height())
            return false;
    return true;
}

void OnScreenWarning::placeAgainIfShown()
{
    if (isVisible() && placedAt > 0)
        placeOnPrimaryScreen(placedAt);
}

void OnScreenWarning::Show()
{
    // Placed again: the screen and its scale may have changed since (at the construction the
    // scale may not be known yet).
    if (placedAt > 0)
        placeOnPrimaryScreen(placedAt);
    setVisible(true);
    calibrationWatch->start();
    emit shownChanged(true);
}

void OnScreenWarning::Hide()
{
    setVisible(false);
    calibrationWatch->stop();
    emit shownChanged(false);
}
