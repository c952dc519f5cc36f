// The program itself (build/bin/TovraMouse) with a facial gesture mapped to F13 in its
// settings file, on clips made from a real face photo warped along the landmarks the
// program's own tracker fits: the mouth (the photo smiles with its teeth apart) warped shut
// and opened again, the brows and forehead lifted. A window of the test has the focus and
// sees the key go down and up once per gesture; ended mid-gesture, the program leaves no key
// down.

#include "core/SettingsKeys.h"
#include "tests/app/DesktopView.h"
#include "tests/app/FaceClip.h"
#include "tests/app/LeftButtonWatch.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/Patience.h"
#include "tests/ui/DesktopTestMain.h"
#include "vision/FaceTracker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace SettingKeys;

namespace {

constexpr double kFps = 30.0;
// The calibration's prompts: the gestures count once they are gone.
const char Overlay[] = "Tovra Mouse overlay";

// The window the user works in: it has the focus and notes when F13 goes down and up.
class KeyWindow : public QWidget
{
public:
    KeyWindow()
    {
        setWindowTitle(QStringLiteral("Work"));
        setGeometry(40, 700, 400, 300);
        clock.start();
    }
    void takeFocus() { giveFocus(this); }
    struct Event
    {
        bool down;
        qint64 ms;
        // How far the program had played the clip when the key came.
        double clipS;
    };
    std::function<double()> clipTime;
    QList<Event> events;
    // Presses the server repeated while the key was held.
    int repeats = 0;
    int count(bool down) const
    {
        return int(std::count_if(events.begin(), events.end(),
                                 [down](const Event &e) { return e.down == down; }));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override { note(event, true); }
    void keyReleaseEvent(QKeyEvent *event) override { note(event, false); }

private:
    void note(QKeyEvent *event, bool down)
    {
        if (event->key() != Qt::Key_F13)
            return;
        if (event->isAutoRepeat())
            repeats += down ? 1 : 0;
        else
            events.push_back({down, clock.elapsed(), clipTime ? clipTime() : -1.0});
    }
    QElapsedTimer clock;
};

FaceShape fitLandmarks(const cv::Mat &frame)
{
    if (frame.empty())
        return FaceShape();
    FaceTracker tracker(qEnvironmentVariable("TOVRA_BIN_DIR"));
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    FaceBox whole;
    whole.left = whole.top = 0;
    whole.right = grey.cols - 1;
    whole.bottom = grey.rows - 1;
    FaceBox detectorBox, faceBox;
    FaceShape shape;
    tracker.track(grey, whole, FaceShape(), true, false, detectorBox, faceBox, shape);
    return shape;
}

// The face every clip here is made of, fitted into the clip's frame; empty when it cannot be
// read (its landmarks are then incomplete).
cv::Mat examplePhoto()
{
    return fittedFacePhoto(QDir(TOVRA_FACE_PHOTOS).filePath("Tom_Cruise_avp_2014_4.jpg"));
}

// The photo's mouth, whose teeth show, shut by `shut` (0 as photographed, 1 shut): the lower
// lip lifted onto the upper one, the lift fading out towards the chin and the sides of the jaw.
cv::Mat shutMouth(const cv::Mat &frame, const FaceShape &face, double shut)
{
    if (shut <= 0.0)
        return frame.clone();
    const std::vector<cv::Point> &p = face.points;
    const double split = p[62].y;
    const double gap = shut * (p[66].y - p[62].y + 4.0);
    const double bottom = p[8].y + 10.0;
    const double left = p[48].x, right = p[54].x;
    const double jawLeft = p[3].x, jawRight = p[13].x;
    const auto across = [&](double x) {
        if (x >= left && x <= right)
            return 1.0;
        const double d = x < left ? (left - x) / std::max(1.0, left - jawLeft)
                                  : (x - right) / std::max(1.0, jawRight - right);
        return d >= 1.0 ? 0.0 : 0.5 * (1.0 + std::cos(M_PI * d));
    };
    cv::Mat mapX(frame.size(), CV_32F), mapY(frame.size(), CV_32F);
    for (int x = 0; x < frame.cols; ++x) {
        const double lift = gap * across(x);
        for (int y = 0; y < frame.rows; ++y) {
            double src = y;
            if (y >= split && y < bottom)
                src = y + lift * (bottom - y) / (bottom - split);
            mapX.at<float>(y, x) = float(x);
            mapY.at<float>(y, x) = float(src);
        }
    }
    cv::Mat out;
    cv::remap(frame, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// The photo's mouth opened wider by `wider` pixels: the lower lip and the chin drawn down, the
// mouth's dark inside showing over the lower lip's inner edge.
cv::Mat openMouth(const cv::Mat &frame, const FaceShape &face, double wider)
{
    const std::vector<cv::Point> &p = face.points;
    const double bottom = p[8].y + 10.0, centre = (p[60].x + p[64].x) / 2.0;
    const double half = (p[64].x - p[60].x) / 2.0 + 2.0;
    cv::Mat mapX(frame.size(), CV_32F), mapY(frame.size(), CV_32F), inside(frame.size(), CV_8U);
    for (int x = 0; x < frame.cols; ++x) {
        const cv::Point &a = x < p[66].x ? p[60] : p[66], &b = x < p[66].x ? p[66] : p[64];
        const double along = std::clamp(double(x - a.x) / std::max(1, b.x - a.x), 0.0, 1.0);
        const double top = a.y + (b.y - a.y) * along - 3.0;
        const double u = (x - centre) / half, gap = wider * std::sqrt(std::max(0.0, 1.0 - u * u));
        for (int y = 0; y < frame.rows; ++y) {
            const bool drawn = y >= top && y < bottom;
            inside.at<uchar>(y, x) = drawn && y < top + gap ? 255 : 0;
            const double below =
                std::max(0.0, y - top - gap) * (bottom - top) / (bottom - top - gap);
            mapX.at<float>(y, x) = float(x);
            mapY.at<float>(y, x) = float(drawn ? top + below : y);
        }
    }
    cv::Mat out;
    cv::remap(frame, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    out.setTo(cv::Scalar(40, 35, 70), inside);
    return out;
}

// `face` as a camera sees it in frame `i` of a clip: moved by `shift`, with the sensor's noise.
cv::Mat asCameraSees(const cv::Mat &face, cv::Point2d shift, int i)
{
    const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, shift.x, 0, 1, shift.y);
    cv::Mat frame, noise(face.size(), CV_16SC3);
    cv::warpAffine(face, frame, move, face.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::RNG(unsigned(i + 1)).fill(noise, cv::RNG::NORMAL, 0, 3);
    frame.convertTo(frame, CV_16SC3);
    frame += noise;
    frame.convertTo(frame, CV_8UC3);
    return frame;
}

// The brows and the forehead above them lifted by `lift` pixels, the lift fading out down
// to the eye line and beyond the sides of the face.
cv::Mat liftBrows(const cv::Mat &frame, const FaceShape &face, double lift)
{
    if (lift <= 0.0)
        return frame.clone();
    const std::vector<cv::Point> &p = face.points;
    double brow = 0.0;
    for (int i = 17; i <= 26; ++i)
        brow = std::max(brow, double(p[i].y));
    const double eyes = (p[36].y + p[45].y) / 2.0;
    const double left = p[0].x, right = p[16].x, width = right - left;
    cv::Mat mapX(frame.size(), CV_32F), mapY(frame.size(), CV_32F);
    for (int x = 0; x < frame.cols; ++x) {
        const double out = std::max(left - x, x - right) / (0.3 * width);
        const double across = out <= 0.0   ? 1.0
                              : out >= 1.0 ? 0.0
                                           : 0.5 * (1.0 + std::cos(M_PI * out));
        for (int y = 0; y < frame.rows; ++y) {
            const double down = y <= brow ? 1.0 : y >= eyes ? 0.0 : (eyes - y) / (eyes - brow);
            mapX.at<float>(y, x) = float(x);
            mapY.at<float>(y, x) = float(y + lift * across * down);
        }
    }
    cv::Mat out;
    cv::remap(frame, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// A gesture at `t` seconds, 0 to 1, rising over `rampS`: off for 3 s, on from 3 s to
// `firstEndS`, off until 9 s, then on to the end of the clip at 16 s.
double gestureAt(double t, double rampS, double firstEndS)
{
    const auto ramp = [rampS](double t, double from) {
        return std::clamp((t - from) / rampS, 0.0, 1.0);
    };
    if (t < firstEndS)
        return ramp(t, 3.0);
    if (t < 9.0)
        return 1.0 - ramp(t, firstEndS);
    return ramp(t, 9.0);
}

const double kClipS = 16.0;

QString eventsSeen(const KeyWindow &work)
{
    QString seen;
    for (const KeyWindow::Event &e : work.events)
        seen += QStringLiteral(" %1@%2ms/%3s")
                    .arg(e.down ? "down" : "up")
                    .arg(e.ms)
                    .arg(e.clipS, 0, 'f', 2);
    return seen;
}

// The program on the clip, the gesture's key pressed and released once per gesture (the
// second ended by the clip starting over), then ended mid-gesture.
// With `serverRepeats` the server's key repeat stays on, as on a user's desktop: the key the
// program holds must not repeat. A gesture quick in the program's time needs `rate` frames a
// second of it; a failure says so when the program read fewer.
void pressesOncePerGesture(
    const char *name, const QList<QPair<QString, QVariant>> &settings,
    const std::function<cv::Mat(const cv::Mat &, const FaceShape &, double)> &warp,
    bool serverRepeats = false, double rate = 0.0, const char *gesture = "")
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    if (!serverRepeats)
        desktop.stopAutoRepeat();
    QProcess compositor;
    startCompositorIfAsked(compositor);
    ProgramRun program(settings);
    const cv::Mat photo = examplePhoto();
    const FaceShape face = fitLandmarks(photo);
    ASSERT_TRUE(face.isComplete());
    ASSERT_TRUE(writeClip(program.clipPath(), int(kClipS * kFps),
                          [&](int i) { return warp(photo, face, i / kFps); }));

    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    KeyWindow work;
    work.clipTime = [&] { return program.clip.seconds(); };
    work.takeFocus();
    ASSERT_TRUE(work.isActiveWindow());
    // The calibration takes seconds of the program's time, however much of the clip that is.
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull());
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));

    // Two passes of the clip from anywhere in it hold three whole gestures.
    ASSERT_TRUE(program.clip.waitFor([&] { return work.count(false) >= 3; },
                                     program.clip.seconds() + 2 * kClipS))
        << work.count(true) << " presses, " << work.count(false) << " releases; "
        << program.clip.describe() << "; " << program.clip.rateNote(rate, gesture);
    screenshot((std::string(name) + "-1-three-gestures").c_str());
    SCOPED_TRACE(eventsSeen(work).toStdString() + " " + program.clip.rateNote(rate, gesture));
    // Down once per gesture and up at its end: the key stays down through the gesture, and
    // the rest between gestures lasts seconds (the file camera plays the clip at its own pace,
    // so only roughly: a gesture ending and starting again at once would take one second).
    for (int i = 0; i < work.events.size(); ++i) {
        EXPECT_EQ(work.events[i].down, i % 2 == 0) << "event " << i;
        if (i >= 1) {
            EXPECT_GE(work.events[i].ms - work.events[i - 1].ms, work.events[i].down ? 1500 : 200)
                << "event " << i;
        }
    }

    EXPECT_EQ(work.repeats, 0);

    // Ended with the key down: the key comes up. A gesture begins within 10 s of the clip from
    // anywhere in it, and presses once it has grown and held its time (under a second).
    ASSERT_TRUE(program.clip.waitFor([&] { return work.count(true) > work.count(false); },
                                     program.clip.seconds() + 11.5))
        << program.clip.describe();
    screenshot((std::string(name) + "-2-key-held").c_str());
    EXPECT_FALSE(desktop.keysDown().isEmpty());
    EXPECT_TRUE(program.quit(desktop, mainWindow));
    // Let go of by the program, or by its guardian a moment after the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.keysDown().isEmpty(); }, patientMs(1000)))
        << desktop.keysDown().size() << " keys down";
}

TEST(FacialGesturesEndToEnd, MouthOpenMappedToAKeyPressesAndReleasesItOncePerOpening)
{
    // Shut, the photo's lips still part by up to 7 % of the nose-to-lip span; open, by 17 %.
    pressesOncePerGesture(
        "mouth-open",
        {{ACTIVATE_MOUTHOPEN_DETECTION, 1}, {FEMAP_INDEX_MOUTHOPEN, 7}, {MOUTHOPEN_THRESHOLD, 10}},
        [](const cv::Mat &photo, const FaceShape &face, double t) {
            return shutMouth(photo, face, 1.0 - gestureAt(t, 0.13, 5.0));
        });
}

TEST(FacialGesturesEndToEnd, AKeyHeldByAGestureDoesNotRepeatWithTheServersRepeatOn)
{
    // Each opening holds the key for seconds, past the server's repeat delay.
    pressesOncePerGesture(
        "held-key-no-repeat",
        {{ACTIVATE_MOUTHOPEN_DETECTION, 1}, {FEMAP_INDEX_MOUTHOPEN, 7}, {MOUTHOPEN_THRESHOLD, 10}},
        [](const cv::Mat &photo, const FaceShape &face, double t) {
            return shutMouth(photo, face, 1.0 - gestureAt(t, 0.13, 5.0));
        },
        true);
}

// The main window has the focus, as it has after the start, and the mouth opens on Space: the key
// goes down and up on the server, and no button of the window takes it.
TEST(FacialGesturesEndToEnd, AnOpeningOnSpaceLeavesTheFocusedMainWindowAsItWas)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    // Nothing clicks: neither a dwell (on the palette too) nor the photo's smile.
    ProgramRun program({{ACTIVATE_MOUTHOPEN_DETECTION, 1},
                        {FEMAP_INDEX_MOUTHOPEN, 3},
                        {MOUTHOPEN_THRESHOLD, 10},
                        {CLICK_MODE, 0},
                        {ACTIVATE_SMILE_DETECTION, 0},
                        {SHOW_CLICK_OPTIONS, 0}});
    const cv::Mat photo = examplePhoto();
    const FaceShape face = fitLandmarks(photo);
    ASSERT_TRUE(face.isComplete());
    ASSERT_TRUE(writeClip(program.clipPath(), int(kClipS * kFps), [&](int i) {
        return shutMouth(photo, face, 1.0 - gestureAt(i / kFps, 0.13, 5.0));
    }));
    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull());
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    const unsigned long id = desktop.windowIds(ProgramRun::mainWindowTitle()).value(0);
    ASSERT_TRUE(desktop.activate(id));
    for (const bool down : {true, false})
        ASSERT_TRUE(program.clip.waitFor([&] { return desktop.keysDown().isEmpty() != down; },
                                         program.clip.seconds() + kClipS))
            << program.clip.describe();
    screenshot("space-on-the-main-window");
    EXPECT_TRUE(desktop.hasFocus(id));
    EXPECT_EQ(program.setting(FULL_SCREEN_MODE_ON).toInt(), 0);
    EXPECT_EQ(desktop.windows(ProgramRun::mainWindowTitle()), QList<QRect>{mainWindow});
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// A still user, the mouth shut, resting for 30 s; then three openings of 2 s, 4 s apart, and
// rest again: the key goes down once per opening and never while the face rests.
TEST(FacialGesturesEndToEnd, AFaceAtRestPressesNothingAndEachOpeningPressesOnce)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    desktop.stopAutoRepeat();
    // Dwell clicking as it comes: a dwell lands while the face rests.
    ProgramRun program({{ACTIVATE_MOUTHOPEN_DETECTION, 1},
                        {FEMAP_INDEX_MOUTHOPEN, 7},
                        {DWELL_CLICK_TIME, 1000},
                        {DWELL_ZONE_SIZE, 20}});
    const cv::Mat photo = examplePhoto();
    const FaceShape face = fitLandmarks(photo);
    ASSERT_TRUE(face.isComplete());
    const double restS = 30.0, clipS = 56.0;
    const auto open = [&](double t) {
        double level = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double from = restS + 6.0 * i;
            level =
                std::max(level, std::clamp(std::min(t - from, from + 2.0 - t) / 0.13, 0.0, 1.0));
        }
        return level;
    };
    // As a camera sees a user at rest: a sway of under a pixel.
    ASSERT_TRUE(writeClip(program.clipPath(), int(clipS * kFps), [&](int i) {
        const double t = i / kFps;
        return asCameraSees(shutMouth(photo, face, 1.0 - open(t)),
                            {0.6 * std::sin(t * 0.9), 0.4 * std::sin(t * 0.7)}, i);
    }));

    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    KeyWindow work;
    work.clipTime = [&] { return program.clip.seconds(); };
    work.takeFocus();
    ASSERT_TRUE(work.isActiveWindow());
    // The clip's first pass: its rest, its openings and the rest after them.
    ASSERT_TRUE(program.clip.waitUntilPlayed(clipS - 1.0)) << program.clip.describe();
    SCOPED_TRACE(eventsSeen(work).toStdString() + "; " + program.clip.describe());
    EXPECT_EQ(work.count(true), 3);
    EXPECT_EQ(work.count(false), 3);
    // Nothing while the face rested: the key is seen only once the clip has played past it.
    if (!work.events.isEmpty()) {
        EXPECT_GE(work.events.first().clipS, restS);
    }
    EXPECT_TRUE(desktop.keysDown().isEmpty());
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

// The mouth held open on a key for 25 s while the head swings the pointer across the screen every
// 4 s; as the head passes the middle of a swing, fastest, the clip shows the mouth at rest for two
// to four frames, as the fit read a user's open mouth then. The key stays down to the close (the
// head still swinging), and comes up within half a second of it.
TEST(FacialGesturesEndToEnd, AMouthHeldOpenOnAKeyKeepsItThroughTheSwingsOfTheHead)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    desktop.stopAutoRepeat();
    // The lips rest apart, their level about 9 (12 at most); open it reads 20 to 25. The
    // click-options window, where the pointer swings, would give the focus back to the main window.
    ProgramRun program({{ACTIVATE_MOUTHOPEN_DETECTION, 1},
                        {FEMAP_INDEX_MOUTHOPEN, 7},
                        {MOUTHOPEN_THRESHOLD, 15},
                        {SHOW_CLICK_OPTIONS, 0}});
    const cv::Mat photo = examplePhoto();
    const FaceShape face = fitLandmarks(photo);
    ASSERT_TRUE(face.isComplete());
    const double opens = 18.0, swings = 20.0, closes = 45.0, stops = 48.0, clipS = 49.0;
    ASSERT_TRUE(writeClip(program.clipPath(), int(clipS * kFps), [&](int i) {
        const double t = i / kFps,
                     open = std::clamp(std::min(t - opens, closes - t) / 0.13, 0.0, 1.0);
        const int across = int((t - swings) / 4.0);
        const bool sags =
            t >= swings + 4.0 && t - swings - 4.0 * across < (1.5 + across % 3) / kFps;
        const double x = t > swings && t < stops ? 60.0 * std::sin(M_PI * (t - swings) / 4.0) : 0.0;
        const cv::Mat atRest = shutMouth(photo, face, 0.4 * (sags ? 1.0 : 1.0 - open));
        return asCameraSees(sags ? atRest : openMouth(atRest, face, 20.0 * open), {x, 0.0}, i);
    }));

    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    KeyWindow work;
    work.clipTime = [&] { return program.clip.seconds(); };
    work.takeFocus();
    ASSERT_TRUE(work.isActiveWindow());
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull());
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    ASSERT_LT(program.clip.seconds(), opens - 1.0) << program.clip.describe();
    ASSERT_TRUE(program.clip.waitUntilPlayed(closes + 1.0)) << program.clip.describe();
    std::printf("the key:%s\n", qPrintable(eventsSeen(work)));
    SCOPED_TRACE(eventsSeen(work).toStdString() + "; " + program.clip.describe());
    ASSERT_EQ(work.events.size(), 2);
    EXPECT_TRUE(work.events[0].down);
    EXPECT_LT(work.events[0].clipS, swings);
    EXPECT_GE(work.events[1].clipS, closes);
    EXPECT_LE(work.events[1].clipS, closes + 0.5);
    EXPECT_TRUE(program.quit(desktop, mainWindow));
}

