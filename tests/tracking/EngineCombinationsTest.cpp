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
// - a gesture's key is up within a few frames of the face letting go of that gesture (keys never
//   stick to head motion; a mapping changed while it was held excepted);
// - in frame time, past the limits the program sets itself: nothing is held after a pass that
//   threw, nor once the camera has given no frame for longer than its gap; no gesture holds
//   anything once the face has been lost for longer than the longest any gesture carries on
//   through a loss, unless the head holds it on (a smile, blink or mouth stuck by motion);
// - nothing is held, a drag included, while a calibration runs or in the pass that finds a
//   real mouse moving the pointer, nor while a session's start moves the pointer to the
//   centre; a dwell click while a drag holds its button drops it;
// - after a gesture picks a drag up, readies its drop or drops it, no dwell clicks before the
//   pointer has left the dwell zone where the gesture acted.
// After the face relaxes and the head rests for longer than any gesture's own limits nothing
// but a drag between its two clicks is held; after the loop's end nothing at all.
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
#include "platform/recording/CallLog.h"
#include "platform/recording/RecordingPointerScreens.h"
#include "tests/engine/EngineTestSupport.h"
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

// The gesture owners, each with the settings that map and switch it and the pose it reads.
struct GestureOwner
{
    InputOwner owner;
    const char *mapping;
    const char *minimum;
    const char *threshold;
    const char *active;
    double Pose::*level;
};
const GestureOwner kGestures[] = {
    {InputOwner::Smile, FEMAP_INDEX_SMILE, SMILE_MINDUR, SMILE_THRESHOLD, ACTIVATE_SMILE_DETECTION,
     &Pose::smile},
    {InputOwner::SlowBlink, FEMAP_INDEX_SLOWBLINK, SLOWBLINK_MINDUR, SLOWBLINK_THRESHOLD,
     ACTIVATE_BLINK_DETECTION, &Pose::blink},
    {InputOwner::MouthOpen, FEMAP_INDEX_MOUTHOPEN, MOUTHOPEN_MINDUR, MOUTHOPEN_THRESHOLD,
     ACTIVATE_MOUTHOPEN_DETECTION, &Pose::mouth},
    {InputOwner::EyebrowRaise, FEMAP_INDEX_EYEBROWRAISE, EYEBROWRAISE_MINDUR,
     EYEBROWRAISE_THRESHOLD, ACTIVATE_EYEBROWRAISE_DETECTION, &Pose::brows},
};
constexpr int kGestureCount = int(sizeof(kGestures) / sizeof(kGestures[0]));

