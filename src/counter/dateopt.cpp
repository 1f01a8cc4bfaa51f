/*
 * Builds a column of buttons over the sale that the calling form holds open: it borrows that
 * form's connection, its session and its three sale views, and throws if a view is not there. A
 * button either opens another form by name or first fills a temporary table and hands over the
 * table's name. The booking check-in is the one action whose own code here writes to the sale. The
 * result goes back as a short text, which `finish` packs from `lcQffmk` and `nQuery` and
 * `dateoptAnswer` unpacks for the caller.
 */
#include "counter/dateopt.h"

#include "booking/lookbooking.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "counter/messages.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "members/settings_positions.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/rocdate.h"
#include "sale/booking_rule.h"
#include "sale/sale.h"
#include "sale/salerules.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::counter {

namespace marks = core::marks;
using text::Decimal;

namespace {

QString textOf(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

// A scratch table of the session that goes when the work with it is done.
class WorkTable {
public:
    // The table is created under `alias_`, so `alias_` has to stay declared before `table_`:
    // members are initialised in the order of their declaration. The alias serves to close the
    // table, the returned name to address it in SQL.
    WorkTable(db::Session& session, const std::vector<db::FieldDef>& fields)
        : session_(session), alias_(core::tempfile(QStringLiteral("C")).toStdString()),
          table_(session.createTempCursor(alias_, fields))
    {
    }
    ~WorkTable()
    {
        // A destructor that lets an exception out ends the program, so a failed close is swallowed
        // here.
        try {
            session_.close(alias_);
        } catch (...) {
            // the connection drops its temporary tables when it ends
        }
    }
    // A copy would close the same alias a second time, so a work table stays with the scope that
    // made it.
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;
    const std::string& table() const { return table_; }
    QString name() const { return QString::fromStdString(table_); }

private:
    db::Session& session_;
    std::string alias_;
    std::string table_;
};

db::FieldDef fieldC(const char* name, int width)
{
    return {name, db::FieldType::Char, width, 0};
}
db::FieldDef fieldN(const char* name, int width, int decimals)
{
    return {name, db::FieldType::Numeric, width, decimals};
}

} // namespace

// Reads the two positions that `finish` writes: "11" gives `lcQffmk` "1" and `nQuery` 1. A text
// shorter than two characters, such as the empty one, keeps the defaults "0" and 0, and a second
// character that is no digit gives 0.
DateoptAnswer dateoptAnswer(const QString& result)
{
    DateoptAnswer a;
    if (result.size() >= 2) {
        a.lcQffmk = result.left(1);
        a.nQuery = result.mid(1, 1).toInt();
    }
    return a;
}

Dateopt::Dateopt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("dateopt"), parent)
{
    (void)args;
    setWindowTitle(core::text(msg::dateoptTitle));
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 5;
    // The parent may be the calling form itself or a widget for which `formOf` finds the form.
    auto* caller = qobject_cast<framework::Stdforms*>(parent);
    if (!caller)
        caller = framework::formOf(parent);
    // The work tables are made through the caller's session and filled through this form's
    // connection. Both must be the same connection, because a temporary table is visible only to
    // the connection that made it. The views are borrowed, so the caller's form has to outlive
    // this panel.
    if (caller) {
        useConnection(caller->session().connection());
        header_ = caller->session().get<db::View>("outp_v");
        lines_ = caller->session().get<db::View>("opitem_v");
        shares_ = caller->session().get<db::View>("opitems_v");
        sale_ = &caller->session();
    }
    if (!header_ || !lines_ || !shares_)
        throw db::DbError(db::DbError::Kind::NotFound,
                          "dateopt works on the open sale of the counter that opens it");

    struct Entry {
        const core::Message* caption;
        bool shown;
    };
    // Scmdbtn1 … Scmdbtn11 by number.
    const Entry entries[] = {
        {&msg::dayHistory, true},
        {&msg::dayEnd, true},
        {&msg::dayDaySales, true},
        {&msg::dayDayGoods, true},
        {&msg::dayBooking, core::markOn(marks::booking_wizard)},
        {&msg::dayCheckin, core::markOn(marks::booking_wizard)},
        {&msg::dayPoints, core::markOn(marks::point_counter_wizard)},
        {&msg::dayAccess, core::markOn(marks::access_wizard)},
        {&msg::dayPrepaid, core::markOn(marks::prepaid_wizard)},
        {&msg::dayCourses, core::markOn(marks::schedule_wizard)},
        {&msg::dayInstalments, core::markOn(marks::installment_wizard)},
    };
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    auto* title = new QLabel(core::text(msg::dateoptTitle), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    outer->addWidget(title);
    int n = 0;
    // Buttons of switched-off modules are created as well and merely hidden. That keeps the number
    // n at index n - 1 of `buttons_`, on which `button(n)` and the connections below rely.
    for (const Entry& e : entries) {
        auto* b = new QPushButton(core::text(*e.caption), this);
        b->setObjectName(QStringLiteral("Scmdbtn%1").arg(++n));
        b->setAutoDefault(false);
        b->setMinimumSize(260, 52);
        b->setStyleSheet(QStringLiteral("font-size: 18px;"));
        b->setVisible(e.shown);
        buttons_.push_back(b);
    }
    // One column: the three always there, the modules' in order, the end key last; a
    // hidden button takes no room.
    for (int k : {3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 2})
        outer->addWidget(button(k));

    // Looks the button up by its number, so it can be used only after the loop above has filled
    // `buttons_`.
    const auto act = [this](int k, std::function<void()> f) {
        connect(button(k), &QPushButton::clicked, this, std::move(f));
    };
    act(3, [this] { framework::openForm(QStringLiteral("pdateclass2"), {}, this); });
    act(4, [this] { framework::openForm(QStringLiteral("pdaygoods"), {}, this); });
    act(1, [this] { memberHistory(); });
    act(5, [this] {
        framework::openForm(QStringLiteral("rsalc"), {1, 1, QStringLiteral("1")}, this);
    });
    act(6, [this] { bookingCheckin(); });
    act(7, [this] { pointsDesk(); });
    act(8, [this] { doorMonitor(); });
    act(9, [this] {
        framework::openForm(QStringLiteral("getpremoney"),
                            {QString::fromStdString(header_->text("ctmno"))}, this);
    });
    act(10, [this] { courses(); });
    act(11, [this] { instalments(); });
    act(2, [this] { finish(); });
    // The height is taken from the layout after the buttons are in it and the hidden ones are
    // marked, so the panel is only as tall as the shown column.
    setFixedSize(300, outer->sizeHint().height());
    start();
}

// Asks `isHidden` rather than `isVisible`, because a button of a panel not yet on screen is not
// visible although it was never hidden. The sort goes by the y position, so the order holds once
// the layout has placed the buttons.
std::vector<QPushButton*> Dateopt::shownButtons() const
{
    std::vector<QPushButton*> out;
    for (QPushButton* b : buttons_)
        if (!b->isHidden())
            out.push_back(b);
    std::sort(out.begin(), out.end(),
              [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    return out;
}

// Packs the answer by position, one character for `lcQffmk` and then the number: "0" and 1 give
// "01". `lcQffmk` must not be empty, or the number would slip into the first place. The key value
// is set before `accept` so that it is there when the form closes.
void Dateopt::finish()
{
    pkeyvalue = lcQffmk.left(1) + QString::number(nQuery);
    accept();
}

// `fillMemberHistory` reads these columns by index, so a change of their order must be made in
// both. A line without its bill drops out through the inner join, while a line whose goods is no
// longer stored stays with an empty name. Sorting by the bill's date and then its number keeps the
// lines of one bill together.
std::unique_ptr<db::Cursor> memberHistoryLines(db::Connection& c, const std::string& ctmno)
{
    return c.query(
        "SELECT i.tradeno, i.ctmno, i.tradedate, i.goodno, coalesce(g.goodname, ''), i.tradeqty, "
        "i.saleprice, i.pointqty, o.schno, o.sendtype, o.tamount, o.tradetime, o.outmark, "
        "o.recpno, o.salesno FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
        "LEFT JOIN goods g ON g.goodno = i.goodno WHERE i.ctmno = ? AND o.outmark <> 1 "
        "ORDER BY o.tradedate, i.tradeno, i.line_no, i.pkno",
        {ctmno});
}

// The names must match the column list of the INSERT in `fillMemberHistory`. Four of them have no
// column of their own in the query and are worked out there: `goodname2`, `amount`, `tradedate2`
// and `tamount2`.
std::vector<db::FieldDef> memberHistoryFields()
{
    return {fieldC("tradeno", 10),     fieldC("ctmno", 10),        fieldC("tradedate", 10),
            fieldC("goodno", 20),      fieldC("goodname", 98),     fieldC("goodname2", 100),
            fieldN("tradeqty", 13, 3), fieldN("saleprice", 14, 4), fieldN("pointqty", 13, 3),
            fieldC("schno", 10),       fieldC("sendtype", 100),    fieldN("tamount", 14, 4),
            fieldC("tradetime", 5),    fieldN("outmark", 1, 0),    fieldC("recpno", 10),
            fieldC("salesno", 10),     fieldN("amount", 14, 4),    fieldC("tradedate2", 10),
            fieldC("tamount2", 20)};
}

// Copies the query's rows one at a time into the work table. The table's name is quoted into the
// statement because a name cannot be bound; the values are bound. A member without lines leaves
// the table empty.
void fillMemberHistory(db::Connection& c, const std::string& table, const std::string& ctmno,
                       int amountDecimals, QChar dateType)
{
    auto rows = memberHistoryLines(c, ctmno);
    const std::string insert =
        "INSERT INTO " + c.dialect().quoteIdent(table) +
        " (tradeno, ctmno, tradedate, goodno, goodname, goodname2, tradeqty, saleprice, pointqty, "
        "schno, sendtype, tamount, tradetime, outmark, recpno, salesno, amount, tradedate2, "
        "tamount2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // `first` is needed besides `previous`: a first bill with an empty number would otherwise
    // equal the initial empty text and lose its head values. For lines of bills A, A, B, `head` is
    // true, false, true.
    QString previous;
    bool first = true;
    while (rows->next()) {
        const QString tradeno = textOf(rows->value(0));
        // Only the first row of a bill carries the bill's values.
        const bool head = first || tradeno != previous;
        first = false;
        previous = tradeno;
        const Decimal qty = db::asDecimal(rows->value(5));
        const Decimal price = db::asDecimal(rows->value(6));
        const Decimal total = db::asDecimal(rows->value(10));
        // A date that does not parse only leaves the display column `tradedate2` blank;
        // `tradedate` keeps what is stored.
        const QDate date = QDate::fromString(textOf(rows->value(2)), Qt::ISODate);
        const std::string name = db::asText(rows->value(4));
        const std::string blank;
        // The values follow the INSERT's column list one for one. On a bill's later lines the
        // total is 0, so a sum over `tamount` counts each bill once: a bill of 300 with three
        // lines gives 300, 0, 0. Date, member, `sendtype`, `outmark` and `salesno` stay on each
        // line. `amount` is the line's own, for example 3 at 33.25 is 99.75, or 100 with no
        // decimals.
        c.exec(insert,
               {head ? tradeno.toStdString() : blank, rows->value(1), rows->value(2),
                rows->value(3), name, name, qty, price, db::asDecimal(rows->value(7)),
                head ? db::asText(rows->value(8)) : blank, rows->value(9), head ? total : Decimal(),
                head ? db::asText(rows->value(11)) : blank, db::asDecimal(rows->value(12)),
                head ? db::asText(rows->value(13)) : blank, rows->value(14),
                (qty * price).round(amountDecimals),
                head && date.isValid() ? text::formatDate(date, dateType).toStdString() : blank,
                head ? total.toString(amountDecimals) : blank});
    }
}

void Dateopt::memberHistory()
{
    db::Connection& c = session().connection();
    // The table is closed when `work` goes out of scope, so `work` has to live until `openForm`
    // has returned; the other actions with a work table depend on the same.
    WorkTable work(*sale_, memberHistoryFields());
    // The member as the sale stores it; a sale without one lists the lines without one.
    fillMemberHistory(c, work.table(), header_->text("ctmno"), core::globals().camodec.value_or(0),
                      core::markChar(marks::date_type));
    framework::openForm(QStringLiteral("ctmhis2"), {work.name()}, this);
}

// Goes in a fixed order: clear old lines with consent, list the open bookings in a work table, let
// the cashier take one, then write the member, card and goods line into the sale. Until a booking
// is taken, clearing the lines is the only change made to the sale.
void Dateopt::bookingCheckin()
{
    db::Connection& c = session().connection();
    const QString member = core::storedNumber(QString::fromStdString(header_->text("ctmno")));
    // Without lines there is nothing to ask. An answer other than yes returns with the sale
    // untouched and the panel still open.
    if (lines_->rowCount() > 0) {
        if (core::msgbox(core::text(msg::clearLinesFirst)) != core::kAnswerYes)
            return;
        // The cashier agreed to clear them: they go now, whether a booking is then taken
        // or not.
        while (lines_->rowCount() > 0 && lines_->moveTo(0))
            lines_->remove();
    }
    // The column names are those that the INSERT below fills and that the booking list receives.
    WorkTable work(*sale_, {fieldC("tradeno", 10),
                            {"datadate", db::FieldType::Date, 0, 0},
                            fieldC("rbtime", 5),
                            fieldC("retime", 5),
                            fieldC("ctmno", 10),
                            fieldC("ctmname", 50),
                            fieldC("goodno", 20),
                            fieldC("goodname", 98),
                            fieldC("brtno", 10),
                            fieldC("ertno", 10),
                            {"remark", db::FieldType::Memo, 0, 0}});
    // A slot code may be stored twice: the times are those of its first row, so that a
    // booking is listed once.
    const auto slotTime = [](const char* field, const char* code) {
        // A scalar subquery gives one value per booking however many slot rows match, where a join
        // would multiply the rows. A code without a slot gives an empty time. Both arguments are
        // literals of this function, which is why they can be joined into the SQL text.
        return std::string("coalesce((SELECT t.") + field +
               " FROM mttime t WHERE t.rtno = " + code + " ORDER BY t.pkno LIMIT 1), '')";
    };
    // The left joins keep a booking whose member or goods is no longer stored, with an empty name
    // in its place. The alias `r` is also handed to `openBookingCondition`, so the two must change
    // together.
    std::string sql = "INSERT INTO " + c.dialect().quoteIdent(work.table()) +
                      " (tradeno, datadate, rbtime, retime, ctmno, ctmname, goodno, goodname, "
                      "brtno, ertno, remark) SELECT r.tradeno, r.datadate, " +
                      slotTime("rbtime", "r.brtno") + ", " + slotTime("retime", "r.ertno") +
                      ", r.ctmno, coalesce(m.ctmname, ''), r.goodno, coalesce(g.goodname, ''), "
                      "r.brtno, r.ertno, r.remark FROM rsalc r LEFT JOIN ctm m ON m.ctmno = "
                      "r.ctmno LEFT JOIN goods g ON g.goodno = r.goodno WHERE " +
                      sale::openBookingCondition("r");
    std::vector<db::Value> params;
    // The member's own bookings by its whole code: a longer code that begins with it
    // ('A10' for 'A1') is another member, whose bookings are not this sale's.
    if (!member.isEmpty()) {
        // The condition and its value are added together, so the placeholders and `params` agree.
        // Without a member on the sale the open bookings of all members are listed.
        sql += " AND r.ctmno = ?";
        params.emplace_back(member.toStdString());
    }
    // The 3 stands for the third selected column, the start time from `slotTime`; a column put in
    // before it would change the sort.
    sql += " ORDER BY r.datadate, 3";
    c.exec(sql, params);
    if (db::asInt(c.scalar("SELECT count(*) FROM " + c.dialect().quoteIdent(work.table()))
                      .value_or(db::Value{})) == 0) {
        // With no booking to show the panel still closes with `nQuery` 1, because lines may
        // already have been cleared above.
        core::msgbox(core::text(msg::noOpenBooking));
        nQuery = 1;
        finish();
        return;
    }
    // A form that returns no answer is read like the empty text, that is, as no booking taken.
    const booking::LookbookingAnswer taken = booking::lookbookingAnswer(
        framework::openForm(QStringLiteral("lookbooking"), {work.name()}, this)
            .value_or(QString()));
    if (taken.cRtradeno.isEmpty()) {
        // Nothing taken: the sale keeps its member, card and booking; the panel closes so
        // that the counter shows the lines as they are now.
        nQuery = 1;
        finish();
        return;
    }

    // The booked goods as any goods line takes it: its list price, its points signed by its
    // point type and its points goods; a goods no longer stored gives a line of its code.
    masters::GoodsRow goods;
    if (const masters::GoodsLookup g = masters::goodsByCode(c, taken.cGoodno);
        g.status == masters::GoodsFound::Found)
        goods = g.row;
    else
        goods.goodno = core::storedNumber(taken.cGoodno);
    // The sale takes the booking member's current card (`ctm.vipno`). Only when that names
    // no live card of the member does a live card of the member read for the sale stay, so
    // the checkout still has a card to credit.
    const std::string bookedMember = taken.cCtmno.toStdString();
    // A card counts only if it is not empty, belongs to the booked member and has `losemark` 0. A
    // card of the sale's former member therefore fails here even when it is live.
    const auto liveCardOfMember = [&c, &bookedMember](const std::string& card) {
        return !card.empty() &&
               c.query("SELECT 1 FROM vipcnast WHERE vipno = ? AND ctmno = ? AND losemark = 0",
                       {card, bookedMember})
                   ->next();
    };
    std::string card;
    // A member no longer stored gives no row and leaves `card` empty, which the check below treats
    // as not live.
    if (auto m = c.query("SELECT vipno FROM ctm WHERE ctmno = ?", {bookedMember}); m->next())
        card = db::asText(m->value(0));
    // Has to run before `vipno` is overwritten, since it reads the card still on the header. If
    // the current card V2 is live, V2 is taken even when V1 was read; if V2 is not live and V1 is,
    // V1 stays; if neither is, V2 is written, blank or not.
    if (const std::string read = header_->text("vipno");
        !liveCardOfMember(card) && liveCardOfMember(read))
        card = read;
    header_->setValue("btradeno", taken.cRtradeno.toStdString(), db::Fit::Cut);
    header_->setValue("ctmno", taken.cCtmno.toStdString(), db::Fit::Cut);
    header_->setValue("vipno", card, db::Fit::Cut);
    // The line is appended after the header has its new member and card, so the sale object is
    // built over the booking's values. It works on the borrowed views themselves, so the counter's
    // own sale gets the line.
    sale::Sale(*header_, *lines_, *shares_).appendGoodsLine(goods);
    nQuery = 1;
    finish();
}

// Two signals are handled apart: the answer "1" is only noted in `lcQffmk`, while the global
// `lcquitmk` decides whether the panel closes now. If it stays open, the noted "1" goes back with
// whichever button ends it later.
void Dateopt::pointsDesk()
{
    const std::optional<QString> answer = framework::openForm(QStringLiteral("counter"), {}, this);
    if (answer && answer->trimmed() == u"1")
        lcQffmk = QStringLiteral("1");
    if (core::globals().lcquitmk == u"1")
        finish();
}

void Dateopt::doorMonitor()
{
    // The monitor answers "1" when it ends the counter as well.
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("inmonitor"), {}, this);
    // No answer, or a different one, leaves `lcQffmk` as it was, so a "1" noted earlier is not
    // lost.
    if (answer && answer->trimmed() == u"1")
        lcQffmk = QStringLiteral("1");
    if (core::globals().lcquitmk == u"1")
        finish();
}

void Dateopt::courses()
{
    // The check trims, so a card of spaces counts as none, but the form receives the card exactly
    // as the sale holds it.
    const QString card = QString::fromStdString(header_->text("vipno"));
    if (card.trimmed().isEmpty()) {
        core::msgbox(core::text(msg::noCardOnSale));
        return;
    }
    // The course form reads the card as its lcVipno.
    framework::openForm(QStringLiteral("csfront"), {card}, this);
}

// Copies the member's rows with `paymark` 0 from `instpitem` into a work table and opens the list
// on it, also when there are none. `paymark1` is not filled here. The panel stays open afterwards.
void Dateopt::instalments()
{
    const std::string member = header_->text("ctmno");
    if (QString::fromStdString(member).trimmed().isEmpty()) {
        core::msgbox(core::text(msg::noMemberOnSale));
        return;
    }
    db::Connection& c = session().connection();
    WorkTable work(*sale_, {fieldC("tradeno", 10),
                            {"tradedate", db::FieldType::Date, 0, 0},
                            fieldC("month", 3),
                            fieldC("goodno", 20),
                            fieldN("amount", 14, 4),
                            fieldC("rem", 100),
                            {"pkno", db::FieldType::Integer, 0, 0},
                            fieldC("ctmno", 10),
                            {"paymark", db::FieldType::Integer, 0, 0},
                            fieldC("paymark1", 5)});
    c.exec("INSERT INTO " + c.dialect().quoteIdent(work.table()) +
               " (tradeno, tradedate, month, goodno, amount, rem, pkno, ctmno, paymark) SELECT "
               "tradeno, tradedate, month, goodno, amount, rem, pkno, ctmno, paymark FROM "
               "instpitem WHERE ctmno = ? AND paymark = 0 ORDER BY tradeno, tradedate, month",
           {member});
    framework::openForm(QStringLiteral("lookoutinstpay"), {work.name()}, this);
}

void registerDateopt()
{
    // Must have run before the panel can be opened by the name "dateopt".
    framework::registerFormClass<Dateopt>(QStringLiteral("dateopt"));
}

} // namespace memberpos::counter
