/*
 * Reads a member's prepaid balance from the local ctm table or, when the cloud mark is '1', over a
 * link opened for this one read. An empty optional means the read failed, while a missing row is a
 * balance of 0; callers must keep the two apart.
 */
#include "ledger/prepaid.h"

#include "core/blanks.h"
#include "core/central_settings.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "ledger/messages.h"
#include "platform/db/session.h"
#include "platform/odbc/link.h"

#include <QVariant>

namespace memberpos::ledger {

namespace {

// The member number as every writer stores it on the server: blank-padded to 10.
constexpr int kMemberWidth = 10;

// Never answers nullopt: a member without a row reads as 0, and a failed query does not come back
// as an empty result.
std::optional<text::Decimal> localBalance(const QString& member)
{
    QString wanted = core::rightTrimmed(member);
    const auto v = db::defaultConnection().scalar("SELECT prepay FROM ctm WHERE ctmno = ?",
                                                  {db::Value{wanted.toStdString()}});
    return v ? db::asDecimal(*v) : text::Decimal{};
}

} // namespace

std::optional<text::Decimal> getctmpreout(const QString& member)
{
    if (core::markChar(core::marks::cloud_prepaid_wizard) != u'1')
        return localBalance(member);
    core::applyLinkDefaults();
    int h = odbc::kNoLink;
    odbc::reopenLink(h, core::linkParams(core::links::cloudpreconn));
    // No handle was obtained, so there is nothing to close.
    if (h <= 0)
        return std::nullopt;
    QString ctmno = core::rightTrimmed(member);
    // The key is padded to the stored width: "A12" is sent with seven blanks after it.
    const auto r = odbc::runStatement(
        h, QStringLiteral("SELECT prepay FROM st_cprepay WHERE ctmno = ? AND curtype = ?"),
        {ctmno.leftJustified(kMemberWidth, u' '), core::mark(core::marks::base_currency).trimmed()},
        1);
    // Closed before the result is examined, so every return below leaves no link open.
    odbc::closeLink(h);
    std::optional<text::Decimal> result = text::Decimal{};
    if (r.ok && !r.rows.empty()) {
        const QVariant v = r.rows.front().value(0);
        const QString s = v.isNull() ? QString() : v.toString().trimmed();
        // NULL or blank text counts as 0; when parse yields no number, result turns empty and is
        // reported like a failed query.
        result = s.isEmpty() ? text::Decimal{} : text::Decimal::parse(s.toStdString());
    }
    if (!r.ok || !result) {
        core::msgbox(core::text(msg::channelFailed));
        return std::nullopt;
    }
    return result;
}

} // namespace memberpos::ledger
