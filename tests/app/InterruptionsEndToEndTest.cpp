// The program itself (build/bin/TovraMouse) interrupted as users interrupt it: a dwell cut
// short by the play/pause hotkey and taken up again at rest, the user stepping away from the
// camera and coming back, the program ended by a signal (a logout, Ctrl+C) instead of its
// quit question, also while its start waits for a camera that does not answer, and the disk
// of its settings full.

#include "core/SettingsKeys.h"
#include "tests/app/DesktopView.h"
#include "tests/app/FaceClip.h"
#include "tests/app/LeftButtonWatch.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHome.h"
#include "tests/ui/DesktopTestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <QSettings>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <X11/Xlib.h>
// Xlib's macros clash with the test framework and Qt.
#undef None
#undef Bool
#undef Status

using namespace SettingKeys;

namespace {

const char Toast[] = "Information";
const char Overlay[] = "Tovra Mouse overlay";

// The window the user works in: it has the focus and notes when a button reaches it.
class WorkWindow : public QWidget
{
public:
    WorkWindow()
    {
        setWindowTitle(QStringLiteral("Work"));
        setGeometry(40, 600, 500, 400);
        clock.start();
    }
    void takeFocus() { giveFocus(this); }
    QElapsedTimer clock;
    qint64 pressedAt = -1;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (pressedAt < 0)
            pressedAt = clock.elapsed();
    }
};

bool writeStillClip(ProgramRun &program)
{
    return writeFaceClip(QDir(TOVRA_FACE_PHOTOS).filePath("Tom_Cruise_avp_2014_4.jpg"),
                         program.clipPath(), [](double) { return cv::Point2d(0.0, 0.0); });
}

// The program started on the still clip and past its calibration, whose prompts hold the pointer
// until they are gone; its main window's client area, or null when it did not get there.
QRect startPastCalibration(ProgramRun &program, DesktopView &desktop)
{
    if (!writeStillClip(program))
        return QRect();
    const QRect mainWindow = program.start(desktop);
    if (mainWindow.isNull() || desktop.waitForWindow(Overlay).isNull() ||
        !desktop.waitUntilGone(Overlay))
        return QRect();
    return mainWindow;
}

// The countdown ring around `at`: a window of the ring's size mapped there, as the desktop
// sees it (without a compositor the screen may show it under the status images).
class RingWatch
{
public:
    RingWatch()
        : dpy(XOpenDisplay(nullptr))
    {
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~RingWatch()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }
    bool shownAround(const QPoint &at, int side)
    {
        return dpy && find(DefaultRootWindow(dpy), at, side);
    }

private:
    bool find(Window window, const QPoint &at, int side)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable)
                continue;
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(dpy, children[i], root, 0, 0, &x, &y, &child);
            const QRect r(x, y, a.width, a.height);
            found = (r.width() == side && r.height() == side &&
                     (r.center() - at).manhattanLength() <= 4) ||
                    find(children[i], at, side);
        }
        if (children)
            XFree(children);
        return found;
    }
    Display *dpy;
};

