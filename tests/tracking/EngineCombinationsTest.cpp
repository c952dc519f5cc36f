// Random sequences through the frame loop's own pass (QTracker::runPass) with the whole click
// engine behind it: face levels and head motion, a face and a camera that come and go, every
// gesture's durations, thresholds, mappings and switches changed through the settings mid-gesture,
// pauses of processing and of clicking, calibrations, a real mouse, the program's own windows,
// a pass that throws, recentring. Only the camera and the face finding are scripted.
//
// The checker reads what reached the desktop (the input service's event log), never a record
// that a release-all clears. After every pass:
// - nothing is pressed and no scroll begins while processing or clicking is paused (a plain left
//   press over the program's own windows excepted), and while processing is paused nothing is
//   held at all;
// - the desktop holds exactly what the engine's owners hold, and an owner holds input only
//   while its gesture says it does (one pass of grace: a gesture stands aside on its next step);
// - a gesture's key is up within a few frames of the face letting go of that gesture, or a quarter
//   of a second for the mouth's while the head moves fast (keys never stick to head motion; a
//   mapping changed while it was held excepted);
// - in frame time, past the limits the program sets itself: nothing is held after a pass that
//   threw, nor once the camera has given no frame for longer than its gap; no gesture holds
//   anything once the face has been lost for longer than the longest any gesture carries on
//   through a loss, unless the head holds it on (a smile, blink or mouth stuck by motion); the
//   camera's notice shows exactly while it has sent no picture for its limit (a pause not counted);
// - nothing is held, a drag included, while a calibration runs or in the pass that finds a
//   real mouse moving the pointer, nor while a session's start moves the pointer to the
//   centre; a dwell click while a drag holds its button drops it;
// - after a gesture picks a drag up, readies its drop or drops it, no dwell clicks before the
//   pointer has left the dwell zone where the gesture acted;
// - one rest, one click: after a button press reached the desktop, or the user acted there
//   without one (a button let go on its own as a gesture ends or a drag drops, a click spent on
//   a held button, a scroll begun), neither the dwell clicks nor a button goes down before the
//   pointer has left the dwell zone there, unless the user began something since (a gesture,
//   or anything that starts gestures afresh); two gestures may act at one rest; a double click
//   is one click;
// - no dwell clicks while a gesture holds a key, with no drag under way;
// - as a gesture meets the dwell, a ring that has run its time goes with a click: the dwell's,
//   or that of a gesture on a button it waited for.
// After the face relaxes and the head rests for longer than any gesture's own limits nothing
// but a drag between its two clicks is held; carried on with a key held, the pointer frozen or
// the right button pressed by a gesture, that drag is dropped by the dwell; after the loop's
// end nothing at all.
//
// Besides random steps, the sequences rest the head and time a gesture to meet the dwell's
// countdown as it closes, now and then with a recentring just before the gesture acts, or with
// the head carrying a slow blink's press elsewhere before its release. A quarter of them run at
// a device pixel ratio of 2.
//
// Seeded: a failure prints its seed. TOVRA_ENGINE_SEED=<n> replays that one sequence with its
// steps printed; TOVRA_ENGINE_SEQUENCES=<n> sets how many run (10000 by default).

#include "core/FacialDetectionApp.h"
#include "core/SettingsKeys.h"
#include "engine/ClickEngine.h"
#include "engine/EnginePass.h"
#include "engine/EngineState.h"
#include "engine/FacialGestures.h"
#include "engine/InputOwners.h"
#include "engine/ParkTimers.h"
#include "engine/ScrollMode.h"
#include "engine/SyntheticInput.h"
#include "engine/TrackingParameters.h"
#include "platform/Platform.h"
#include "platform/recording/CallLog.h"
#include "platform/recording/RecordingPointerScreens.h"
#include "tests/engine/EngineTestSupport.h"
#include "tracking/FrameLoopRules.h"
#include "tracking/QTracker.h"
#include "vision/FrameRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace SettingKeys;

namespace {

FacialDetectionApp *app()
{
    return FacialDetectionApp::instance();
}

// The pose the face holds from frame to frame.
struct Pose
{
    double smile = 0.0;
    double blink = 0.0;
    double mouth = 0.0;
    double brows = 0.0; // the forehead's running sum
    cv::Point2d velocity;
    bool face = true;
    bool camera = true;
    // Passes in a row whose face fit throws.
    int throwPasses = 0;
};

// The tracker with its camera and its face finding scripted from the pose; everything else
// (pause, settings, calibration, the engine, the status images, the rests) is its own.
class ScriptedTracker : public QTracker
{
public:
    using QTracker::endLoop;
    using QTracker::runPass;
    using QTracker::startLoop;

    Pose pose;
    std::mt19937 *rng = nullptr;

protected:
    bool grabFrame(cv::Mat &image, quint32 &captureTimeMs) override
    {
        captureTimeMs = currentTimeMs32();
        if (!pose.camera)
            return false;
        // A grey frame of the processing size: nothing to convert or scale.
        static const cv::Mat frame(256, 256, CV_8UC1, cv::Scalar(100));
        image = frame;
        return true;
    }

