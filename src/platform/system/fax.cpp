/*
 * Sends a stored file as a fax by running an external client program once for each send. connect
 * and prepareDocument only keep a trimmed host name and an absolute path; send turns them into
 * arguments, waits for the program and reads the job number from its output. The order is connect,
 * prepareDocument, send; disconnect clears both values, so both steps must be repeated before
 * another send.
 */
#include "platform/system/fax.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace memberpos::system {

namespace {

// The client keeps no connection of its own: every send names the server, so connecting
// is remembering the host, and the document is the file handed over at the send.
class SendfaxService : public FaxService {
public:
    explicit SendfaxService(QString program) : program_(std::move(program)) {}

    bool connect(const QString& server) override
    {
        if (server.trimmed().isEmpty())
            return false;
        server_ = server.trimmed();
        return true;
    }

    bool prepareDocument(const QString& path) override
    {
        const QFileInfo file(path);
        if (server_.isEmpty() || !file.isFile() || !file.isReadable())
            return false;
        // The absolute path still names the same file if the working directory changes before the
        // send.
        document_ = file.absoluteFilePath();
        return true;
    }

    std::optional<long long> send(const FaxRecipient& to) override
    {
        if (document_.isEmpty() || to.number.trimmed().isEmpty())
            return std::nullopt;
        const QString number = to.number.trimmed();
        // Name "Lin" with number "5551234" gives "Lin@5551234"; a blank name leaves the number
        // alone.
        const QString destination =
            to.name.trimmed().isEmpty() ? number : to.name.trimmed() + u'@' + number;
        QStringList args{QStringLiteral("-n"), QStringLiteral("-h"), server_, QStringLiteral("-d"),
                         destination};
        if (!to.senderName.trimmed().isEmpty())
            args << QStringLiteral("-f") << to.senderName.trimmed();
        // The document last, after "--", so a file name is never read as an option.
        args << QStringLiteral("--") << document_;
        QProcess client;
        client.setProgram(program_);
        client.setArguments(args);
        // Error output is merged in, so the job number is found on whichever stream the client
        // writes it.
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start();
        // Blocks the calling thread, and the wait for the end gives up after 120000 ms.
        if (!client.waitForStarted() || !client.waitForFinished(120000) ||
            client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
            return std::nullopt;
        // "request id is 42" gives 42; output without this text yields no job number even after
        // exit code 0.
        static const QRegularExpression jobId(QStringLiteral("request id is (\\d+)"));
        const auto match = jobId.match(QString::fromLocal8Bit(client.readAll()));
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toLongLong();
    }

    void disconnect() override
    {
        server_.clear();
        document_.clear();
    }

private:
    QString program_;
    QString server_;
    QString document_;
};

} // namespace

std::unique_ptr<FaxService> makeSendfaxService(const QString& program)
{
    const QFileInfo file(program);
    if (program.isEmpty() || !file.isFile() || !file.isExecutable())
        return nullptr;
    return std::make_unique<SendfaxService>(file.absoluteFilePath());
}

} // namespace memberpos::system