TEST(InterruptedDwellEndToEnd, ADwellPausedAndResumedAtRestShowsItsWholeCountdownBeforeTheClick)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    QProcess compositor;
    startCompositorIfAsked(compositor);
    // Long enough that the pause lands within the countdown on a busy machine.
    const int dwellMs = patientMs(4000);
    const int zone = 30;
    // The ring's window: the zone's diameter and the ring's thickness on either side.
    const int ringSide = 2 * zone + 2 * 10;
    RingWatch ring;
    const auto ringShown = [&](const QPoint &at) { return ring.shownAround(at, ringSide); };
    ProgramRun program({{CLICK_MODE, 1},
                        {DWELL_CLICK_TIME, dwellMs},
                        {DWELL_ZONE_SIZE, zone},
                        {HK_ACTIVATE_PLAYPAUSE, 1},
                        {ACTIVATE_MMM_DETECTION, 0},
                        {SHOW_CLICK_OPTIONS, 0}});
    const QRect mainWindow = startPastCalibration(program, desktop);
    ASSERT_FALSE(mainWindow.isNull());

    WorkWindow work;
    work.takeFocus();
    // Where the desktop has it: Qt's record of a window a busy window manager placed can lag.
    const QPoint spot = desktop.waitForWindow("Work").center();
    ASSERT_TRUE(dwellAt(
        spot, [&] { return ringShown(spot); }, 3000, 10000));
    screenshot("dwell-1-counting");

    // Paused mid-countdown: the ring goes, and long past the dwell time nothing clicks.
    xdotool({"key", "shift+alt+F2"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ringShown(spot); }, patientMs(5000)))
        << "the ring outlives the pause";
    QTest::qWait(dwellMs + 1000);
    screenshot("dwell-2-paused");
    EXPECT_LT(work.pressedAt, 0);
    ASSERT_TRUE(desktop.waitUntilGone(Toast));

    // Resumed at rest: a whole countdown again, then the click.
    xdotool({"key", "shift+alt+F2"});
    qint64 ringAt = -1;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (ringAt < 0 && ringShown(spot))
                ringAt = work.clock.elapsed();
            return work.pressedAt >= 0;
        },
        patientMs(dwellMs + 10000)));
    screenshot("dwell-3-clicked");
    ASSERT_GE(ringAt, 0) << "clicked without a countdown";
    EXPECT_GE(work.pressedAt - ringAt, dwellMs / 2);
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// A dwell click somewhere, then the calibrate hotkey with the face still: the calibration
// leaves the pointer at the screen's centre, where nobody dwelt, and nothing clicks there until
// the pointer leaves it. With the drag option armed the dwell picks up a drag, the calibration
// drops it, and none is picked up at the centre.
class RecalibrationEndToEnd : public ::testing::TestWithParam<bool>
{};

TEST_P(RecalibrationEndToEnd, NothingClicksWhereTheCalibrationLeftThePointer)
{
    const bool drag = GetParam();
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program({{CLICK_MODE, 1},
                        {DWELL_CLICK_TIME, 1000},
                        {DWELL_ZONE_SIZE, 30},
                        {HK_ACTIVATE_CALIBRATE, 1},
                        {ACTIVATE_MMM_DETECTION, 0},
                        {SHOW_CLICK_OPTIONS, 0},
                        {CLICK_OPTION_DRAG_MODE, drag ? 1 : 0}});
    const QRect mainWindow = startPastCalibration(program, desktop);
    ASSERT_FALSE(mainWindow.isNull());

    LeftButtonWatch left;
    WorkWindow work;
    work.takeFocus();
    // Where the desktop has it: Qt's record of a window a busy window manager placed can lag.
    const QPoint spot = desktop.waitForWindow("Work").center();
    ASSERT_TRUE(dwellAt(
        spot, [&] { return left.events().contains("down"); }, 3000, 15000));
    // A click's release follows its press at once; a drag's does not come.
    if (!drag) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return left.events().contains("up"); }, patientMs(5000)));
    }
    EXPECT_EQ(left.isDown(), drag) << left.events().join(' ').toStdString();

    xdotool({"key", "shift+alt+F10"});
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull()) << "no calibration";
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !left.isDown(); }, patientMs(5000)))
        << "the calibration keeps the drag";
    const QStringList before = left.events();
    screenshot("recalibrated");
    // Five seconds of a still face with the pointer where the calibration left it.
    QTest::qWait(5000);
    EXPECT_EQ(left.events().join(' ').toStdString(), before.join(' ').toStdString())
        << "pressed where the calibration left the pointer";
    EXPECT_FALSE(left.isDown());
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

INSTANTIATE_TEST_SUITE_P(DragOption, RecalibrationEndToEnd, ::testing::Bool());

