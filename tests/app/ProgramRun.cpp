#include "tests/app/ProgramRun.h"

#include "core/AppFilePaths.h"
#include "core/FacialDetectionApp.h"
#include "core/SettingsDefaults.h"
#include "core/SettingsKeys.h"
#include "tests/app/DesktopView.h"
#include "tests/support/Patience.h"
#include "tests/support/TestTimeLimit.h"
#include "ui/ButtonRowScaling.h"
#include "ui/MainWindow.h"
#include "ui/ReadyToStartForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace SettingKeys;

ProgramRun::ProgramRun(const QList<QPair<QString, QVariant>> &settings)
{
    FacialDetectionApp *app = FacialDetectionApp::instance();
    for (const SettingsDefaults::Batch &batch : SettingsDefaults::batches())
        app->setSettings(batch);
    app->setSettings({{FIRST_RUN_EVER, 0}, {DWELL_CLICK_TIME, 10000}, {DWELL_ZONE_SIZE, 0}});
    app->setSettings(settings);
    const QString file = settingsFile();
    QDir().mkpath(QFileInfo(file).path());
    QFile::remove(file);
    QFile::copy(AppFilePaths::settingsFile, file);
}

QString ProgramRun::settingsFile() const
{
    return home.filePath(
        QStringLiteral(".local/share/Quillorent Devices/Tovra Mouse/TovraMouse.ini"));
}

QVariant ProgramRun::setting(const char *key) const
{
    return QSettings(settingsFile(), QSettings::IniFormat).value(QString::fromLatin1(key));
}

ProgramRun::~ProgramRun()
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        // Killed while CTest's limit leaves time for the desktop's own end.
        const qint64 leftMs = TestTimeLimit::msLeft() - patientMs(5000);
        if (!process.waitForFinished(int(std::clamp<qint64>(leftMs, 1000, patientMs(30000))))) {
            process.kill();
            process.waitForFinished();
        }
    }
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "The program's last output lines:\n%s\n", qPrintable(lastOutput()));
}

QString ProgramRun::lastOutput(int lines) const
{
    QFile log(home.filePath(QStringLiteral("program.log")));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no output)");
    const QString text = QString::fromUtf8(log.readAll()).trimmed();
    if (text.isEmpty())
        return QStringLiteral("(no output)");
    const QStringList all = text.split('\n');
    return all.mid(std::max(0, int(all.size()) - lines)).join('\n');
}

bool ProgramRun::waitForEnd(int timeoutMs)
{
    // Waited for with the event loop turning, as everything else here: this process's own
    // windows keep answering the window manager.
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; },
                           patientMs(timeoutMs));
}

bool ProgramRun::launch()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    env.insert("TOVRA_CAMERA_FILE", clipPath());
    // How far it has played the clip; the last run's lines are not this one's.
    QFile::remove(frameTimingPath());
    env.insert("TOVRA_FRAME_TIMING", frameTimingPath());
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_SESSION_TYPE", "x11");
    for (const QString &setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    process.setProcessEnvironment(env);
    // Kept in a file, not a pipe: the program never waits on a test that is busy elsewhere.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(home.filePath(QStringLiteral("program.log")));
    process.start(qEnvironmentVariable("TOVRA_BIN_DIR") + "/TovraMouse", QStringList());
    if (!process.waitForStarted(patientMs(30000))) {
        ADD_FAILURE() << "the program did not start: " << process.errorString().toStdString();
        return false;
    }
    return true;
}

QRect ProgramRun::start(DesktopView &desktop, const std::function<void(const QRect &)> &atReady)
{
    if (!launch())
        return QRect();

    // Enter goes to the window with the focus: the camera choice is given it first.
    if (!desktop.activate("Choose Camera"))
        return QRect();
    xdotool({"key", "Return"});
    const QString readyTitle = QStringLiteral("Ready to Start Tovra Mouse?");
    // Its place is read once the window manager has placed it and given it the focus.
    if (!desktop.activate(readyTitle))
        return QRect();
    const QRect ready = desktop.waitForWindow(readyTitle);
    if (ready.isNull())
        return QRect();
    if (atReady)
        atReady(ready);
    // Where its button is: the same form laid out at the same size here.
    ReadyToStartForm readyModel;
    readyModel.setAttribute(Qt::WA_DontShowOnScreen);
    readyModel.resize(ready.size());
    readyModel.show();
    clickAt(ready.topLeft() +
            centreOf(readyModel.findChild<QPushButton *>("m_readyToStartButton"), &readyModel));
    if (!desktop.waitUntilGone(readyTitle))
        return QRect();
    const QRect main = desktop.waitForWindow(mainWindowTitle());
    const QList<unsigned long> ids = desktop.windowIds(mainWindowTitle());
    mainWindowId = ids.isEmpty() ? 0 : ids.first();
    return main;
}

