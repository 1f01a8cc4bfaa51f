#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/desktophelpers.h"
#include "framework/mailhelpers.h"
#include "framework/stdforms.h"
#include "support/report.h"
#include "support/testsupport.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace memberpos;
using namespace memberpos::framework;

// GoogleTest finds this printer through the namespace of QString, the global one, so it has to
// stand outside the anonymous namespace to make failed comparisons readable.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Enough of an SMTP server on a loopback port to take one mail, or to refuse it.
class SmtpServer {
public:
    // RefuseGreeting turns the client away with its first line; RefuseRecipient plays along until
    // RCPT and answers 550 there, so a failure is tried both before and within the dialogue.
    enum Mode { Accept, RefuseGreeting, RefuseRecipient };

    explicit SmtpServer(Mode mode) : mode_(mode)
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        // Started in the body and not in the initialiser list, because serve() fills members
        // declared after thread_, which must be constructed by then.
        thread_ = std::thread([this, &port] { serve(port); });
        // Blocks until the thread is listening, so port() is valid at once and a client cannot
        // connect too early.
        port_ = ready.get();
    }
    // Destroying a std::thread that is still joinable ends the program. If no client ever came,
    // this can wait until the 20 seconds for a connection have passed.
    ~SmtpServer()
    {
        if (thread_.joinable())
            thread_.join();
    }

    quint16 port() const { return port_; }
    // After the client is done: the commands and the message.
    QStringList commands() { return finish().first; }
    QString message() { return finish().second; }

private:
    // Joining first is what allows the two records to be read without a lock, since the server
    // thread writes them. A second call finds nothing left to join and returns the same data.
    std::pair<QStringList, QString> finish()
    {
        if (thread_.joinable())
            thread_.join();
        return {commands_, data_};
    }
    void serve(std::promise<quint16>& port)
    {
        // Server and socket are created in the thread that uses them, as Qt requires; the waitFor
        // calls do the work of an event loop, which this thread does not run.
        QTcpServer server;
        // Port 0 lets the system pick a free port, so test runs side by side do not collide.
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(20000))
            return;
        QTcpSocket* s = server.nextPendingConnection();
        // Ends each reply with CRLF and waits for it to be written, because no event loop is there
        // to send it later.
        auto say = [s](const char* line) {
            s->write(line);
            s->write("\r\n");
            s->waitForBytesWritten(5000);
        };
        if (mode_ == RefuseGreeting) {
            say("554 no service here");
            // Leaves the client up to two seconds to react to the refusal before the connection is
            // closed.
            s->waitForReadyRead(2000);
            s->disconnectFromHost();
            return;
        }
        say("220 test ESMTP");
        bool inData = false;
        while (s->state() == QAbstractSocket::ConnectedState) {
            // One read can bring several lines, so it waits only when no complete line is
            // buffered. Ten seconds of silence end the session.
            if (!s->canReadLine() && !s->waitForReadyRead(10000))
                break;
            while (s->canReadLine()) {
                const QString line = QString::fromUtf8(s->readLine()).chopped(2);
                // After DATA, lines belong to the mail and not to the dialogue, until a line
                // holding a single dot ends it.
                if (inData) {
                    if (line == ".") {
                        inData = false;
                        say("250 queued");
                    } else {
                        data_ += line + "\n";
                    }
                    continue;
                }
                commands_ << line;
                // Upper case makes the comparison independent of how the client writes its
                // commands. For AUTH the blanks decide: "AUTH PLAIN xyz" has two and is welcomed
                // at once, while "AUTH PLAIN" has one, gets 334, and the next line is taken as the
                // credentials.
                const QString verb = line.section(' ', 0, 0).toUpper();
                if (verb == "EHLO")
                    say("250-test\r\n250-AUTH PLAIN\r\n250 8BITMIME");
                else if (verb == "AUTH")
                    say(line.count(' ') >= 2 ? "235 welcome" : "334 ");
                else if (verb == "MAIL")
                    say("250 ok");
                else if (verb == "RCPT")
                    say(mode_ == RefuseRecipient ? "550 no such user" : "250 ok");
                else if (verb == "DATA") {
                    say("354 go on");
                    inData = true;
                } else if (verb == "QUIT") {
                    say("221 bye");
                    s->disconnectFromHost();
                    return;
                } else if (verb == "RSET" || verb == "NOOP") {
                    say("250 ok");
                } else if (commands_.size() >= 2 &&
                           commands_[commands_.size() - 2].startsWith("AUTH")) {
                    say("235 welcome"); // the credentials after a bare AUTH PLAIN
                } else {
                    // Even an unknown command gets an answer, so the client does not sit waiting
                    // for one.
                    say("502 not here");
                }
            }
        }
    }

    Mode mode_;
    std::thread thread_;
    quint16 port_ = 0;
    QStringList commands_;
    QString data_;
};

