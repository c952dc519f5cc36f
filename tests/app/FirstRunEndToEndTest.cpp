// The program's first run on a desktop of the test's own, answered from the keyboard as a user
// would: on a screen scaled by 2 (Xft.dpi 192, or 144, which the toolkit rounds to 2), a
// 1366 x 768 one among them, every window and the calibration heading stand inside the work
// area, and the main window and the settings window stay clear of the palette, after a restart
// too, the settings window with nothing of it cut off at its edges; the palette's frame stays on
// the screen when the palette is grown at the right edge; a choice made in the camera dialog
// survives the reset of all settings that follows it. So at scale 1.5 too, and restarted on
// another screen, and on a screen made smaller while it runs; the question to quit stands above
// the palette. A start in a Wayland session says so and goes on; one without a display ends
// with a line.

#include "core/SettingsKeys.h"
#include "tests/app/DesktopView.h"
#include "tests/app/FaceClip.h"
#include "tests/app/LeftButtonWatch.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/Patience.h"
#include "tests/ui/DesktopTestMain.h"
#include "tests/ui/PrivateDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

using namespace SettingKeys;

namespace {

const QRect Screen(0, 0, 1920, 1080);

// Starts the program as ProgramRun does, leaving every question to the test.
bool launch(ProgramRun &program)
{
    const QDir home = QFileInfo(program.clipPath()).dir();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    env.insert("TOVRA_CAMERA_FILE", program.clipPath());
    env.remove("QT_QPA_PLATFORM");
    program.process.setProcessEnvironment(env);
    program.process.setProcessChannelMode(QProcess::ForwardedChannels);
    program.process.start(qEnvironmentVariable("TOVRA_BIN_DIR") + "/TovraMouse", QStringList());
    return program.process.waitForStarted();
}

// Gives the window of that title the keyboard, as a click on it would, then types `keys`.
void typeInto(const QString &title, const QStringList &keys)
{
    xdotool({"search", "--name", "^" + QRegularExpression::escape(title) + "$", "windowactivate",
             "--sync"});
    for (const QString &key : keys)
        xdotool({"key", key});
}

// The ready-to-start question answered with its start button, reached from the keyboard.
QRect startFromReadyQuestion(DesktopView &desktop, QRect *ready = nullptr)
{
    const QRect question = desktop.waitForWindow("Ready to Start Tovra Mouse?");
    if (ready)
        *ready = question;
    if (question.isNull())
        return QRect();
    typeInto("Ready to Start Tovra Mouse?", {"Tab", "space"});
    if (!desktop.waitUntilGone("Ready to Start Tovra Mouse?"))
        return QRect();
    return desktop.waitForWindow(ProgramRun::mainWindowTitle());
}

// A client area whose frame (a few pixels of border, a title bar above) can stand on `screen`.
bool onScreen(const QRect &client, const QRect &screen = Screen)
{
    return !client.isNull() && client.top() >= 10 && client.left() >= 0 &&
           client.right() <= screen.right() && client.bottom() <= screen.bottom();
}

std::string describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at (%3, %4)")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y())
        .toStdString();
}

// The desktop's font resolution, which the program's toolkit scales by: 192 is twice 96; 144,
// one and a half times, is rounded to twice as well.
bool setFontResolution(int dpi)
{
    QProcess xrdb;
    xrdb.start("xrdb", {"-nocpp", "-merge"});
    xrdb.write(QStringLiteral("Xft.dpi: %1\n").arg(dpi).toUtf8());
    xrdb.closeWriteChannel();
    return xrdb.waitForFinished(10000) && xrdb.exitCode() == 0;
}

