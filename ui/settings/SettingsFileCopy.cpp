#include "ui/settings/SettingsFileCopy.h"

#include "core/IniFile.h"
#include "core/SettingsKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace SettingsFileCopy {

namespace {

bool writeWhole(const QString &target, const QByteArray &content)
{
    QString why;
    return IniFile::replaceWhole(target, content, &why);
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

bool save(const QString &liveFile, const QString &target, const QByteArray &content)
{
    if (sameFile(liveFile, target))
        return true;
    return !content.isEmpty() && writeWhole(target, content);
}

QByteArray read(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return QByteArray();
    const QByteArray content = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return content;
}

QString restoreBackupPath(const QString &liveFile)
{
    return QFileInfo(liveFile).dir().filePath(QStringLiteral("TovraMouse-bak.ini"));
}

bool backUp(const QString &liveFile)
{
    bool readable = false;
    const QByteArray content = read(liveFile, &readable);
    return readable && writeWhole(restoreBackupPath(liveFile), content);
}

bool replace(const QString &liveFile, const QByteArray &content)
{
    // Read as the store reads it, from a copy beside the live file.
    QTemporaryFile staged(
        QFileInfo(liveFile).dir().filePath(QStringLiteral("TovraMouse-XXXXXX.ini")));
    if (!staged.open() || staged.write(content) != content.size() || !staged.flush())
        return false;
    staged.close();
    QVariantMap values;
    QString why;
    if (!IniFile::read(staged.fileName(), &values, &why))
        return false;
    values.insert(QString::fromLatin1(SettingKeys::FIRST_RUN_ON_V3X), 0);
    // One step: the live file is either the old one or the new one, never missing.
    return IniFile::replaceWhole(liveFile, IniFile::content(values), &why);
}

} // namespace SettingsFileCopy
