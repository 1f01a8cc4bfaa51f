#pragma once
// Faxes handed to a fax server: connect, prepare a document from a file, send it to one
// recipient, disconnect. The one service is a fax client program in the manner of
// `sendfax` (its path from the installation): it is started with its arguments apart,
// never through a shell, and answers the job number on its output.
#include <QString>

#include <memory>
#include <optional>

namespace memberpos::system {

struct FaxRecipient {
    QString name;
    QString number;
    QString senderName;
    QString senderFax;
};

class FaxService {
public:
    virtual ~FaxService() = default;
    // Connects to the fax server of that host; false when it cannot be reached.
    virtual bool connect(const QString& server) = 0;
    // A document of the file (an existing readable file); false otherwise.
    virtual bool prepareDocument(const QString& path) = 0;
    // Sends the prepared document without a cover page; the job number, or nothing when
    // the server refused it.
    virtual std::optional<long long> send(const FaxRecipient& to) = 0;
    virtual void disconnect() = 0;
};

// The service of the fax client program at `program`; nullptr when it is not an
// executable file.
std::unique_ptr<FaxService> makeSendfaxService(const QString& program);

} // namespace memberpos::system