    void detectAndMeasure(cv::Mat &, cv::Mat &) override
    {
        if (pose.throwPasses > 0) {
            --pose.throwPasses;
            throw std::runtime_error("scripted failure");
        }
        FrameDetection &d = frameRecords.detection;
        HeadMotionState &m = frameRecords.motion;
        const HeadMotionState &pm = frameRecords.previousMotion;
        FacialMetrics &fm = frameRecords.metrics;
        const FacialMetrics &pf = frameRecords.previousMetrics;
        std::uniform_real_distribution<double> wobble(0.9, 1.1);
        const cv::Point2d v(pose.velocity.x * wobble(*rng), pose.velocity.y * wobble(*rng));
        m.frameIntervalMs = pm.timeMs != 0 ? double(m.timeMs - pm.timeMs) : 40.0;
        m.smoothedPointerVelocity = v;
        m.headSpeed = std::hypot(v.x, v.y);
        m.headSpeedMean.fill(m.headSpeed);
        m.headShiftX20 = int(std::lround(v.x * 4));
        m.headShiftY20 = int(std::lround(v.y * 4));
        m.absolutePosition = pm.absolutePosition + v;
        fm.regionTiltSum = pf.regionTiltSum;
        fm.regionTiltSumSmoothed = pf.regionTiltSumSmoothed;
        d.faceFound = d.hogFaceFound = pose.face;
        if (!pose.face)
            return;
        d.faceBox = FaceBox{100, 80, 220, 200};
        FaceSeenTimes &seen = frameRecords.seen;
        seen.hogSeenMs = seen.boxSeenMs = seen.anySeenMs = d.frameTimeMs;
        fm.smileLevel = fm.smileLevelBFollow = pose.smile;
        fm.smileLevelSmoothed = pf.smileLevelSmoothed * 0.8 + pose.smile * 0.2;
        fm.smileLevelBFollowSlow = pf.smileLevelBFollowSlow * 0.8 + pose.smile * 0.2;
        fm.blinkLevelA = pose.blink;
        fm.mouthOpenPeak = pose.mouth;
        fm.mouthOpenSlow = 0.8 * pf.mouthOpenSlow + 0.2 * pose.mouth;
        fm.regionTiltSum[1] = pose.brows;
        fm.regionTiltSumSmoothed[0] = 0.9 * pf.regionTiltSumSmoothed[0] + 0.1 * pose.brows;
    }
};

// A setting the sequences change, with the values they choose from (inside the settings
// window's ranges).
struct Choice
{
    const char *key;
    int low;
    int high;
};

// Every duration, threshold and mapping of the gestures and of dwelling, and the switches.
const Choice kChoices[] = {
    {SMILE_THRESHOLD, 50, 80},
    {SMILE_MINDUR, 100, 600},
    {PCE_SUSTAIN_TIME_DELTA_TO_STICK, 100, 1500},
    {SLOWBLINK_THRESHOLD, 60, 100},
    {SLOWBLINK_MINDUR, 75, 800},
    {SLOWBLINK_MAXDUR, 500, 3000},
    {SLOWBLINK_THROTTLETIME, 0, 1500},
    {MOUTHOPEN_THRESHOLD, 1, 25},
    {MOUTHOPEN_MINDUR, 100, 1200},
    {MOUTHOPEN_THROTTLETIME, 0, 1500},
    {EYEBROWRAISE_THRESHOLD, 1, 5},
    {EYEBROWRAISE_MINDUR, 75, 800},
    {MAX_MOTION_AT_SMILE_START, 5, 40},
    {DWELL_CLICK_TIME, 200, 1500},
    {DWELL_ZONE_SIZE, 5, 60},
    {DWELL_PARK_TIME, 100, 1500},
    {MMM_TIME_LAG, 100, 1000},
    {HHS_TIME, 500, 3000},
    {FEMAP_INDEX_SMILE, 0, 10},
    {FEMAP_INDEX_SLOWBLINK, 0, 10},
    {FEMAP_INDEX_MOUTHOPEN, 0, 10},
    {FEMAP_INDEX_EYEBROWRAISE, 0, 10},
    {FEMAP_INDEX_HHS, 0, 10},
    {ACTIVATE_SMILE_DETECTION, 0, 1},
    {ACTIVATE_BLINK_DETECTION, 0, 1},
    {ACTIVATE_MOUTHOPEN_DETECTION, 0, 1},
    {ACTIVATE_EYEBROWRAISE_DETECTION, 0, 1},
    {ACTIVATE_HHS_DETECTION, 0, 1},
    {ACTIVATE_MMM_DETECTION, 0, 1},
    {MODE_FULL_FUNCTION, 0, 1},
    {MODE_SWITCH_ONLY, 0, 1},
    {INSTANT_CLICK, 0, 1},
    {CLICK_MODE, 0, 1},
    {MOTION_MODE, 0, 1},
    {ABSOLUTE_MODE, 0, 1},
    {IGNORE_SMILE_WHEN_LOOKING_AWAY, 0, 1},
    {IGNORE_BLINK_WHEN_LOOKING_AWAY, 0, 1},
    {IGNORE_MOUTHOPEN_WHEN_LOOKING_AWAY, 0, 1},
    {IGNORE_EYEBROWRAISE_WHEN_LOOKING_AWAY, 0, 1},
};

// The gesture owners, each with the settings that map and switch it, the pose it reads and
// whether its action has started (a click spent on a held button shows nowhere else).
struct GestureOwner
{
    InputOwner owner;
    const char *mapping;
    const char *minimum;
    const char *threshold;
    const char *active;
    double Pose::*level;
    const qint32 *started;
};
const GestureOwner kGestures[] = {
    {InputOwner::Smile, FEMAP_INDEX_SMILE, SMILE_MINDUR, SMILE_THRESHOLD, ACTIVATE_SMILE_DETECTION,
     &Pose::smile, &smileModeState.actionStarted},
    {InputOwner::SlowBlink, FEMAP_INDEX_SLOWBLINK, SLOWBLINK_MINDUR, SLOWBLINK_THRESHOLD,
     ACTIVATE_BLINK_DETECTION, &Pose::blink, &blinkState.current.actionStarted},
    {InputOwner::MouthOpen, FEMAP_INDEX_MOUTHOPEN, MOUTHOPEN_MINDUR, MOUTHOPEN_THRESHOLD,
     ACTIVATE_MOUTHOPEN_DETECTION, &Pose::mouth, &mouthOpenState.current.actionStarted},
    {InputOwner::EyebrowRaise, FEMAP_INDEX_EYEBROWRAISE, EYEBROWRAISE_MINDUR,
     EYEBROWRAISE_THRESHOLD, ACTIVATE_EYEBROWRAISE_DETECTION, &Pose::brows,
     &eyebrowRaiseState.raise.actionStarted},
};
constexpr int kGestureCount = int(sizeof(kGestures) / sizeof(kGestures[0]));

// A key goes up this many frames after the face let go of its gesture, at the latest: the
// mouth's opening ends on its second frame below the threshold, the others on their first.
constexpr int kKeyUpFrames = 4;
// The mouth's, with the head moving fast: once its level has stayed below the threshold so long.
constexpr quint32 kMouthSagMs = 250;
// The longest a gesture carries on through a lost face: the eyebrow raise's half second (the
// others end on their first frame without one, unless the head holds them on).
constexpr quint32 kFaceLossMs = 500;

constexpr int kInputs = 8;
HeldInputId inputAt(int i)
{
    return i < 2 ? buttonInput(i == 1) : keyInput(platform::Key(i - 2));
}
const char *const kInputNames[kInputs] = {"button(left", "button(right", "key(Space", "key(Return",
                                          "key(1",       "key(F12",      "key(F13",   "key(F14"};

class EngineCombinations : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setFastReplay(true);
        tracker = std::make_unique<ScriptedTracker>();
        tracker->rng = &rng;
        tracker->setPreviewShown(false);
        // The dwell's ring as the user sees it: when it shows, and for how long it runs.
        ringConnections[0] =
            QObject::connect(app(), &FacialDetectionApp::cdtSetAttributes,
                             [this](int ms, int x, int y, int, int, const QColor &) {
                                 ringMs = ms;
                                 ringAt = QPoint(x, y);
                             });
        ringConnections[1] = QObject::connect(app(), &FacialDetectionApp::cdtStartTimer, [this] {
            ringShownMs = now64();
            ringDwellMs = trackingParameters.DWELL_CLICK_TIME;
        });
        ringConnections[2] = QObject::connect(app(), &FacialDetectionApp::cdtStopTimer,
                                              [this] { ringGoneMs = now64(); });
        ringConnections[3] =
            QObject::connect(app(), &FacialDetectionApp::showCameraStopped, [this] {
                if (std::exchange(cameraNotice, true))
                    fail("the camera's notice shown again");
            });
        ringConnections[4] = QObject::connect(app(), &FacialDetectionApp::hideCameraStopped,
                                              [this] { cameraNotice = false; });
    }
    void TearDown() override
    {
        for (const QMetaObject::Connection &c : ringConnections)
            QObject::disconnect(c);
        tracker.reset();
        setFastReplay(false);
        EngineTest::TearDown();
    }

    std::unique_ptr<ScriptedTracker> tracker;
    std::mt19937 rng;
    bool trace = false;
    std::string failure;

    // The desktop as the events sent built it.
    std::array<bool, kInputs> down{};
    // A left press made over the program's own windows, allowed while clicking is paused.
    bool leftDownOverOwnWindow = false;
    bool pressedAny = false;
    bool scrolled = false;
    // Passes in a row in which an owner held input its gesture did not claim.
    std::array<int, size_t(InputOwner::Count)> unclaimed{};
    // Frames with a face since the face let go of each gesture, and whether its mapping
    // changed while its owner held something.
    std::array<int, kGestureCount> relaxedFrames{};
    std::array<quint32, kGestureCount> relaxedSinceMs{};
    std::array<bool, kGestureCount> remapped{};
    // Frame time of the last pass that ran the engine on a frame, and of the last with a face.
    quint32 lastFrameMs = 0;
    quint32 lastFaceMs = 0;
    // Where a gesture last changed the drag state, until the pointer leaves the dwell zone
    // there.
    std::optional<QPoint> dragChangedAt;
    // Where the user or the dwell last acted at the pointer, until the pointer leaves the dwell
    // zone there, and whether the user began something since.
    std::optional<QPoint> clickAt;
    bool clickByDwell = false;
    qint64 clickMs = 0;
    // In the pass being checked: whether what the engine does at the pointer ends the rest (a
    // frame that lets nothing go as a whole, clicking on), whether a gesture on a button began
    // its action, and whether a button went down or up.
    bool actsEndRests = false;
    bool gestureActed = false;
    bool buttonInPass = false;
    // While a gesture meets the dwell: a ring that has run its time goes only with a click.
    bool ringMustClick = false;
    // When the user last began something, as the program can tell it, and the gestures the
    // face held through something else the user did.
    qint64 begunMs = 0;
    unsigned heldThrough = 0;
    // The dwell's last ring, where it showed and when it went; the last pass without a frame
    // (a gap can make a ring late).
    std::array<QMetaObject::Connection, 5> ringConnections;
    qint64 ringShownMs = -1;
    qint64 ringGoneMs = -1;
    QPoint ringAt;
    int ringMs = 0;
    // The dwell time the ring was shown for: a new one makes its ring stale.
    int ringDwellMs = 0;
    qint64 frameGapMs = -1;
    // The notice of a camera that sends no pictures, and when the last one came (or a pause
    // ended the wait for one).
    bool cameraNotice = false;
    quint32 lastPictureMs = 0;
    // Where a calibration put the pointer (as the dwell's first step after it finds it), until
    // the pointer leaves the dwell zone there.
    std::optional<QPoint> putAt;
    bool putPending = false;
    // The pointer as the pass began, and whether a double click could come in it.
    QPoint passStart;
    bool doubleClickChosen = false;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    Pose &pose() { return tracker->pose; }
    void note(const std::string &what)
    {
        if (trace)
            std::printf("  t=%u %s\n", unsigned(currentTimeMs32()), what.c_str());
    }
    // The user began something that may click again where the last click was: a gesture, or
    // anything that starts gestures afresh (a setting, a pause, the face back, the camera...).
    // A gesture counts as begun once the program can tell it from the face's levels (a mouth
    // opened at once reads as opening only after some frames), and one the face holds through
    // such a step may begin again whenever the program is ready for it: until the face lets go
    // of it, a click anywhere may be its new one.
    static constexpr int kRecognitionMs = 400;
    void userActs(int lagMs = 0)
    {
        begunMs = std::max(begunMs, now64() + lagMs);
        for (int g = 0; g < kGestureCount; ++g) {
            if (pose().*kGestures[g].level > 0)
                heldThrough |= 1u << g;
        }
    }
    static qint64 now64() { return qint64(currentTimeMs()); }
    bool inZone(const QPoint &at, const QPoint &centre) const
    {
        const qint64 zone = std::max(trackingParameters.DWELL_ZONE_SIZE, 0);
        const qint64 dx = at.x() - centre.x(), dy = at.y() - centre.y();
        return dx * dx + dy * dy <= zone * zone;
    }
    void fail(const std::string &why)
    {
        if (!failure.empty())
            return;
        std::string held;
        for (int i = 0; i < kInputs; ++i)
            if (down[size_t(i)])
                held += std::string(" ") + kInputNames[i] + ")";
        std::string owned;
        for (int o = 0; o < int(InputOwner::Count); ++o)
            for (int i = 0; i < kInputs; ++i)
                if (ownerHolds(InputOwner(o), inputAt(i)))
                    owned += " " + std::to_string(o) + ":" + kInputNames[i] + ")";
        failure = why + " at t=" + std::to_string(currentTimeMs32()) +
                  "; desktop holds:" + (held.empty() ? " nothing" : held) +
                  "; owners hold:" + (owned.empty() ? " nothing" : owned);
        note("FAILED: " + failure);
    }

    void setSetting(const char *key, int value)
    {
        note(std::string("setting ") + key + " = " + std::to_string(value));
        userActs();
        for (int g = 0; g < kGestureCount; ++g) {
            if (key == std::string(kGestures[g].mapping) && ownerHolds(kGestures[g].owner))
                remapped[size_t(g)] = true;
        }
        app()->setSetting(QString::fromLatin1(key), value);
    }
    void changeSetting(const Choice &c) { setSetting(c.key, between(c.low, c.high)); }

    // The click-options window's choice: left or right, and at most one of double click,
    // drag and scroll.
    QList<QPair<QString, QVariant>> clickOptions()
    {
        const bool right = pick(3) == 0;
        // Dragging twice and scrolling three times as often as the others.
        static const int modes[] = {0, 1, 2, 2, 3, 3, 3};
        const int mode = modes[pick(7)];
        // A locked choice stays after a click: a locked drag picks up another after its drop,
        // the right button and scrolling go on.
        const bool locked = (right || mode >= 2) && pick(2);
        note("click options " + std::to_string(right) + " " + std::to_string(mode) +
             (locked ? " locked" : ""));
        return {{QString::fromLatin1(CLICK_OPTION_LEFT_CLICK), !right},
                {QString::fromLatin1(CLICK_OPTION_RIGHT_CLICK), right},
                {QString::fromLatin1(CLICK_OPTION_RIGHT_CLICK_LOCKED), right && locked},
                {QString::fromLatin1(CLICK_OPTION_TIMES2_MODE), mode == 1},
                {QString::fromLatin1(CLICK_OPTION_DRAG_MODE), mode == 2},
                {QString::fromLatin1(CLICK_OPTION_DRAG_MODE_LOCKED), mode == 2 && locked},
                {QString::fromLatin1(CLICK_OPTION_SCROLL_MODE), mode == 3},
                {QString::fromLatin1(CLICK_OPTION_SCROLL_MODE_LOCKED), mode == 3 && locked}};
    }

    // A fresh run of the loop with settings chosen at random.
    void startSequence(unsigned seed)
    {
        EngineTest::TearDown();
        EngineTest::SetUp();
        rng.seed(seed);
        // A share at a device pixel ratio of 2: the engine works in logical pixels, the desktop
        // in physical ones.
        if (pick(4) == 0) {
            platform::recordingPointerScreens().setScreens(QRect(0, 0, 3840, 2160));
            platform::pointerScreens().setDevicePixelRatio(2.0);
        }
        failure.clear();
        down.fill(false);
        leftDownOverOwnWindow = false;
        pressedAny = scrolled = false;
        dragChangedAt.reset();
        clickAt.reset();
        begunMs = 0;
        heldThrough = 0;
        ringShownMs = ringGoneMs = frameGapMs = -1;
        ringMustClick = false;
        putAt.reset();
        putPending = false;
        unclaimed.fill(0);
        relaxedFrames.fill(1000);
        remapped.fill(false);
        pose() = Pose{};
        blinkState = BlinkState{};
        mouthOpenState = MouthOpenState{};
        eyebrowRaiseState = EyebrowRaiseState{};
        scrollRecord = ScrollRecord{};
        parkTimers = ParkTimers{};
        clearSlidingWindows();
        tracker->setPaused(false);
        // Every setting a sequence changes gets its value anew.
        QList<QPair<QString, QVariant>> settings;
        for (const Choice &c : kChoices)
            settings.append({QString::fromLatin1(c.key), between(c.low, c.high)});
        settings.append({QString::fromLatin1(MODE_FULL_FUNCTION), pick(3) != 0});
        settings.append({QString::fromLatin1(CLICK_MODE), pick(3) != 0}); // dwelling, mostly
        // The frame at its processing size, as the camera gives it: nothing to scale or turn.
        settings.append({QString::fromLatin1(ADDITIONAL_RESOLUTION), 0});
        settings.append({QString::fromLatin1(CAMERA_FLIPLEFTTORIGHT), 1});
        settings.append({QString::fromLatin1(CAMERA_FLIPTOPTOBOTTOM), 0});
        settings += clickOptions();
        app()->setSettings(settings);
        // As at a start: every setting is applied, also those the last sequence left as they
        // are now.
        app()->loadAllSettings();
        tracker->applyChangedSettings(true);
        app()->setClickingActive(true);
        app()->setPointerOffScreen(false);
        clearLogs();
        lastFrameMs = lastFaceMs = lastPictureMs = currentTimeMs32();
        if (!tracker->startLoop()) {
            fail("the loop did not start");
            return;
        }
        // A camera slow to send its first picture, then the start's calibration in one long
        // step (calibrations in the sequence take theirs).
        pose().camera = false;
        pass(20);
        pose().camera = true;
        pass(21000);
        finishCalibration();
    }

    // One pass of the loop `dtMs` after the last, then the checks.
    void pass(int dtMs = 40)
    {
        const bool processingPaused = tracker->isPaused();
        const bool clickingPaused = !app()->clickingActive;
        const bool dragHeld = ownerHolds(InputOwner::Drag);
        const int throwsBefore = pose().throwPasses;
        const bool engineWasOn = pointerSettings.engineEnabled != 0;
        const int dragStateBefore = clickOptionState.dragState;
        const bool dragChosenBefore = clickOptionState.CLICK_OPTION_DRAG_MODE != 0;
        const bool scrollingBefore = smileModeState.scrollingActive != 0;
        unsigned startedBefore = 0;
        for (int g = 0; g < kGestureCount; ++g)
            startedBefore |= unsigned(*kGestures[g].started != 0) << g;
        // Where a gesture acts in this pass: the pointer moves after the gestures' steps.
        const QPoint before = pointerAt();
        beginPass();
        const bool dragIdle = clickOptionState.dragState == 0;
        clock->advance(dtMs);
        const quint32 now = currentTimeMs32();
        tracker->runPass();
        const bool threw = pose().throwPasses < throwsBefore;
        const bool frame = !processingPaused && pose().camera && !threw;
        const bool engineFrame = checkInTime(now, processingPaused, frame, threw, dragHeld);
        actsEndRests = engineFrame && !clickingPaused && app()->clickingActive;
        const bool dwellClicked = lastDwellClick.clicked && lastDwellClick.clickMs == now;
        // A scroll begun, not by the dwell, is a gesture's (a click made as it ended included).
        gestureActed =
            actsEndRests && !scrollingBefore && smileModeState.scrollingActive && !dwellClicked;
        bool gestureBegan = false;
        for (int g = 0; g < kGestureCount; ++g) {
            if (*kGestures[g].started && !(startedBefore >> g & 1u)) {
                const int type =
                    app()->getSetting(QString::fromLatin1(kGestures[g].mapping)).toInt();
                gestureActed = gestureActed || (actsEndRests && (type == 1 || type == 2));
                gestureBegan = true;
            }
        }
        // A session started in this pass (a setting's change) moved the pointer to the centre.
        check(processingPaused && tracker->isPaused(), clickingPaused && !app()->clickingActive,
              engineWasOn && pointerSettings.engineEnabled == 0);
        const bool actsEndRestsInPass = std::exchange(actsEndRests, false);
        // A drag dropped as Drag stops being chosen, or as clicking pauses, is no gesture's.
        const bool dragUnchosen = dragChosenBefore && clickOptionState.CLICK_OPTION_DRAG_MODE == 0;
        const bool byGesture = engineFrame && !dragUnchosen && !clickingPaused &&
                               clickOptionState.dragState != dragStateBefore;
        checkDwellAfterADragChange(now, byGesture ? std::optional<QPoint>(before) : std::nullopt);
        // The dwell's step comes last in the pass: a key down after it was down as it clicked.
        for (int i = 2; i < kInputs && dwellClicked && dragIdle; ++i) {
            if (down[size_t(i)])
                fail(std::string("a dwell clicked while a gesture held ") + kInputNames[i] + ")");
        }
        if (!processingPaused && !frame)
            frameGapMs = now64();
        if (processingPaused || pose().camera)
            lastPictureMs = now;
        if (cameraNotice != (now - lastPictureMs >= FrameLoopRules::kCameraSilenceMs))
            fail(std::string("the camera's notice ") + (cameraNotice ? "shown" : "not shown") +
                 " after " + std::to_string(now - lastPictureMs) + " ms without a picture");
        const int dwellMs = std::max(trackingParameters.DWELL_CLICK_TIME, 0);
        if (dwellClicked && !clickingPaused && ringShownMs >= 0 && now64() - ringShownMs < ringMs &&
            now64() - frameGapMs > dwellMs + 400 &&
            ringDwellMs == trackingParameters.DWELL_CLICK_TIME)
            fail("the dwell clicked " + std::to_string(now64() - ringShownMs) +
                 " ms after its ring showed, before the ring's " + std::to_string(ringMs) +
                 " ms had run");
        // A ring that has run its time goes with a click, the dwell's or a gesture's at the
        // pointer; a gesture's action begun in the pass it closes in comes first (no dwell
        // clicks while a gesture holds a key), one on a button under way holds it until that
        // acts or ends.
        const qint64 ran = ringGoneMs - ringShownMs;
        if (ringMustClick && actsEndRestsInPass && ringGoneMs == now64() && ringShownMs >= 0 &&
            ran >= dwellMs && ringDwellMs == trackingParameters.DWELL_CLICK_TIME && !dwellClicked &&
            !buttonInPass && !gestureActed && !(gestureBegan && ran < dwellMs + 40) &&
            inZone(pointerAt(), ringAt) && !pointerEngineState.pointerFrozen)
            fail("a click lost at the ring's close: the ring went " + std::to_string(ran) +
                 " ms after it showed with no click");
        if (engineWasOn && pointerSettings.engineEnabled == 0)
            calibrationPutsThePointer();
        checkWherePut(engineFrame, dwellClicked);
    }

    void calibrationPutsThePointer()
    {
        putAt.reset();
        putPending = true;
    }

    // A calibration forgets where the pointer dwelt: no dwell clicks where it put the pointer
    // before the pointer has left the dwell zone there.
    void checkWherePut(bool engineFrame, bool dwellClicked)
    {
        const TrackingParameters &p = trackingParameters;
        const QPoint at = pointerAt();
        if (putAt && dwellClicked && inZone(at, *putAt))
            fail("a dwell clicked where a calibration put the pointer before the pointer left");
        if (putAt && !inZone(at, *putAt))
            putAt.reset();
        const bool dwellRan =
            engineFrame && clickOptionState.CLICK_MODE != 0 &&
            (p.MODE_FULL_FUNCTION || (p.MODE_SWITCH_ONLY && p.GEN_CLICK_INSTEAD_OF_CLICK));
        if (putPending && dwellRan) {
            putAt = at;
            putPending = false;
        }
    }

    // Before a pass, or a call that makes events outside one: where the pointer starts (a real
    // mouse or a recentring may have put it out of the last click's zone).
    void beginPass()
    {
        passStart = pointerAt();
        if (clickAt && !inZone(passStart, *clickAt))
            clickAt.reset();
        // Chosen before the pass, or in the click-options window: the pass takes it in first.
        doubleClickChosen =
            clickOptionState.CLICK_OPTION_TIMES2_MODE != 0 ||
            app()->getSetting(QString::fromLatin1(CLICK_OPTION_TIMES2_MODE)).toBool();
    }

    static QPoint pointerAt()
    {
        int x = 0, y = 0;
        getCursorPosScaled(x, y);
        return QPoint(x, y);
    }

    // A button press reached the desktop at `at`, or the dwell clicked. Two gestures made at
    // once may click at one rest; the dwell and a gesture are one action, and the dwell clicks
    // once a rest.
    void noteClick(const QPoint &at, const QString &event, bool byDwell)
    {
        note(std::string(byDwell ? "the dwell's click" : "a gesture's click") + " at " +
             std::to_string(at.x()) + "," + std::to_string(at.y()));
        if (clickAt && begunMs <= clickMs && heldThrough == 0 && (clickByDwell || byDwell))
            fail("a second click at one rest, with nothing begun since the first: " +
                 event.toStdString() + (byDwell ? " by the dwell" : " by a gesture") +
                 " after one by " + (clickByDwell ? "the dwell" : "a gesture or a drop"));
        // The dwell's zone is around where its countdown anchored, a gesture's around where it
        // acted.
        clickAt = byDwell ? QPoint(lastDwellClick.anchorX, lastDwellClick.anchorY) : at;
        clickByDwell = byDwell;
        clickMs = now64();
        // A gesture's click is where the dwell rests from now on, not where a calibration put
        // the pointer.
        if (!byDwell) {
            putAt.reset();
            putPending = false;
        }
    }

    // A gesture's release, a drop, a click spent on a held button or a scroll begun at `at`:
    // no press, but the rest ends there as with a click, unless one already ended it.
    void noteAct(const QPoint &at)
    {
        if (clickAt && inZone(at, *clickAt))
            return;
        note("acted at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        clickAt = at;
        clickByDwell = false;
        clickMs = now64();
    }

    // The event of the dwell's click among a pass's events, or -1. The dwell's step comes last
    // in the pass: its press is followed by nothing but its own release (a double click's: its
    // first press); a drop is its last event.
    int dwellEventIn(const QStringList &events) const
    {
        if (!(lastDwellClick.clicked && lastDwellClick.clickMs == currentTimeMs32()))
            return -1;
        std::vector<int> buttons;
        for (int i = 0; i < events.size(); ++i) {
            if (events[i].startsWith(QLatin1String("button(")))
                buttons.push_back(i);
        }
        const auto isPress = [&](int k) {
            return events[buttons[size_t(k)]].endsWith(QLatin1String(",down)"));
        };
        const int n = int(buttons.size());
        if (n >= 4 && doubleClickChosen && isPress(n - 4) && isPress(n - 2))
            return buttons[size_t(n - 4)];
        if (n >= 2 && isPress(n - 2) && !isPress(n - 1))
            return buttons[size_t(n - 2)];
        return n >= 1 ? buttons[size_t(n - 1)] : -1;
    }

    // After a pass at `now`; `changedAt` where a gesture changed the drag state in it.
    void checkDwellAfterADragChange(quint32 now, std::optional<QPoint> changedAt)
    {
        const QPoint at = pointerAt();
        const bool dwellClicked = lastDwellClick.clicked && lastDwellClick.clickMs == now;
        if (dragChangedAt && dwellClicked && inZone(at, *dragChangedAt))
            fail("a dwell clicked where a gesture changed the drag before the pointer left");
        if (changedAt && !dwellClicked) {
            note("a gesture changed the drag state to " +
                 std::to_string(clickOptionState.dragState) + " at " +
                 std::to_string(changedAt->x()) + "," + std::to_string(changedAt->y()));
            dragChangedAt = changedAt;
        }
        // The dwell looks after the pass's move, also in the pass the gesture acted in.
        if (dragChangedAt && !inZone(at, *dragChangedAt))
            dragChangedAt.reset();
    }
    void passes(int n)
    {
        for (int i = 0; i < n && failure.empty(); ++i)
            pass();
    }

    // The calibration a session start began runs on, in long steps, until the engine is back.
    void finishCalibration()
    {
        for (int i = 0; i < 60 && pointerSettings.engineEnabled == 0 && failure.empty(); ++i)
            pass(between(40, 4000));
    }

    // `sessionStart`: the events include a session start's move to the centre, made with
    // nothing held (a drag or key held then would be carried there and let go).
    void check(bool processingPausedThroughout, bool clickingPausedThroughout,
               bool sessionStart = false)
    {
        const bool own = app()->isPointerOverOwnWindow();
        const QStringList events = platform::recordingLog().calls(QStringLiteral("input"));
        if (clickingPausedThroughout &&
            soundFiles().contains(QStringLiteral("ScrollTick-Short-25ms.wav")))
            fail("a scroll began while clicking is paused");
        platform::recordingLog().clear();
        QPoint at = passStart;
        // The events of a click just made, for a double click's second; the buttons pressed in
        // this pass (a release of another is on its own).
        int clickedButton = -1;
        bool clickReleased = false;
        unsigned pressedHere = 0;
        const int dwellEvent = dwellEventIn(events);
        buttonInPass = false;
        if (gestureActed)
            noteAct(passStart);
        for (int index = 0; index < events.size(); ++index) {
            const QString &e = events[index];
            if (trace && !e.startsWith(QLatin1String("move")))
                note("  sent " + e.toStdString());
            if (e.startsWith(QLatin1String("move("))) {
                const QStringList xy = e.mid(5, e.size() - 6).split(QLatin1Char(','));
                at = platform::pointerScreens().toLogical(
                    QPoint(xy.value(0).toInt(), xy.value(1).toInt()));
                clickedButton = -1;
                if (clickAt && !inZone(at, *clickAt))
                    clickAt.reset();
                // A recentring forgets where the pointer dwelt (and where a gesture acted).
                int cx = 0, cy = 0;
                primaryScreenCentre(cx, cy);
                if (at == QPoint(cx, cy)) {
                    clickAt.reset();
                    dragChangedAt.reset();
                }
            }
            if (sessionStart && e.startsWith(QLatin1String("move("))) {
                for (int i = 0; i < kInputs; ++i) {
                    if (down[size_t(i)])
                        fail(std::string("a session's start moved the pointer with ") +
                             kInputNames[i] + ") held");
                }
                continue;
            }
            if (e.startsWith(QLatin1String("move(")))
                continue;
            if (e.startsWith(QLatin1String("wheel"))) {
                scrolled = true;
                if (processingPausedThroughout || clickingPausedThroughout)
                    fail("scrolled while paused: " + e.toStdString());
                continue;
            }
            for (int i = 0; i < kInputs; ++i) {
                if (!e.startsWith(QLatin1String(kInputNames[i]) + ","))
                    continue;
                const bool press = e.endsWith(QLatin1String(",down)"));
                if (press == down[size_t(i)])
                    fail((press ? "pressed twice: " : "released while up: ") + e.toStdString());
                down[size_t(i)] = press;
                buttonInPass = buttonInPass || i < 2;
                if (i < 2 && press) {
                    const bool secondOfDouble =
                        doubleClickChosen && clickedButton == i && clickReleased;
                    if (!secondOfDouble)
                        noteClick(at, e, index == dwellEvent);
                    clickedButton = secondOfDouble ? -1 : i;
                    clickReleased = false;
                    pressedHere |= 1u << i;
                } else if (i < 2) {
                    clickReleased = clickedButton == i;
                    if (actsEndRests && !(pressedHere >> i & 1u))
                        index == dwellEvent ? noteClick(at, e, true) : noteAct(at);
                } else {
                    clickedButton = -1;
                }
                if (!press)
                    continue;
                pressedAny = true;
                if (i == 0)
                    leftDownOverOwnWindow = own;
                if (processingPausedThroughout || (clickingPausedThroughout && !(i == 0 && own)))
                    fail("pressed while paused: " + e.toStdString());
            }
        }
        // The dwell's click that sent no button (a scroll begun, a click spent on a held button).
        if (actsEndRests && dwellEvent < 0 && lastDwellClick.clicked &&
            lastDwellClick.clickMs == currentTimeMs32())
            noteClick(at, QStringLiteral("a click without a button"), true);
        for (int i = 0; i < kInputs; ++i) {
            if (down[size_t(i)] != anyOwnerHolds(inputAt(i)))
                fail(std::string("the desktop and the engine's owners disagree on ") +
                     kInputNames[i] + ")");
            if (!down[size_t(i)])
                continue;
            if (processingPausedThroughout)
                fail(std::string("held while processing is paused: ") + kInputNames[i] + ")");
            if (clickingPausedThroughout && !(i == 0 && leftDownOverOwnWindow))
                fail(std::string("held while clicking is paused: ") + kInputNames[i] + ")");
        }
        // A gesture stands aside on its next step: a pass without a frame is none (the camera's
        // gap has limits of its own).
        const bool gestureStep = !processingPausedThroughout && pose().camera;
        for (int o = 0; o < int(InputOwner::Count); ++o) {
            const InputOwner owner = InputOwner(o);
            int &strikes = unclaimed[size_t(o)];
            if (!ownerHolds(owner) || gestureHoldsInput(owner))
                strikes = 0;
            else if (gestureStep)
                ++strikes;
            if (strikes >= 2)
                fail("owner " + std::to_string(o) + " holds input its gesture does not hold");
        }
        const bool faceFrame = !processingPausedThroughout && pose().camera && pose().face &&
                               pointerSettings.engineEnabled != 0;
        for (int g = 0; g < kGestureCount; ++g) {
            const GestureOwner &gesture = kGestures[g];
            // A gesture held on by head motion (a button mapping then, or the mouth on freeze
            // for the smile) is bounded by the head's rest instead, below.
            if (pose().*gesture.level > 0.0 || heldOnByTheHead(gesture.owner))
                relaxedFrames[size_t(g)] = 0;
            else if (faceFrame && ++relaxedFrames[size_t(g)] == 1)
                relaxedSinceMs[size_t(g)] = currentTimeMs32();
            if (!ownerHolds(gesture.owner))
                remapped[size_t(g)] = false;
            const bool sagging = gesture.owner == InputOwner::MouthOpen &&
                                 currentTimeMs32() - relaxedSinceMs[size_t(g)] < kMouthSagMs;
            if (remapped[size_t(g)] || relaxedFrames[size_t(g)] <= kKeyUpFrames || sagging)
                continue;
            for (int i = 2; i < kInputs; ++i) {
                if (ownerHolds(gesture.owner, inputAt(i)))
                    fail(std::string("a key stays down after the face let go of its gesture: ") +
                         kInputNames[i] + ") of owner " + std::to_string(int(gesture.owner)));
            }
        }
    }

    // The rules in frame time, after a pass at `now`: `frame` when it ran the engine on a frame.
    // True when the pass ran the engine on a frame and let nothing go as a whole (a drag
    // dropped in it is then a gesture's).
    bool checkInTime(quint32 now, bool paused, bool frame, bool threw, bool dragHeldBefore)
    {
        const bool engineOn = pointerSettings.engineEnabled != 0;
        if (frame) {
            lastFrameMs = now;
            if (pose().face)
                lastFaceMs = now;
        }
        std::string letGo;
        if (threw)
            letGo = "a pass that threw";
        else if (!paused && !frame && now - lastFrameMs > kNoFrameLimitMs)
            letGo = "no frame for " + std::to_string(now - lastFrameMs) + " ms";
        else if (frame && !engineOn)
            letGo = "a pass of a calibration";
        else if (frame && pointerEngineState.externalLagPending &&
                 app()->externalMotionTime() == int(now))
            letGo = "the pass that found a real mouse moving the pointer";
        if (!letGo.empty()) {
            for (int o = 0; o < int(InputOwner::Count); ++o) {
                if (ownerHolds(InputOwner(o)))
                    fail("owner " + std::to_string(o) + " holds input after " + letGo);
            }
            return false;
        }
        if (frame && engineOn && !pose().face && now - lastFaceMs > kFaceLossMs) {
            for (const GestureOwner &g : kGestures) {
                // The raise ends on a long loss even when the head holds it on.
                const bool headHolds =
                    g.owner != InputOwner::EyebrowRaise && heldOnByTheHead(g.owner);
                if (ownerHolds(g.owner) && !headHolds)
                    fail("owner " + std::to_string(int(g.owner)) +
                         " holds input with the face lost for " + std::to_string(now - lastFaceMs) +
                         " ms");
            }
        }
        // The second click of a drag lets it go (over our own windows a dwell clicks there
        // instead, and the drag goes on).
        const bool dwellClicked = lastDwellClick.clicked && lastDwellClick.clickMs == now;
        if (frame && engineOn && dwellClicked && dragHeldBefore &&
            !app()->isPointerOverOwnWindow() && ownerHolds(InputOwner::Drag))
            fail("a dwell click left the drag held");
        return frame && engineOn;
    }

    static bool heldOnByTheHead(InputOwner owner)
    {
        switch (owner) {
        case InputOwner::Smile:
            return smileModeState.smileSustained;
        case InputOwner::SlowBlink:
            return blinkState.current.stuck;
        case InputOwner::MouthOpen:
            return mouthOpenState.current.stuck;
        case InputOwner::EyebrowRaise:
            return eyebrowRaiseState.raise.stuck;
        default:
            return false;
        }
    }

    // The face makes gesture `g` (kGestures' order), or lets go of it.
    void gestureLevel(int g, bool on)
    {
        Pose &p = pose();
        if (on)
            userActs(kRecognitionMs);
        else
            heldThrough &= ~(1u << g);
        switch (g) {
        case 0:
            p.smile = on ? between(70, 95) : 0.0;
            note("smile " + std::to_string(p.smile));
            break;
        case 1:
            p.blink = on ? 100.0 : 0.0;
            note("blink " + std::to_string(p.blink));
            break;
        case 2:
            p.mouth = on ? between(10, 40) : 0.0;
            note("mouth " + std::to_string(p.mouth));
            break;
        default: {
            // Up or down in a few frames.
            const double to = on ? between(4, 8) : 0.0;
            note("brows to " + std::to_string(to));
            for (int i = 0; i < 3; ++i) {
                p.brows += (to - p.brows) / (3 - i);
                pass();
            }
            break;
        }
        }
    }

    void changePose()
    {
        Pose &p = pose();
        switch (const int k = pick(7)) {
        case 0:
        case 1:
        case 2:
        case 3:
            gestureLevel(k, !(p.*kGestures[k].level > 0));
            break;
        case 4:
        case 5: {
            // Still, a tremor, pointing, fast, or up and down as scrolling does.
            const int kind = pick(5);
            const double angle = pick(16) * M_PI / 8;
            const double speed = kind == 0 ? 0.0 : kind == 1 ? 2.0 : kind == 2 ? 6.0 : 25.0;
            p.velocity = kind == 4 ? cv::Point2d(0.0, pick(2) ? 8.0 : -8.0)
                                   : cv::Point2d(speed * std::cos(angle), speed * std::sin(angle));
            note("head " + std::to_string(p.velocity.x) + "," + std::to_string(p.velocity.y));
            break;
        }
        case 6: {
            const bool before = p.face;
            p.face = !p.face || chance(0.5);
            if (p.face && !before)
                userActs();
            note(p.face ? "face found" : "face lost");
            break;
        }
        }
    }

    // The head moves on and rests, and a gesture is timed to meet the dwell's countdown as it
    // closes: on a mouse button mostly, else on a key or the freeze. Now and then a recentring
    // comes in the pass before the gesture acts, a second gesture is made while the first
    // holds its action, or the head carries a slow blink's press (the click options chosen
    // afresh) elsewhere, or there and back, and rests there.
    void gestureMeetsTheDwell()
    {
        note("a gesture meets the dwell");
        for (int k = 0; k < kGestureCount; ++k) {
            if (pose().*kGestures[k].level > 0)
                gestureLevel(k, false);
        }
        const int variant = pick(5);
        // After a recentring: a slow blink or a raise, which act in a frame of their own, on a
        // mouse button, mostly picking a drag up, the head moving on through the pass they act
        // in (slower than stops a gesture) and back in the next.
        const bool recentring = variant == 0;
        const bool carried = variant == 4;
        const int g = carried ? 1 : recentring ? (pick(2) ? 1 : 3) : pick(kGestureCount);
        const GestureOwner &gesture = kGestures[g];
        const int mapping = recentring || carried ? pick(10) : pick(20);
        if (mapping < 19)
            setSetting(gesture.mapping, mapping < 10   ? 1 + mapping % 2
                                        : mapping < 17 ? between(3, 8)
                                                       : 10);
        if (chance(0.8))
            setSetting(gesture.active, 1);
        cv::Point2d moving;
        if (recentring) {
            setSetting(MODE_FULL_FUNCTION, 1);
            setSetting(MAX_MOTION_AT_SMILE_START, 40);
            if (chance(0.7))
                app()->setSetting(QString::fromLatin1(CLICK_OPTION_DRAG_MODE), 1);
            const double angle = pick(16) * M_PI / 8, speed = between(8, 30);
            moving = cv::Point2d(speed * std::cos(angle), speed * std::sin(angle));
        }
        if (carried) {
            app()->setSettings(clickOptions());
            setSetting(MODE_FULL_FUNCTION, 1);
            setSetting(INSTANT_CLICK, 0);
            const double angle = pick(16) * M_PI / 8;
            moving = cv::Point2d(25.0 * std::cos(angle), 25.0 * std::sin(angle));
        }
        pose().face = true;
        const double angle = pick(16) * M_PI / 8;
        pose().velocity = cv::Point2d(25.0 * std::cos(angle), 25.0 * std::sin(angle));
        passes(2);
        pose().velocity = {};
        const int minimum = app()->getSetting(QString::fromLatin1(gesture.minimum)).toInt();
        const int actsAfter = (minimum + 39) / 40;
        const int closes = (std::max(trackingParameters.DWELL_CLICK_TIME, 0) + 200 + 39) / 40;
        // The gesture reaches its minimum a few frames either side of the ring's close.
        passes(std::max(1, closes - actsAfter + between(-1, 2)));
        ringMustClick = variant >= 2;
        gestureLevel(g, true);
        // Carried from the frame after the one the blink acts in, now and then there and back (a
        // scroll ends only back where it began).
        const int carryPasses = carried ? between(3, 8) : 0;
        const int carryBack = carried && pick(2) ? carryPasses : 0;
        const int holdPasses =
            std::max(1, actsAfter + carryPasses + carryBack + between(carried ? 2 : -2, 12));
        const int recentreAt = recentring ? actsAfter + (pick(3) ? 0 : between(-1, 1)) : -1;
        const int secondAt = variant == 1 ? actsAfter + 1 : -1;
        for (int i = 0; i < holdPasses && failure.empty(); ++i) {
            const int c = i - actsAfter;
            cv::Point2d carry;
            if (c >= 1 && c <= carryPasses + carryBack)
                carry = c <= carryPasses ? moving : -moving;
            pose().velocity = i <= recentreAt                     ? moving
                              : recentring && i == recentreAt + 1 ? -moving
                                                                  : carry;
            if (i == recentreAt) {
                note("recentre");
                tracker->recenterPointer();
            }
            if (i == secondAt)
                secondGesture(g);
            pass();
        }
        pose().velocity = {};
        gestureLevel(g, false);
        // Carried: the rest at the release lasts a scroll's end and a whole dwell.
        const TrackingParameters &p = trackingParameters;
        passes(carried ? (p.DWELL_PARK_TIME + p.DWELL_CLICK_TIME + 600) / 40 : 5 + pick(40));
        ringMustClick = false;
    }

    // Another gesture than `held` on a mouse button, its face held about its minimum time (a
    // slow blink or an opening that reaches it only as it ends clicks then), or a smile.
    void secondGesture(int held)
    {
        const int g = (held + 1 + pick(kGestureCount - 1)) % kGestureCount;
        const GestureOwner &gesture = kGestures[g];
        setSetting(gesture.mapping, 1 + pick(2));
        setSetting(gesture.active, 1);
        const int minimum = app()->getSetting(QString::fromLatin1(gesture.minimum)).toInt();
        gestureLevel(g, true);
        passes(std::max(1, (minimum + 39) / 40 + between(-1, 1)));
        gestureLevel(g, false);
    }

    // One random step of a user's session.
    void step()
    {
        // Settings changed while a gesture holds its action are where faults hide.
        if (anyOwnerHoldsAnything() && chance(0.25)) {
            for (const GestureOwner &g : kGestures) {
                if (!ownerHolds(g.owner))
                    continue;
                const char *keys[] = {g.mapping, g.minimum, g.threshold, g.active};
                const char *key = keys[pick(4)];
                for (const Choice &c : kChoices)
                    if (key == std::string(c.key))
                        changeSetting(c);
                break;
            }
            passes(1 + pick(3));
            return;
        }
        const int kind = pick(100);
        // Whatever else than the face and the head the user does may begin a click anew where
        // the last one was (the face's gestures say so themselves).
        if (kind >= 52 && kind < 87)
            userActs();
        if (kind < 32) {
            changePose();
            passes(1 + pick(10));
        } else if (kind < 40) {
            gestureMeetsTheDwell();
        } else if (kind < 52) {
            changeSetting(kChoices[pick(int(sizeof(kChoices) / sizeof(kChoices[0])))]);
            passes(1 + pick(3));
        } else if (kind < 56) {
            // A camera unplugged, or a file at its end, for a while, now and then long.
            const int gapMs = chance(0.8) ? 60 * between(1, 20) : 500 * between(3, 8);
            note("no frames for " + std::to_string(gapMs));
            pose().camera = false;
            for (int t = 0; t < gapMs && failure.empty(); t += 20)
                pass(20);
            pose().camera = true;
            pass();
        } else if (kind < 62) {
            const bool active = !app()->clickingActive;
            note(active ? "clicking resumed" : "clicking paused");
            app()->setClickingActive(active);
            passes(1 + pick(3));
            // Now and then the head rests across the pause and on after the resume.
            if (!active && chance(0.5)) {
                note("a rest across the pause");
                pose().velocity = {};
                passes(between(3, 30));
                note("clicking resumed");
                app()->setClickingActive(true);
                passes(between(5, 60));
            }
        } else if (kind < 66) {
            note("processing paused");
            tracker->setPaused(true);
            // Now and then long: the camera's silence is not counted while nothing is grabbed.
            const int dtMs = chance(0.2) ? 700 : 20;
            for (int i = 0, n = pick(10); i < n && failure.empty(); ++i)
                pass(dtMs);
            tracker->setPaused(false);
            pass();
        } else if (kind < 69) {
            note("calibration");
            const bool clickingPaused = !app()->clickingActive;
            beginPass();
            tracker->startTrackingSession(true);
            check(false, clickingPaused && !app()->clickingActive, true);
            calibrationPutsThePointer();
            finishCalibration();
        } else if (kind < 73) {
            note("a real mouse");
            platform::recordingPointerScreens().setPointer(
                QPoint(between(100, 1800), between(100, 900)));
            pass();
            platform::recordingPointerScreens().setPointer(
                QPoint(between(100, 1800), between(100, 900)));
            passes(1 + pick(10));
        } else if (kind < 78) {
            const bool over = pick(2);
            note(over ? "over our own window" : "away from our windows");
            app()->setPointerOverClickOptions(over);
            pass();
        } else if (kind < 80) {
            // The Dwell button: the smile mapped to nothing, the gestures reset after the next
            // pass has applied the setting.
            note("the dwell button");
            setSetting(FEMAP_INDEX_SMILE, 0);
            pass();
            tracker->resetGestureState();
            pass();
        } else if (kind < 82) {
            // A face fit that fails once, or keeps failing for a while.
            const int n = chance(0.5) ? 1 : between(2, 30);
            note(std::to_string(n) + " passes throw");
            pose().throwPasses = n;
            passes(n);
            pose().throwPasses = 0;
        } else if (kind < 84) {
            note("recentre");
            tracker->recenterPointer();
            pass();
        } else if (kind < 87) {
            app()->setSettings(clickOptions());
            pass();
        } else if (kind < 92) {
            // Up or down for a while, as a scroll goes.
            pose().velocity = cv::Point2d(0.0, pick(2) ? 8.0 : -8.0);
            note("head up or down");
            passes(5 + pick(20));
        } else {
            // The head held still: dwells land, stuck gestures come to rest; then, often, up
            // or down, as one scrolls after a dwell chose scrolling.
            note("still");
            pose().velocity = {};
            passes(5 + pick(40));
            if (chance(0.75)) {
                pose().velocity = cv::Point2d(0.0, pick(2) ? 8.0 : -8.0);
                note("head up or down");
                passes(5 + pick(20));
            }
        }
    }

    // Every gesture relaxed, the head at rest longer than any gesture waits for it, clicking
    // on, away from our windows.
    void quietTail()
    {
        note("quiet tail");
        userActs();
        pose() = Pose{};
        heldThrough = 0;
        tracker->setPaused(false);
        app()->setClickingActive(true);
        app()->setPointerOverClickOptions(false);
        finishCalibration();
        // Longer than the head's rest that ends a stuck gesture or a scroll, and than a real
        // mouse's lag.
        const int restMs =
            std::max(trackingParameters.DWELL_PARK_TIME, trackingParameters.MMM_TIME_LAG);
        passes((restMs + 1500) / 40);
        for (int o = 0; o < int(InputOwner::Count); ++o) {
            if (InputOwner(o) != InputOwner::Drag && ownerHolds(InputOwner(o)))
                fail("still held after the face relaxed and the head rested, by owner " +
                     std::to_string(o));
        }
        dropWithAGestureHeld();
    }

    // A drag still held is carried on with a key held (shift and drag), the pointer frozen by
    // a gesture or a slow blink's press of the right button: the dwell drops it there all the
    // same. Such a gesture holds off the dwell's clicks, not a drag's drop. Or, as the ring runs
    // at the target, a slow blink acts there, on the right button at once (spent on a drag of
    // that button) or on the primary one (a drop readied or made), or Drag is unchosen (a
    // hotkey) and the drag drops: that ends the rest there.
    void dropWithAGestureHeld()
    {
        const SmileModeState &s = smileModeState;
        if (!failure.empty() || !ownerHolds(InputOwner::Drag) || clickOptionState.CLICK_MODE == 0 ||
            !clickOptionState.CLICK_OPTION_DRAG_MODE || s.pointingActive || s.scrollingActive ||
            s.draggingActive)
            return;
        // A gesture's pick-up meets a blink at the target more often: its drop is readied there.
        const int kind = clickOptionState.dragState == 1 && pick(2) ? 2 : pick(4);
        const bool carried = kind == 1, atTarget = kind >= 2, unchosen = kind == 3;
        note("a drop with a gesture held, kind " + std::to_string(kind));
        // The brows and the eyes are held as long as the face holds them.
        const int g = kind == 0 ? 3 : 1;
        const GestureOwner &gesture = kGestures[g];
        const bool rightDrag = ownerHolds(InputOwner::Drag, buttonInput(true));
        const int mapping = kind == 0                ? (pick(4) ? between(3, 8) : 10)
                            : atTarget && !rightDrag ? 1
                            : atTarget               ? 1 + pick(2)
                                                     : 2;
        setSetting(gesture.mapping, mapping);
        setSetting(gesture.active, 1);
        setSetting(INSTANT_CLICK, atTarget && mapping == 2);
        // Its action begins before the ring closes.
        const int dwellMs = std::max(trackingParameters.DWELL_CLICK_TIME, 800);
        setSetting(DWELL_CLICK_TIME, dwellMs);
        if (app()->getSetting(QString::fromLatin1(gesture.minimum)).toInt() > dwellMs - 400)
            setSetting(gesture.minimum, dwellMs - 400);
        if (carried) {
            gestureLevel(g, true);
            passes(dwellMs / 40);
        }
        // Out of the zone where the drag was picked up, whichever way the screen lets it go.
        const QPoint from = pointerAt();
        const qint64 zone = std::max(trackingParameters.DWELL_ZONE_SIZE, 0);
        const auto far = [&] {
            const QPoint d = pointerAt() - from;
            return qint64(d.x()) * d.x() + qint64(d.y()) * d.y() > (2 * zone + 4) * (2 * zone + 4);
        };
        for (const cv::Point2d way :
             {cv::Point2d(25, 0), cv::Point2d(-25, 0), cv::Point2d(0, 25), cv::Point2d(0, -25)}) {
            pose().velocity = way;
            for (int i = 0; i < 10 && !far() && failure.empty(); ++i)
                pass();
        }
        pose().velocity = {};
        // The pointer glides on a little after the head stops.
        for (int i = 0, still = 0; i < 50 && still < 2 && failure.empty(); ++i) {
            const QPoint was = pointerAt();
            pass();
            still = pointerAt() == was ? still + 1 : 0;
        }
        if (!far() || !ownerHolds(InputOwner::Drag))
            return;
        if (!carried && !unchosen)
            gestureLevel(g, true);
        const int closes = (dwellMs + 200 + 39) / 40;
        const int unchooseAt = unchosen ? between(6, closes - 1) : -1;
        for (int i = 0;
             i < closes + 10 && (atTarget || ownerHolds(InputOwner::Drag)) && failure.empty();
             ++i) {
            if (i == unchooseAt)
                setSetting(CLICK_OPTION_DRAG_MODE, 0);
            pass();
        }
        if (!atTarget && ownerHolds(InputOwner::Drag))
            fail("the dwell did not drop a drag while a gesture held its action");
        gestureLevel(g, false);
        passes(kKeyUpFrames + 2);
    }

public:
    // Runs one sequence; empty when it passed, else what went wrong.
    std::string runSequence(unsigned seed)
    {
        startSequence(seed);
        const int steps = 8 + pick(24);
        for (int i = 0; i < steps && failure.empty(); ++i)
            step();
        if (failure.empty())
            quietTail();
        beginPass();
        tracker->endLoop();
        check(false, false);
        for (int i = 0; i < kInputs; ++i) {
            if (down[size_t(i)])
                fail(std::string("held after the loop's end: ") + kInputNames[i] + ")");
        }
        return failure;
    }
};