// A press on `from`, moved to `to` in steps as a hand moves, and let go; with Alt held the window
// manager moves the window under the pointer. The pointer stops a pixel inside the screen: held
// against its edge while it moves a window (openbox: for 400 ms, as a slow xdotool may), it takes
// the window manager to the next desktop with that window, and the others are left behind.
// The button is let go only once `begun` holds: a window manager short of time takes the press
// only after the release has come, and then moves or resizes nothing (openbox does so when it is
// stopped while the whole drag comes in), where a hand's slower drag would have.
// Returns what the desktop did, for a failure's message: the windows and the place the press
// went to, what the left button did meanwhile (the program's clicks too), and whether the drag
// began.
std::string dragWithTheMouse(const QPoint &from, QPoint to, bool alt,
                             const std::function<bool()> &begun)
{
    to.setX(qBound(Screen.left() + 1, to.x(), Screen.right() - 1));
    to.setY(qBound(Screen.top() + 1, to.y(), Screen.bottom() - 1));
    LeftButtonWatch button;
    DesktopView desktop;
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    if (alt)
        xdotool({"keydown", "alt"});
    const QString under = desktop.underPointer();
    xdotool({"mousedown", "1"});
    const QPoint pressedAt = desktop.pointer();
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + (to - from) * step / 10;
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    }
    const bool began = QTest::qWaitFor(begun, patientMs(5000));
    xdotool({"mouseup", "1"});
    if (alt)
        xdotool({"keyup", "alt"});
    return "pressed on " + under.toStdString() + " with the pointer at " +
           std::to_string(pressedAt.x()) + "," + std::to_string(pressedAt.y()) +
           ", the left button " + button.events().join(" ").toStdString() + ", " +
           (began ? "begun" : "never begun");
}

class FirstRunEndToEnd : public ::testing::Test
{
protected:
    void writeClip(ProgramRun &program)
    {
        ASSERT_TRUE(writeFaceClip(QDir(TOVRA_FACE_PHOTOS).filePath("Tom_Cruise_avp_2014_4.jpg"),
                                  program.clipPath(), [](double) { return cv::Point2d(0, 0); }));
    }
    // Started on its clip, the camera chosen from the keyboard. With `lateManager` the window
    // manager (a busy one, or one started a moment before) takes the windows shown after the
    // choice only once the program has placed them, seconds later.
    void launchPastTheCamera(ProgramRun &program, bool lateManager = false)
    {
        writeClip(program);
        ASSERT_TRUE(launch(program));
        ASSERT_FALSE(desktop.waitForWindow("Choose Camera").isNull());
        typeInto("Choose Camera", {});
        const pid_t manager = lateManager ? PrivateDesktop::windowManager() : 0;
        if (manager)
            ::kill(manager, SIGSTOP);
        xdotool({"key", "Return"});
        if (manager) {
            QTest::qWait(patientMs(6000));
            ::kill(manager, SIGCONT);
        }
    }
    // The first run at that font resolution, started past its questions from the keyboard.
    void startFirstRun(ProgramRun &program, QProcess &compositor, int dpi, bool lateManager = false)
    {
        ASSERT_TRUE(setFontResolution(dpi));
        startCompositorIfAsked(compositor);
        launchPastTheCamera(program, lateManager);
        if (!HasFatalFailure()) {
            ASSERT_FALSE(startFromReadyQuestion(desktop).isNull());
        }
    }
    DesktopView desktop;
};

// The work area the window manager tells (_NET_WORKAREA, of the first desktop); null when it
// tells none.
QRect workArea()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "-notype", "_NET_WORKAREA"});
    if (!xprop.waitForFinished(patientMs(10000)))
        return QRect();
    const QStringList n =
        QString::fromLatin1(xprop.readAllStandardOutput()).section('=', 1).split(',');
    return n.size() < 4 ? QRect() : QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
}

// The screen switched to another size (a mode of the X server's own output, as a user switches
// a display's resolution) for as long as it lives, then back to the desktop's own; each once the
// window manager's work area has followed.
class ScreenSize
{
public:
    explicit ScreenSize(const QSize &size)
    {
        if (size == Screen.size()) {
            switched = true;
            return;
        }
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        // Timings of 60 frames a second, which a virtual server only takes note of. The mode
        // may be there already, from an earlier test on this desktop.
        const int w = size.width(), h = size.height();
        QStringList mode{name, QString::number((w + 24) * (h + 3) * 60 / 1e6, 'f', 2)};
        for (const int n : {w, w + 8, w + 16, w + 24, h, h + 1, h + 2, h + 3})
            mode << QString::number(n);
        QProcess::execute("xrandr", QStringList{"--newmode"} + mode);
        QProcess::execute("xrandr", {"--addmode", "screen", name});
        switched = setMode(name, size);
        back = switched;
    }
    ~ScreenSize()
    {
        if (back)
            setMode(QStringLiteral("%1x%2").arg(Screen.width()).arg(Screen.height()),
                    Screen.size());
    }
    bool isSwitched() const { return switched; }

private:
    static bool setMode(const QString &name, const QSize &size)
    {
        return QProcess::execute("xrandr", {"--output", "screen", "--mode", name}) == 0 &&
               QTest::qWaitFor([&] { return workArea() == QRect(QPoint(), size); },
                               patientMs(10000));
    }
    bool switched = false;
    bool back = false;
};

