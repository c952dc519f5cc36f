// The settings store of the application object, on a real settings file in a temporary home.

#include "core/AppFilePaths.h"
#include "core/FacialDetectionApp.h"
#include "core/IniFile.h"
#include "core/SettingsDefaults.h"
#include "core/SettingsKeys.h"
#include "platform/Platform.h"
#include "platform/recording/CallLog.h"
#include "platform/recording/RecordingAutostart.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QRect>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using namespace SettingKeys;

namespace {

FacialDetectionApp *app()
{
    return FacialDetectionApp::instance();
}

QString fileValue(const char *key)
{
    QSettings file(AppFilePaths::settingsFile, QSettings::IniFormat);
    return file.value(key).toString();
}

int changedCount(const QList<SettingEntry> &entries)
{
    int n = 0;
    for (const SettingEntry &e : entries)
        n += e.changed ? 1 : 0;
    return n;
}

// Every test starts from a settings file holding the load defaults, with all marks cleared.
class SettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(AppFilePaths::settingsFile);
        app()->loadAllSettings();
        app()->takeChangedSettings();
    }
};

TEST_F(SettingsStore, LoadingAMissingFileWritesEveryKeyWithItsDefault)
{
    QSettings file(AppFilePaths::settingsFile, QSettings::IniFormat);
    EXPECT_EQ(file.allKeys().size(), 179);
    EXPECT_EQ(file.value(HK_KEYSEQ_PLAYPAUSE).toString(), "Shift+Alt+F2");
    EXPECT_EQ(file.value(DEFAULT_CAMERA).toString(), "None");
    EXPECT_EQ(file.value(HHS_TIME).toInt(), 7000);
    EXPECT_EQ(app()->getSetting(BRIGHTNESS_LEVEL).toInt(), 40);
    EXPECT_EQ(app()->getSetting(FIRST_RUN_ON_V3X).toInt(), 1);
}

TEST_F(SettingsStore, ALoadMarksEveryEntryChangedAndTakingClearsTheMarks)
{
    app()->loadAllSettings();
    const QList<SettingEntry> first = app()->takeChangedSettings();
    EXPECT_EQ(first.size(), 179);
    EXPECT_EQ(changedCount(first), 179);
    // Ascending key order, so marked values are applied in a fixed order.
    for (int i = 1; i < first.size(); ++i)
        EXPECT_LT(first[i - 1].name, first[i].name);
    const QList<SettingEntry> second = app()->takeChangedSettings();
    EXPECT_EQ(second.size(), 179);
    EXPECT_EQ(changedCount(second), 0);
}

TEST_F(SettingsStore, AWriteReachesTheFileBeforeTheCallReturns)
{
    QSignalSpy changed(app(), &FacialDetectionApp::SettingsChanged);
    app()->setSetting(MOUSE_SENSIVITY_X, 9);
    EXPECT_EQ(fileValue(MOUSE_SENSIVITY_X), "9");
    EXPECT_EQ(app()->getSetting(MOUSE_SENSIVITY_X).toInt(), 9);
    EXPECT_EQ(changed.count(), 1);
    const QList<SettingEntry> entries = app()->takeChangedSettings();
    ASSERT_EQ(changedCount(entries), 1);
    for (const SettingEntry &e : entries) {
        if (e.changed) {
            EXPECT_EQ(e.name, MOUSE_SENSIVITY_X);
        }
    }
}

TEST_F(SettingsStore, EqualValuesAreIgnoredWhateverTheirType)
{
    QSignalSpy changed(app(), &FacialDetectionApp::SettingsChanged);
    // The file's text "5", the integer 5 and the text "5" are one value.
    app()->setSetting(MOUSE_SENSIVITY_X, 5);
    app()->setSetting(MOUSE_SENSIVITY_X, QStringLiteral("5"));
    // A switch stored as 1 equals true.
    app()->setSetting(CLICK_MODE, true);
    app()->setSetting(HK_KEYSEQ_TOGGLE_CLICKING,
                      QVariant::fromValue(QKeySequence(QStringLiteral("Shift+Alt+F1"))));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(changedCount(app()->takeChangedSettings()), 0);
}