// Stopped by the hotkey during the first calibration, its prompt and ring go at once; the
// calibrate hotkey while stopped moves nothing and shows nothing; at Play the calibration runs.
TEST(StoppedCalibrationEndToEnd, AStopEndsTheCalibrationAndOneAskedForWhileStoppedWaitsForPlay)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program({{CLICK_MODE, 1},
                        {HK_ACTIVATE_PLAYPAUSE, 1},
                        {HK_ACTIVATE_CALIBRATE, 1},
                        {ACTIVATE_MMM_DETECTION, 0},
                        {SHOW_CLICK_OPTIONS, 0}});
    ASSERT_TRUE(writeStillClip(program));
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull());
    xdotool({"key", "shift+alt+F2"});
    ASSERT_FALSE(desktop.waitForWindow(Toast).isNull()); // shown as the stop is made
    QElapsedTimer sinceStop;
    sinceStop.start();
    EXPECT_TRUE(desktop.waitUntilGone(Overlay));
    EXPECT_LT(sinceStop.elapsed(), patientMs(1000)) << "the prompt outlived the stop";
    screenshot("stopped-calibration-1-stopped");

    // Whoever took over with a real mouse keeps the pointer where they put it.
    xdotool({"mousemove", "300", "200"});
    ASSERT_TRUE(desktop.waitUntilGone(Toast));
    xdotool({"key", "shift+alt+F10"});
    QTest::qWait(3000);
    screenshot("stopped-calibration-2-asked");
    EXPECT_EQ(desktop.pointer(), QPoint(300, 200)) << desktop.describe().toStdString();
    EXPECT_TRUE(desktop.windows(Overlay).isEmpty()) << desktop.describe().toStdString();

    xdotool({"key", "shift+alt+F2"});
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull()) << "no calibration at Play";
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// A user who left the program paused with a drag locked, as the settings file keeps it.
const QList<QPair<QString, QVariant>> pausedWithADragLocked = {{CLICK_OPTION_DRAG_MODE, 1},
                                                               {CLICK_OPTION_DRAG_MODE_LOCKED, 1},
                                                               {CLICK_OPTION_CLICKING_ACTIVE, 0}};

// The X server's pointer acceleration and threshold, which the program overrides while it runs.
QList<int> pointerControl(const QList<int> &set = {})
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return {};
    if (set.size() == 3)
        XChangePointerControl(dpy, 1, 1, set[0], set[1], set[2]);
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(dpy, &numerator, &denominator, &threshold);
    XCloseDisplay(dpy);
    return {numerator, denominator, threshold};
}

