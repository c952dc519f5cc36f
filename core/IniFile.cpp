#include "core/IniFile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace IniFile {

namespace {

const char HexDigits[] = "0123456789ABCDEF";

// Keys and section names: letters, digits, _ - . as they are, '/' as '\', the rest as %XX or
// %UXXXX.
void appendKey(const QString &key, QByteArray &out)
{
    for (const QChar c : key) {
        uint ch = c.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                   (ch >= '0' && ch <= '9') || ch == '_' || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += HexDigits[ch / 16];
            out += HexDigits[ch % 16];
        } else {
            out += "%U";
            char code[4];
            for (int i = 3; i >= 0; --i, ch >>= 4)
                code[i] = HexDigits[ch % 16];
            out.append(code, 4);
        }
    }
}

// A text value: C escapes, \xNN for control and non-ASCII characters (a hex digit right after
// such an escape is escaped too), quoted when it holds ; , = or starts or ends with a blank.
void appendText(const QString &text, QByteArray &out)
{
    const int start = out.size();
    bool quoted = false;
    bool escapeHexDigit = false;
    for (const QChar c : text) {
        const uint ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            quoted = true;
        if (escapeHexDigit &&
            ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'))) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeHexDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || ch >= 0x7F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeHexDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    if (quoted || (out.size() > start && (out.at(start) == ' ' || out.endsWith(' ')))) {
        out.insert(start, '"');
        out += '"';
    }
}

QString latin1(const char *prefix, const QByteArray &bytes)
{
    return QLatin1String(prefix) + QLatin1String(bytes.constData(), bytes.size()) +
           QLatin1Char(')');
}

// A value as text, before escaping: numbers and texts as they read, the rest marked by type.
QString valueText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return latin1("@ByteArray(", value.toByteArray());
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + QLatin1Char(')');
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize:
        return QString::asprintf("@Size(%d %d)", value.toSize().width(), value.toSize().height());
    case QMetaType::QPoint:
        return QString::asprintf("@Point(%d %d)", value.toPoint().x(), value.toPoint().y());
    default: {
        const bool dateTime = value.userType() == QMetaType::QDateTime;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        stream << value;
        return latin1(dateTime ? "@DateTime(" : "@Variant(", bytes);
    }
    }
}

void appendValue(const QVariant &value, QByteArray &out)
{
    const bool list = value.userType() == QMetaType::QStringList ||
                      (value.userType() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list) {
        appendText(valueText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty())
        out += "@Invalid()";
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendText(valueText(items[i]), out);
    }
}

// The file's time, a millisecond after the last one given at least. QSettings reads a file
// again only when its size or time has changed, and file times are coarser than a
// millisecond: a reader would keep the content before a quick second write.
QDateTime freshFileTime()
{
    static std::mutex mutex;
    static qint64 last = 0;
    std::lock_guard<std::mutex> lock(mutex);
    last = std::max(QDateTime::currentMSecsSinceEpoch(), last + 1);
    return QDateTime::fromMSecsSinceEpoch(last);
}

// False, with the system's word for the last call's failure.
bool failed(QString *why)
{
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("IniFile", text);
}

} // namespace

bool read(const QString &path, QVariantMap *values, QString *why)
{
    values->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = tr("It cannot be read (%1)").arg(file.errorString());
        return false;
    }
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        values->insert(key, settings.value(key));
    return true;
}

QByteArray content(const QVariantMap &values)
{
    // Section, then key within it: "" (General) comes first.
    QMap<QString, QVariantMap> sections;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        sections[slash < 0 ? QString() : it.key().left(slash)].insert(it.key().mid(slash + 1),
                                                                      it.value());
    }
    QByteArray out;
    for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
        QByteArray name;
        appendKey(section.key(), name);
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name = "%General";
        if (!out.isEmpty())
            out += '\n';
        out += '[' + name + "]\n";
        for (auto it = section->constBegin(); it != section->constEnd(); ++it) {
            appendKey(it.key(), out);
            out += '=';
            appendValue(it.value(), out);
            out += '\n';
        }
    }
    return out;
}

bool replaceWhole(const QString &path, const QByteArray &content, QString *why)
{
    // A file kept elsewhere through a link stays there: the link's target is replaced.
    const QFileInfo link(path);
    const QFileInfo target(link.isSymLink() ? link.symLinkTarget() : path);
    if (target.exists() && !target.isWritable()) {
        *why = tr("The file is read-only");
        return false;
    }
    QTemporaryFile staged(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!staged.open()) {
        *why = tr("Nothing can be written in %1 (%2)")
                   .arg(QDir::toNativeSeparators(target.absolutePath()), staged.errorString());
        return false;
    }
    // Straight to the file, so that the disk's own word on a write that stops part-way (a full
    // disk) is what the user is told.
    for (qint64 done = 0; done < content.size();) {
        const ssize_t written =
            ::write(staged.handle(), content.constData() + done, size_t(content.size() - done));
        if (written < 0 && errno != EINTR)
            return failed(why);
        done += std::max<ssize_t>(written, 0);
    }
    staged.setFileTime(freshFileTime(), QFileDevice::FileModificationTime);
    staged.setPermissions(target.exists() ? target.permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (::fsync(staged.handle()) != 0 ||
        std::rename(QFile::encodeName(staged.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failed(why);
    return true;
}

} // namespace IniFile