struct ScaledScreen
{
    int dpi;
    QSize size;
    bool fractional; // the toolkit keeps 144 dpi at 1.5 rather than rounding it to 2
    int restartDpi;  // restarted on the other screen (a laptop's own, or a desk's monitor)
};

void PrintTo(const ScaledScreen &s, std::ostream *out)
{
    *out << s.dpi << " dpi on " << s.size.width() << "x" << s.size.height();
}

std::string nameSuffix(const ScaledScreen &s)
{
    return (s.fractional ? "NotRounded" : "") +
           (s.restartDpi ? "ThenDpi" + std::to_string(s.restartDpi) : std::string());
}

class ScaledFirstRun : public FirstRunEndToEnd, public ::testing::WithParamInterface<ScaledScreen>
{};

// Whether the window's last column and row of pixels are all its bare background (the colour of
// its top-left corner): a page wider or higher than the window runs past its edges, with the
// page's scroll bars and the far end of the tab bar. The last row only where lines drawn across
// the window reach its sides.
bool edgesBare(DesktopView &desktop, const QRect &client, bool lastColumn = true)
{
    if (client.isNull())
        return false;
    const QRgb bare = desktop.grab(QRect(client.topLeft(), QSize(1, 1))).pixel(0, 0);
    QList<QImage> edges{desktop.grab(QRect(client.left(), client.bottom(), client.width(), 1))};
    if (lastColumn)
        edges.append(desktop.grab(QRect(client.right(), client.top(), 1, client.height())));
    for (const QImage &edge : edges)
        for (int i = 0; i < edge.width() * edge.height(); ++i)
            if (edge.pixel(i % edge.width(), i / edge.width()) != bare)
                return false;
    return true;
}

// The settings window, once the calibration's prompts have gone from over it: its frame in the
// work area and clear of the palette's, and nothing of it cut off.
void expectSettingsWhole(DesktopView &desktop, const QRect &area, const std::string &when)
{
    ASSERT_TRUE(desktop.waitUntilGone("Tovra Mouse overlay"));
    QRect frame, palette, client;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame = desktop.frameOf(desktop.windowIds("Settings").value(0));
            palette = desktop.frameOf(desktop.windowIds("Click Opts").value(0));
            client = desktop.windows("Settings").value(0);
            return area.contains(frame) && !frame.intersects(palette) && edgesBare(desktop, client);
        },
        patientMs(10000)))
        << when << ": the settings window's frame " << describe(frame) << " (client "
        << describe(client) << ", its edges " << (edgesBare(desktop, client) ? "bare" : "not bare")
        << ") beside the palette's " << describe(palette) << " in the work area " << describe(area);
}

// The main window's and the palette's frames whole in the work area and apart for a whole
// second: the window manager's framing and the program's fitting of each have had their turn.
void expectApart(DesktopView &desktop, const QRect &area, const std::string &when)
{
    const unsigned long mainId = desktop.windowIds(ProgramRun::mainWindowTitle()).value(0);
    const unsigned long paletteId = desktop.windowIds("Click Opts").value(0);
    ASSERT_NE(mainId, 0u);
    ASSERT_NE(paletteId, 0u);
    QRect mainFrame, paletteFrame;
    QElapsedTimer apart;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            mainFrame = desktop.frameOf(mainId);
            paletteFrame = desktop.frameOf(paletteId);
            if (!area.contains(mainFrame) || !area.contains(paletteFrame) ||
                mainFrame.intersects(paletteFrame)) {
                apart.invalidate();
                return false;
            }
            if (!apart.isValid())
                apart.start();
            return apart.elapsed() >= 1000;
        },
        patientMs(10000)))
        << when << " the main window's frame " << describe(mainFrame) << " (covered by "
        << desktop.coveredBy(mainId).join(", ").toStdString() << "), the palette's "
        << describe(paletteFrame) << " (covered by "
        << desktop.coveredBy(paletteId).join(", ").toStdString() << ") in the work area "
        << describe(area);
}