// A user moving the head for eight seconds, then an empty room for five (longer than the
// program waits before it rests), over and over.
bool writeStepAwayClip(ProgramRun &program)
{
    const cv::Mat face =
        fittedFacePhoto(QDir(TOVRA_FACE_PHOTOS).filePath("Tom_Cruise_avp_2014_4.jpg"));
    cv::Mat room = cv::imread(
        QDir(TOVRA_FACE_PHOTOS).filePath("../video_frames/frame_000101.jpg").toStdString());
    if (face.empty() || room.empty())
        return false;
    cv::resize(room, room, face.size());
    const int faceFrames = 256, awayFrames = 160;
    return writeClip(program.clipPath(), faceFrames + awayFrames, [&](int i) {
        if (i >= faceFrames)
            return room;
        const double t = i / 30.0;
        const cv::Mat shift =
            (cv::Mat_<double>(2, 3) << 1, 0, 40 * std::sin(t * 2.0), 0, 1, 15 * std::sin(t * 1.3));
        cv::Mat frame;
        cv::warpAffine(face, frame, shift, face.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        return frame;
    });
}

TEST(StepAwayEndToEnd, APointerLeftStillWhileNobodyIsThereFollowsTheHeadThatComesBack)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program({{ACTIVATE_MMM_DETECTION, 0}, {SHOW_CLICK_OPTIONS, 0}});
    ASSERT_TRUE(writeStepAwayClip(program));
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull());
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    ASSERT_TRUE(pointerMovesWithin(desktop, program.clip, 10.0)) << program.clip.describe();

    // The user has gone: the pointer stays where it is.
    const auto stillFor = [&](int ms) {
        const QPoint at = desktop.pointer();
        QTest::qWait(ms);
        return desktop.pointer() == at;
    };
    // The room comes within a pass of the clip (14 s).
    ASSERT_TRUE(program.clip.waitFor([&] { return stillFor(1500); }, program.clip.seconds() + 16.0))
        << program.clip.describe();
    screenshot("step-away-nobody");
    // Back: the head is found and followed again.
    EXPECT_TRUE(pointerMovesWithin(desktop, program.clip, 10.0)) << program.clip.describe();
    screenshot("step-away-back");
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// Nobody in front of the camera at a start: the warning that no face is found stands clear of
// the calibration's heading, ring and prompt while they show, and in the middle of the screen
// once the calibration has ended.
TEST(StepAwayEndToEnd, NobodyThereAtAStartIsToldClearOfTheCalibration)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program({{ACTIVATE_MMM_DETECTION, 0}, {SHOW_CLICK_OPTIONS, 0}});
    cv::Mat room = cv::imread(
        QDir(TOVRA_FACE_PHOTOS).filePath("../video_frames/frame_000101.jpg").toStdString());
    ASSERT_FALSE(room.empty());
    cv::resize(room, room, cv::Size(640, 480));
    ASSERT_TRUE(writeClip(program.clipPath(), 60, [&](int) { return room; }));
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    // The warning is the program's only window this wide without a title of its own (the
    // toolkit may give it the program's name).
    const auto warning = [&] {
        for (const QRect &w : desktop.windows("") + desktop.windows("Tovra Mouse"))
            if (w.width() > 300)
                return w;
        return QRect();
    };
    QString seen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QRect> overlays = desktop.windows(Overlay);
            const QRect shown = warning();
            seen = desktop.describe();
            return overlays.size() >= 3 && !shown.isNull() &&
                   std::none_of(overlays.begin(), overlays.end(),
                                [&](const QRect &o) { return o.intersects(shown); });
        },
        patientMs(20000)))
        << seen.toStdString();
    screenshot("nobody-at-calibration");
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    const QPoint middle = QRect(QPoint(), desktop.screenSize()).center();
    EXPECT_TRUE(QTest::qWaitFor([&] { return warning().contains(middle); }, patientMs(10000)))
        << desktop.describe().toStdString();
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// The camera stops delivering mid-run (its clip cut to nothing, as a camera whose cable is pulled)
// while a drag is carried and the next dwell's ring counts: within seconds a notice over every
// window says so, the ring goes and the button comes up; the clip coming back (another file in
// its place, as a camera plugged in again) ends the notice.
TEST(CameraStopEndToEnd, AStoppedCameraIsToldRingsHideNothingIsHeldAndPicturesEndTheNotice)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    // Long enough that the camera stops within the countdown on a busy machine.
    const int dwellMs = patientMs(4000), zone = 30;
    RingWatch ring;
    const auto ringShown = [&](const QPoint &at) { return ring.shownAround(at, 2 * zone + 20); };
    ProgramRun program({{CLICK_MODE, 1},
                        {DWELL_CLICK_TIME, dwellMs},
                        {DWELL_ZONE_SIZE, zone},
                        {CLICK_OPTION_DRAG_MODE, 1},
                        {ACTIVATE_MMM_DETECTION, 0},
                        {SHOW_CLICK_OPTIONS, 0}});
    const QRect mainWindow = startPastCalibration(program, desktop);
    ASSERT_FALSE(mainWindow.isNull());
    LeftButtonWatch left;
    WorkWindow work;
    work.takeFocus();
    const QPoint spot = desktop.waitForWindow("Work").center();
    ASSERT_TRUE(dwellAt(
        spot, [&] { return left.isDown(); }, dwellMs + 3000, 30000));
    const QPoint next = spot + QPoint(120, 0);
    ASSERT_TRUE(dwellAt(
        next, [&] { return ringShown(next); }, 3000, 10000));

    const QByteArray pictures = TestHome::readFile(program.clipPath());
    ASSERT_TRUE(QFile::resize(program.clipPath(), 0));
    const QString notice = QStringLiteral("No Pictures From the Camera");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !desktop.windows(notice).isEmpty(); }, patientMs(10000)))
        << desktop.describe().toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !ringShown(next) && !left.isDown(); }, patientMs(5000)));
    screenshot("camera-stopped");

    // Back as a camera plugged in again: a new file in the old one's place.
    TestHome::writeFile(program.clipPath() + ".new", pictures);
    ASSERT_EQ(std::rename(qPrintable(program.clipPath() + ".new"), qPrintable(program.clipPath())),
              0);
    EXPECT_TRUE(desktop.waitUntilGone(notice));
    EXPECT_TRUE(program.clip.waitUntilPlayed(program.clip.seconds() + 1.0));
    screenshot("camera-back");
    EXPECT_FALSE(left.isDown());
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// The camera cut while the head moves: the ring drawn at the pointer as it moves goes with the
// pictures, as the pointer rests, and comes back with them.
TEST(CameraStopEndToEnd, TheRingAtThePointerGoesWithThePicturesAndComesBackWithThem)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program({{ACTIVATE_MMM_DETECTION, 0}, {SHOW_CLICK_OPTIONS, 0}});
    ASSERT_TRUE(writeFaceClip(
        QDir(TOVRA_FACE_PHOTOS).filePath("Tom_Cruise_avp_2014_4.jpg"), program.clipPath(),
        [](double s) { return cv::Point2d(60 * std::abs(std::fmod(s, 2.0) - 1.0), 0); }));
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull() || desktop.waitForWindow(Overlay).isNull());
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    xdotool({"mousemove", "400", "850"}); // where the notice does not cover the ring
    const auto ringShown = [&] {          // its blue band, on the screen around the pointer
        const QImage around =
            desktop.grab(QRect(desktop.pointer() - QPoint(200, 200), QSize(400, 400)));
        int n = 0;
        for (int i = 0; i < around.width() * around.height(); ++i)
            n += around.pixel(i % around.width(), i / around.width()) == qRgb(44, 158, 190);
        return n > 200;
    };
    ASSERT_TRUE(program.clip.waitFor(ringShown, program.clip.seconds() + 10.0));
    const QByteArray pictures = TestHome::readFile(program.clipPath());
    ASSERT_TRUE(QFile::resize(program.clipPath(), 0));
    screenshot("camera-cut-ring-shown");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ringShown(); }, patientMs(5000)));
    EXPECT_FALSE(desktop.waitForWindow("No Pictures From the Camera").isNull() || ringShown());
    screenshot("camera-cut-ring-gone");
    TestHome::writeFile(program.clipPath() + ".new", pictures);
    ASSERT_EQ(std::rename(qPrintable(program.clipPath() + ".new"), qPrintable(program.clipPath())),
              0);
    EXPECT_TRUE(QTest::qWaitFor(ringShown, patientMs(20000)));
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

