#include "tests/app/ClipProgress.h"

#include "tests/support/Patience.h"
#include "tests/support/TestTimeLimit.h"

#include <QProcess>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <limits>

ClipProgress::ClipProgress(QProcess &program, const QString &timingFile, double rate)
    : program(program)
    , file(timingFile)
    , rate(rate)
{
    clock.start();
}

int ClipProgress::reserveMs()
{
    // The program's end (a quit takes seconds; one that does not come is followed by a kill)
    // and the desktop's, after the failure message.
    return patientMs(30000);
}

void ClipProgress::look()
{
    const qint64 running = program.processId();
    if (running > 0 && running != pid) {
        // A new start writes a file of its own (ProgramRun removes the last one first), and
        // opens the clip at its start.
        pid = running;
        counted = 0;
        firstFrameMs = -1;
        pendingLine.clear();
        lastFrameStamp = -1;
        longestGapMs = 0;
        longestGapBefore = 0;
        file.close();
    }
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    // Lines only: the program writes each whole. A second start of the program while this one
    // runs empties the file, and this one's next line comes at its own place after a gap of
    // zeros: counting from where the count stopped finds it.
    const QByteArray more = file.readAll();
    const qint64 lines = more.count('\n');
    noteGaps(more);
    if (lines == 0)
        return;
    if (firstFrameMs < 0) {
        // The rate over the run is counted from here.
        firstFrameMs = clock.elapsed();
        firstFrames = counted + lines;
    }
    counted += lines;
    lastGainMs = clock.elapsed();
}

void ClipProgress::noteGaps(const QByteArray &more)
{
    // Each line begins with its frame's time stamp in ms (the low 32 bits of the program's
    // clock). A line may come in two reads.
    pendingLine += more;
    qint64 frame = counted;
    int from = 0;
    for (int end; (end = pendingLine.indexOf('\n', from)) >= 0; from = end + 1) {
        bool ok = false;
        const quint32 ms = pendingLine.mid(from, end - from).split(' ').value(0).toUInt(&ok);
        ++frame;
        if (!ok)
            continue;
        if (lastFrameStamp >= 0 && quint32(ms - quint32(lastFrameStamp)) > longestGapMs) {
            longestGapMs = ms - quint32(lastFrameStamp);
            longestGapBefore = frame;
        }
        lastFrameStamp = ms;
    }
    pendingLine.remove(0, from);
}

void ClipProgress::endProgram()
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    const qint64 leftMs = TestTimeLimit::msLeft() - patientMs(5000);
    if (!program.waitForFinished(int(std::clamp<qint64>(leftMs, 1000, reserveMs())))) {
        program.kill();
        program.waitForFinished();
    }
    ending += QStringLiteral(" (the program ended with it)");
}

qint64 ClipProgress::frames()
{
    look();
    return counted;
}

bool ClipProgress::waitFor(const std::function<bool()> &condition, double byClipS)
{
    return wait(condition, std::llround(byClipS * rate),
                QStringLiteral("the clip played past %1 s").arg(byClipS, 0, 'f', 2));
}

bool ClipProgress::waitUntilPlayed(double clipS)
{
    const qint64 target = std::llround(clipS * rate);
    if (!wait([&] { return frames() >= target; }, std::numeric_limits<qint64>::max(), {}))
        return false;
    ending = QStringLiteral("the clip played to %1 s").arg(clipS, 0, 'f', 2);
    return true;
}

bool ClipProgress::wait(const std::function<bool()> &condition, qint64 byFrames,
                        const QString &passed)
{
    const qint64 startMs = clock.elapsed();
    waitFromMs = startMs;
    waitFromFrames = frames();
    const qint64 stallMs = patientMs(60000);
    // Wall time, past which CTest would end the test before it could say why.
    const qint64 untilMs = startMs + TestTimeLimit::msLeft() - reserveMs();
    ending.clear();
    bool timeUp = false;
    (void)QTest::qWaitFor(
        [&] {
            // Counted first: a condition still false after this count was false once the
            // program had processed that much.
            const qint64 seen = frames();
            if (condition())
                return true;
            const qint64 now = clock.elapsed();
            const qint64 idleMs = now - std::max(startMs, lastGainMs);
            if (seen > byFrames)
                ending = passed;
            else if (idleMs > stallMs)
                ending = QStringLiteral("the program processed no frame of the clip for %1 s")
                             .arg(idleMs / 1000);
            else if ((timeUp = now >= untilMs))
                ending = QStringLiteral("the test's time limit (%1 s) was %2 s away")
                             .arg(TestTimeLimit::limitS())
                             .arg(TestTimeLimit::msLeft() / 1000);
            return !ending.isEmpty();
        },
        std::numeric_limits<int>::max());
    waitToMs = clock.elapsed();
    waitToFrames = frames();
    if (timeUp)
        endProgram();
    if (!ending.isEmpty())
        return false;
    ending = QStringLiteral("it held");
    return true;
}

double ClipProgress::rateOfLastWait()
{
    frames();
    const qint64 fromMs = waitFromMs >= 0 ? waitFromMs : firstFrameMs;
    const qint64 fromFrames = waitFromMs >= 0 ? waitFromFrames : firstFrames;
    const qint64 toMs = waitToMs >= 0 ? waitToMs : clock.elapsed();
    const qint64 toFrames = waitToMs >= 0 ? waitToFrames : counted;
    if (fromMs < 0 || toMs <= fromMs)
        return 0.0;
    return (toFrames - fromFrames) * 1000.0 / (toMs - fromMs);
}

std::string ClipProgress::rateNote(double needed, const char *what)
{
    const double got = rateOfLastWait();
    if (got >= needed)
        return {};
    return "the program processed " + std::to_string(int(got + 0.5)) + " frames a second, " + what +
           " needs about " + std::to_string(int(needed + 0.5));
}

std::string ClipProgress::describe()
{
    const qint64 processed = frames();
    QString text = QStringLiteral("%1; the program processed %2 frames of the clip (%3 s), "
                                  "%4 a second over the wait")
                       .arg(ending.isEmpty() ? QStringLiteral("no wait yet") : ending)
                       .arg(processed)
                       .arg(processed / rate, 0, 'f', 2)
                       .arg(rateOfLastWait(), 0, 'f', 1);
    if (lastGainMs >= 0)
        text += QStringLiteral(", its last frame %1 s ago")
                    .arg((clock.elapsed() - lastGainMs) / 1000.0, 0, 'f', 1);
    else
        text += QStringLiteral(", none yet");
    // A gap of half a second without a frame makes the program let go of what a gesture holds.
    if (longestGapBefore > 0)
        text += QStringLiteral("; the longest time between two frames %1 ms, before %2 s")
                    .arg(longestGapMs)
                    .arg(longestGapBefore / rate, 0, 'f', 2);
    return text.toStdString();
}