// Create this before anything that reads mail settings, because its constructor points the work
// folder and the key file at the temporary directory.
struct MailFolder {
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    MailFolder()
    {
        // Keeps the encryption key in the temporary folder, so the tests neither use nor change
        // one belonging to an installation.
        qputenv("MEMBERPOS_KEY_FILE", wd.file("install.key").toUtf8());
        core::globals()._xsysmark0 = QString(500, QChar('0'));
        core::setWorkDir(wd.path());
    }
    // Returns nothing because ASSERT_TRUE can only be used in a void function.
    void server(quint16 port)
    {
        MailServer s;
        s.server = "127.0.0.1";
        s.port = port;
        // SmtpServer speaks plain text, so encryption has to be off.
        s.ssl = false;
        s.account = "shop@example.tw";
        s.password = "secret";
        s.timeoutSecs = 20;
        ASSERT_TRUE(saveMailServer(s));
    }
};

} // namespace

TEST(MailHelpers, SendMailByGmailSendsAndReportsItsRealResult)
{
    MailFolder f;
    test::writeFile(f.wd.file("a.txt"), "first file");
    test::writeFile(f.wd.file("b.txt"), "second file");
    // A missing attachment is left out and the mail still goes; the empty piece between two
    // separators adds nothing. The rows therefore expect one, two and one attached files. The body
    // that begins with <html> is the one to be sent as HTML.
    struct Case {
        const char* what;
        QString attachments;
        const char* body;
        QStringList attached;
        bool html;
    } cases[] = {
        {"a missing first file",
         f.wd.file("missing.txt") + ";" + f.wd.file("b.txt"),
         "本文",
         {"b.txt"},
         false},
        {"a doubled separator",
         f.wd.file("a.txt") + ";;" + f.wd.file("b.txt"),
         "<html><b>hi</b>",
         {"a.txt", "b.txt"},
         true},
        {"one file", f.wd.file("a.txt"), "plain", {"a.txt"}, false},
    };
    for (const Case& c : cases) {
        // A new server for each row, since one instance serves a single connection.
        SmtpServer smtp(SmtpServer::Accept);
        f.server(smtp.port());
        const bool sent = SendMailByGmail("shop@example.tw", "ann@example.tw;bob@example.tw",
                                          "月報表", c.body, c.attachments);
        EXPECT_TRUE(sent) << c.what;
        // Asked for only after the send has returned, as this waits for the server's session to
        // finish.
        const QStringList cmds = smtp.commands();
        const QString msg = smtp.message();
        // Both recipients and the sender's blind copy are in the envelope only.
        EXPECT_TRUE(cmds.contains("RCPT TO:<ann@example.tw>")) << c.what;
        EXPECT_TRUE(cmds.contains("RCPT TO:<bob@example.tw>")) << c.what;
        EXPECT_TRUE(cmds.contains("RCPT TO:<shop@example.tw>")) << c.what;
        EXPECT_TRUE(cmds.contains("MAIL FROM:<shop@example.tw>")) << c.what;
        EXPECT_TRUE(std::any_of(cmds.begin(), cmds.end(), [](const QString& l) {
            return l.startsWith("AUTH PLAIN");
        })) << c.what;
        EXPECT_FALSE(msg.contains("Bcc:", Qt::CaseInsensitive)) << c.what;
        // A header may hold only ASCII, so the subject travels as a Base64 encoded word.
        EXPECT_TRUE(msg.contains("Subject: =?UTF-8?B?" +
                                 QString::fromLatin1(QString("月報表").toUtf8().toBase64())))
            << c.what;
        EXPECT_EQ(msg.contains("text/html; charset=utf-8"), c.html) << c.what;
        EXPECT_EQ(msg.count("filename="), c.attached.size()) << c.what;
        for (const QString& name : c.attached)
            EXPECT_TRUE(msg.contains("filename=\"" + name + "\"")) << c.what;
        ASSERT_FALSE(f.messages->empty());
        EXPECT_EQ(f.messages->last().title, "傳送成功") << c.what;
        EXPECT_EQ(f.messages->last().text, "郵件已傳送成功至\nann@example.tw;bob@example.tw");
    }
}

