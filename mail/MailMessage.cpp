#include "MailMessage.h"

#include <QRegularExpression>
#include <QUuid>

namespace {
const QByteArray kCrLf = "\r\n";

// A short header value in plain ASCII stays as it is; any other is written as encoded words of at most
// 75 characters each, cut between characters, folded onto lines of their own.
QByteArray headerText(const QString &text)
{
    QString flat = text;
    // A line break in a value would start a header of its own.
    flat.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]+")), QStringLiteral(" "));
    bool plain = true;
    for (const QChar c : flat)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (plain && flat.size() <= 60)
        return flat.toLatin1();
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!result.isEmpty())
            result += kCrLf + ' ';
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    const QList<uint> points = flat.toUcs4();
    for (const uint point : points) {
        const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1).toUtf8();
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
    }
    flush();
    return result;
}

// Base64 in lines of 76 characters, as MIME wants.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + kCrLf;
    return lines;
}

QByteArray textPart(const QString &body)
{
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return "Content-Type: text/plain; charset=UTF-8" + kCrLf + "Content-Transfer-Encoding: base64" + kCrLf + kCrLf
           + base64Lines(text.toUtf8());
}

// The file name of an attachment, kept to characters that need no quoting rules.
QByteArray safeFileName(const QString &name)
{
    QByteArray safe;
    for (const QChar c : name)
        safe += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == QLatin1Char('.') || c == QLatin1Char('-')
                        || c == QLatin1Char('_')
                    ? char(c.unicode())
                    : '_';
    return safe.isEmpty() ? QByteArray("photo.jpg") : safe;
}
} // namespace

QByteArray MailMessage::compose() const
{
    const QByteArray domain = from.section(QLatin1Char('@'), 1).toLatin1();
    QByteArray mail;
    mail += "From: " + headerText(QStringLiteral("Frontgate")) + " <" + from.toLatin1() + ">" + kCrLf;
    mail += "To: <" + to.toLatin1() + ">" + kCrLf;
    mail += "Subject: " + headerText(subject) + kCrLf;
    mail += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    mail += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@"
            + (domain.isEmpty() ? QByteArray("frontgate") : domain) + ">" + kCrLf;
    mail += "MIME-Version: 1.0" + kCrLf;
    if (jpeg.isEmpty())
        return mail + textPart(body);

    const QByteArray boundary = "=_frontgate_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray file = safeFileName(attachmentName);
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrLf + kCrLf;
    mail += "--" + boundary + kCrLf + textPart(body);
    mail += "--" + boundary + kCrLf;
    mail += "Content-Type: image/jpeg; name=\"" + file + "\"" + kCrLf;
    mail += "Content-Disposition: attachment; filename=\"" + file + "\"" + kCrLf;
    mail += "Content-Transfer-Encoding: base64" + kCrLf + kCrLf;
    mail += base64Lines(jpeg);
    mail += "--" + boundary + "--" + kCrLf;
    return mail;
}
