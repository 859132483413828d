#pragma once

#include "MailSettings.h"

#include <QByteArray>
#include <QString>
#include <atomic>

struct SmtpResult
{
    bool sent = false;
    // Sent: the server's last answer (its acceptance of the mail). Not sent: the server's refusal
    // word for word, or, when the server never refused (no connection, TLS, timeout), libcurl's words.
    QString answer;
};

// Sends one composed mail (MailMessage::compose) through the server of the settings, with libcurl.
// Blocks for as long as the exchange takes (a minute or two at most): never call it on the thread of
// the windows while the operator works. cancel, when given and set, breaks off a transfer in progress.
SmtpResult sendMail(const MailSettings &settings, const QString &recipient, const QByteArray &message,
                    const std::atomic_bool *cancel = nullptr);
