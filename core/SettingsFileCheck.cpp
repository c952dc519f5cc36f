#include "core/SettingsFileCheck.h"

#include "core/AppFilePaths.h"
#include "core/IniFile.h"
#include "core/MessageBoxes.h"
#include "core/SettingsKeys.h"
#include "core/Trace.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Values the program writes itself that may hold any character: camera names from the
// system ("HD Webcam: HD Webcam (usb-0000:00:14.0-1)") and key sequences, which the INI
// writer quotes when they contain a comma.
bool hasExemptValue(const QString &line)
{
    const int eq = line.indexOf('=');
    if (eq <= 0)
        return false;
    const QString key = line.left(eq).trimmed();
    return key == QLatin1String(SettingKeys::DEFAULT_CAMERA) ||
           key.startsWith(QLatin1String("HK_KEYSEQ_"));
}

// Reads the trimmed, non-empty lines of a text file; false when it cannot be opened.
template<typename Visit>
bool forEachLine(const QString &path, const char *failureMessage, Visit visit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << failureMessage << path;
        return false;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        if (!visit(line))
            break;
    }
    return true;
}

} // namespace

bool isValidSettingsLine(const QString &line)
{
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9+=_.\\[\\]()@\\\\ ]*$"));
    return allowed.match(line).hasMatch();
}

bool checkSettingsFile(const QString &path)
{
    bool sound = true;
    const bool opened = forEachLine(path, "Cannot open file:", [&](const QString &line) {
        if (line.contains(QLatin1String("@ByteArray")))
            return true;
        const QString tested = hasExemptValue(line) ? line.left(line.indexOf('=') + 1) : line;
        if (!isValidSettingsLine(tested)) {
            sound = false;
            return false;
        }
        return true;
    });
    return opened && sound;
}

bool isFirstRunOnV3(const QString &path)
{
    bool firstRun = true;
    forEachLine(
        path, "Cannot open file (for checking 1st time in v3x) :", [&](const QString &line) {
            if (!line.contains(QLatin1String(SettingKeys::FIRST_RUN_ON_V3X)))
                return true;
            firstRun = line.contains(QLatin1String("true")) || line.contains(QLatin1String("1"));
            return false;
        });
    return firstRun;
}

bool hasHotkeySettings(const QString &path)
{
    bool found = false;
    forEachLine(path, "Cannot open old .ini file (for checking if it contains v3x settings) :",
                [&](const QString &line) {
                    found = line.contains(QLatin1String("HK_ACTIVATE"));
                    return !found;
                });
    return found;
}

namespace {

// The store's settings a file holds; none when it is missing or fails its check.
QSet<QString> settingsIn(const QString &path)
{
    QSet<QString> found;
    if (!QFile::exists(path) || !checkSettingsFile(path))
        return found;
    const QSettings file(path, QSettings::IniFormat);
    const SettingDefinition *defs = SettingsSchema::definitions();
    for (std::size_t i = 0; i < SettingsSchema::count(); ++i)
        if (file.contains(QLatin1String(defs[i].key)))
            found.insert(QLatin1String(defs[i].key));
    return found;
}

} // namespace

QStringList completeSettingsFile(const QString &settingsPath, const QString &backupPath)
{
    if (!QFile::exists(backupPath) || !checkSettingsFile(backupPath))
        return {};
    QVariantMap file, backup;
    QString why;
    if (!IniFile::read(settingsPath, &file, &why) || !IniFile::read(backupPath, &backup, &why))
        return {};
    QStringList taken;
    for (auto it = backup.cbegin(); it != backup.cend(); ++it) {
        if (!file.contains(it.key())) {
            file.insert(it.key(), it.value());
            taken << it.key();
        }
    }
    if (taken.isEmpty())
        return {};
    // In one step: a failure leaves the file as it was, and the backup keeps what it lacks.
    if (!IniFile::replaceWhole(settingsPath, IniFile::content(file), &why)) {
        qWarning().noquote() << "The settings file lacks settings that its backup holds, and "
                                "they could not be added to it -"
                             << why;
        return {};
    }
    qWarning().noquote() << "The settings file lacked" << taken.size()
                         << "settings that its backup holds; they were taken from" << backupPath;
    return taken;
}

void backupSettingsFile(const QString &settingsPath, const QString &backupPath)
{
    // A file that lacks a setting the backup holds (cut off, emptied, of another version) is
    // worse than the backup: the backup stays.
    if (!settingsIn(settingsPath).contains(settingsIn(backupPath))) {
        qWarning().noquote() << "The settings file lacks settings that its backup holds; the "
                                "backup is kept as it is:"
                             << backupPath;
        return;
    }
    QFile file(settingsPath);
    QString why = QObject::tr("It cannot be read");
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray content = file.readAll();
        if (file.error() == QFileDevice::NoError &&
            IniFile::replaceWhole(backupPath, content, &why))
            return;
    }
    qWarning().noquote() << "The settings file could not be backed up to" << backupPath << "-"
                         << why;
}