// A key goes up this many frames after the face let go of its gesture, at the latest: the
// mouth's opening ends on its second frame below the threshold, the others on their first.
constexpr int kKeyUpFrames = 4;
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
    }
    void TearDown() override
    {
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
    std::array<bool, kGestureCount> remapped{};
    // Frame time of the last pass that ran the engine on a frame, and of the last with a face.
    quint32 lastFrameMs = 0;
    quint32 lastFaceMs = 0;
    // Where a gesture last changed the drag state, until the pointer leaves the dwell zone
    // there.
    std::optional<QPoint> dragChangedAt;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }
    Pose &pose() { return tracker->pose; }
    void note(const std::string &what)
    {
        if (trace)
            std::printf("  t=%u %s\n", unsigned(currentTimeMs32()), what.c_str());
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
        // A locked drag stays chosen after its drop: the next click picks up another.
        const bool locked = mode == 2 && pick(2);
        note("click options " + std::to_string(right) + " " + std::to_string(mode) +
             (locked ? " locked" : ""));
        return {{QString::fromLatin1(CLICK_OPTION_LEFT_CLICK), !right},
                {QString::fromLatin1(CLICK_OPTION_RIGHT_CLICK), right},
                {QString::fromLatin1(CLICK_OPTION_TIMES2_MODE), mode == 1},
                {QString::fromLatin1(CLICK_OPTION_DRAG_MODE), mode == 2},
                {QString::fromLatin1(CLICK_OPTION_DRAG_MODE_LOCKED), locked},
                {QString::fromLatin1(CLICK_OPTION_SCROLL_MODE), mode == 3}};
    }

    // A fresh run of the loop with settings chosen at random.
    void startSequence(unsigned seed)
    {
        EngineTest::TearDown();
        EngineTest::SetUp();
        rng.seed(seed);
        failure.clear();
        down.fill(false);
        leftDownOverOwnWindow = false;
        pressedAny = scrolled = false;
        dragChangedAt.reset();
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
        lastFrameMs = lastFaceMs = currentTimeMs32();
        if (!tracker->startLoop()) {
            fail("the loop did not start");
            return;
        }
        // The start's calibration in one long step (calibrations in the sequence take theirs).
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
        // Where a gesture acts in this pass: the pointer moves after the gestures' steps.
        const QPoint before = pointerAt();
        clock->advance(dtMs);
        const quint32 now = currentTimeMs32();
        tracker->runPass();
        // A session started in this pass (a setting's change) moved the pointer to the centre.
        check(processingPaused && tracker->isPaused(), clickingPaused && !app()->clickingActive,
              engineWasOn && pointerSettings.engineEnabled == 0);
        const bool threw = pose().throwPasses < throwsBefore;
        const bool frame = !processingPaused && pose().camera && !threw;
        // A drag dropped as Drag stops being chosen, or as clicking pauses, is no gesture's.
        const bool dragUnchosen = dragChosenBefore && clickOptionState.CLICK_OPTION_DRAG_MODE == 0;
        const bool byGesture = checkInTime(now, processingPaused, frame, threw, dragHeld) &&
                               !dragUnchosen && !clickingPaused &&
                               clickOptionState.dragState != dragStateBefore;
        checkDwellAfterADragChange(now, byGesture ? std::optional<QPoint>(before) : std::nullopt);
    }

    static QPoint pointerAt()
    {
        int x = 0, y = 0;
        getCursorPosScaled(x, y);
        return QPoint(x, y);
    }

    // After a pass at `now`; `changedAt` where a gesture changed the drag state in it.
    void checkDwellAfterADragChange(quint32 now, std::optional<QPoint> changedAt)
    {
        const QPoint at = pointerAt();
        const qint64 zone = std::max(trackingParameters.DWELL_ZONE_SIZE, 0);
        const auto inZone = [&](const QPoint &centre) {
            const qint64 dx = at.x() - centre.x(), dy = at.y() - centre.y();
            return dx * dx + dy * dy <= zone * zone;
        };
        const bool dwellClicked = lastDwellClick.clicked && lastDwellClick.clickMs == now;
        if (dragChangedAt && dwellClicked && inZone(*dragChangedAt))
            fail("a dwell clicked where a gesture changed the drag before the pointer left");
        if (dragChangedAt && !inZone(*dragChangedAt))
            dragChangedAt.reset();
        if (changedAt && !dwellClicked) {
            note("a gesture changed the drag state to " +
                 std::to_string(clickOptionState.dragState) + " at " +
                 std::to_string(changedAt->x()) + "," + std::to_string(changedAt->y()));
            dragChangedAt = changedAt;
        }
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
        for (const QString &e : events) {
            if (trace && !e.startsWith(QLatin1String("move")))
                note("  sent " + e.toStdString());
            if (sessionStart && e.startsWith(QLatin1String("move("))) {
                for (int i = 0; i < kInputs; ++i) {
                    if (down[size_t(i)])
                        fail(std::string("a session's start moved the pointer with ") +
                             kInputNames[i] + ") held");
                }
                continue;
            }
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
                if (!press)
                    continue;
                pressedAny = true;
                if (i == 0)
                    leftDownOverOwnWindow = own;
                if (processingPausedThroughout || (clickingPausedThroughout && !(i == 0 && own)))
                    fail("pressed while paused: " + e.toStdString());
            }
        }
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
        for (int o = 0; o < int(InputOwner::Count); ++o) {
            const InputOwner owner = InputOwner(o);
            int &strikes = unclaimed[size_t(o)];
            strikes = ownerHolds(owner) && !gestureHoldsInput(owner) ? strikes + 1 : 0;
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
            else if (faceFrame)
                ++relaxedFrames[size_t(g)];
            if (!ownerHolds(gesture.owner))
                remapped[size_t(g)] = false;
            if (remapped[size_t(g)] || relaxedFrames[size_t(g)] <= kKeyUpFrames)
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

    void changePose()
    {
        Pose &p = pose();
        switch (pick(7)) {
        case 0:
            p.smile = p.smile > 0 ? 0.0 : between(70, 95);
            note("smile " + std::to_string(p.smile));
            break;
        case 1:
            p.blink = p.blink > 0 ? 0.0 : 100.0;
            note("blink " + std::to_string(p.blink));
            break;
        case 2:
            p.mouth = p.mouth > 0 ? 0.0 : between(10, 40);
            note("mouth " + std::to_string(p.mouth));
            break;
        case 3: {
            // Up or down in a few frames.
            const double to = p.brows > 0 ? 0.0 : between(4, 8);
            note("brows to " + std::to_string(to));
            for (int i = 0; i < 3; ++i) {
                p.brows += (to - p.brows) / (3 - i);
                pass();
            }
            break;
        }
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
        case 6:
            p.face = !p.face || chance(0.5);
            note(p.face ? "face found" : "face lost");
            break;
        }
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
        if (kind < 40) {
            changePose();
            passes(1 + pick(10));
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
        } else if (kind < 66) {
            note("processing paused");
            tracker->setPaused(true);
            for (int i = 0, n = pick(10); i < n && failure.empty(); ++i)
                pass(20);
            tracker->setPaused(false);
            pass();
        } else if (kind < 69) {
            note("calibration");
            const bool clickingPaused = !app()->clickingActive;
            tracker->startTrackingSession(true);
            check(false, clickingPaused && !app()->clickingActive, true);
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
        pose() = Pose{};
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