// On 1366 x 768 at scale 2 the work area (384 high) is lower than the palette's least size as
// designed: the palette is made smaller to fit it, and the main window placed beside it.
TEST_P(ScaledFirstRun, EveryWindowAndTheCalibrationHeadingAreOnTheScreenAndApartAfterARestart)
{
    ASSERT_TRUE(desktop.isOpen());
    const int dpi = GetParam().dpi;
    const QRect screen(QPoint(), GetParam().size);
    const QString shot =
        QString(::testing::UnitTest::GetInstance()->current_test_info()->name()).section('/', 1) +
        '-';
    std::optional<ScreenSize> switched(std::in_place, screen.size());
    ASSERT_TRUE(switched->isSwitched()) << "the screen not at " << describe(screen);
    // No panel: the whole screen.
    QRect area = workArea();
    ASSERT_FALSE(area.isNull());
    ASSERT_TRUE(setFontResolution(dpi));
    if (GetParam().fractional)
        qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    QProcess compositor;
    startCompositorIfAsked(compositor);
    ProgramRun program({{FIRST_RUN_EVER, 1}});
    launchPastTheCamera(program);
    if (HasFatalFailure())
        return;

    QRect ready;
    const QRect mainWindow = startFromReadyQuestion(desktop, &ready);
    screenshot(qPrintable(shot + "1-started"));
    EXPECT_TRUE(onScreen(ready, screen)) << describe(ready);
    ASSERT_FALSE(mainWindow.isNull());
    // Each window's frame as the program leaves it once the window manager has framed it.
    const unsigned long firstMainId = desktop.windowIds(ProgramRun::mainWindowTitle()).value(0);
    const unsigned long firstPaletteId = desktop.windowIds("Click Opts").value(0);
    QRect mainFrame, paletteFrame;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            mainFrame = desktop.frameOf(firstMainId);
            paletteFrame = desktop.frameOf(firstPaletteId);
            return area.contains(mainFrame) && area.contains(paletteFrame) &&
                   mainFrame.right() < paletteFrame.left();
        },
        patientMs(10000)))
        << "the main window's frame " << describe(mainFrame) << " beside the palette's "
        << describe(paletteFrame) << " in the work area " << describe(area);
    const QRect main = desktop.windows(ProgramRun::mainWindowTitle()).value(0);

    // The calibration heading and the ring with its label, drawn in the desktop's pixels.
    ASSERT_FALSE(desktop.waitForWindow("Tovra Mouse overlay", 2).isNull());
    screenshot(qPrintable(shot + "2-calibrating"));
    for (const QRect &overlay : desktop.windows("Tovra Mouse overlay"))
        EXPECT_TRUE(screen.contains(overlay)) << describe(overlay);

    // The settings window, waiting minimised since the first run placed it, opened.
    typeInto("Settings", {});
    expectSettingsWhole(desktop, area, "at the first start");
    // Where the screen has room, clear of the main window's buttons.
    const QRect settingsFrame = desktop.frameOf(desktop.windowIds("Settings").value(0));
    if (dpi == 96) {
        EXPECT_FALSE(settingsFrame.contains(ProgramRun::mainWindowButton(main, "settingsButton")))
            << describe(settingsFrame) << " over the main window's " << describe(main);
    }
    screenshot(qPrintable(shot + "3-settings"));
    xdotool({"search", "--name", "^Settings$", "windowminimize", "--sync"});
    EXPECT_TRUE(program.quit(desktop, main));

    // Started again from the places the quit saved: the main window, made at its first run
    // narrower than its content asks for so that it fits beside the palette, stays clear of it.
    const int restartDpi = GetParam().restartDpi ? GetParam().restartDpi : dpi;
    if (GetParam().restartDpi != 0) { // on another screen
        switched.reset();
        switched.emplace(restartDpi == 96 ? Screen.size() : QSize(1366, 768));
        ASSERT_TRUE(switched->isSwitched() && setFontResolution(restartDpi));
        area = workArea();
    }
    ASSERT_FALSE(program.start(desktop).isNull());
    const unsigned long mainId = desktop.windowIds(ProgramRun::mainWindowTitle()).value(0);
    const unsigned long paletteId = desktop.windowIds("Click Opts").value(0);
    expectApart(desktop, area, "after a restart");
    screenshot(qPrintable(shot + "4-restarted"));
    // The calibration that follows the start, however late it begins: until its prompts are
    // gone it puts the pointer at the screen's centre, and a click may end there.
    ASSERT_FALSE(desktop.waitForWindow("Tovra Mouse overlay").isNull());
    ASSERT_TRUE(desktop.waitUntilGone("Tovra Mouse overlay"));
    // The palette restored at the size saved: every button whole, the lowest not cut off.
    QRect paletteClient;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            paletteClient = desktop.windows("Click Opts").value(0);
            return edgesBare(desktop, paletteClient, false);
        },
        patientMs(10000)))
        << "a button cut off at the edge of the palette " << describe(paletteClient);
    // Settings clicked, as with a mouse (the toolkit rounds 144 dpi to a scale of 2 too).
    clickAt(ProgramRun::mainWindowButton(desktop.windows(ProgramRun::mainWindowTitle()).value(0),
                                         "settingsButton", restartDpi > 96 ? 2 : 1));
    ASSERT_FALSE(desktop.waitForWindow("Settings").isNull());
    // The images that follow the pointer, left over the button clicked (low in the main window,
    // where the settings window's edge now stands), brought clear of the edges: onto its title
    // bar, where a dwell click changes nothing.
    const QRect settingsClient = desktop.windows("Settings").value(0);
    const QRect settingsTitled = desktop.frameOf(desktop.windowIds("Settings").value(0));
    xdotool({"mousemove", QString::number(settingsClient.center().x()),
             QString::number((settingsTitled.top() + settingsClient.top()) / 2)});
    expectSettingsWhole(desktop, area, "after a restart");
    screenshot(qPrintable(shot + "5-settings-restarted"));
    // The palette moved over the middle of the main window, where the question to quit comes:
    // the question stands above it.
    const QPoint over = desktop.frameOf(mainId).center() - QPoint(20, 100);
    xdotool({"windowmove", QString::number(paletteId), QString::number(over.x()),
             QString::number(over.y())});
    // Not where the question comes: a dwell would answer it.
    desktop.parkPointer();
    ASSERT_TRUE(desktop.activate(mainId));
    xdotool({"key", "alt+F4"});
    const auto aboveThePalette = [&](unsigned long question) {
        return question && desktop.frameOf(question).intersects(desktop.frameOf(paletteId)) &&
               desktop.coveredBy(question).isEmpty();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return aboveThePalette(program.question(desktop)); },
                                patientMs(10000)))
        << desktop.describe().toStdString();
    screenshot(qPrintable(shot + "6-question"));
    EXPECT_TRUE(program.answerQuestion(desktop) && program.waitForEnd());
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledFirstRun,
                         ::testing::Values(ScaledScreen{192, Screen.size(), false, 0},
                                           ScaledScreen{144, Screen.size(), false, 0},
                                           ScaledScreen{144, QSize(1366, 768), false, 0},
                                           ScaledScreen{144, QSize(1366, 768), true, 0},
                                           ScaledScreen{96, Screen.size(), false, 144},
                                           ScaledScreen{144, QSize(1366, 768), false, 96}),
                         [](const ::testing::TestParamInfo<ScaledScreen> &info) {
                             const QSize size = info.param.size;
                             return "Dpi" + std::to_string(info.param.dpi) +
                                    (size == Screen.size()
                                         ? std::string()
                                         : "On" + std::to_string(size.width()) + "x" +
                                               std::to_string(size.height())) +
                                    nameSuffix(info.param);
                         });

