#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QProcess;

// How far the program has played the clip its file camera reads, seen from outside as a user's
// tools would see it: where the program's open file on the clip stands (/proc/<pid>/fdinfo)
// against where each frame's chunk ends in the file.
//
// The program reads one frame of the clip per pass of its frame loop, so on a busy machine the
// clip plays slower than its 30 frames a second; a test waits for the clip's events in the
// clip's time, not the wall's.
//
// What is seen leads what the program works on by a frame or two: the demuxer reads the first
// frame while it opens the clip and reads ahead in blocks of 32 KB. Opening, it reads the index
// at the end of the file; a position there counts only once a pass has got past its middle.
// Going back to the start is a new pass: the loop, counted as a whole pass, or the camera opened
// again before the middle of the clip, counted as far as it had got. A pass played whole
// between two looks is not seen: looks come many times a second while a test waits.
class ClipProgress
{
public:
    ClipProgress(const QProcess &program, const QString &clipPath);

    // Frames of the clip the program has read since it opened it, over all its passes.
    qint64 frames();
    // The same in seconds of the clip (30 frames a second for the tests' clips).
    double seconds() { return frames() / rate; }
    // One pass of the clip, in seconds; 0 until the program has opened it.
    double passSeconds() const { return ends.size() / rate; }

    // Waits, with the event loop turning, until `condition` holds. False once the program has
    // read the clip past `byClipS` (seconds since it opened it, over all passes) and a second
    // more, or has read nothing of it for a minute (stretched under a sanitizer).
    bool waitFor(const std::function<bool()> &condition, double byClipS);
    // Waits until the program has read the clip up to `clipS`: false only when it stops reading.
    bool waitUntilPlayed(double clipS);

    // For a failure message: how the last wait ended, how far the clip got and at what rate.
    std::string describe();
    // How many frames a second the program read over the last wait (over the whole run before
    // any), and whether that is below `needed`, which `what` needs, as a failure message says it.
    double rateOfLastWait();
    std::string rateNote(double needed, const char *what);

private:
    qint64 position();
    bool lay();
    void look();
    bool wait(const std::function<bool()> &condition, qint64 byFrames, double byClipS,
              const QString &passed);

    const QProcess &program;
    QString path;
    // Where each frame's chunk ends in the file, in the order played.
    std::vector<qint64> ends;
    double rate = 30.0;
    int fd = -1;
    qint64 passesDone = 0; // frames of the passes before this one
    qint64 inPass = 0;
    QElapsedTimer clock;
    qint64 lastGainMs = -1;
    qint64 firstFrameMs = -1;
    // The stretch of the last wait: frames and times at its ends, and how it ended.
    qint64 waitFromFrames = 0, waitToFrames = 0, waitFromMs = -1, waitToMs = -1;
    QString ending;
};