TEST(FacialGesturesEndToEnd, EyebrowRaiseMappedToAKeyPressesAndReleasesItOncePerRaise)
{
    // Six pixels in a quarter of a second: about a quarter of the nose length per second.
    pressesOncePerGesture(
        "eyebrow-raise", {{ACTIVATE_EYEBROWRAISE_DETECTION, 1}, {FEMAP_INDEX_EYEBROWRAISE, 7}},
        [](const cv::Mat &photo, const FaceShape &face, double t) {
            return liftBrows(photo, face, 6.0 * gestureAt(t, 0.25, 4.5));
        },
        false, 25.0, "the raise");
}

// Dwell clicking with Drag chosen and locked, the mouth open on the left button: an opening
// picks the drag up where a dwell counts and it stays held, a dwell elsewhere drops it, an
// opening drops it as it closes and nothing clicks there after, and the program ended while it
// holds one lets go. The test puts the pointer where the user would have moved it (the
// real-mouse detection is off, so its moves are the user's head).
//
// Each check tells an opening's doing from a dwell's. An opening acts at its place in the clip;
// a dwell clicks only once the pointer has rested its settling and countdown (4.2 s) of the
// program's time, which is at most 4.5 s of the clip (the program takes at most its camera's 32
// frames a second) and less on a busy machine. A pick-up by an opening comes sooner after the
// pointer came to rest than any dwell could; the drop by an opening comes as it closes, later
// in the clip than a dwell's there could.
TEST(FacialGesturesEndToEnd, MouthOpenWithTheDragOptionAndDwellingPicksUpCarriesAndDrops)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    QProcess compositor;
    startCompositorIfAsked(compositor);
    const int dwellMs = 4000;
    // A dwell's click after the pointer came to rest: at the least in the program's time, at
    // the most in the clip's.
    const qint64 dwellAfterMs = dwellMs + 200;
    const double dwellWithinS = dwellAfterMs / 1000.0 * 32.0 / kFps;
    ProgramRun program({{ACTIVATE_MOUTHOPEN_DETECTION, 1},
                        {FEMAP_INDEX_MOUTHOPEN, 1},
                        {MOUTHOPEN_THRESHOLD, 10},
                        {CLICK_OPTION_DRAG_MODE, 1},
                        {CLICK_OPTION_DRAG_MODE_LOCKED, 1},
                        {DWELL_CLICK_TIME, dwellMs},
                        {DWELL_ZONE_SIZE, 20},
                        {ACTIVATE_MMM_DETECTION, 0},
                        // Its window would sit where the pointer rests: a press there is a plain
                        // click, whatever the options.
                        {SHOW_CLICK_OPTIONS, 0}});
    const cv::Mat photo = examplePhoto();
    const FaceShape face = fitLandmarks(photo);
    ASSERT_TRUE(face.isComplete());
    // Three openings in a pass of 54 s, all after the calibration (which ends by about 15 s of
    // the clip, 20 s with smile clicking, sooner where the machine plays it slower): two of 2 s
    // that pick up, and one of 6 s that drops as it closes, later than a dwell begun with it
    // could.
    struct Opening
    {
        double from, to;
    };
    const Opening pickUpAtA{22.0, 24.0}, pickUpAtC{33.0, 35.0}, dropAtD{37.0, 43.0};
    const double passS = 54.0;
    const auto open = [&](double t) {
        double level = 0.0;
        for (const Opening &o : {pickUpAtA, pickUpAtC, dropAtD})
            level = std::max(level, std::clamp(std::min(t - o.from, o.to - t) / 0.13, 0.0, 1.0));
        return level;
    };
    ASSERT_TRUE(writeClip(program.clipPath(), int(passS * kFps),
                          [&](int i) { return shutMouth(photo, face, 1.0 - open(i / kFps)); }));

    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    // From here on (the start's own click on "ready" is over).
    LeftButtonWatch left;
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull());
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    ASSERT_LT(program.clip.seconds(), pickUpAtA.from - 0.5) << program.clip.describe();

    // Five places on the bare desktop, above or below the main window.
    const int y = mainWindow.top() > 400 ? 100 : mainWindow.bottom() + 100;
    const QPoint a(300, y), b(300, y + 200), c(800, y), d(800, y + 200), e(1300, y + 100);
    for (const QPoint &p : {a, b, c, d, e})
        ASSERT_FALSE(mainWindow.adjusted(-60, -60, 60, 60).contains(p))
            << desktop.describe().toStdString();

    // The button's events as they come, each with where the clip stood and how long after the
    // pointer's move before it.
    struct Event
    {
        QString what;
        double clipS;
        // Since the pointer's last move before it.
        qint64 sinceMoveMs;
    };
    QList<Event> seen;
    QElapsedTimer wall;
    wall.start();
    // Taken before each move: no dwell there can click sooner than its time after it.
    qint64 movedMs = 0;
    const auto note = [&] {
        const double clipS = program.clip.seconds();
        const QStringList all = left.events();
        for (int i = int(seen.size()); i < all.size(); ++i)
            seen.push_back({all[i], clipS, wall.elapsed() - movedMs});
        return int(seen.size());
    };
    const auto events = [&] {
        note();
        QStringList what;
        for (const Event &event : seen)
            what << event.what;
        return what.join(' ').toStdString();
    };
    const auto moveTo = [&](const QPoint &p) {
        note();
        movedMs = wall.elapsed();
        return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
    };
    const auto timeline = [&] {
        note();
        QString text;
        for (const Event &event : seen)
            text += QStringLiteral("%1 at %2 s of the clip, %3 s after the pointer's move; ")
                        .arg(event.what)
                        .arg(event.clipS, 0, 'f', 2)
                        .arg(event.sinceMoveMs / 1000.0, 0, 'f', 2);
        return text.toStdString() + program.clip.describe();
    };
    const auto eventsBy = [&](int count, double clipS) {
        return program.clip.waitFor([&] { return note() >= count; }, clipS);
    };
    // Sooner after the pointer's move than a dwell's click could come.
    const auto beforeADwell = [&](int event) { return seen[event].sinceMoveMs < dwellAfterMs; };

    // The pointer rests at a, a dwell counts there, and the opening picks the drag up within its
    // hold time: it stays held through the rest after the opening (longer than a dwell).
    ASSERT_TRUE(program.clip.waitUntilPlayed(pickUpAtA.from - 0.4)) << timeline();
    ASSERT_TRUE(moveTo(a));
    ASSERT_TRUE(eventsBy(1, pickUpAtA.from + 1.3)) << timeline();
    EXPECT_TRUE(beforeADwell(0)) << "a dwell could have picked it up: " << timeline();
    const double restedAtA = pickUpAtA.from - 0.4 + dwellWithinS + 0.5;
    ASSERT_TRUE(program.clip.waitUntilPlayed(restedAtA)) << timeline();
    EXPECT_EQ(events(), "down") << timeline();
    EXPECT_TRUE(left.isDown());
    screenshot("drag-1-held-where-picked-up");
    // Carried to b and rested on: a dwell drops it there (a frame or two after its time), before
    // the next opening.
    ASSERT_TRUE(moveTo(b));
    ASSERT_TRUE(eventsBy(2, restedAtA + dwellWithinS + 0.5)) << timeline();
    EXPECT_EQ(events(), "down up") << timeline();
    EXPECT_FALSE(beforeADwell(1)) << "dropped sooner than a dwell: " << timeline();
    // At c the second opening picks it up again, sooner than a dwell there could.
    ASSERT_TRUE(program.clip.waitUntilPlayed(pickUpAtC.from - 0.4)) << timeline();
    ASSERT_TRUE(moveTo(c));
    ASSERT_TRUE(eventsBy(3, pickUpAtC.from + 1.3)) << timeline();
    EXPECT_EQ(events(), "down up down") << timeline();
    EXPECT_TRUE(beforeADwell(2)) << "a dwell could have picked it up: " << timeline();
    // At d the long opening readies the drop, a dwell counting there meanwhile, and drops as it
    // closes: later than a dwell begun with it could have dropped, and nothing clicks there
    // after (longer than a dwell).
    ASSERT_TRUE(program.clip.waitUntilPlayed(dropAtD.from - 0.4)) << timeline();
    ASSERT_TRUE(moveTo(d));
    ASSERT_GT(dropAtD.to - 0.5, dropAtD.from - 0.4 + dwellWithinS);
    ASSERT_TRUE(eventsBy(4, dropAtD.to + 0.6)) << timeline();
    EXPECT_EQ(events(), "down up down up") << timeline();
    EXPECT_GE(seen[3].clipS, dropAtD.to - 0.5)
        << "dropped before the opening closed: " << timeline();
    const double restedAtD = dropAtD.to + dwellWithinS + 0.5;
    ASSERT_TRUE(program.clip.waitUntilPlayed(restedAtD)) << timeline();
    EXPECT_EQ(events(), "down up down up") << timeline();
    EXPECT_FALSE(left.isDown());
    screenshot("drag-2-dropped-and-nothing-after");
    // At e a dwell picks it up, within the pass.
    ASSERT_TRUE(moveTo(e));
    ASSERT_LT(restedAtD + dwellWithinS + 0.5, passS);
    ASSERT_TRUE(eventsBy(5, restedAtD + dwellWithinS + 0.5)) << timeline();
    EXPECT_EQ(events(), "down up down up down") << timeline();
    ASSERT_TRUE(left.isDown());

    // Ended as a logout ends it, the pointer still where the dwell picked up (nothing else
    // lets go there meanwhile): the program lets go of the drag it holds.
    program.process.terminate();
    ASSERT_TRUE(program.waitForEnd());
    EXPECT_EQ(program.process.exitCode(), 0);
    // Let go of by the program, or by its guardian a moment after the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !left.isDown(); }, patientMs(1000)));
    EXPECT_EQ(events(), "down up down up down up") << timeline();
}

