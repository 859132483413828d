#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A mail as the SMTP server receives it (RFC 5322 with MIME): a UTF-8 text and, when given, one
// JPEG picture attached. Every line ends in CRLF and no line is longer than 78 characters.
struct MailMessage
{
    QString from;
    QString to;
    QString subject;
    QString body;
    QByteArray jpeg;         // empty: no attachment
    QString attachmentName;  // the picture's file name
    QDateTime date = QDateTime::currentDateTime();

    QByteArray compose() const;
};