TEST_F(SettingsStore, UnknownKeysAreRefused)
{
    QSignalSpy changed(app(), &FacialDetectionApp::SettingsChanged);
    const QByteArray before = TestHome::readFile(AppFilePaths::settingsFile);
    app()->setSetting(QStringLiteral("NOT_A_SETTING"), 3);
    app()->setSettings({{QStringLiteral("ALSO_NOT_ONE"), 1}});
    EXPECT_FALSE(app()->getSetting(QStringLiteral("NOT_A_SETTING")).isValid());
    EXPECT_EQ(TestHome::readFile(AppFilePaths::settingsFile), before);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(SettingsStore, SwitchesAreStoredAsNumbersWhateverTheCallerHandsOver)
{
    app()->setSetting(ACTIVATE_SMILE_DETECTION, true);
    EXPECT_EQ(fileValue(ACTIVATE_SMILE_DETECTION), "1");
    EXPECT_EQ(app()->getSetting(ACTIVATE_SMILE_DETECTION).toInt(), 1);
    app()->setSetting(ACTIVATE_SMILE_DETECTION, QStringLiteral("false"));
    EXPECT_EQ(fileValue(ACTIVATE_SMILE_DETECTION), "0");
}

TEST_F(SettingsStore, KeySequencesAreKeptInTheirTextForm)
{
    app()->setSetting(HK_KEYSEQ_RECENTER,
                      QVariant::fromValue(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)));
    EXPECT_EQ(app()->getSetting(HK_KEYSEQ_RECENTER).toString(), "Ctrl+Alt+R");
    EXPECT_EQ(fileValue(HK_KEYSEQ_RECENTER), "Ctrl+Alt+R");
}