// A first run killed at its ready question saved no window's place: the next start places the
// windows as the first run would, whole and apart, not where the window manager puts them.
class KilledFirstRun : public FirstRunEndToEnd, public ::testing::WithParamInterface<ScaledScreen>
{};

TEST_P(KilledFirstRun, TheNextStartPlacesTheWindowsWholeAndApart)
{
    ASSERT_TRUE(desktop.isOpen());
    ScreenSize switched(GetParam().size);
    ASSERT_TRUE(switched.isSwitched());
    if (GetParam().fractional)
        qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    ProgramRun program({{FIRST_RUN_EVER, 1}});
    ASSERT_TRUE(setFontResolution(GetParam().dpi));
    launchPastTheCamera(program);
    ASSERT_FALSE(desktop.waitForWindow("Ready to Start Tovra Mouse?").isNull());
    program.process.kill();
    ASSERT_TRUE(program.waitForEnd());
    ASSERT_FALSE(program.start(desktop).isNull());
    expectApart(desktop, workArea(), "after a first run killed,");
    screenshot(qPrintable(QStringLiteral("killed-first-run-dpi%1").arg(GetParam().dpi)));
    EXPECT_TRUE(program.quit(desktop, QRect()));
}

INSTANTIATE_TEST_SUITE_P(Scales, KilledFirstRun,
                         ::testing::Values(ScaledScreen{144, QSize(1366, 768), true, 0},
                                           ScaledScreen{96, Screen.size(), false, 0}),
                         [](const ::testing::TestParamInfo<ScaledScreen> &info) {
                             return "Dpi" + std::to_string(info.param.dpi);
                         });