QString freeRejectedPath(const QString &rejectedPath)
{
    if (!QFile::exists(rejectedPath))
        return rejectedPath;
    for (int n = 2;; ++n) {
        const QString numbered = rejectedPath + '.' + QString::number(n);
        if (!QFile::exists(numbered))
            return numbered;
    }
}

bool rejectSettingsFile(const QString &settingsPath, const QString &rejectedPath, QString *keptAs)
{
    // An earlier rejected file may hold what the user still wants back: each one is kept.
    const QString kept = freeRejectedPath(rejectedPath);
    if (!QFile::rename(settingsPath, kept)) {
        // Never fall back to deleting: a file we could not move aside is left in place and
        // the store reads what it can of it.
        qWarning().noquote() << "Could not keep the rejected settings file as" << kept;
        return false;
    }
    if (keptAs)
        *keptAs = kept;
    return true;
}

void backupOldSettingsFile()
{
    const QString proposed =
        QStandardPaths::standardLocations(QStandardPaths::HomeLocation).value(0) +
        "/TovraMouse.ini";
    const QString chosen = QFileDialog::getSaveFileName(
        nullptr, QObject::tr("Select a location to save your OLD settings as a Backup"), proposed,
        QObject::tr("Settings file (*.ini)"));
    if (chosen.isEmpty())
        return;
    if (QFile::exists(chosen))
        QFile::remove(chosen);
    if (QFile::copy(AppFilePaths::settingsBackupFile, chosen)) {
        QMessageBox::information(nullptr, QObject::tr("Backup Old Settings"),
                                 QObject::tr("Old settings file saved successfully!"));
    } else {
        QMessageBox::information(nullptr, QObject::tr("Backup Old Settings"),
                                 QObject::tr("Could not save old settings file. Please retry."));
    }
}

namespace {

// The store has added every missing key to the live file since its start-up backup was made;
// a migration that ends early puts the old file back, so the next start asks again. Replaced
// in one step: a failure leaves the live file as it is.
void putBackOldSettingsFile()
{
    QFile backup(AppFilePaths::settingsBackupFile);
    if (!backup.open(QIODevice::ReadOnly))
        return;
    QString why;
    if (!IniFile::replaceWhole(AppFilePaths::settingsFile, backup.readAll(), &why))
        qWarning().noquote() << "Could not put back the old settings file"
                             << AppFilePaths::settingsFile << "-" << why;
}

} // namespace

bool migrateOldSettingsFile(const std::function<bool()> &stopRequested)
{
    // A stop asked for during a question (a logout) ends the migration there, before the live
    // file is removed; each question's loop has ended by then, so none waits for an answer.
    const auto stopped = [&] {
        if (!stopRequested || !stopRequested())
            return false;
        putBackOldSettingsFile();
        return true;
    };
    showMessageBox(
        QMessageBox::Information, QObject::tr("Welcome to Version 3.x!"),
        QObject::tr("We notice that you used to have a previous version of Tovra Mouse.\n\nWe "
                    "will prompt you to save your old settings file as a backup, just in case it "
                    "is needed in the future."));
    if (stopped())
        return false;
    backupOldSettingsFile();
    if (stopped())
        return false;
    // The old settings survive in the start-up backup; without it, keep the live file. A backup
    // of version 3 was kept in place of a worse file: that file is kept aside, not deleted,
    // and the user is told where (the backup offered above was not it).
    QString keptAs;
    if (QFile::exists(AppFilePaths::settingsFile) &&
        QFile::exists(AppFilePaths::settingsBackupFile)) {
        traceLine(0, 0,
                  "......... Removing current (old) .ini file name : " +
                      AppFilePaths::settingsFile);
        if (hasHotkeySettings(AppFilePaths::settingsBackupFile))
            rejectSettingsFile(AppFilePaths::settingsFile, AppFilePaths::settingsRejectedFile,
                               &keptAs);
        else
            QFile::remove(AppFilePaths::settingsFile);
    }
    QString thanks = QObject::tr("Please restart Tovra Mouse to start using it.");
    if (!keptAs.isEmpty())
        thanks +=
            QStringLiteral("\n\n") + QObject::tr("The settings file you used before is kept as %1.")
                                         .arg(QDir::toNativeSeparators(keptAs));
    showMessageBox(QMessageBox::Information, QObject::tr("Thank you for upgrading to v3.x!"),
                   thanks);
    return true;
}
