#include "tests/app/ClipProgress.h"

#include "tests/support/Patience.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest/QTest>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

quint32 word(const QByteArray &data, qint64 at)
{
    quint32 v = 0;
    std::memcpy(&v, data.constData() + at, 4);
    return v;
}

// A chunk or list from `from` to `to`: where each frame's data ends, and the video stream's
// rate from its header.
void walk(const QByteArray &data, qint64 from, qint64 to, std::vector<qint64> &ends, double &rate)
{
    qint64 at = from;
    while (at + 8 <= to) {
        const QByteArray id = data.mid(at, 4);
        const qint64 size = word(data, at + 4);
        const qint64 body = at + 8;
        if (id == "RIFF" || id == "LIST") {
            walk(data, body + 4, std::min<qint64>(body + size, to), ends, rate);
        } else if (id == "strh" && size >= 28 && data.mid(body, 4) == "vids") {
            const quint32 scale = word(data, body + 20), perSecond = word(data, body + 24);
            if (scale > 0 && perSecond > 0)
                rate = double(perSecond) / scale;
        } else if (id.size() == 4 && (id.endsWith("dc") || id.endsWith("db")) &&
                   !id.startsWith("ix")) {
            ends.push_back(body + size);
        }
        at = body + size + (size & 1);
    }
}

// The `pos:` line of a file descriptor's information; -1 when it cannot be read.
qint64 fdPosition(const QByteArray &fdinfo)
{
    const int f = ::open(fdinfo.constData(), O_RDONLY);
    if (f < 0)
        return -1;
    char text[512];
    const ssize_t n = ::read(f, text, sizeof text - 1);
    ::close(f);
    if (n <= 0)
        return -1;
    text[n] = 0;
    const char *pos = std::strstr(text, "pos:");
    return pos ? std::strtoll(pos + 4, nullptr, 10) : -1;
}

} // namespace

ClipProgress::ClipProgress(const QProcess &program, const QString &clipPath)
    : program(program)
    , path(clipPath)
{
    clock.start();
}

bool ClipProgress::lay()
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    std::vector<qint64> found;
    double foundRate = rate;
    walk(data, 0, data.size(), found, foundRate);
    if (found.empty())
        return false;
    ends = std::move(found);
    rate = foundRate;
    return true;
}

qint64 ClipProgress::position()
{
    const qint64 pid = program.processId();
    if (pid <= 0)
        return -1;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString target = QFileInfo(path).canonicalFilePath();
    const auto isClip = [&](int n) {
        return n >= 0 && QFile::symLinkTarget(QStringLiteral("%1/%2").arg(folder).arg(n)) == target;
    };
    if (!isClip(fd)) {
        fd = -1;
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::System)) {
            bool number = false;
            const int n = name.toInt(&number);
            if (number && isClip(n)) {
                fd = n;
                break;
            }
        }
    }
    if (fd < 0)
        return -1;
    return fdPosition(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd).toLocal8Bit());
}

void ClipProgress::look()
{
    const qint64 pos = position();
    if (pos < 0 || (ends.empty() && !lay()))
        return;
    const qint64 all = qint64(ends.size());
    const qint64 read = std::upper_bound(ends.begin(), ends.end(), pos) - ends.begin();
    // The index at the end, read as the clip is opened.
    if (read == all && inPass < all / 2)
        return;
    const qint64 before = passesDone + inPass;
    if (read < inPass)
        passesDone += inPass >= all / 2 ? all : inPass;
    inPass = read;
    if (passesDone + inPass > before) {
        lastGainMs = clock.elapsed();
        if (firstFrameMs < 0)
            firstFrameMs = lastGainMs;
    }
}

qint64 ClipProgress::frames()
{
    look();
    return passesDone + inPass;
}

bool ClipProgress::waitFor(const std::function<bool()> &condition, double byClipS)
{
    return wait(condition, qint64((byClipS + 1.0) * rate), byClipS,
                QStringLiteral("the clip played past %1 s").arg(byClipS, 0, 'f', 1));
}

bool ClipProgress::waitUntilPlayed(double clipS)
{
    const qint64 target = qint64(clipS * rate);
    if (!wait([&] { return frames() >= target; }, std::numeric_limits<qint64>::max(), clipS, {}))
        return false;
    ending = QStringLiteral("the clip played to %1 s").arg(clipS, 0, 'f', 1);
    return true;
}

bool ClipProgress::wait(const std::function<bool()> &condition, qint64 byFrames, double byClipS,
                        const QString &passed)
{
    const qint64 startMs = clock.elapsed();
    waitFromMs = startMs;
    waitFromFrames = frames();
    const qint64 stallMs = patientMs(60000);
    // Only a program that stopped reading meets it: ten times slower than the clip, it still
    // gets there.
    const qint64 wallMs = patientMs(
        int(std::min(500000.0, 10000.0 * std::max(1.0, byClipS - waitFromFrames / rate) + 60000)));
    ending.clear();
    (void)QTest::qWaitFor(
        [&] {
            if (condition())
                return true;
            const qint64 now = clock.elapsed();
            const qint64 idleMs = now - std::max(startMs, lastGainMs);
            if (frames() > byFrames)
                ending = passed;
            else if (idleMs > stallMs)
                ending = QStringLiteral("the program read nothing of the clip for %1 s")
                             .arg(idleMs / 1000);
            else if (now - startMs > wallMs)
                ending = QStringLiteral("the wait took %1 s").arg((now - startMs) / 1000);
            return !ending.isEmpty();
        },
        std::numeric_limits<int>::max());
    waitToMs = clock.elapsed();
    waitToFrames = frames();
    if (!ending.isEmpty())
        return false;
    ending = QStringLiteral("it held");
    return true;
}

double ClipProgress::rateOfLastWait()
{
    frames();
    const qint64 fromMs = waitFromMs >= 0 ? waitFromMs : firstFrameMs;
    const qint64 fromFrames = waitFromMs >= 0 ? waitFromFrames : 0;
    const qint64 toMs = waitToMs >= 0 ? waitToMs : clock.elapsed();
    const qint64 toFrames = waitToMs >= 0 ? waitToFrames : passesDone + inPass;
    if (fromMs < 0 || toMs <= fromMs)
        return 0.0;
    return (toFrames - fromFrames) * 1000.0 / (toMs - fromMs);
}

std::string ClipProgress::rateNote(double needed, const char *what)
{
    const double got = rateOfLastWait();
    if (got >= needed)
        return {};
    return "the program read " + std::to_string(int(got + 0.5)) + " frames a second, " + what +
           " needs about " + std::to_string(int(needed + 0.5));
}

std::string ClipProgress::describe()
{
    const qint64 read = frames();
    QString text = QStringLiteral("%1; the program read %2 frames of the clip (%3 s of its "
                                  "%4 s passes), %5 a second over the wait")
                       .arg(ending.isEmpty() ? QStringLiteral("no wait yet") : ending)
                       .arg(read)
                       .arg(read / rate, 0, 'f', 1)
                       .arg(passSeconds(), 0, 'f', 1)
                       .arg(rateOfLastWait(), 0, 'f', 1);
    if (lastGainMs >= 0)
        text += QStringLiteral(", its last frame %1 s ago")
                    .arg((clock.elapsed() - lastGainMs) / 1000.0, 0, 'f', 1);
    else
        text += QStringLiteral(", none yet");
    return text.toStdString();
}
