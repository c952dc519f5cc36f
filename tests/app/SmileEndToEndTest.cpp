// The program itself (build/bin/TovraMouse) on a desktop of the test's own, the smile mapped
// to the Space key in the settings file as a user would have mapped it, watching a clip of a
// real face that smiles: a window of the test with the focus sees Space once per smile,
// pressed and released, and a smile still held when the program quits leaves no key down.

#include "core/SettingsKeys.h"
#include "tests/app/DesktopView.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/Patience.h"
#include "tests/ui/DesktopTestMain.h"
#include "tests/vision/SmileClip.h"

#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

// Xlib's headers last: their macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace SettingKeys;

namespace {

// The window the user works in; it counts the Space presses and releases that reach it.
class WorkWindow : public QWidget
{
public:
    WorkWindow()
    {
        setWindowTitle(QStringLiteral("Work"));
        setGeometry(40, 700, 400, 300);
    }
    void takeFocus() { giveFocus(this); }
    int presses = 0;
    int releases = 0;
    // How far the program had played the clip at each press, when told how to tell.
    std::function<double()> clipTime;
    QString pressedAt;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
            ++presses;
            if (clipTime)
                pressedAt += QStringLiteral(" %1 s").arg(clipTime(), 0, 'f', 2);
        }
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
            ++releases;
    }
};

// After the calibration: a smile every four seconds (growing over 0.2 s, held 0.3 s, fading
// over 0.4 s), and from 32.6 s on one that is held to the end of the clip. Each grows through
// the threshold within a few frames: grown over 0.4 s, about one smile in four was read a
// frame under the threshold just after it began, and the program takes what follows for a
// flicker (a smile that begins again within 75 ms of one that ended is rejected) and ignores
// the whole smile, held to the end or not.
double smileAt(double t)
{
    if (t < 20.0)
        return 0.0;
    const double phase = std::fmod(t, 4.0) - 2.6;
    if (t >= 32.6)
        return std::min(1.0, (t - 32.6) / 0.2);
    if (phase < 0.0 || phase > 0.9)
        return 0.0;
    return std::min({1.0, phase / 0.2, (0.9 - phase) / 0.4});
}

bool spaceIsDown()
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    const KeyCode space = XKeysymToKeycode(dpy, XK_space);
    XCloseDisplay(dpy);
    return (keys[space / 8] >> (space % 8)) & 1;
}

TEST(SmileEndToEnd, EachSmilePressesAndReleasesItsKeyOnceAndQuittingMidSmileReleasesIt)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    desktop.stopAutoRepeat();
    QProcess compositor;
    startCompositorIfAsked(compositor);
    // The smile as the key itself: down while the smile is held, up when it ends.
    ProgramRun program({{ACTIVATE_SMILE_DETECTION, 1},
                        {CLICK_MODE, 0},
                        {MOTION_MODE, 1},
                        {FEMAP_INDEX_SMILE, 3},
                        {SHOW_CLICK_OPTIONS, 0}});
    ASSERT_TRUE(writeSmileClip(QDir(TOVRA_FACE_PHOTOS).filePath("Tom_Cruise_avp_2014_4.jpg"),
                               program.clipPath(), 40 * 30, smileAt));
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    WorkWindow work;
    work.takeFocus();
    ASSERT_TRUE(work.isActiveWindow());

    // The smiles that come and go: each one Space press and its release. The calibration takes
    // twenty seconds of the program's time, however much of the clip that is: the second pass
    // brings the smiles it took.
    const double passS = 40.0;
    ASSERT_TRUE(program.clip.waitFor([&] { return work.releases >= 2; }, 2 * passS))
        << "presses " << work.presses << " releases " << work.releases << "; "
        << program.clip.describe();
    EXPECT_EQ(work.presses, work.releases);
    screenshot("smile-1-key-per-smile");
    // The smile held to the end: pressed, not released, through three seconds of the clip.
    // Should its start be missed, the clip's next pass brings it again, its short smiles coming
    // and going on the way.
    double heldFrom = -1.0;
    ASSERT_TRUE(program.clip.waitFor(
        [&] {
            if (work.presses <= work.releases) {
                heldFrom = -1.0;
                return false;
            }
            if (heldFrom < 0.0)
                heldFrom = program.clip.seconds();
            return program.clip.seconds() - heldFrom >= 3.0;
        },
        program.clip.seconds() + 2 * passS))
        << program.clip.describe();
    EXPECT_TRUE(spaceIsDown());
    screenshot("smile-2-held");
    EXPECT_TRUE(program.quit(desktop, mainWindow));
    // Let go of by the program, or by its guardian a moment after the end.
    EXPECT_TRUE(QTest::qWaitFor([] { return !spaceIsDown(); }, patientMs(1000)))
        << "Space still down after the program ended";
}

// A user whose face smiles a little at rest, sitting still: past the calibration nothing is
// pressed, however long the face rests, until the face smiles.
TEST(SmileEndToEnd, AStillFaceThatSmilesAtRestPressesNothingUntilItSmiles)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    desktop.stopAutoRepeat();
    // The smile as the key itself, as above: a smile's release is no click that a program a
    // little slower could read as held too long for one.
    ProgramRun program({{ACTIVATE_SMILE_DETECTION, 1},
                        {CLICK_MODE, 0},
                        {MOTION_MODE, 1},
                        {FEMAP_INDEX_SMILE, 3},
                        {SHOW_CLICK_OPTIONS, 0}});
    // The photo's own smile, with its teeth apart, and nothing else until 50 s; then smiles
    // as those of the test above, every 4 s, from 50.6 s to the end at 76 s. The program learns
    // the face's range over the first minutes of a run: what it learned of a face only at rest
    // reads the first smiles after a long rest as more than a smile, and it may ignore some.
    const double restS = 50.0, clipS = 76.0;
    ASSERT_TRUE(writeSmileClip(QDir(TOVRA_FACE_PHOTOS).filePath("Tom_Cruise_avp_2014_4.jpg"),
                               program.clipPath(), int(clipS * 30), [&](double t) {
                                   return t < restS ? 0.0
                                                    : smileAt(22.0 + std::fmod(t - restS, 8.0));
                               }));
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    WorkWindow work;
    work.clipTime = [&] { return program.clip.seconds(); };
    work.takeFocus();
    ASSERT_TRUE(work.isActiveWindow());
    // The calibration's twenty seconds, then the clip's rest.
    ASSERT_TRUE(program.clip.waitUntilPlayed(restS)) << program.clip.describe();
    EXPECT_EQ(work.presses, 0);
    EXPECT_FALSE(spaceIsDown());
    // The smiles that follow, each gone 0.9 s later: Space pressed and let go.
    ASSERT_TRUE(program.clip.waitFor(
        [&] { return work.releases >= 1 && work.releases == work.presses; }, clipS - 1.0))
        << "presses " << work.presses << " releases " << work.releases << "; "
        << program.clip.describe();
    std::printf("Space pressed at%s\n", qPrintable(work.pressedAt));
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

} // namespace

int main(int argc, char **argv)
{
    return runTestsOnPrivateDesktop(argc, argv, false);
}
