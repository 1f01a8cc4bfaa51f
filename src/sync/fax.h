#pragma once
// Sending a document file as a fax: connect to a fax server, prepare the document, send it
// to one recipient, disconnect, in that order, each leaving its result code in the
// caller's FaxCall. The fax client program is named by the installation (install.ini):
//
//   [fax]
//   sendfax=/usr/bin/sendfax   the fax client; none: every connect fails (-1)
#include "platform/system/fax.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace memberpos::sync {

// The caller's variables: the server and document the procedures set, the job number
// and the result code (1 connected, -1 no connection, 2 document ready, -2 no document,
// 3 handed over, -3 not sent).
struct FaxCall {
    std::unique_ptr<system::FaxService> ofaxserver;
    bool ofaxdoc = false;
    long long njobno = 0;
    int npassokmark = 0;
};

// The fax client program of the installation; empty when none is configured.
QString faxClientProgram();
// The service to use; nullptr when none is configured. Tests may replace it.
using FaxServiceFactory = std::function<std::unique_ptr<system::FaxService>()>;
void setFaxServiceFactory(FaxServiceFactory factory);

// `server`: without one, this computer; of a given name only its first word.
void MSFaxon(FaxCall& call, const std::optional<QString>& server = std::nullopt);
void MSFaxSetdoc(FaxCall& call, const QString& documentFile = {});
// The arguments as the caller gives them: recipient name, fax number, sender name,
// sender fax (the last two optional); fewer than two is refused.
void MSFaxsend(FaxCall& call, const QStringList& arguments);
void MSFaxoff(FaxCall& call);

} // namespace memberpos::sync