// The screen made smaller while it runs (a laptop undocked): the main window and the palette,
// placed by the first run on the larger one, and the settings window open beside them come
// whole into the new work area, the palette clear of the main window; made larger again, each
// stays where it is.
class ScreenChange : public FirstRunEndToEnd, public ::testing::WithParamInterface<int>
{};

TEST_P(ScreenChange, TheWindowsComeWholeIntoAScreenMadeSmallerWhileItRuns)
{
    ASSERT_TRUE(desktop.isOpen());
    const QString shot = QStringLiteral("screen-change-dpi%1-").arg(GetParam());
    QProcess compositor;
    ProgramRun program({{FIRST_RUN_EVER, 1}});
    startFirstRun(program, compositor, GetParam());
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(desktop.waitForWindow("Tovra Mouse overlay").isNull());
    ASSERT_TRUE(desktop.waitUntilGone("Tovra Mouse overlay"));
    typeInto("Settings", {});
    // Restored from minimised once its frame holds it (openbox draws the frame opening first).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop.frameOf(desktop.windowIds("Settings").value(0))
                .contains(desktop.windows("Settings").value(0));
        },
        patientMs(10000)));
    const QList<unsigned long> ids{desktop.windowIds(ProgramRun::mainWindowTitle()).value(0),
                                   desktop.windowIds("Click Opts").value(0),
                                   desktop.windowIds("Settings").value(0)};
    const auto framesOf = [&] {
        return QList<QRect>{desktop.frameOf(ids[0]), desktop.frameOf(ids[1]),
                            desktop.frameOf(ids[2])};
    };
    const auto described = [](const QList<QRect> &frames) {
        return "the main window's frame " + describe(frames.value(0)) + ", the palette's " +
               describe(frames.value(1)) + ", the settings window's " + describe(frames.value(2));
    };
    // Past the new screen's edges where the first run put them on the larger one (at scale 1
    // the settings window, above the main window's buttons, is inside).
    const QRect small(0, 0, 1366, 768);
    QList<QRect> frames = framesOf();
    for (const QRect &frame : frames.mid(0, GetParam() > 96 ? 3 : 2))
        ASSERT_FALSE(small.contains(frame)) << described(frames);
    screenshot(qPrintable(shot + "1-before"));
    {
        ScreenSize smaller(small.size());
        ASSERT_TRUE(smaller.isSwitched());
        const QRect area = workArea();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                frames = framesOf();
                return area.contains(frames[0]) && area.contains(frames[1]) &&
                       area.contains(frames[2]) && !frames[1].intersects(frames[0]) &&
                       !frames[1].intersects(frames[2]);
            },
            patientMs(10000)))
            << described(frames) << " in the work area " << describe(area);
        screenshot(qPrintable(shot + "2-smaller"));
    }
    // Back on the larger screen each window is whole where it stands, so left there.
    QElapsedTimer kept;
    QList<QRect> now;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if ((now = framesOf()) != frames)
                kept.invalidate();
            else if (!kept.isValid())
                kept.start();
            return kept.isValid() && kept.elapsed() >= 2000;
        },
        patientMs(10000)))
        << described(now) << " were " << described(frames);
    screenshot(qPrintable(shot + "3-larger-again"));
    EXPECT_TRUE(program.quit(desktop, QRect()));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScreenChange, ::testing::Values(96, 192),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "Dpi" + std::to_string(info.param);
                         });

// The font resolution, and whether the window manager comes late (see launchPastTheCamera).
class FramedFirstRun : public FirstRunEndToEnd,
                       public ::testing::WithParamInterface<std::pair<int, bool>>
{};