TEST_F(SettingsStore, ABatchSignalsOnceEachWhenSomethingChanged)
{
    QSignalSpy changed(app(), &FacialDetectionApp::SettingsChanged);
    QSignalSpy clickOptions(app(), &FacialDetectionApp::ClickOptionsSettingsChanged);
    app()->setSettings({{CLICK_MODE, 1}, {MOTION_MODE, 0}, {HHS_TIME, 7000}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(clickOptions.count(), 1);
    EXPECT_EQ(fileValue(MOTION_MODE), "0");

    app()->setSettings({{CLICK_MODE, 1}, {MOTION_MODE, 0}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(clickOptions.count(), 1);
}

TEST_F(SettingsStore, OlderFilesWithTextSwitchesAndOddValuesLoad)
{
    TestHome::writeFile(AppFilePaths::settingsFile,
                        "[General]\nCLICK_MODE=true\nMOTION_MODE=false\nHHS_TIME=-250\n"
                        "DWELL_CLICK_TIME=99999999999999999999\nSMILE_THRESHOLD=\"70\"\n"
                        "UNKNOWN_KEY=4\n");
    app()->loadAllSettings();
    EXPECT_EQ(app()->getSetting(CLICK_MODE).toInt(), 1);
    EXPECT_EQ(app()->getSetting(MOTION_MODE).toInt(), 0);
    EXPECT_EQ(app()->getSetting(HHS_TIME).toInt(), -250);
    EXPECT_EQ(app()->getSetting(SMILE_THRESHOLD).toInt(), 70);
    // A number beyond any int is kept as the user wrote it, not silently rewritten.
    EXPECT_EQ(fileValue(DWELL_CLICK_TIME), "99999999999999999999");
    EXPECT_FALSE(app()->getSetting(QStringLiteral("UNKNOWN_KEY")).isValid());
    // Missing keys were added with their defaults.
    EXPECT_EQ(fileValue(HK_KEYSEQ_SMILEDWELL), "Shift+Alt+F11");
}

QStringList warningsSeen;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warningsSeen << message;
}

TEST_F(SettingsStore, FilesQtReadsWithAFormatErrorAreWrittenWithoutAFalseAlarm)
{
    for (const QByteArray &content :
         {QByteArray("\xef\xbb\xbf[General]\nCLICK_MODE=0\n"),
          QByteArray("[General\nCLICK_MODE=0\n[General]\nMOTION_MODE=1\n")}) {
        TestHome::writeFile(AppFilePaths::settingsFile, content);
        warningsSeen.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
        app()->loadAllSettings();
        app()->setSetting(HHS_TIME, 4321);
        qInstallMessageHandler(previous);
        EXPECT_EQ(fileValue(HHS_TIME), "4321") << content.constData();
        EXPECT_TRUE(warningsSeen.filter(QStringLiteral("could not be written")).isEmpty())
            << warningsSeen.join('\n').toStdString();
    }
}

// A file-size limit stands in for a full disk: the write stops part-way, as it would there.
TEST_F(SettingsStore, AWriteThatFailsPartWayLeavesTheFileAndIsToldOnceAndDoneLater)
{
    const QByteArray before = TestHome::readFile(AppFilePaths::settingsFile);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const rlimit full{rlim_t(before.size() / 2), unlimited.rlim_max};
    warningsSeen.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    setrlimit(RLIMIT_FSIZE, &full);
    app()->setSetting(MOUSE_SENSIVITY_X, 9);
    app()->setSettings({{HHS_TIME, 4321}});
    setrlimit(RLIMIT_FSIZE, &unlimited);
    qInstallMessageHandler(previous);
    EXPECT_EQ(TestHome::readFile(AppFilePaths::settingsFile), before);
    EXPECT_EQ(app()->getSetting(MOUSE_SENSIVITY_X).toInt(), 9);
    EXPECT_EQ(warningsSeen.filter(QStringLiteral("could not be written")).size(), 1);
    QCoreApplication::processEvents();
    QStringList told;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible() && box->windowTitle() == QLatin1String("Settings Not Saved"))
            told << box->text();
        window->close();
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(AppFilePaths::settingsFile) && told[0].contains("File too large"))
        << told[0].toStdString();
    // A copy the user saves meanwhile holds what the file could not.
    EXPECT_TRUE(app()->settingsContent().contains("\nMOUSE_SENSIVITY_X=9\n"));
    // Room again: the end's try writes what failed, every other setting kept.
    EXPECT_TRUE(app()->saveUnsavedSettings());
    EXPECT_EQ(fileValue(MOUSE_SENSIVITY_X), "9");
    EXPECT_EQ(fileValue(HHS_TIME), "4321");
    EXPECT_EQ(QSettings(AppFilePaths::settingsFile, QSettings::IniFormat).allKeys().size(), 179);
    // Saved, they no longer stand over what another writer (a restored profile) puts there.
    QSettings(AppFilePaths::settingsFile, QSettings::IniFormat).setValue(HHS_TIME, 1);
    app()->setSetting(MOUSE_SENSIVITY_Y, 3);
    EXPECT_EQ(fileValue(HHS_TIME), "1");
}

// A file the user keeps elsewhere through a link, and made private: a change reaches the
// linked file, the link stays, and so do its permissions.
TEST_F(SettingsStore, AChangeGoesThroughALinkAndKeepsAPrivateFilePrivate)
{
    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath("TovraMouse.ini");
    ASSERT_TRUE(QFile::rename(AppFilePaths::settingsFile, kept));
    ASSERT_TRUE(QFile::link(kept, AppFilePaths::settingsFile));
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    app()->setSetting(MOUSE_SENSIVITY_X, 9);
    EXPECT_TRUE(QFileInfo(AppFilePaths::settingsFile).isSymLink());
    EXPECT_EQ(QSettings(kept, QSettings::IniFormat).value(MOUSE_SENSIVITY_X).toInt(), 9);
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The file's text is what QSettings writes for the same values, of every kind it writes.
TEST(SettingsFileText, IsWhatQSettingsWritesForAnyKeysAndValues)
{
    QRandomGenerator random(65);
    const QString chars = QStringLiteral("aZ09_-. %=;,\"@\t\n\\") + QChar(0) + QChar(0x7f) +
                          QChar(0xe9) + QChar(0x20ac);
    const auto text = [&](int longest) {
        QString t;
        for (int n = random.bounded(longest + 1); n > 0; --n)
            t += chars[random.bounded(chars.size())];
        return t;
    };
    QTemporaryDir dir;
    for (int round = 0; round < 300; ++round) {
        const QString path = dir.filePath(QString::number(round) + ".ini");
        QVariantMap values;
        QSettings settings(path, QSettings::IniFormat);
        for (int n = random.bounded(6); n >= 0; --n) {
            const QVariantList kinds =
                QVariantList{random.bounded(-99999, 99999), n % 2 == 1}
                << random.generateDouble() * 1e6 - 5e5 << QVariant() << text(8)
                << QRect(n, -7, 3, 4) << QSize(-1, n) << QPoint(n, 0)
                << QVariant(QVariantList{n}.mid(n % 2))
                << QVariant(QStringList{text(4), text(4)}.mid(random.bounded(3)))
                << QByteArray::number(random.generate64()) + char(random.bounded(256))
                << QDateTime::fromMSecsSinceEpoch(qint64(random.generate()) * 1000, Qt::UTC);
            const QString key =
                QStringList{"", "General/", "a b/", "MainWindow/sub/"}.value(random.bounded(6)) +
                chars[random.bounded(13)] + text(5).remove('\\');
            values.insert(key, kinds[random.bounded(kinds.size())]);
            settings.setValue(key, values[key]);
        }
        settings.sync();
        ASSERT_EQ(IniFile::content(values), TestHome::readFile(path)) << "round " << round;
    }
}

TEST_F(SettingsStore, AReceiverThatWritesBackDoesNotDeadlock)
{
    const auto connection = QObject::connect(app(), &FacialDetectionApp::SettingsChanged, [] {
        if (app()->getSetting(MOUSE_SENSIVITY_Y).toInt() != 7)
            app()->setSetting(MOUSE_SENSIVITY_Y, 7);
    });
    app()->setSetting(MOUSE_SENSIVITY_X, 8);
    QObject::disconnect(connection);
    EXPECT_EQ(app()->getSetting(MOUSE_SENSIVITY_Y).toInt(), 7);
}

TEST_F(SettingsStore, TwoThreadsHammeringTheStoreFinishConsistent)
{
    std::atomic<bool> go{false};
    std::thread worker([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 200; ++i) {
            app()->takeChangedSettings();
            app()->getSetting(MOUSE_SENSIVITY_X);
            app()->setSetting(MOUSE_SENSIVITY_Y, i % 20);
        }
    });
    go = true;
    for (int i = 0; i < 200; ++i) {
        app()->setSetting(MOUSE_SENSIVITY_X, i % 20);
        app()->getSetting(MOUSE_SENSIVITY_Y);
    }
    worker.join();
    EXPECT_EQ(app()->getSetting(MOUSE_SENSIVITY_X).toInt(), 199 % 20);
    EXPECT_EQ(fileValue(MOUSE_SENSIVITY_X), QString::number(199 % 20));
    EXPECT_EQ(fileValue(MOUSE_SENSIVITY_Y), QString::number(199 % 20));
}

TEST_F(SettingsStore, GeometrySurvivesAndAnUnsavedWidgetKeepsItsOwn)
{
    QWidget saved;
    saved.setObjectName(QStringLiteral("SavedWindow"));
    saved.setGeometry(120, 130, 300, 200);
    app()->saveWidgetGeometry(&saved);

    QWidget restored;
    restored.setObjectName(QStringLiteral("SavedWindow"));
    EXPECT_EQ(app()->restoreWidgetGeometry(&restored), FacialDetectionApp::RestoredPlace::AsSaved);
    EXPECT_EQ(restored.size(), QSize(300, 200));

    // Its content needs more room now than it was saved with: it takes that room (as it would
    // when first shown), and its place counts as changed.
    QWidget grown;
    grown.setObjectName(QStringLiteral("SavedWindow"));
    auto *content = new QWidget;
    content->setMinimumSize(400, 100);
    (new QVBoxLayout(&grown))->addWidget(content);
    EXPECT_EQ(app()->restoreWidgetGeometry(&grown), FacialDetectionApp::RestoredPlace::Changed);
    EXPECT_GE(grown.width(), 400);

    QWidget never;
    never.setObjectName(QStringLiteral("NeverSaved"));
    never.resize(321, 123);
    EXPECT_EQ(app()->restoreWidgetGeometry(&never), FacialDetectionApp::RestoredPlace::NoneSaved);
    EXPECT_EQ(never.size(), QSize(321, 123));

    // An older file records no screen: saved where the toolkit's screen was twice as wide (its
    // width after two places, a screen's number and two flags), the place is another screen's.
    QSettings file(AppFilePaths::settingsFile, QSettings::IniFormat);
    QByteArray wider = file.value("SavedWindow/geometry").toByteArray();
    qToBigEndian<qint32>(2 * qFromBigEndian<qint32>(wider.constData() + 46), wider.data() + 46);
    file.setValue("SavedWindow/geometry", wider);
    file.remove("SavedWindow/geometryScreen");
    file.sync();
    EXPECT_EQ(app()->restoreWidgetGeometry(&restored),
              FacialDetectionApp::RestoredPlace::OtherScreen);
}

// --- Click-option resets -------------------------------------------------------------------

TEST_F(SettingsStore, SoftResetSwitchesAnUnlockedRightClickBackToLeft)
{
    app()->setSettings({{CLICK_OPTION_LEFT_CLICK, 0}, {CLICK_OPTION_RIGHT_CLICK, 1}});
    app()->ResetClickOptions_Softly();
    EXPECT_EQ(app()->getSetting(CLICK_OPTION_LEFT_CLICK).toInt(), 1);
    EXPECT_EQ(app()->getSetting(CLICK_OPTION_RIGHT_CLICK).toInt(), 0);
}

TEST_F(SettingsStore, SoftResetKeepsALockedDragAndResetsTheRest)
{
    app()->setSettings({{CLICK_OPTION_DRAG_MODE, 1},
                        {CLICK_OPTION_DRAG_MODE_LOCKED, 1},
                        {CLICK_OPTION_SCROLL_MODE, 1},
                        {CLICK_OPTION_LEFT_CLICK, 0},
                        {CLICK_OPTION_RIGHT_CLICK, 1}});
    app()->ResetClickOptions_Softly();
    EXPECT_EQ(app()->getSetting(CLICK_OPTION_DRAG_MODE).toInt(), 1);
    EXPECT_EQ(app()->getSetting(CLICK_OPTION_DRAG_MODE_LOCKED).toInt(), 1);
    EXPECT_EQ(app()->getSetting(CLICK_OPTION_SCROLL_MODE).toInt(), 0);
    EXPECT_EQ(app()->getSetting(CLICK_OPTION_LEFT_CLICK).toInt(), 1);
}

TEST_F(SettingsStore, SoftResetWithEverythingLockedWritesNothing)
{
    app()->setSettings({{CLICK_OPTION_LEFT_CLICK_LOCKED, 1},
                        {CLICK_OPTION_TIMES2_MODE, 1},
                        {CLICK_OPTION_TIMES2_MODE_LOCKED, 1},
                        {CLICK_OPTION_SCROLL_MODE, 1},
                        {CLICK_OPTION_SCROLL_MODE_LOCKED, 1}});
    QSignalSpy changed(app(), &FacialDetectionApp::SettingsChanged);
    QSignalSpy clickOptions(app(), &FacialDetectionApp::ClickOptionsSettingsChanged);
    const QByteArray before = TestHome::readFile(AppFilePaths::settingsFile);
    app()->ResetClickOptions_Softly();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(clickOptions.count(), 0);
    EXPECT_EQ(TestHome::readFile(AppFilePaths::settingsFile), before);
}

TEST_F(SettingsStore, SoftResetOnDefaultsSignalsTheClickOptionsWindowOnce)
{
    QSignalSpy changed(app(), &FacialDetectionApp::SettingsChanged);
    QSignalSpy clickOptions(app(), &FacialDetectionApp::ClickOptionsSettingsChanged);
    app()->ResetClickOptions_Softly();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(clickOptions.count(), 1);
}

TEST_F(SettingsStore, HardResetUnlocksEverythingInOneBatch)
{
    app()->setSettings({{CLICK_OPTION_LEFT_CLICK, 0},
                        {CLICK_OPTION_RIGHT_CLICK, 1},
                        {CLICK_OPTION_RIGHT_CLICK_LOCKED, 1},
                        {CLICK_OPTION_DRAG_MODE, 1},
                        {CLICK_OPTION_DRAG_MODE_LOCKED, 1},
                        {CLICK_OPTION_CLICKING_ACTIVE, 0}});
    QSignalSpy changed(app(), &FacialDetectionApp::SettingsChanged);
    QSignalSpy clickOptions(app(), &FacialDetectionApp::ClickOptionsSettingsChanged);
    app()->ResetClickOptions_Hard();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(clickOptions.count(), 1);
    EXPECT_EQ(fileValue(CLICK_OPTION_LEFT_CLICK), "1");
    EXPECT_EQ(fileValue(CLICK_OPTION_RIGHT_CLICK_LOCKED), "0");
    EXPECT_EQ(fileValue(CLICK_OPTION_DRAG_MODE_LOCKED), "0");
    // Pausing is not a click option.
    EXPECT_EQ(fileValue(CLICK_OPTION_CLICKING_ACTIVE), "0");
}

// --- Application-wide flags and services ------------------------------------------------------

TEST(ApplicationObject, ExternalMotionKeepsItsTimeWhenCleared)
{
    app()->setExternalMotion(true, 1234);
    EXPECT_EQ(app()->externalMotionTime(), 1234);
    app()->setExternalMotion(false, 9999);
    EXPECT_EQ(app()->externalMotionTime(), 1234);
}

TEST(ApplicationObject, PointerOverEitherClickWindowCountsAsOwnWindow)
{
    EXPECT_FALSE(app()->isPointerOverOwnWindow());
    app()->setPointerOverClickPause(true);
    EXPECT_TRUE(app()->isPointerOverOwnWindow());
    app()->setPointerOverClickPause(false);
    app()->setPointerOverClickOptions(true);
    EXPECT_TRUE(app()->isPointerOverOwnWindow());
    app()->setPointerOverClickOptions(false);
}

// The box ticked or unticked, and what a failure of the entry's change told (closed again).
QString toldAfterTicking(int ticked)
{
    app()->setSetting(START_AUTOMATICALLY, ticked);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // a change the follow made, followed in turn
    QString told;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
            told += box->text();
            box->close();
        }
    return told;
}

