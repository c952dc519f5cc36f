#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <functional>
#include <string>

class QProcess;

// How far the program has played the clip its file camera reads: the frames it has processed,
// one line each in its frame timing file (TOVRA_FRAME_TIMING), written once the frame's pass
// is over and what the pass sent to the desktop has gone out.
//
// The program takes one frame of the clip per pass of its frame loop, so on a busy machine the
// clip plays slower than its 30 frames a second; a test waits for the clip's events in the
// clip's time, not the wall's. The count is the clip's position over all its passes as long as
// the program takes each frame once, in order, from the start: as the tests run it (one
// opening of the camera per start; a pause takes no frames).
//
// Every wait ends before CTest would end the test (tests/support/TestTimeLimit.h), with time
// left to say why and to end the program: a wait that ends so ends the program too, whatever
// steps of the test follow it.
class ClipProgress
{
public:
    // The program's frame timing file, read while `program` runs; counted anew for each start.
    ClipProgress(QProcess &program, const QString &timingFile, double rate = 30.0);

    // Frames of the clip the program has processed since it started.
    qint64 frames();
    // The same in seconds of the clip.
    double seconds() { return frames() / rate; }

    // Waits, with the event loop turning, until `condition` holds, looked at after each count
    // of the frames: false once the program has processed a frame past `byClipS` (seconds of
    // the clip since it started, over all passes) and the condition still does not hold, or
    // once it has processed none for a minute (stretched under a sanitizer), or the test's
    // time limit is near. Nothing is added to `byClipS`: what the program sends by then reaches
    // this process a moment later, so a bound leaves the event a few frames beyond its latest.
    bool waitFor(const std::function<bool()> &condition, double byClipS);
    // Waits until the program has processed the clip up to `clipS`: false only when it stops,
    // or the test's time limit is near.
    bool waitUntilPlayed(double clipS);

    // For a failure message: how the last wait ended, how far the clip got and at what rate.
    std::string describe();
    // How many frames a second the program processed over the last wait (over the whole run
    // before any), and whether that is below `needed`, which `what` needs, as a failure message
    // says it.
    double rateOfLastWait();
    std::string rateNote(double needed, const char *what);

    // How long before the test's time limit a wait gives up: enough to end the program.
    static int reserveMs();

private:
    void look();
    // The longest time between two frames' time stamps, for a failure message.
    void noteGaps(const QByteArray &more);
    void endProgram();
    bool wait(const std::function<bool()> &condition, qint64 byFrames, const QString &passed);

    QProcess &program;
    QFile file;
    double rate;
    qint64 pid = 0;
    qint64 counted = 0;
    QElapsedTimer clock;
    qint64 lastGainMs = -1;
    qint64 firstFrameMs = -1, firstFrames = 0;
    // The stretch of the last wait: frames and times at its ends, and how it ended.
    qint64 waitFromFrames = 0, waitToFrames = 0, waitFromMs = -1, waitToMs = -1;
    QString ending;
    QByteArray pendingLine;
    qint64 lastFrameStamp = -1;
    quint32 longestGapMs = 0;
    qint64 longestGapBefore = 0;
};