// Dwell clicking with Drag chosen, the mouth on the left button. The pointer comes to rest as
// the mouth opens, and the dwell's countdown closes while the opening is under way, before its
// minimum: the one pick-up is the opening's, at its minimum, and it stays held. The dwell alone
// would pick up as its countdown closes, and a dwell and an opening that both acted would pick
// up and drop at once.
TEST(FacialGesturesEndToEnd, ACountdownClosingDuringAnOpeningLeavesTheOpeningsOnePickUp)
{
    DesktopView desktop;
    ASSERT_TRUE(desktop.isOpen());
    const int dwellMs = 500, minimumMs = 2000;
    ProgramRun program({{ACTIVATE_MOUTHOPEN_DETECTION, 1},
                        {FEMAP_INDEX_MOUTHOPEN, 1},
                        {MOUTHOPEN_THRESHOLD, 10},
                        {MOUTHOPEN_MINDUR, minimumMs},
                        {CLICK_OPTION_DRAG_MODE, 1},
                        {DWELL_CLICK_TIME, dwellMs},
                        {DWELL_ZONE_SIZE, 20},
                        {ACTIVATE_MMM_DETECTION, 0},
                        {SHOW_CLICK_OPTIONS, 0}});
    const cv::Mat photo = examplePhoto();
    const FaceShape face = fitLandmarks(photo);
    ASSERT_TRUE(face.isComplete());
    // One opening of 4 s after the calibration (over by about 15 s of the clip).
    const double opens = 18.0, openS = 4.0, passS = 26.0;
    ASSERT_TRUE(writeClip(program.clipPath(), int(passS * kFps), [&](int i) {
        const double t = i / kFps;
        const double open = std::clamp(std::min(t - opens, opens + openS - t) / 0.13, 0.0, 1.0);
        return shutMouth(photo, face, 1.0 - open);
    }));

    const QRect mainWindow = program.start(desktop);
    ASSERT_FALSE(mainWindow.isNull());
    LeftButtonWatch left;
    ASSERT_FALSE(desktop.waitForWindow(Overlay).isNull());
    ASSERT_TRUE(desktop.waitUntilGone(Overlay));
    ASSERT_LT(program.clip.seconds(), opens - 1.0) << program.clip.describe();
    const QPoint rest(400, mainWindow.top() > 400 ? 150 : mainWindow.bottom() + 150);
    ASSERT_FALSE(mainWindow.adjusted(-60, -60, 60, 60).contains(rest))
        << desktop.describe().toStdString();
    const auto seen = [&] {
        return left.events().join(' ').toStdString() + "; " + program.clip.describe();
    };

    // As the mouth opens the pointer comes to rest: the countdown runs 0.2 + 0.5 s, the opening
    // reaches its minimum 2 s after it began.
    ASSERT_TRUE(program.clip.waitUntilPlayed(opens + 0.05)) << seen();
    QElapsedTimer sinceRest;
    ASSERT_TRUE(xdotool({"mousemove", QString::number(rest.x()), QString::number(rest.y())}));
    sinceRest.start();
    qint64 downMs = -1;
    bool shotWaiting = false;
    ASSERT_TRUE(program.clip.waitFor(
        [&] {
            if (downMs < 0 && !left.events().isEmpty())
                downMs = sinceRest.elapsed();
            // The countdown has closed and waits for the opening.
            if (!shotWaiting && downMs < 0 && sinceRest.elapsed() > dwellMs + 600) {
                screenshot("countdown-closed-waiting-for-the-opening");
                shotWaiting = true;
            }
            return downMs >= 0;
        },
        opens + openS))
        << seen();
    // Picked up at the opening's minimum, not as the countdown closed.
    EXPECT_GE(downMs, (dwellMs + 200 + minimumMs) / 2) << seen();
    std::printf("picked up %lld ms after the pointer came to rest\n", (long long)downMs);
    // Held through the rest of the opening and three seconds of rest after it.
    ASSERT_TRUE(program.clip.waitUntilPlayed(opens + openS + 3.0)) << seen();
    EXPECT_EQ(left.events().join(' ').toStdString(), "down") << seen();
    EXPECT_TRUE(left.isDown());
    screenshot("countdown-during-opening-picked-up-once");

    EXPECT_TRUE(program.quit(desktop, mainWindow));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !left.isDown(); }, patientMs(1000)));
}

} // namespace

int main(int argc, char **argv)
{
    return runTestsOnPrivateDesktop(argc, argv, false);
}