TEST(ApplicationObject, StartAutomaticallyCreatesTheEntryOnceAndRemovesIt)
{
    platform::RecordingAutostart &autostart = platform::recordingAutostart();
    autostart.reset();
    app()->onStartAutomaticallyChanged(true);
    EXPECT_TRUE(autostart.enabled());
    EXPECT_EQ(autostart.programPath(), QCoreApplication::applicationFilePath());
    const int enables = platform::recordingLog().count("autostart", "enable");
    app()->onStartAutomaticallyChanged(true);
    EXPECT_EQ(platform::recordingLog().count("autostart", "enable"), enables);
    app()->onStartAutomaticallyChanged(false);
    EXPECT_FALSE(autostart.enabled());

    // A failed change is told, and the box and the stored value show what is so. Without a
    // folder, an entry not wanted is no failure: the start says nothing.
    EXPECT_EQ(toldAfterTicking(0).toStdString(), "");
    autostart.setEntryPath(QString());
    EXPECT_EQ(toldAfterTicking(0).toStdString(), "");
    EXPECT_EQ(app()->matchAutostartToSetting().toStdString(), "");
    EXPECT_EQ(toldAfterTicking(1).toStdString(),
              "Could not find the autostart folder (/recording/.config/autostart), which holds "
              "the programs that start when you log in: Tovra Mouse was not added to them. This "
              "message closes by itself.");
    autostart.reset();
    autostart.setFailing(true);
    EXPECT_EQ(toldAfterTicking(1).toStdString(),
              "Could not write /recording/.config/autostart/TovraMouse.desktop: Tovra Mouse will "
              "not start when you log in. This message closes by itself.");
    EXPECT_EQ(app()->getSetting(START_AUTOMATICALLY).toInt(), 0);
    autostart.setFailing(false);
    toldAfterTicking(1);
    autostart.setFailing(true);
    EXPECT_TRUE(toldAfterTicking(0).startsWith("Could not remove /recording/"));
    EXPECT_EQ(app()->getSetting(START_AUTOMATICALLY).toInt(), 1);
    autostart.reset();
    toldAfterTicking(0);
}

TEST(ApplicationObject, ClickOptionsWarningsReportWhetherTheyAreShown)
{
    emit app()->showAutoCenter();
    EXPECT_TRUE(app()->oswAutoCenterShown);
    emit app()->hideAutoCenter();
    EXPECT_FALSE(app()->oswAutoCenterShown);
    emit app()->showExternalMouseMoveDetected();
    EXPECT_TRUE(app()->oswExternalMouseMoveShown);
    emit app()->hideExternalMouseMoveDetected();
    EXPECT_FALSE(app()->oswExternalMouseMoveShown);
}

} // namespace
