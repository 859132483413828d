/*
 * Sends one composed mail over SMTP with a libcurl easy handle. sendMail builds the URL from the
 * settings, sets the envelope sender and recipient, and lets libcurl drive three callbacks that
 * share one Exchange. readMessage feeds the message, watchReplies gathers the server's replies
 * from the debug stream, and checkCancel breaks off the transfer when asked. The outcome is read
 * from Exchange afterwards: on success the last reply that is not 221; otherwise the last 4xx or
 * 5xx reply, or else libcurl's error text.
 */
#include "SmtpClient.h"

#include <QStringList>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {
// A connection that takes longer than this is a server that is not there.
constexpr long kConnectSeconds = 20;
// The whole exchange, photo included, even on a slow line.
constexpr long kTransferSeconds = 120;

struct Exchange
{
    QByteArray message;
    // sent is the offset of the next byte to hand to libcurl; cancel may stay null, and then
    // nothing cancels.
    qsizetype sent = 0;
    const std::atomic_bool *cancel = nullptr;
    QStringList replyLines; // lines of the reply being read
    QStringList replies;    // every complete reply, in order
    QString refusal;        // the last reply of a 4xx or 5xx code
};

size_t readMessage(char *buffer, size_t size, size_t count, void *userData)
{
    auto *ex = static_cast<Exchange *>(userData);
    const qsizetype room = qsizetype(size * count);
    // Copies at most the room libcurl offers; once sent reaches the size, n is 0, which libcurl
    // reads as the end of the message. A 100-byte message with room for 64 goes as 64, 36, then 0.
    const qsizetype n = std::min(room, ex->message.size() - ex->sent);
    memcpy(buffer, ex->message.constData() + ex->sent, size_t(n));
    ex->sent += n;
    return size_t(n);
}

// The server's replies reach us as "header" lines: "250-…" continues a reply, "250 …" ends it.
int watchReplies(CURL *, curl_infotype type, char *data, size_t size, void *userData)
{
    // Only text the server sent, which libcurl reports as header lines, counts; every call returns
    // 0, as libcurl requires.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *ex = static_cast<Exchange *>(userData);
    const QString text = QString::fromUtf8(data, qsizetype(size));
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        ex->replyLines << line;
        // A fourth character of '-' continues the reply: "250-SIZE 1000" waits, "250 OK" ends it,
        // and the reply kept is both lines joined by '\n'. A line of three characters or fewer
        // ends a reply.
        if (line.size() > 3 && line.at(3) == QLatin1Char('-'))
            continue;
        const QString reply = ex->replyLines.join(QLatin1Char('\n'));
        ex->replyLines.clear();
        ex->replies << reply;
        // Each refusal overwrites the one before, so the last one is kept.
        if (reply.startsWith(QLatin1Char('4')) || reply.startsWith(QLatin1Char('5')))
            ex->refusal = reply;
    }
    return 0;
}

int checkCancel(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *ex = static_cast<Exchange *>(userData);
    // A nonzero return makes libcurl abort the transfer in progress.
    return ex->cancel && ex->cancel->load() ? 1 : 0;
}

void initCurlOnce()
{
    static std::once_flag once;
    // curl_global_init is not safe to run on several threads at once; call_once runs it a single
    // time, even when sending threads start together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray serverUrl(const MailSettings &settings)
{
    QString host = settings.server.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QString scheme =
        settings.security == MailSettings::Security::Tls ? QStringLiteral("smtps://") : QStringLiteral("smtp://");
    return (scheme + host + QLatin1Char(':') + QString::number(settings.port)).toUtf8();
}
} // namespace

SmtpResult sendMail(const MailSettings &settings, const QString &recipient, const QByteArray &message,
                    const std::atomic_bool *cancel)
{
    initCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return {false, QStringLiteral("libcurl could not start a transfer.")};
    Exchange ex;
    ex.message = message;
    ex.cancel = cancel;
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray url = serverUrl(settings);
    // Addresses go in angle brackets, the form of the MAIL FROM and RCPT TO commands.
    const QByteArray from = "<" + settings.sender.trimmed().toUtf8() + ">";
    const QByteArray to = "<" + recipient.toUtf8() + ">";
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(curl_slist_append(nullptr, to.constData()),
                                                                            &curl_slist_free_all);
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Limits libcurl to the two mail protocols, whatever the server text makes of the URL.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &ex);
    // STARTTLS must succeed: a server that does not offer it never sees the password in the clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     settings.security == MailSettings::Security::None ? long(CURLUSESSL_NONE) : long(CURLUSESSL_ALL));
    // With no user name, no login is tried and the password is never handed to libcurl.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // A transfer on a thread other than the main one must not let libcurl use signals, for example
    // for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTransferSeconds);
    // Progress must be on for libcurl to call checkCancel during the transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &ex);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &ex);
    // The debug function is called only in verbose mode, so without this no replies would be
    // gathered.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        // The answer to the mail itself, not the farewell to QUIT.
        QString accepted;
        // Example: replies 220, 250 (EHLO), 250, 250, 354, "250 queued", 221 give "250 queued".
        for (const QString &reply : std::as_const(ex.replies))
            if (!reply.startsWith(QLatin1String("221")))
                accepted = reply;
        return {true, accepted};
    }
    if (!ex.refusal.isEmpty())
        return {false, ex.refusal};
    const QString words = QString::fromUtf8(errorText).trimmed();
    return {false, words.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : words};
}
