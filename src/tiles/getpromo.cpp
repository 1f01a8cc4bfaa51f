/*
 * Finds the promotions open to a goods code at a given date and time and lets the user pick one.
 * findPromotions reads the matching rows; getpromo copies them into a temporary table, opens the
 * picker on it by name and turns the chosen number back into the full record. getpromoSpec
 * describes that picker, so its column names must match those of the temporary table. The picker
 * has to be registered before getpromo is called.
 */
#include "tiles/getpromo.h"

#include "core/messages.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "platform/db/connection.h"
#include "platform/db/ddl.h"
#include "tiles/thobjps_messages.h"
#include "tiles/tile_goods.h"

namespace memberpos::tiles {

using text::Decimal;
namespace pm = msg::pics;

namespace {

// Shared by the blank starting value, the picker's result width and its cancel values; it equals
// the width of promono in the temporary table.
constexpr int kPromonoWidth = 10;

} // namespace

std::vector<Promotion> findPromotions(db::Connection& c, const PromoQuery& q)
{
    std::vector<Promotion> out;
    // Date range and daily time range are tested separately and include both ends: a promotion
    // from 10:00 to 14:00 holds between those times on each of its days, 14:00 included. Those
    // ending soonest come first.
    auto cur = c.query("SELECT promono, goodno, goodno2, pbdate, pedate, pbtime, petime, "
                       "promtype, promt2, mprice, mdis FROM tile_promo "
                       "WHERE goodno = ? AND promtype = 2 AND pbdate <= ? AND pedate >= ? "
                       "AND pbtime <= ? AND petime >= ? ORDER BY pedate, pbtime, promtype",
                       {q.goodno.trimmed().toStdString(), q.date.toStdString(),
                        q.date.toStdString(), q.time.toStdString(), q.time.toStdString()});
    while (cur->next()) {
        Promotion p;
        p.promono = trimmedText(cur->value(0));
        p.goodno = trimmedText(cur->value(1));
        p.goodno2 = trimmedText(cur->value(2));
        p.pbdate = trimmedText(cur->value(3));
        p.pedate = trimmedText(cur->value(4));
        p.pbtime = trimmedText(cur->value(5));
        p.petime = trimmedText(cur->value(6));
        p.promtype = int(db::asDecimal(cur->value(7)).toInt());
        p.promt2 = int(db::asDecimal(cur->value(8)).toInt());
        p.mprice = db::asDecimal(cur->value(9));
        p.mdis = db::asDecimal(cur->value(10));
        out.push_back(p);
    }
    return out;
}

std::optional<Promotion> getpromo(db::Connection& c, const PromoQuery& q, QWidget* parent)
{
    const std::vector<Promotion> found = findPromotions(c, q);
    // With nothing to offer, no table is made and no picker opens.
    if (found.empty())
        return std::nullopt;
    // Only the last part of the path is kept, as the table's name. It is joined into the SQL text
    // below because a table name cannot be a bound parameter.
    const std::string cursor = core::tempfile(QStringLiteral("F")).section(u'/', -1).toStdString();
    // Drops the table on every way out of getpromo, exceptions included. An exception leaving a
    // destructor would end the program, so a failed drop is swallowed. It holds references, so the
    // name must be declared before it.
    struct Drop {
        db::Connection& c;
        const std::string& name;
        ~Drop()
        {
            try {
                db::dropTempTable(c, name);
            } catch (const std::exception&) {
                // The connection's end drops it all the same.
            }
        }
    };
    db::createTempTable(c, cursor,
                        {{"promono", db::FieldType::Char, 10, 0},
                         {"goodno2", db::FieldType::Char, 20, 0},
                         {"goodname", db::FieldType::Char, 98, 0},
                         {"promt2", db::FieldType::Numeric, 1, 0},
                         {"figure", db::FieldType::Numeric, 14, 4},
                         {"pedate", db::FieldType::Date, 0, 0},
                         {"pbtime", db::FieldType::Char, 5, 0},
                         {"petime", db::FieldType::Char, 5, 0}});
    // Created after the table, so a failed creation leaves nothing to drop.
    const Drop drop{c, cursor};
    for (const Promotion& p : found) {
        // A matched item without a goods row is still listed, with an empty name.
        const auto name =
            c.scalar("SELECT goodname FROM goods WHERE goodno = ?", {p.goodno2.toStdString()});
        // figure holds one of two values: with promt2 at 1 it is mprice, otherwise mdis. The kind
        // column in getpromoSpec tests promt2 the same way, so the two must change together.
        c.exec("INSERT INTO " + cursor +
                   " (promono, goodno2, goodname, promt2, figure, pedate, pbtime, petime) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {p.promono.toStdString(), p.goodno2.toStdString(),
                name ? db::asText(*name) : std::string(), std::int64_t{p.promt2},
                p.promt2 == 1 ? p.mprice : p.mdis, p.pedate.toStdString(), p.pbtime.toStdString(),
                p.petime.toStdString()});
    }
    // lcPromono starts as ten blanks: blank is none.
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("getpromo"),
                            {QString(kPromonoWidth, u' '), QString::fromStdString(cursor)}, parent);
    // No answer and an answer of ten blanks both end up empty here and count as no choice.
    const QString chosen = answer ? answer->trimmed() : QString();
    if (chosen.isEmpty())
        return std::nullopt;
    // The picker answers with the number alone, so the full record is looked up in the list
    // already read. A number not in it counts as no choice.
    for (const Promotion& p : found)
        if (p.promono == chosen)
            return p;
    return std::nullopt;
}

framework::PickerSpec getpromoSpec()
{
    framework::PickerSpec s = framework::pickerSpec(
        QStringLiteral("getpromo"), core::text(pm::getpromoCaption), core::text(pm::getpromoTitle),
        framework::PickerFamily::Look, framework::PickerChoice::Tap);
    // Arguments count from 0: the blank number is 0 and the table's name is 1, in the order
    // getpromo passes them.
    s.tableArgument = 1;
    framework::PickColumn kind{QString(), core::text(pm::colKind), 110};
    // The kind is worked out for each row from promt2, which has no column of its own.
    kind.compute = [](const framework::PickRow& r) {
        return core::text(r.text("promt2") == u"1" ? pm::kindSpecial : pm::kindDiscount);
    };
    s.columns = {{QStringLiteral("promono"), core::text(pm::colPromono), 120},
                 {QStringLiteral("goodno2"), core::text(pm::colMatch), 130},
                 {QStringLiteral("goodname"), core::text(pm::colGoodname), 0},
                 kind,
                 {QStringLiteral("figure"), core::text(pm::colPrice), 120, false, false,
                  QStringLiteral("9999999.99")},
                 {QStringLiteral("pedate"), core::text(pm::colUntil), 120}};
    s.resultWidth = kPromonoWidth;
    // Leaving without a choice answers ten blanks by either cancel route, which getpromo trims to
    // nothing.
    const QString nothing(kPromonoWidth, u' ');
    s.imageCancelValue = nothing;
    s.buttonCancelValue = nothing;
    s.emptyResult = nothing;
    s.size = QSize(860, 480);
    return s;
}

void registerGetpromo()
{
    // The specification is built once, at registration, so its captions are looked up then; only
    // the kind text is fetched as rows are shown.
    framework::registerPickerForm(getpromoSpec());
}

} // namespace memberpos::tiles