TEST(MailHelpers, AFailedSendIsReportedAsAFailure)
{
    struct Case {
        const char* what;
        std::optional<SmtpServer::Mode> mode; // none: nothing listens
    } cases[] = {{"refused greeting", SmtpServer::RefuseGreeting},
                 {"refused recipient", SmtpServer::RefuseRecipient},
                 {"no server", std::nullopt}};
    for (const Case& c : cases) {
        // Created anew for each case, so the message examined below cannot be left over from the
        // case before.
        MailFolder f;
        std::optional<SmtpServer> smtp;
        quint16 port = 0;
        if (c.mode) {
            // Built in place, because a server with a running thread cannot be copied. It is
            // destroyed at the end of each round, which joins the thread.
            smtp.emplace(*c.mode);
            port = smtp->port();
        } else {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort(); // free again once the probe closes
        }
        f.server(port);
        EXPECT_FALSE(SendMailByGmail("shop@example.tw", "ann@example.tw", "s", "b", QString()))
            << c.what;
        ASSERT_FALSE(f.messages->empty()) << c.what;
        EXPECT_EQ(f.messages->last().kind, core::MessageKind::Stop) << c.what;
        EXPECT_EQ(f.messages->last().title, "傳送失敗") << c.what;
        EXPECT_TRUE(f.messages->last().text.startsWith("錯誤代號: ")) << c.what;
        EXPECT_TRUE(f.messages->last().text.contains("\n錯誤行號: SMTP 127.0.0.1:")) << c.what;
        EXPECT_TRUE(f.messages->last().text.contains("\n錯誤訊息: ")) << c.what;
    }
}

TEST(MailHelpers, TheSendersPasswordIsKeptEncrypted)
{
    MailFolder f;
    {
        // The inner block matters: QSettings writes its file at the latest when destroyed, so the
        // plain password is on disk before mailServer() reads it.
        QSettings ini(f.wd.file("mail.ini"), QSettings::IniFormat);
        ini.setValue("smtp/account", "shop");
        ini.setValue("smtp/password", "plain-secret");
    }
    bool ok = false;
    const MailServer s = mailServer(&ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.password, "plain-secret");
    // The file names no server, port or SSL setting, so these three are the defaults.
    EXPECT_EQ(s.server, "smtp.gmail.com");
    EXPECT_EQ(s.port, 465);
    EXPECT_TRUE(s.ssl);
    QSettings ini(f.wd.file("mail.ini"), QSettings::IniFormat);
    // Reading was enough to convert it: the plain password written above has been replaced in the
    // file by a marked, encrypted one, and the next read still returns the original text.
    EXPECT_TRUE(ini.value("smtp/password").toString().startsWith("enc1:"));
    EXPECT_EQ(mailServer().password, "plain-secret");
}

