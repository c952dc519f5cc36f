#include "core/WindowFit.h"

#include "platform/Platform.h"
#include "platform/PointerScreens.h"
#include "platform/Process.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {
constexpr int FrameWaitMs = 1000;
constexpr int FrameCheckMs = 20;
constexpr int LateFrameWaitMs = 15000;
constexpr int LateFrameCheckMs = 100;
constexpr int ResizeSettledMs = 250;

// Each wait for a frame carries the window's count at its start; a placement made since then
// raises the count and ends the wait.
const char *const FitWaitProperty = "tovraFitWait";

bool framed(const QWidget *window)
{
    return window->frameGeometry() != window->geometry();
}

int fitWait(const QWidget *window)
{
    return window->property(FitWaitProperty).toInt();
}

// One wait for a window's frame, and the watch after it.
struct FrameWait
{
    QElapsedTimer waited;
    int wait = 0;
    QRect within;
    // The work area when the window was shown: a fit after the screens have changed belongs to
    // the fitting for that change, which measures the room anew.
    QRect shownArea;
    bool fittedUnframed = false;
    bool watchFramed = false;
    qint64 framedAt = -1;
};

// Fits the window once the window manager has framed it. Not framed after the first wait (no
// window manager, or one slowed down: a busy machine, the program under a sanitizer), it is
// fitted as it is and watched on, less often: a frame that comes late may reach past the work
// area's edges. Framed after that fit, or framed at all where `watchFramed` asks, it is
// watched a while longer: the window manager's answers to what was asked before (a place
// restored, a fit without the frame) may still be on their way, and bring back a size or a
// place past the work area.
void fitWhenFramed(QPointer<QWidget> window, FrameWait fw)
{
    if (!window || !window->isVisible() || fitWait(window) != fw.wait)
        return;
    const qint64 elapsed = fw.waited.elapsed();
    if (framed(window)) {
        if (fw.framedAt >= 0 && logicalWorkArea() != fw.shownArea)
            return;
        fitToWorkArea(window, fw.within);
        if (fw.framedAt < 0)
            fw.framedAt = elapsed;
        if ((fw.fittedUnframed || fw.watchFramed) && elapsed - fw.framedAt < FrameWaitMs)
            QTimer::singleShot(LateFrameCheckMs, window,
                               [window, fw] { fitWhenFramed(window, fw); });
        return;
    }
    if (elapsed >= FrameWaitMs && !fw.fittedUnframed) {
        fitToWorkArea(window, fw.within);
        fw.fittedUnframed = true;
    }
    if (elapsed >= LateFrameWaitMs)
        return;
    QTimer::singleShot(fw.fittedUnframed ? LateFrameCheckMs : FrameCheckMs, window,
                       [window, fw] { fitWhenFramed(window, fw); });
}
} // namespace

QRect logicalWorkArea()
{
    const QRect physical = platform::process().workArea();
    const double ratio = platform::pointerScreens().devicePixelRatio();
    if (!physical.isEmpty() && ratio > 0) {
        // At a fractional ratio the toolkit rounds a window's place, its size and each side of
        // its frame to the desktop's pixels apart: a frame flush with an edge in logical pixels
        // may reach a pixel past it. A logical pixel of margin on every side takes that up.
        const int margin = ratio == std::floor(ratio) ? 0 : 1;
        const int left = int(std::ceil(physical.x() / ratio)) + margin;
        const int top = int(std::ceil(physical.y() / ratio)) + margin;
        const int right = int(std::floor((physical.x() + physical.width()) / ratio)) - margin;
        const int bottom = int(std::floor((physical.y() + physical.height()) / ratio)) - margin;
        if (right > left && bottom > top)
            return QRect(left, top, right - left, bottom - top);
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect fitFrameInto(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    const int w = qMin(frame.width(), area.width());
    const int h = qMin(frame.height(), area.height());
    const int x = qBound(area.left(), frame.x(), area.left() + area.width() - w);
    const int y = qBound(area.top(), frame.y(), area.top() + area.height() - h);
    return {x, y, w, h};
}

void fitToWorkArea(QWidget *window, const QRect &within)
{
    if (!window || !window->isWindow())
        return;
    const QRect area = within.isNull() ? logicalWorkArea() : logicalWorkArea() & within;
    if (area.isEmpty())
        return;
    const QRect frame = window->frameGeometry();
    const QSize decoration = frame.size() - window->geometry().size();
    // A minimum larger than the work area would keep the window past its edges, maximised too.
    const QSize room = area.size() - decoration;
    if (!room.isEmpty() &&
        (window->minimumWidth() > room.width() || window->minimumHeight() > room.height()))
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect fitted = fitFrameInto(frame, area);
    if (fitted == frame)
        return;
    const QSize client = fitted.size() - decoration;
    if (client != window->size())
        window->resize(client);
    // A window's position is its frame's.
    window->move(fitted.topLeft());
}

bool onPrimaryScreen(const QWidget *window)
{
    QRect primary = platform::pointerScreens().logicalPrimaryScreen();
    if (primary.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        primary = screen ? screen->geometry() : QRect();
    }
    return window && primary.contains(window->frameGeometry().center());
}

void fitToWorkAreaOnceFramed(QWidget *window, const QRect &within, bool watchFramed)
{
    if (!window)
        return;
    FrameWait fw;
    fw.waited.start();
    fw.wait = fitWait(window) + 1;
    fw.within = within;
    fw.shownArea = logicalWorkArea();
    fw.watchFramed = watchFramed;
    window->setProperty(FitWaitProperty, fw.wait);
    fitWhenFramed(window, fw);
}

void placedOnPurpose(QWidget *window)
{
    if (window)
        window->setProperty(FitWaitProperty, fitWait(window) + 1);
}

namespace {

// Restarts its timer on every resize of the window it watches, and fits the window once the
// resizes have settled.
class ResizeWatch : public QObject
{
public:
    explicit ResizeWatch(QWidget *window)
        : QObject(window)
        , window(window)
    {
        settled.setSingleShot(true);
        settled.setInterval(ResizeSettledMs);
        connect(&settled, &QTimer::timeout, this, [this] {
            const Qt::WindowStates whole =
                Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
            if (this->window->isVisible() && !(this->window->windowState() & whole) &&
                onPrimaryScreen(this->window))
                fitToWorkArea(this->window);
        });
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window && event->type() == QEvent::Resize && window->isVisible())
            settled.start();
        return false;
    }

private:
    QWidget *window;
    QTimer settled;
};

} // namespace

void keepInWorkAreaWhenResized(QWidget *window)
{
    if (window && window->isWindow())
        new ResizeWatch(window);
}