// Eighths of the seeds, so that the test runner can run them side by side.
constexpr int kShares = 8;
class EngineCombinationsShare : public EngineCombinations, public ::testing::WithParamInterface<int>
{};

TEST_P(EngineCombinationsShare, NothingHeldOrPressedThatTheUserDidNotAskFor)
{
    const char *one = std::getenv("TOVRA_ENGINE_SEED");
    const char *count = std::getenv("TOVRA_ENGINE_SEQUENCES");
    const int total = count ? std::atoi(count) : 10000;
    const int n = one ? (GetParam() == 0 ? 1 : 0) : total / kShares;
    const unsigned first =
        one ? unsigned(std::strtoul(one, nullptr, 10)) : 1u + unsigned(GetParam() * n);
    const char *traced = std::getenv("TOVRA_ENGINE_TRACE");
    int failures = 0, pressing = 0, scrolling = 0;
    for (int i = 0; i < n && failures < 5; ++i) {
        const unsigned seed = first + unsigned(i);
        trace = one || (traced && std::strtoul(traced, nullptr, 10) == seed);
        const std::string why = runSequence(seed);
        pressing += pressedAny;
        scrolling += scrolled;
        if (!why.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << " (replay: TOVRA_ENGINE_SEED=" << seed
                          << "): " << why;
        }
    }
    std::printf("Engine sequences: seeds %u to %u; %d pressed something, %d scrolled\n", first,
                first + unsigned(n) - 1, pressing, scrolling);
    // Over a whole run's share, not the few a sanitizer run plays: the reach is the seeds'.
    if (n >= 1000) {
        // The generator reaches what it is for.
        EXPECT_GE(pressing * 3, n);
        EXPECT_GE(scrolling * 50, n);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EngineCombinationsShare, ::testing::Range(0, kShares));

} // namespace