TEST(MailHelpers, SplittingAndTheComposeHandOff)
{
    // The number fixes how many pieces come back: two parts asked for as three gain an empty one,
    // four asked for as two lose the rest. Blanks around the separator are ignored, and an empty
    // separator splits at blanks.
    const std::tuple<const char*, const char*, int, QStringList> splits[] = {
        {"a.txt;b.txt", ";", 3, {"a.txt", "b.txt", ""}},
        {"a;;b", ";", 3, {"a", "", "b"}},
        {"a;b;c;d", " ; ", 2, {"a", "b"}},
        {"a b", "", 2, {"a", "b"}},
        {"", ";", 2, {"", ""}},
    };
    for (const auto& [text, sep, size, pieces] : splits)
        EXPECT_EQ(M_Carray(text, sep, size), pieces) << text;

    // The position lies two before the end of the body, 18 for 20 characters, and stops at 0 for a
    // body of one character instead of going negative.
    EXPECT_EQ(mailHandoff("", "", QString(20, 'x'), "/tmp/r.pdf").attachmentPosition, 18);
    EXPECT_EQ(mailHandoff("", "", "x", "/tmp/r.pdf").attachmentPosition, 0);
    EXPECT_EQ(mailtoUrl(mailHandoff("", "", "", "")), "mailto:");
    // The & and = inside the texts are percent-encoded; left as they are, they would read as the
    // start of another field of the address.
    EXPECT_EQ(mailtoUrl(mailHandoff("ann@example.tw", "報表 & 月結", "a=b", "")),
              "mailto:ann@example.tw?subject=%E5%A0%B1%E8%A1%A8%20%26%20%E6%9C%88%E7%B5%90"
              "&body=a%3Db");

    // With nothing to attach the desktop gets the mailto: address; its refusal is the
    // caller's failure.
    QStringList urls;
    bool take = true;
    // The replacement refers to local variables, so the previous opener has to be put back before
    // this test ends.
    const DesktopOpener previous = setDesktopOpener([&](const QUrl& u) {
        urls << u.toString();
        return take;
    });
    EXPECT_TRUE(kvmail("", "", "", ""));
    take = false;
    EXPECT_FALSE(kvmail("ann@example.tw", "", "", ""));
    setDesktopOpener(previous);
    EXPECT_EQ(urls, (QStringList{"mailto:", "mailto:ann@example.tw"}));
}

TEST(DesktopHelpers, LauncherEditMenuAndPickerPlacement)
{
    MailFolder f;
    const QString desk = f.wd.file("Desktop");
    QString why;
    // The blanks around the name are trimmed for both the file name and the Name entry, and the
    // quotes within the command are escaped inside the quoted Exec value.
    const QString path = genlnk("  會員系統 ", "/opt/memberpos/memberpos --x \"y\"",
                                "/opt/icon.png", "/srv/shop", desk, &why);
    ASSERT_EQ(path, desk + "/會員系統.desktop") << why.toStdString();
    QFile launcher(path);
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(launcher.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nName=會員系統\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/memberpos/memberpos --x \\\"y\\\"\"\n"));
    EXPECT_TRUE(text.contains("\nPath=/srv/shop\n"));
    EXPECT_TRUE(text.contains("\nIcon=/opt/icon.png\n"));
    EXPECT_TRUE(text.contains("\nComment=岱禾ERP執行捷徑 2005.05.10\n"));
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    // A name never leaves the desktop folder; a blank name makes nothing.
    EXPECT_EQ(genlnk("../x", "/bin/true", "", "", desk), desk + "/.._x.desktop");
    EXPECT_TRUE(genlnk("  ", "/bin/true", "", "", desk, &why).isEmpty());

    // The edit menu acts on the focused input.
    QWidget host;
    auto* edit = new QLineEdit("abc", &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    edit->setFocus();
    // Starts with nothing selected, so the selection checked below can only come from the menu.
    edit->deselect();
    // Declared after host and so destroyed before it; a child deleted first leaves its parent's
    // list and is not deleted twice.
    std::unique_ptr<QMenu> menu(toolMenu(&host));
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"剪  下", "覆  製", "貼 上", "全 選"}));
    menu->actions()[3]->trigger();
    EXPECT_EQ(edit->selectedText(), "abc");

    Stdforms picker("lookctm");
    Showinit(picker, "C0005", 40, 60);
    EXPECT_EQ(picker.pkeyvalue, "C0005");
    // The first number is the top edge and the second the left one, so 40 and 60 give the point
    // (60, 40).
    EXPECT_EQ(picker.pos(), QPoint(60, 40));
}