bool placesSaved(const ProgramRun &program)
{
    QSettings file(program.settingsFile(), QSettings::IniFormat);
    return !file.value("MainWindow/geometry").toByteArray().isEmpty() &&
           !file.value("ClickOptionsWindow/geometry").toByteArray().isEmpty() &&
           !file.value("ClickPause/geometry").toByteArray().isEmpty();
}

TEST(SignalEndEndToEnd, SigtermEndsAsExitDoesWithoutTheQuestion)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program(pausedWithADragLocked);
    ASSERT_TRUE(writeStillClip(program));
    ASSERT_FALSE(program.start(desktop).isNull());
    ASSERT_FALSE(placesSaved(program));
    // Running with the choices the end puts back.
    ASSERT_EQ(program.setting(CLICK_OPTION_DRAG_MODE).toInt(), 1);
    ASSERT_EQ(program.setting(CLICK_OPTION_DRAG_MODE_LOCKED).toInt(), 1);
    ASSERT_EQ(program.setting(CLICK_OPTION_CLICKING_ACTIVE).toInt(), 0);

    program.process.terminate(); // SIGTERM, as a logout sends it
    ASSERT_TRUE(program.waitForEnd());
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_TRUE(placesSaved(program));
    EXPECT_EQ(program.setting(CLICK_OPTION_DRAG_MODE).toInt(), 0);
    EXPECT_EQ(program.setting(CLICK_OPTION_DRAG_MODE_LOCKED).toInt(), 0);
    EXPECT_EQ(program.setting(CLICK_OPTION_CLICKING_ACTIVE).toInt(), 1);
}

TEST(SignalEndEndToEnd, ASecondSignalWhileTheEndStepsRunEndsAtOnce)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program(pausedWithADragLocked);
    ASSERT_TRUE(writeStillClip(program));
    const QList<int> before = pointerControl();
    const QList<int> usersPointer = pointerControl({7, 3, 9});
    ASSERT_FALSE(program.start(desktop).isNull());
    ASSERT_NE(pointerControl(), usersPointer);

    const qint64 pid = program.process.processId();
    ::kill(pid_t(pid), SIGINT);
    // The first one has arrived once the end steps save the windows' places; the resets
    // come after the worker has stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return placesSaved(program); }, patientMs(10000)));
    ::kill(pid_t(pid), SIGINT);
    ASSERT_TRUE(program.waitForEnd());
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 128 + SIGINT);
    EXPECT_EQ(program.setting(CLICK_OPTION_DRAG_MODE_LOCKED).toInt(), 1);
    // Ended at once, but not leaving the user's mouse settings behind: put back by the
    // program, or by its guardian once the program has gone, so a moment after the end.
    QList<int> now;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (now = pointerControl()) == usersPointer; }, patientMs(1000)))
        << "the pointer's acceleration and threshold stay " << now.value(0) << '/' << now.value(1)
        << " above " << now.value(2) << ", not the user's 7/3 above 9";
    pointerControl(before);
}

