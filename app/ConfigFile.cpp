#include "ConfigFile.h"

#include "ProgramFolder.h"

#include <QFile>
#include <QSaveFile>

namespace ConfigFile {

QString path()
{
    return programPath(QStringLiteral("Config.ini"));
}

namespace {

// Reads one line ended by CR LF, CR or LF; false at the end of the file.
bool readLine(const QByteArray &data, qsizetype &pos, QString &line)
{
    if (pos >= data.size())
        return false;
    qsizetype end = pos;
    while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
        ++end;
    line = QString::fromLatin1(data.mid(pos, end - pos));
    pos = end;
    if (pos < data.size() && data.at(pos) == '\r')
        ++pos;
    if (pos < data.size() && data.at(pos) == '\n')
        ++pos;
    return true;
}

} // namespace

Contents read(const QString &filePath)
{
    Contents result;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray data = file.readAll();
    qsizetype pos = 0;
    QString line;
    for (int i = 0; i < 5; ++i) {
        if (!readLine(data, pos, line))
            return result;
        result.texts << line;
    }
    if (!readLine(data, pos, line)) {
        // A file of five lines is one written before the login type existed: Server.
        result.position = 0;
        return result;
    }
    bool ok = false;
    const int position = line.trimmed().toInt(&ok);
    if (ok && position >= -1 && position <= 1)
        result.position = position;
    return result;
}

bool write(const QString &filePath, const QStringList &fiveTexts, int position)
{
    QByteArray data;
    for (const QString &text : fiveTexts)
        data += text.toLatin1() + "\r\n";
    data += QByteArray::number(position) + "\r\n";
    // Written beside the old file and put in its place only when whole: a failed write keeps the old one.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not see a failure of the final flush, so the flush is checked here.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace ConfigFile
