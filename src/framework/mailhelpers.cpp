/*
 * Two ways for mail to leave the program. kvmail packs its arguments into a hand-off and passes it
 * to a replaceable client function, the desktop's mailto: handler or, with an attachment,
 * xdg-email. SendMailByGmail loads the server settings from the ini file, applies the caller's
 * login, keeps the attachments that exist, lets sendSmtp build and send the message through
 * libcurl, then shows the outcome in a message box. The routes share no state: the first relies on
 * the process-wide client slot, the second on the ini file and a one-time libcurl start.
 */
#include "framework/mailhelpers.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/desktophelpers.h"
#include "framework/stdforms.h"
#include "platform/settings/secrets.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace memberpos::framework {

namespace {

// Holds the replacement client for the whole process. It starts empty, and kvmail reads an empty
// slot as "use the desktop".
MailClient& clientSlot()
{
    static MailClient client;
    return client;
}

QString iniPath()
{
    return QDir(core::workDir()).filePath(QStringLiteral("mail.ini"));
}

// curl_global_init must run before other libcurl work and is not thread-safe in every build, so
// call_once lets the first send do it while concurrent ones wait.
void curlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Blank pieces are dropped, so "x; ,y" gives two entries and a list of nothing but separators
// gives none, which sendSmtp then refuses.
QStringList addresses(const QString& list)
{
    QStringList out;
    for (const QString& a : list.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

// An address for the envelope: the part inside <...> when there is one.
QByteArray envelope(const QString& address)
{
    // "N <x>" has open = 2 and close = 4, so mid(3, 1) yields "x" and the result is "<x>". Without
    // a complete pair of brackets the whole trimmed text is wrapped.
    const qsizetype open = address.indexOf(u'<');
    const qsizetype close = address.indexOf(u'>', open);
    const QString a = open >= 0 && close > open ? address.mid(open + 1, close - open - 1) : address;
    return '<' + a.trimmed().toUtf8() + '>';
}

// A header value on one line; non-ASCII text as an encoded word.
QByteArray headerText(const QString& s)
{
    QString line = s;
    // A line break inside a value would end the header and start another one, so both kinds become
    // blanks before anything else is decided.
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    const QByteArray utf8 = line.toUtf8();
    // In UTF-8 every byte of a non-ASCII character is 0x80 or above, so one such byte is enough to
    // encode the whole value; plain ASCII stays readable.
    for (char c : utf8)
        if (uchar(c) >= 0x80)
            return "=?UTF-8?B?" + utf8.toBase64() + "?=";
    return utf8;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

MailHandoff mailHandoff(const QString& recipient, const QString& subject, const QString& text,
                        const QString& attachment)
{
    // The body text is kept untrimmed because the position below counts its characters. With an
    // attachment, a text of 10 characters gives 8 and a text of 1 gives 0; without one the
    // position stays 0.
    MailHandoff m{recipient.trimmed(), subject.trimmed(), text, attachment.trimmed(), 0};
    if (!m.attachment.isEmpty())
        m.attachmentPosition = std::max(0, int(text.size()) - 2);
    return m;
}

QString mailtoUrl(const MailHandoff& mail)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(mail.recipient);
    // QUrlQuery takes its items in percent-encoded form, so subject and text are encoded first;
    // otherwise a '&' or '%' in them would be read as query syntax. Blank parts are left out
    // altogether.
    QUrlQuery q;
    if (!mail.subject.isEmpty())
        q.addQueryItem(QStringLiteral("subject"),
                       QString::fromLatin1(QUrl::toPercentEncoding(mail.subject)));
    if (!mail.text.trimmed().isEmpty())
        q.addQueryItem(QStringLiteral("body"),
                       QString::fromLatin1(QUrl::toPercentEncoding(mail.text)));
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

MailClient setMailClient(MailClient client)
{
    // The old client is moved out, which leaves the slot in an unspecified state until the next
    // line assigns it. Returning it lets a caller put it back afterwards.
    MailClient previous = std::move(clientSlot());
    clientSlot() = std::move(client);
    return previous;
}

bool kvmail(const QString& recipient, const QString& subject, const QString& text,
            const QString& attachment)
{
    const MailHandoff mail = mailHandoff(recipient, subject, text, attachment);
    // The mail client may change the current folder; it is put back either way.
    const QString folder = QDir::currentPath();
    bool ok = false;
    if (clientSlot()) {
        ok = clientSlot()(mail);
    } else if (mail.attachment.isEmpty()) {
        // The address is already fully encoded, so strict parsing takes it as it stands instead of
        // trying to repair it.
        ok = openUrlOnDesktop(QUrl(mailtoUrl(mail), QUrl::StrictMode));
    } else {
        QStringList args;
        if (!mail.subject.isEmpty())
            args << QStringLiteral("--subject") << mail.subject;
        if (!mail.text.trimmed().isEmpty())
            args << QStringLiteral("--body") << mail.text;
        // The path is made absolute while the current folder is still the caller's, so the
        // separate process finds the file wherever it runs. Arguments travel as a list and need no
        // shell quoting.
        args << QStringLiteral("--attach") << QFileInfo(mail.attachment).absoluteFilePath();
        if (!mail.recipient.isEmpty())
            args << mail.recipient;
        // True here means that xdg-email was started, not that a message was composed or sent.
        ok = QProcess::startDetached(QStringLiteral("xdg-email"), args);
    }
    QDir::setCurrent(folder);
    return ok;
}

// Cuts at most `size` pieces from left to right, then pads. With ";", "a;b" and size 4 give "a",
// "b", "", ""; "a;b;c" and size 2 give "a", "b". A doubled separator yields an empty piece in its
// place, and a size of 0 or less yields an empty list.
QStringList M_Carray(const QString& text, const QString& separator, int size)
{
    QString sep = separator.trimmed();
    if (sep.isEmpty())
        sep = QStringLiteral(" ");
    QStringList out;
    qsizetype from = 0;
    bool usedUp = false;
    for (int i = 0; i < size; ++i) {
        if (usedUp) {
            out << QString();
            continue;
        }
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0) {
            out << text.mid(from);
            // The rest of the text has been handed out, so later rounds only add empty pieces.
            usedUp = true;
        } else {
            out << text.mid(from, at - from);
            from = at + sep.size();
        }
    }
    return out;
}

MailServer mailServer(bool* ok)
{
    if (ok)
        *ok = true;
    QSettings ini(iniPath(), QSettings::IniFormat);
    MailServer s;
    ini.beginGroup(QStringLiteral("smtp"));
    // Each missing key falls back to the default already in the struct, so an absent file gives
    // usable server, port and timeout values with no login.
    s.server = ini.value(QStringLiteral("server"), s.server).toString().trimmed();
    s.port = ini.value(QStringLiteral("port"), s.port).toInt();
    s.ssl = ini.value(QStringLiteral("ssl"), s.ssl).toBool();
    s.account = ini.value(QStringLiteral("account")).toString().trimmed();
    s.timeoutSecs = ini.value(QStringLiteral("timeout"), s.timeoutSecs).toInt();
    const QString stored = ini.value(QStringLiteral("password")).toString();
    ini.endGroup();
    if (!stored.isEmpty()) {
        const settings::Secrets::Read r = settings::Secrets::read(stored);
        if (!r.ok && ok)
            *ok = false;
        s.password = r.plain;
        // A value that needs rewriting is stored encrypted at once. The group was closed above, so
        // the key carries its full "smtp/" path here.
        if (r.needsRewrite) {
            ini.setValue(QStringLiteral("smtp/password"), settings::Secrets::encrypt(r.plain));
            ini.sync();
        }
    }
    return s;
}

bool saveMailServer(const MailServer& s)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("smtp"));
    ini.setValue(QStringLiteral("server"), s.server);
    ini.setValue(QStringLiteral("port"), s.port);
    ini.setValue(QStringLiteral("ssl"), s.ssl);
    ini.setValue(QStringLiteral("account"), s.account);
    // An empty password is stored empty rather than encrypted, so mailServer skips decryption for
    // it.
    ini.setValue(QStringLiteral("password"),
                 s.password.isEmpty() ? QString() : settings::Secrets::encrypt(s.password));
    ini.setValue(QStringLiteral("timeout"), s.timeoutSecs);
    ini.endGroup();
    // Writing is deferred by QSettings; without the sync the status below could not report a
    // failed write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

SmtpResult sendSmtp(const MailServer& server, const QString& from, const QString& to,
                    const QString& subject, const QString& body, const QStringList& files)
{
    curlOnce();
    SmtpResult result;
    const QString place = QStringLiteral("SMTP %1:%2").arg(server.server).arg(server.port);
    // Set before the first check so that every early return names the server; only success clears
    // it.
    result.where = place;
    const QStringList rcpt = addresses(to);
    if (rcpt.isEmpty() || from.trimmed().isEmpty()) {
        result.code = CURLE_SEND_ERROR;
        result.message = QStringLiteral("no sender or no recipient");
        return result;
    }
    // Declared before the recipient, header and MIME owners: destruction runs in reverse, so those
    // are released before the handle that refers to them.
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.code = CURLE_FAILED_INIT;
        result.message = QStringLiteral("the mail transport cannot start");
        return result;
    }
    CURL* c = curl.get();
    char errors[CURL_ERROR_SIZE] = {};
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(server.ssl ? QStringLiteral("smtps") : QStringLiteral("smtp"), server.server)
            .arg(server.port)
            .toUtf8();
    const QByteArray user = server.account.toUtf8();
    const QByteArray pass = server.password.toUtf8();
    const QByteArray sender = envelope(from);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    // To libcurl 0 means no limit at all, so a setting of 0 or below becomes 5 seconds; 60 stays
    // 60.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(std::max(5, server.timeoutSecs)));
    if (!server.ssl)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // With no account the login is skipped and the mail is offered unauthenticated.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender.constData());
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    std::vector<QByteArray> keep;
    auto addRcpt = [&](const QString& a) {
        keep.push_back(envelope(a));
        // Appending returns the head of the list, so ownership is released into the call and taken
        // back from its result, leaving one owner throughout.
        recipients.reset(curl_slist_append(recipients.release(), keep.back().constData()));
    };
    for (const QString& a : rcpt)
        addRcpt(a);
    addRcpt(from); // the sender's blind copy: in the envelope, in no header
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const QByteArray& h :
         {"From: " + headerText(from), "To: " + headerText(rcpt.join(QStringLiteral(", "))),
          "Subject: " + headerText(subject)}) {
        keep.push_back(h);
        headers.reset(curl_slist_append(headers.release(), keep.back().constData()));
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray bodyBytes = body.toUtf8();
    curl_mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
    // Only the first six characters count: "<html>..." is sent as HTML, while leading blanks or
    // "<html lang=...>" make it plain text.
    const bool html = body.left(6).toUpper() == u"<HTML>";
    curl_mime_type(text, html ? "text/html; charset=utf-8" : "text/plain; charset=utf-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString& file : files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        const QByteArray path = QFile::encodeName(file);
        // One unreadable file stops the send here, before any connection is made, so no mail
        // leaves with part of its attachments.
        if (curl_mime_filedata(part, path.constData()) != CURLE_OK) {
            result.code = CURLE_READ_ERROR;
            result.message = QStringLiteral("cannot read %1").arg(file);
            return result;
        }
        // The recipient sees just the base name in UTF-8, while the path above uses the local file
        // system's encoding.
        curl_mime_filename(part, QFileInfo(file).fileName().toUtf8().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        long response = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
        result.code = int(rc);
        // libcurl does not fill the error buffer for every failure; its zeroed first byte then
        // selects the general text for the code.
        result.message = QString::fromUtf8(errors[0] ? errors : curl_easy_strerror(rc));
        // The server's last reply code, such as 535, is appended as " (535)"; it stays 0 when no
        // reply arrived.
        if (response > 0)
            result.message += QStringLiteral(" (%1)").arg(response);
        return result;
    }
    result.ok = true;
    result.where.clear();
    return result;
}

bool SendMailByGmail(const QString& from, const QString& to, const QString& subject,
                     const QString& body, const QString& attachments,
                     const std::optional<QString>& account, const std::optional<QString>& password)
{
    MailServer server = mailServer();
    // A given but empty account still replaces the stored one; only nullopt keeps the setting.
    if (account)
        server.account = *account;
    if (password)
        server.password = *password;
    QStringList files;
    if (!attachments.isEmpty()) {
        // M_Carray pads its answer to 99 entries, so the loop below also has to pass over the
        // empty tail.
        const QStringList names = attachments.contains(u';')
                                      ? M_Carray(attachments, QStringLiteral(";"), 99)
                                      : QStringList{attachments};
        // An empty name (a doubled ';') is passed over, not taken for the end of the list.
        for (const QString& n : names)
            if (!n.trimmed().isEmpty() && QFileInfo(n.trimmed()).isFile())
                files << n.trimmed();
    }
    const SmtpResult r = sendSmtp(server, from, to, subject, body, files);
    if (r.ok) {
        core::msgbox(QStringLiteral("S郵件已傳送成功至\n") + to, QStringLiteral("傳送成功"));
        return true;
    }
    // `where` and `message` are filled in by one two-argument call, so a "%" sequence inside the
    // place text is not taken for a placeholder.
    core::msgbox(QStringLiteral("W錯誤代號: %1\n錯誤行號: %2\n錯誤訊息: %3")
                     .arg(r.code)
                     .arg(r.where, r.message),
                 QStringLiteral("傳送失敗"));
    return false;
}

} // namespace memberpos::framework
