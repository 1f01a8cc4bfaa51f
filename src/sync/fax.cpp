/*
 * Carries one fax from connection to hand-over, with the caller's FaxCall as the state shared by
 * the steps. Each step first tests what the one before left there, so a call out of order ends in
 * its own negative code instead of using a null service. The service comes from a replaceable
 * factory or, without one, from the configured client program.
 */
#include "sync/fax.h"

#include "core/accounts.h"
#include "core/msgbox.h"
#include "platform/system/sysinfo.h"
#include "sync/messages.h"

#include <QDir>
#include <QSettings>

namespace memberpos::sync {

namespace {

FaxServiceFactory& factory()
{
    // A static inside the function exists from its first use, so the factory can be set before
    // other statics of the program are built.
    static FaxServiceFactory f;
    return f;
}

std::unique_ptr<system::FaxService> makeService()
{
    // A factory that is set wins even if it returns nullptr; MSFaxon then reports -1.
    if (factory())
        return factory()();
    return system::makeSendfaxService(faxClientProgram());
}

} // namespace

QString faxClientProgram()
{
    QSettings ini(core::installConfigPath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("fax/sendfax")).toString().trimmed();
}

void setFaxServiceFactory(FaxServiceFactory f)
{
    factory() = std::move(f);
}

void MSFaxon(FaxCall& call, const std::optional<QString>& server)
{
    // Dropping the old service first means a failed connect leaves none behind for the later steps
    // to use.
    call.ofaxserver.reset();
    call.ofaxdoc = false;
    // Trimming comes before the cut, or a leading blank would give an empty first word: " FAX1
    // hall" becomes "FAX1". A blank name that is given yields an empty host, not this computer.
    QString host = server ? server->trimmed().section(u' ', 0, 0) : system::computerName();
    auto service = makeService();
    if (!service || !service->connect(host)) {
        call.npassokmark = -1;
        return;
    }
    call.ofaxserver = std::move(service);
    call.npassokmark = 1;
}

void MSFaxSetdoc(FaxCall& call, const QString& documentFile)
{
    // Cleared before the checks, so that a refused document does not leave an earlier one marked
    // as ready.
    call.ofaxdoc = false;
    if (documentFile.trimmed().isEmpty()) {
        core::msgbox(core::text(msg::noFaxDocument));
        call.npassokmark = -2;
        return;
    }
    if (!call.ofaxserver || !call.ofaxserver->prepareDocument(documentFile)) {
        call.npassokmark = -2;
        return;
    }
    call.ofaxdoc = true;
    call.npassokmark = 2;
}

void MSFaxsend(FaxCall& call, const QStringList& arguments)
{
    if (arguments.size() < 2) {
        core::msgbox(core::text(msg::noFaxNumber));
        call.npassokmark = -3;
        return;
    }
    if (!call.ofaxserver || !call.ofaxdoc) {
        call.npassokmark = -3;
        return;
    }
    // value() yields an empty string past the end of the list, which is how the two optional
    // sender fields may be missing.
    const system::FaxRecipient to{arguments.value(0), arguments.value(1), arguments.value(2),
                                  arguments.value(3)};
    const std::optional<long long> job = call.ofaxserver->send(to);
    if (!job) {
        call.npassokmark = -3;
        return;
    }
    // Written on success only; after a failed send njobno still holds its former value.
    call.njobno = *job;
    call.npassokmark = 3;
}

void MSFaxoff(FaxCall& call)
{
    // After a failed connect there is nothing to release.
    call.ofaxdoc = false;
    // The result code and job number are left alone, so the caller can still read them after
    // disconnecting.
    if (call.ofaxserver)
        call.ofaxserver->disconnect();
    call.ofaxserver.reset();
}

} // namespace memberpos::sync