// The data folder's disk full while it runs (its file-size limit held below the settings
// file's size): a change is told and held for the run, and nothing of the file is lost.
TEST(FullDiskEndToEnd, AChangeThatCannotBeSavedIsToldAndTheNextStartFindsEverySetting)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program({{HK_ACTIVATE_MOUSEX_INCREASE, 1}, {MOUSE_SENSIVITY_X, 5}});
    ASSERT_TRUE(writeStillClip(program));
    ASSERT_FALSE(program.start(desktop).isNull());
    const rlim_t room = rlim_t(TestHome::readFile(program.settingsFile()).size() / 2);
    const rlimit full{room, room};
    ASSERT_EQ(::prlimit(pid_t(program.process.processId()), RLIMIT_FSIZE, &full, nullptr), 0);
    xdotool({"key", "shift+alt+F5"}); // the X sensitivity up
    EXPECT_FALSE(desktop.waitForWindow("Settings Not Saved").isNull());
    screenshot("full-disk-told");
    program.process.terminate();
    ASSERT_TRUE(program.waitForEnd());
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_EQ(QSettings(program.settingsFile(), QSettings::IniFormat).childKeys().size(), 179);
    EXPECT_EQ(program.setting(MOUSE_SENSIVITY_X).toInt(), 5);

    // Room again: no first run, which would reset the dwell time, and a whole backup.
    ASSERT_FALSE(program.start(desktop).isNull());
    EXPECT_EQ(program.setting(DWELL_CLICK_TIME).toInt(), 10000);
    EXPECT_EQ(QSettings(program.settingsFile() + ".bak", QSettings::IniFormat).childKeys().size(),
              179);
}

// Whether a thread of the process waits in the opening of a pipe for a writer to come.
bool waitsForAWriter(qint64 pid)
{
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile wchan(tasks.filePath(task + "/wchan"));
        if (wchan.open(QIODevice::ReadOnly) && wchan.readAll().trimmed() == "wait_for_partner")
            return true;
    }
    return false;
}

// A camera that never answers its opening (a pipe that nobody writes, as a camera whose driver
// hangs): the start says that the camera cannot be opened instead of waiting for ever, and a
// logout while it waits ends the program at once.
TEST(SignalEndEndToEnd, ACameraThatNeverOpensIsReportedAndASigtermWhileItOpensEndsTheStart)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    const QString error = QStringLiteral("Camera Error");
    for (const bool logout : {true, false}) {
        SCOPED_TRACE(logout ? "SIGTERM while the camera opens" : "left to the camera");
        ProgramRun program;
        ASSERT_EQ(::mkfifo(QFile::encodeName(program.clipPath()).constData(), 0600), 0);
        ASSERT_TRUE(program.launch());
        ASSERT_TRUE(desktop.activate("Choose Camera"));
        xdotool({"key", "Return"});
        QElapsedTimer sinceChoice;
        sinceChoice.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return waitsForAWriter(program.process.processId()); },
                                    patientMs(10000)))
            << "the program never opened the camera; " << desktop.describe().toStdString();
        if (logout) {
            program.process.terminate();
            EXPECT_TRUE(program.waitForEnd(2000)) << "still running 2 s after SIGTERM";
            EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.process.exitCode(), 0);
            continue;
        }
        // The opening's own bound is ten seconds.
        ASSERT_FALSE(desktop.waitForWindow(error).isNull());
        EXPECT_LT(sinceChoice.elapsed(), patientMs(20000)) << "the error came late";
        screenshot("camera-did-not-open");
        EXPECT_TRUE(program.lastOutput().contains("did not open within"))
            << program.lastOutput().toStdString();
        ASSERT_TRUE(desktop.activate(error));
        xdotool({"key", "Return"});
        ASSERT_TRUE(program.waitForEnd());
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process.exitCode(), 256 - 99) << "not the end without a camera";
    }
}

} // namespace

int main(int argc, char **argv)
{
    return runTestsOnPrivateDesktop(argc, argv, false);
}
