// The settings file's check, backup, rejection and the migration from older versions.

#include "core/SettingsFileCheck.h"
#include "core/AppFilePaths.h"
#include "core/SettingsKeys.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

TEST(SettingsLine, AcceptsTheCharactersTheProgramWrites)
{
    for (const char *line : {"CLICK_MODE=1", "[General]", "HHS_TIME=7000", "KEY=a.b (c) @ \\x", "",
                             "DEFAULT_CAMERA=HD Webcam 2.0"})
        EXPECT_TRUE(isValidSettingsLine(line)) << line;
}

TEST(SettingsLine, RejectsEverythingElse)
{
    for (const char *line : {"A=1,2", "CAMERA=usb-cam", "PATH=/dev/video0", "A=b:c", "A=\"x\"",
                             "A=\xc3\xa9", "A=1;", "A\t=1"})
        EXPECT_FALSE(isValidSettingsLine(QString::fromUtf8(line))) << line;
}

class SettingsFile : public ::testing::Test
{
protected:
    QString write(const QByteArray &content)
    {
        const QString path = home.path() + "/TovraMouse.ini";
        TestHome::writeFile(path, content);
        return path;
    }
    TestHome home;
};

TEST_F(SettingsFile, GeometryLinesAndSectionsAreAccepted)
{
    EXPECT_TRUE(checkSettingsFile(write("[General]\nCLICK_MODE=1\n\n[MainWindow]\n"
                                        "geometry=@ByteArray(\\x1\\xd9\\xd0\\xcb,-/\"\\0)\n")));
    EXPECT_TRUE(checkSettingsFile(write("")));
}

TEST_F(SettingsFile, ValuesTheProgramWritesItselfAreExempt)
{
    EXPECT_TRUE(checkSettingsFile(
        write("[General]\nDEFAULT_CAMERA=HD Webcam: HD Webcam (usb-0000:00:14.0-1)\n"
              "HK_KEYSEQ_RECENTER=\"Shift+Alt+,\"\nCLICK_MODE=1\n")));
    // The exemption covers the value only, never the key.
    EXPECT_FALSE(checkSettingsFile(write("[General]\nDEFAULT-CAMERA=x\n")));
}

TEST_F(SettingsFile, AnyOtherBadLineFailsTheFile)
{
    EXPECT_FALSE(checkSettingsFile(write("[General]\nCLICK_MODE=1\nMOTION_MODE=1,2\n")));
    EXPECT_FALSE(checkSettingsFile(home.path() + "/missing.ini"));
}

TEST_F(SettingsFile, FirstRunOnV3IsReadFromItsFirstLine)
{
    EXPECT_FALSE(isFirstRunOnV3(write("FIRST_RUN_ON_V3X=0\n")));
    EXPECT_TRUE(isFirstRunOnV3(write("FIRST_RUN_ON_V3X=1\n")));
    EXPECT_TRUE(isFirstRunOnV3(write("FIRST_RUN_ON_V3X=true\n")));
    EXPECT_TRUE(isFirstRunOnV3(write("CLICK_MODE=0\n")));
    EXPECT_FALSE(isFirstRunOnV3(write("FIRST_RUN_ON_V3X=0\nFIRST_RUN_ON_V3X=1\n")));
    EXPECT_TRUE(isFirstRunOnV3(home.path() + "/missing.ini"));
}

TEST_F(SettingsFile, HotkeySwitchesMarkAVersion3File)
{
    EXPECT_TRUE(hasHotkeySettings(write("FIRST_RUN_ON_V3X=1\nHK_ACTIVATE_PLAYPAUSE=0\n")));
    EXPECT_FALSE(hasHotkeySettings(write("CLICK_MODE=1\n")));
    EXPECT_FALSE(hasHotkeySettings(home.path() + "/missing.ini"));
}

TEST_F(SettingsFile, BackupReplacesTheOldBackupUnlessTheFileLacksASettingItHolds)
{
    const QString backup = home.path() + "/TovraMouse.ini.bak";
    TestHome::writeFile(backup, "old");
    backupSettingsFile(write("CLICK_MODE=0\n"), backup);
    EXPECT_EQ(TestHome::readFile(backup), "CLICK_MODE=0\n");
    QByteArray whole = "[General]\n";
    for (std::size_t i = 0; i < SettingsSchema::count(); ++i)
        whole += QByteArray(SettingsSchema::definitions()[i].key) + "=0\n";
    backupSettingsFile(write(whole), backup);
    EXPECT_EQ(TestHome::readFile(backup), whole);
    // Cut off, emptied, or of a version before 3.
    for (const QByteArray &worse : {whole.left(whole.size() / 2), QByteArray(),
                                    QByteArray("[General]\nACTIVATE_EYEBROWRAISE_DETECTION=1\n")}) {
        backupSettingsFile(write(worse), backup);
        EXPECT_EQ(TestHome::readFile(backup), whole) << worse.constData();
    }
}