// The window manager's frame (openbox's: a title bar, a border of a pixel at the sides and a
// grip below) counts: it stands on the screen with the windows, at the right edge too.
TEST_P(FramedFirstRun, ThePaletteGrownAtTheRightEdgeKeepsItsWholeFrameOnTheScreen)
{
    ASSERT_TRUE(desktop.isOpen());
    const QString shot = QStringLiteral("frames-dpi%1%2-")
                             .arg(GetParam().first)
                             .arg(GetParam().second ? "-late" : "");
    QProcess compositor;
    ProgramRun program({{FIRST_RUN_EVER, 1}});
    startFirstRun(program, compositor, GetParam().first, GetParam().second);
    if (HasFatalFailure())
        return;
    const unsigned long palette = desktop.windowIds("Click Opts").value(0);
    const unsigned long main = desktop.windowIds(ProgramRun::mainWindowTitle()).value(0);
    ASSERT_NE(palette, 0u);
    ASSERT_NE(main, 0u);
    // Flush with the right edge; on a scaled screen a logical pixel of border is two.
    const auto atRightEdge = [&](const QRect &frame) {
        return Screen.contains(frame) && frame.right() >= Screen.right() - 1;
    };
    const auto framesShown = [&] {
        return describe(desktop.frameOf(palette)) + " and the main window's " +
               describe(desktop.frameOf(main));
    };

    // After the first run the palette's frame stands at the right edge, the main window's left
    // of it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect p = desktop.frameOf(palette), m = desktop.frameOf(main);
            return atRightEdge(p) && Screen.contains(m) && m.right() < p.left();
        },
        patientMs(10000)))
        << "the palette's frame " << framesShown();
    screenshot(qPrintable(shot + "1-first-run"));
    // The pointer is the calibration's until its prompts are gone.
    ASSERT_FALSE(desktop.waitForWindow("Tovra Mouse overlay").isNull());
    ASSERT_TRUE(desktop.waitUntilGone("Tovra Mouse overlay"));

    // Made smaller by its lower edge (on a scaled screen it starts as tall as the work area),
    // which in its proportion takes its right edge in, then pushed back against the right edge.
    const QRect first = desktop.windows("Click Opts").value(0);
    QRect frame = desktop.frameOf(palette);
    const std::string shrinking =
        dragWithTheMouse(QPoint(frame.center().x(), frame.bottom() - 1),
                         QPoint(frame.center().x(), frame.bottom() - 1 - first.height() / 3), false,
                         [&] { return desktop.frameOf(palette) != frame; });
    // The palette as it stands once its sizing and placing have come to rest (the window
    // manager's resize, then the program's proportion and its return to the screen each take
    // their turn): a size read on the way is not the one the next drag meets.
    const auto settled = [&](const std::function<bool(const QRect &)> &wanted) {
        QRect seen;
        QElapsedTimer still;
        (void)QTest::qWaitFor(
            [&] {
                const QRect now = desktop.windows("Click Opts").value(0);
                if (now != seen || !wanted(now)) {
                    seen = now;
                    still.start();
                    return false;
                }
                return still.elapsed() >= 1000;
            },
            patientMs(10000));
        return wanted(seen) ? seen : QRect();
    };
    const QRect shrunk = settled([&](const QRect &r) { return r.height() < first.height(); });
    ASSERT_FALSE(shrunk.isNull()) << "not made smaller by the drag on the frame " << describe(frame)
                                  << " (client " << describe(first) << "; " << shrinking
                                  << "): " << framesShown();
    const QPoint inside = shrunk.center();
    frame = desktop.frameOf(palette);
    const std::string pushing = dragWithTheMouse(inside, inside + QPoint(300, 0), true,
                                                 [&] { return desktop.frameOf(palette) != frame; });
    const QRect small = settled([&](const QRect &r) {
        return r.height() < first.height() && atRightEdge(desktop.frameOf(palette));
    });
    ASSERT_FALSE(small.isNull()) << "the palette's frame " << framesShown() << " (" << pushing
                                 << ")";

    // Grown by its lower edge: in its own proportion it grows to the right too, past the edge,
    // and comes back with its whole frame. By more than the window manager holds an edge at the
    // screen's edge (openbox: 20 pixels).
    frame = desktop.frameOf(palette);
    const std::string growing =
        dragWithTheMouse(QPoint(frame.center().x(), frame.bottom() - 1),
                         QPoint(frame.center().x(), frame.bottom() - 1 + small.height() / 2), false,
                         [&] { return desktop.frameOf(palette) != frame; });
    const auto grownOnScreen = [&] {
        const QRect client = desktop.windows("Click Opts").value(0);
        return client.width() > small.width() && client.height() > small.height() &&
               atRightEdge(desktop.frameOf(palette)) && Screen.contains(desktop.frameOf(main));
    };
    const auto sizes = [&] {
        const QRect client = desktop.windows("Click Opts").value(0);
        return " (its client " + std::to_string(client.width()) + "x" +
               std::to_string(client.height()) + ", made smaller " + std::to_string(small.width()) +
               "x" + std::to_string(small.height()) + "; " + growing + ")";
    };
    EXPECT_TRUE(QTest::qWaitFor(grownOnScreen, patientMs(10000)))
        << "the palette's frame " << framesShown() << sizes();
    // And stays there once the sizing has settled.
    QTest::qWait(1000);
    EXPECT_TRUE(grownOnScreen()) << "the palette's frame " << framesShown();
    screenshot(qPrintable(shot + "2-grown"));
    EXPECT_TRUE(program.quit(desktop, QRect()));
}