QPoint ProgramRun::mainWindowButton(const QRect &mainWindow, const char *name, int scale)
{
    MainWindow model;
    model.setAttribute(Qt::WA_DontShowOnScreen);
    model.settingsWindow().setAttribute(Qt::WA_DontShowOnScreen);
    // The model's own windows belong to this process, not to the desktop.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->hide();
    // Its row of buttons drawn as the program draws it in a window that narrow.
    const QSize size = mainWindow.size() / scale;
    ButtonRowScaling(model.findChild<QWidget *>("settingsFrame")).fitWindowWidth(size.width());
    model.resize(size);
    model.show();
    return mainWindow.topLeft() + centreOf(model.findChild<QPushButton *>(name), &model) * scale;
}

bool ProgramRun::answerQuestion(DesktopView &desktop, const QString &key)
{
    const QString title = mainWindowTitle();
    // Off every window, where a dwell click changes nothing.
    desktop.parkPointer();
    unsigned long shownQuestion = 0;
    const bool shown =
        QTest::qWaitFor([&] { return (shownQuestion = question(desktop)) != 0; }, patientMs(60000));
    if (!shown) {
        ADD_FAILURE() << "no question over the main window; " << desktop.describe().toStdString();
        return false;
    }
    // The key goes to the window with the focus. A dwell click where the pointer is parked
    // takes the focus from every window (openbox does so at a click on the bare desktop): a
    // key sent after it went nowhere, and is sent again.
    const auto answered = [&] { return desktop.windows(title).size() <= 1; };
    for (int attempt = 0; attempt < 5 && !answered(); ++attempt) {
        xdotool({"windowactivate", QString::number(shownQuestion)});
        if (!QTest::qWaitFor([&] { return desktop.hasFocus(shownQuestion) || answered(); },
                             patientMs(5000)) ||
            answered())
            continue;
        xdotool({"key", key});
        (void)QTest::qWaitFor([&] { return !desktop.hasFocus(shownQuestion) || answered(); },
                              patientMs(60000));
    }
    return desktop.waitUntilGone(title, 1);
}

unsigned long ProgramRun::question(DesktopView &desktop) const
{
    unsigned long found = 0;
    for (unsigned long id : desktop.windowIds(mainWindowTitle()))
        if (id != mainWindowId)
            found = id;
    return found;
}

bool ProgramRun::quit(DesktopView &desktop, const QRect &mainWindow,
                      const std::function<void()> &answered)
{
    Q_UNUSED(mainWindow);
    const auto failed = [&](const char *step) {
        ADD_FAILURE() << "quitting: " << step << "; " << desktop.describe().toStdString();
        return false;
    };
    // A test that started the program its own way has not met its main window yet.
    if (mainWindowId == 0)
        mainWindowId = desktop.windowIds(mainWindowTitle()).value(0);
    if (mainWindowId == 0)
        return failed("no main window");
    if (!desktop.windowIds(mainWindowTitle()).contains(mainWindowId)) {
        ADD_FAILURE() << "quitting: the main window is not shown: "
                      << desktop.describeWindow(mainWindowId).toStdString() << "; "
                      << desktop.describe().toStdString();
        return false;
    }
    // Off every window, where a dwell click changes nothing.
    desktop.parkPointer();
    // The window manager's close key goes to the window with the focus; sent again when a
    // dwell click took that away first (see answerQuestion). A second close while the question
    // is open changes nothing.
    const auto asked = [&] { return question(desktop) != 0; };
    for (int attempt = 0; attempt < 5 && !asked(); ++attempt) {
        xdotool({"windowactivate", QString::number(mainWindowId)});
        if (!QTest::qWaitFor([&] { return desktop.hasFocus(mainWindowId) || asked(); },
                             patientMs(5000)) ||
            asked())
            continue;
        xdotool({"key", "alt+F4"});
        (void)QTest::qWaitFor([&] { return !desktop.hasFocus(mainWindowId) || asked(); },
                              patientMs(60000));
    }
    if (!answerQuestion(desktop))
        return false;
    if (answered)
        answered();
    if (!waitForEnd())
        return failed("the program did not end after Enter on the question");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "the program ended with " << process.exitCode()
                      << (process.exitStatus() == QProcess::NormalExit ? "" : " (crashed)");
        return false;
    }
    return true;
}
