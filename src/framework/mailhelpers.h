#pragma once
// Mail from the program: the compose hand-off to the user's mail client (the
// previewer's mail button), and mail the program sends itself over SMTP.
//
// The sender's server lives in <working folder>/mail.ini:
//   [smtp]
//   server=smtp.gmail.com   host of the mail service
//   port=465
//   ssl=true                SMTP over TLS from the first byte (port 465); false: plain,
//                           or STARTTLS where the server offers it
//   account=                the sender's login
//   password=enc1:...       encrypted; a readable value found here is encrypted on first use
//   timeout=60              seconds a send may take
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace memberpos::framework {

// What goes to the mail client's compose window.
struct MailHandoff {
    QString recipient;
    QString subject;
    QString text;
    QString attachment;
    int attachmentPosition = 0; // two characters before the end of the text, at least 0
};
MailHandoff mailHandoff(const QString& recipient, const QString& subject, const QString& text,
                        const QString& attachment);

// The mailto: address of a hand-off (recipient, subject and body).
QString mailtoUrl(const MailHandoff& mail);

// Opens the compose window: a mailto: address through the desktop, or xdg-email when a
// file is attached. False when no mail client took it.
bool kvmail(const QString& recipient, const QString& subject, const QString& text,
            const QString& attachment);

// Replaces the hand-off (tests); an empty one puts the desktop's back.
using MailClient = std::function<bool(const MailHandoff& mail)>;
MailClient setMailClient(MailClient client);

// The pieces of `text` between the separators, exactly `size` of them: missing pieces are
// empty and pieces past `size` are dropped. The separator is trimmed; empty means a blank.
QStringList M_Carray(const QString& text, const QString& separator, int size);

struct MailServer {
    QString server = QStringLiteral("smtp.gmail.com");
    int port = 465;
    bool ssl = true;
    QString account;
    QString password;
    int timeoutSecs = 60;
};
// The working folder's mail.ini; `ok` false when the stored password cannot be opened.
MailServer mailServer(bool* ok = nullptr);
bool saveMailServer(const MailServer& server);

struct SmtpResult {
    bool ok = false;
    int code = 0;    // the transport's error number (0 on success)
    QString where;   // the step that failed
    QString message; // the transport's or the server's words
};

// Sends one mail: from `from` to every address of `to` (split at ';' and ','), a blind
// copy to the sender, UTF-8 text or HTML body (a body beginning "<HTML>" in any case),
// each file of `files` attached.
SmtpResult sendSmtp(const MailServer& server, const QString& from, const QString& to,
                    const QString& subject, const QString& body, const QStringList& files);

// The system's own mail: account and password from mail.ini unless given. Attachments:
// one file name, or several joined by ';' (at most 99; names of missing files and empty
// names are skipped). Shows "傳送成功" or "傳送失敗" and returns whether the mail left.
bool SendMailByGmail(const QString& from, const QString& to, const QString& subject,
                     const QString& body, const QString& attachments,
                     const std::optional<QString>& account = std::nullopt,
                     const std::optional<QString>& password = std::nullopt);

} // namespace memberpos::framework
