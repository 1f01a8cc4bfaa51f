/*
 * Fills the work tables of two card reports from the card table, joined to the member table for
 * the owner's data. Each constructor defines the work table's columns and the range fields and
 * then calls open(args). fill() turns the ranges into a WHERE text and a list of parameters and
 * hands both to insertCards, while outputValues() passes the chosen bounds on to the output.
 * Parameters are bound by position, so a condition and its value must be added together and in the
 * same order. Both reports share one replaceable clock slot.
 */
#include "reports/cardlists.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/text/rocdate.h"
#include "reports/distinct_pick.h"
#include "reports/keyrange.h"
#include "reports/listfields.h"
#include "reports/messages.h"

#include <QLabel>
#include <QLineEdit>

namespace memberpos::reports {

namespace {

constexpr int kCtmnoWidth = 10;
constexpr int kVipnoWidth = 40;
constexpr int kExpiryVipnoWidth = 20; // the expiry list compares card numbers over 20

// Created at the first call and empty until setReportClock puts a clock in; an empty slot makes
// reportToday() read the system date.
ReportClock& clockSlot()
{
    static ReportClock clock;
    return clock;
}

// Fills up with blanks and also cuts: at width 10, "AB" gets 8 blanks and a text of 12 characters
// loses its last 2.
QString padded(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Writes the cards `where` picks into the work table in card order: every card column, then
// the `added` columns from `picked`, over the card's member (m).
void insertCards(db::Connection& c, const std::string& table, const std::string& added,
                 const std::string& picked, const std::string& where,
                 const std::vector<db::Value>& params)
{
    // The card columns are named twice from the same definition, the second time with the prefix
    // v., so target and source match by position; `added` and `picked` must match each other in
    // the same way. Placeholders are numbered as they stand in the text, so those in `picked` take
    // their values before those in `where`. The LEFT JOIN keeps a card whose member is not found,
    // and its m columns are then null, which is why callers wrap them in coalesce.
    c.exec("INSERT INTO " + table + " (" + tableFieldNames(c, "vipcnast").toStdString() + ", " +
               added + ") SELECT " +
               tableFieldNames(c, "vipcnast", QStringLiteral("v.")).toStdString() + ", " + picked +
               " FROM vipcnast v LEFT JOIN ctm m ON m.ctmno = v.ctmno WHERE " + where +
               " ORDER BY " + c.dialect().machineOrder("v.vipno"),
           params);
}

ReportSetup pvipcnastSetup()
{
    return directReport(QStringLiteral("pvipcnast"), msg::noCaption, msg::pvipcnastTitle, 0,
                        QStringLiteral("rpvipcnast"), 900);
}

ReportSetup pdayvexpireSetup()
{
    ReportSetup s = directReport(QStringLiteral("pdayvexpire"), msg::noCaption,
                                 msg::pdayvexpireTitle, 48, QStringLiteral("rpdayvexpire"), 900);
    s.help = false;
    return s;
}

} // namespace

QDate reportToday()
{
    const ReportClock& c = clockSlot();
    return c ? c() : QDate::currentDate();
}

// Hands the old clock to the caller, who can set it again afterwards. The slot is given its new
// value right after the move, so its moved-from state is never read.
ReportClock setReportClock(ReportClock clock)
{
    ReportClock previous = std::move(clockSlot());
    clockSlot() = std::move(clock);
    return previous;
}

// --- the card issue report ---------------------------------------------------------------

Pvipcnast::Pvipcnast(QWidget* parent, const QVariantList& args)
    : ReportScreen(pvipcnastSetup(), parent)
{
    // The work table has all the card columns plus the two added here. The added names must agree
    // with the list fill() passes to insertCards.
    fields_ = tableFieldDefinitions(session().connection(), "vipcnast");
    fields_ << QStringLiteral("ctmname C(50)") << QStringLiteral("tel1 C(20)");
    members = addCodeRange("pchoice_w1", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", kCtmnoWidth);
    dates = addDateRange("pchoice_x1", QStringLiteral("有效止日 從"));
    cards = addCodeRange("pchoice_w2", QStringLiteral("卡　　號 從"), "vipcnast", "vipno",
                         "vipcnastn", "seekvipcnast", kVipnoWidth);
    kind = addText("vipkind", QStringLiteral("開卡類別"), 20, &kindPick);
    auto* note = new QLabel(QStringLiteral("( 空白表全部 )"), this);
    note->setIndent(102);
    addFilterRow(note, nullptr, nullptr);
    connect(kindPick, &QToolButton::clicked, this, [this] {
        pickDistinctInto(this, kind, QStringLiteral("vipcnast"), QStringLiteral("vipkind"),
                         QStringLiteral("lookvipkind"));
    });
    open(args);
    // The validity-end range starts at the earliest and the latest end date on file.
    auto bounds = session().connection().query("SELECT min(eatvdate), max(eatvdate) FROM vipcnast");
    const QChar type = core::markChar(core::marks::date_type);
    // A value that is not an ISO date gives an empty text. If a card is stored with an empty end
    // date, min() returns that empty text and the begin field stays empty.
    const auto shown = [type](const db::Value& v) {
        const QDate d = QDate::fromString(QString::fromStdString(db::asText(v)), Qt::ISODate);
        return d.isValid() ? text::formatDate(d, type) : QString();
    };
    // This comes after open(args), so the two dates replace what the fields hold by then.
    if (bounds->next()) {
        dates->xbeginno()->setText(shown(bounds->value(0)));
        dates->xendno()->setText(shown(bounds->value(1)));
    }
}

void Pvipcnast::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params{isoDate(dates->xbeginno()), isoDate(dates->xendno())};
    // ISO dates sort correctly as text. A card without an end date counts as '' and so passes the
    // first test only when the begin bound is empty as well.
    std::string where = "coalesce(v.eatvdate, '') >= ? AND coalesce(v.eatvdate, '') <= ?";
    andRange(where, params, d, "coalesce(v.ctmno, '')", kCtmnoWidth, members, Bound::Padded);
    andRange(where, params, d, "v.vipno", kVipnoWidth, cards, Bound::Padded);
    // Trimmed first, so that stray blanks do not lengthen the prefix. Typing VI gives substr(...,
    // 1, 2) = 'VI', which also takes in the kind VIP; an empty field adds no condition.
    const QString k = kind->text().trimmed();
    if (!k.isEmpty()) {
        // The kinds that begin with the one typed.
        where += " AND substr(coalesce(v.vipkind, ''), 1, " + std::to_string(k.size()) + ") = ?";
        params.emplace_back(k.toStdString());
    }
    insertCards(c, table, "ctmname, tel1", "coalesce(m.ctmname, ''), coalesce(m.tel1, '')", where,
                params);
}

core::Message Pvipcnast::noRowsMessage() const
{
    return msg::nothing;
}

QVariantMap Pvipcnast::outputValues() const
{
    // The member bounds are filled up to their full width, while the card bounds are only cut to
    // theirs.
    return {{QStringLiteral("cBctmno"), padded(beginText(members), kCtmnoWidth)},
            {QStringLiteral("cEctmno"), padded(endText(members), kCtmnoWidth)},
            {QStringLiteral("cBvipno"), beginText(cards).left(kVipnoWidth)},
            {QStringLiteral("cEvipno"), endText(cards).left(kVipnoWidth)},
            {QStringLiteral("ldBdate"), dates->xbeginno()->text()},
            {QStringLiteral("ldEdate"), dates->xendno()->text()},
            {QStringLiteral("cKindno"), kind->text().trimmed()}};
}

// --- the card expiry report ----------------------------------------------------------------

Pdayvexpire::Pdayvexpire(QWidget* parent, const QVariantList& args)
    : ReportScreen(pdayvexpireSetup(), parent)
{
    // lastdays is not a card column; fill() computes it for each card.
    fields_ = tableFieldDefinitions(session().connection(), "vipcnast");
    fields_ << QStringLiteral("ctmname C(50)") << QStringLiteral("lastdays N(14,4)");
    cards = addCodeRange("pchoice_w1", QStringLiteral("卡號 從"), "vipcnast", "vipno", "vipcnastn",
                         "seekvipcnast", kExpiryVipnoWidth);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", kCtmnoWidth);
    members->xbeginno()->pdispvalue = 0; // cards without an owner too
    members->xbeginno()->setMaxLength(kCtmnoWidth);
    members->xendno()->setMaxLength(kCtmnoWidth);
    dates = addDateRange("pchoice_x1", QStringLiteral("到期日 從"));
    open(args);
}

void Pdayvexpire::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params{isoDate(dates->xbeginno()), isoDate(dates->xendno())};
    std::string where = "coalesce(v.eatvdate, '') >= ? AND coalesce(v.eatvdate, '') <= ?";
    andRange(where, params, d, "coalesce(v.ctmno, '')", kCtmnoWidth, members, Bound::Padded);
    andRange(where, params, d, "v.vipno", kExpiryVipnoWidth, cards, Bound::Padded);
    // The days left: the end date less the computer's date, plus one; none without an end.
    const std::string days =
        d.engine() == db::Engine::Sqlite
            ? "CAST(julianday(v.eatvdate) - julianday(?) AS INTEGER) + 1"
            : "(to_date(v.eatvdate, 'YYYY-MM-DD') - to_date(?, 'YYYY-MM-DD')) + 1";
    // The placeholder in `days` stands in the SELECT list, ahead of those in the WHERE text, so
    // today's date must be the first parameter. Appended at the end, it would shift the date
    // bounds and the ranges by one place.
    params.insert(params.begin(), reportToday().toString(Qt::ISODate).toStdString());
    insertCards(c, table, "ctmname, lastdays",
                "coalesce(m.ctmname, ''), CASE WHEN coalesce(v.eatvdate, '') = '' THEN 0 ELSE " +
                    days + " END",
                where, params);
}

QVariantMap Pdayvexpire::outputValues() const
{
    // Both pairs are filled up to the widths used in the comparison, 20 for cards and 10 for
    // members.
    return {{QStringLiteral("ldBdate"), dates->xbeginno()->text()},
            {QStringLiteral("ldEdate"), dates->xendno()->text()},
            {QStringLiteral("lcBvipno"), padded(beginText(cards), kExpiryVipnoWidth)},
            {QStringLiteral("lcEvipno"), padded(endText(cards), kExpiryVipnoWidth)},
            {QStringLiteral("lcBctmno"), padded(beginText(members), kCtmnoWidth)},
            {QStringLiteral("lcEctmno"), padded(endText(members), kCtmnoWidth)}};
}

void registerCardLists()
{
    framework::registerFormClass<Pvipcnast>(QStringLiteral("pvipcnast"));
    framework::registerFormClass<Pdayvexpire>(QStringLiteral("pdayvexpire"));
}

} // namespace memberpos::reports
