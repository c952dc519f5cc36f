#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The settings file written so that it is never left worse than it was. QSettings reads it;
// its own writing is not used, as it cannot tell a write that failed on a full disk from one
// that went through (it then puts an empty or cut-off file in place of the whole one).
namespace IniFile {

// Every key of the file with its value, as QSettings reads them (an absent file holds none).
// False, with the reason, when the file is there but cannot be read.
bool read(const QString &path, QVariantMap *values, QString *why);

// The whole text QSettings writes for these values: [General] first, the other sections and
// the keys in each in ascending order, values in its INI notation (@ByteArray(...) and so on).
QByteArray content(const QVariantMap &values);

// Replaces the file with `content` in one step: written whole to a file beside it, every write
// and the flush to the disk checked, then renamed over it. On failure the file is as it was,
// and `why` says what went wrong.
bool replaceWhole(const QString &path, const QByteArray &content, QString *why);

} // namespace IniFile