// Cut short at any line, the file takes every value it lacks from its backup, window places
// too; what it holds stays, also where it differs from the backup.
TEST_F(SettingsFile, ACutShortFileTakesWhatItLacksFromItsBackup)
{
    const QString backup = home.path() + "/TovraMouse.ini.bak";
    QList<QByteArray> lines{"[General]"};
    for (std::size_t i = 0; i < SettingsSchema::count(); ++i)
        lines << QByteArray(SettingsSchema::definitions()[i].key) + '=' +
                     QByteArray::number(int(i) + 5);
    lines << "[MainWindow]"
          << "geometry=@ByteArray(place)";
    TestHome::writeFile(backup, lines.join('\n') + '\n');
    const QString first = QLatin1String(SettingsSchema::definitions()[0].key);
    for (const int cut : {0, 1, 2, int(lines.size()) / 2, int(lines.size()) - 2}) {
        QList<QByteArray> kept = lines.mid(0, cut);
        if (cut > 1)
            kept[1] += '7'; // the file's own value
        const QString path = write(kept.join('\n'));
        EXPECT_EQ(completeSettingsFile(path, backup).size(), lines.size() - 2 - qMax(cut - 1, 0));
        const QSettings file(path, QSettings::IniFormat), whole(backup, QSettings::IniFormat);
        for (const QString &key : whole.allKeys()) {
            const QString own = cut > 1 && key == first ? "7" : "";
            EXPECT_EQ(file.value(key).toString(), whole.value(key).toString() + own)
                << cut << ' ' << key.toStdString();
        }
        EXPECT_TRUE(completeSettingsFile(path, backup).isEmpty());
    }
}

TEST_F(SettingsFile, EveryRejectedFileIsKeptNotDeleted)
{
    const QString rejected = home.path() + "/TovraMouse.ini.rejected";
    for (const char *content : {"CLICK_MODE=1,2\n", "CLICK_MODE=3,4\n", "CLICK_MODE=5,6\n"}) {
        const QString path = write(content);
        EXPECT_TRUE(rejectSettingsFile(path, rejected));
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_EQ(TestHome::readFile(rejected), "CLICK_MODE=1,2\n");
    EXPECT_EQ(TestHome::readFile(rejected + ".2"), "CLICK_MODE=3,4\n");
    EXPECT_EQ(TestHome::readFile(rejected + ".3"), "CLICK_MODE=5,6\n");
    EXPECT_EQ(freeRejectedPath(rejected), rejected + ".4");
    const QString path = write("CLICK_MODE=7,8\n");
    QString keptAs;
    EXPECT_FALSE(rejectSettingsFile(path, home.path() + "/gone/TovraMouse.ini.rejected", &keptAs));
    EXPECT_TRUE(keptAs.isEmpty()) << qPrintable(keptAs);
    EXPECT_EQ(TestHome::readFile(path), "CLICK_MODE=7,8\n");
}

// The migration asks twice, offers a save dialog and removes the live file.
class Migration : public SettingsFile
{
protected:
    void SetUp() override
    {
        initDataFolder();
        initFileLocations();
        TestHome::writeFile(AppFilePaths::settingsFile, "CLICK_MODE=0\nMOTION_MODE=1\n");
        backupSettingsFile(AppFilePaths::settingsFile, AppFilePaths::settingsBackupFile);
    }
};

TEST_F(Migration, SavesTheOldFileWhereTheUserChoseAndRemovesTheLiveOne)
{
    const QString chosen = home.path() + "/saved-old.ini";
    DialogAnswerer answerer;
    answerer.enqueue(DialogAnswerer::pressButton("OK"));
    answerer.enqueue(DialogAnswerer::chooseFile(chosen));
    answerer.enqueue(DialogAnswerer::pressButton("OK"));
    answerer.enqueue(DialogAnswerer::pressButton("OK"));
    migrateOldSettingsFile();
    EXPECT_EQ(TestHome::readFile(chosen), "CLICK_MODE=0\nMOTION_MODE=1\n");
    EXPECT_FALSE(QFile::exists(AppFilePaths::settingsFile));
    EXPECT_EQ(answerer.titles(),
              (QStringList{"Welcome to Version 3.x!",
                           "Select a location to save your OLD settings as a Backup",
                           "Backup Old Settings", "Thank you for upgrading to v3.x!"}));
    EXPECT_EQ(answerer.texts().value(2), "Old settings file saved successfully!");
}

TEST_F(Migration, ACancelledSaveStillMigrates)
{
    DialogAnswerer answerer;
    answerer.enqueue(DialogAnswerer::pressButton("OK"));
    answerer.enqueue(DialogAnswerer::chooseFile(QString()));
    migrateOldSettingsFile();
    EXPECT_FALSE(QFile::exists(AppFilePaths::settingsFile));
    EXPECT_EQ(answerer.titles().size(), 3);
}

// A backup of version 3, kept in place of the worse file, is not the old file.
TEST_F(Migration, AnOldFileWhoseBackupIsOfVersion3IsKeptAside)
{
    TestHome::writeFile(AppFilePaths::settingsBackupFile, "HK_ACTIVATE_PLAYPAUSE=0\n");
    DialogAnswerer answerer;
    answerer.enqueue(DialogAnswerer::pressButton("OK"));
    answerer.enqueue(DialogAnswerer::chooseFile(QString()));
    migrateOldSettingsFile();
    EXPECT_EQ(TestHome::readFile(AppFilePaths::settingsRejectedFile),
              "CLICK_MODE=0\nMOTION_MODE=1\n");
    EXPECT_TRUE(
        answerer.texts().last().endsWith("\n\nThe settings file you used before is kept as " +
                                         AppFilePaths::settingsRejectedFile + "."))
        << answerer.texts().join(" | ").toStdString();
}

// Also when a stop request (a logout) ends the migration at its first question.
TEST_F(Migration, WithoutItsBackupTheLiveFileIsKept)
{
    QFile::remove(AppFilePaths::settingsBackupFile);
    for (const bool stop : {false, true}) {
        DialogAnswerer answerer;
        EXPECT_EQ(migrateOldSettingsFile([stop] { return stop; }), !stop);
        EXPECT_EQ(TestHome::readFile(AppFilePaths::settingsFile), "CLICK_MODE=0\nMOTION_MODE=1\n");
    }
}

} // namespace