INSTANTIATE_TEST_SUITE_P(Scales, FramedFirstRun,
                         ::testing::Values(std::pair(96, false), std::pair(192, false),
                                           std::pair(96, true)),
                         [](const ::testing::TestParamInfo<std::pair<int, bool>> &info) {
                             return "Dpi" + std::to_string(info.param.first) +
                                    (info.param.second ? "LateWindowManager" : "");
                         });

TEST_F(FirstRunEndToEnd, AutoCloseTickedInTheCameraDialogSurvivesTheReset)
{
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program;
    writeClip(program);
    // A home without settings: the very first start, which resets every setting.
    QFile::remove(program.settingsFile());
    ASSERT_TRUE(launch(program));
    ASSERT_FALSE(desktop.waitForWindow("Choose Camera").isNull());
    // Auto-close ticked (the box after the camera list), the notice about it taken in.
    const int before = desktop.windows("Tovra Mouse").size();
    typeInto("Choose Camera", {"Tab", "space"});
    ASSERT_FALSE(desktop.waitForWindow("Tovra Mouse", before + 1).isNull());
    xdotool({"key", "Return"});
    ASSERT_TRUE(desktop.waitUntilGone("Tovra Mouse", before));
    typeInto("Choose Camera", {"Return"});

    const QRect mainWindow = startFromReadyQuestion(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    // The reset came before the ready question.
    EXPECT_EQ(program.setting(FIRST_RUN_ON_V3X).toInt(), 0);
    EXPECT_EQ(program.setting(CCF_AUTOCLOSE).toInt(), 1);
    EXPECT_EQ(program.setting(DEFAULT_CAMERA).toString(), QStringLiteral("Video File"));
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// A start in a Wayland session goes on, and says so as tracking begins, at the foot of the screen
// clear of the calibration and the main window's buttons, in a box that closes by itself; a start
// without any display ends with one line that names the session it needs.
TEST_F(FirstRunEndToEnd, AWaylandSessionIsToldAndTheStartGoesOnWithoutADisplayItEndsInOneLine)
{
    ASSERT_TRUE(desktop.isOpen());
    ProgramRun program({{CLICK_MODE, 0}}); // no dwell on the main window while the box shows
    writeClip(program);
    // Started from a text console, as a Wayland desktop can be.
    program.environment = QStringList{"XDG_SESSION_TYPE=tty", "WAYLAND_DISPLAY=wayland-0"};
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    const QRect notice = desktop.waitForWindow("Tovra Mouse");
    EXPECT_TRUE(onScreen(notice) && notice.top() > Screen.center().y())
        << desktop.describe().toStdString();
    // Clear of the main window's buttons and the click windows.
    const QRect frame = desktop.frameOf(desktop.windowIds("Tovra Mouse").value(0));
    const QRect row = QRect(ProgramRun::mainWindowButton(mainWindow, "settingsButton"),
                            ProgramRun::mainWindowButton(mainWindow, "exitButton"))
                          .normalized();
    EXPECT_FALSE(frame.intersects(row) ||
                 frame.intersects(desktop.frameOf(desktop.windowIds("Click Opts").value(0))))
        << describe(frame) << " over the buttons " << describe(row);
    screenshot("wayland-notice");
    EXPECT_TRUE(desktop.waitUntilGone("Tovra Mouse"));
    EXPECT_TRUE(program.lastOutput().contains("This is a Wayland session"));
    EXPECT_TRUE(program.quit(desktop, mainWindow));

    QProcess bare;
    QProcessEnvironment env = program.process.processEnvironment();
    // A Wayland session, told by its type alone, whose toolkit platform is Wayland's: no display.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("QT_QPA_PLATFORM", "wayland");
    bare.setProcessEnvironment(env);
    bare.start(qEnvironmentVariable("TOVRA_BIN_DIR") + "/TovraMouse", QStringList());
    ASSERT_TRUE(bare.waitForFinished(patientMs(30000)));
    EXPECT_EQ(bare.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bare.exitCode(), 256 - 96);
    const QStringList said = QString(bare.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(said.size(), 1);
    EXPECT_TRUE(said.value(0).startsWith("Tovra Mouse needs an X11 session"))
        << said.join('\n').toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    return runTestsOnPrivateDesktop(argc, argv, false);
}
