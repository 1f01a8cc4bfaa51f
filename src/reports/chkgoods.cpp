/*
 * Lists the sold lines of a period, one row for each line of a bill, with the bill's own values
 * shown only on its first line. The constructor builds the filter fields and their pickers; fill()
 * turns the filled-in fields into conditions, reads the joined lines in bill order and copies them
 * one by one into the work table. The tender filter travels as text: tenderList() offers it,
 * pickTender() puts it into the field and tenderColumn() turns it back into a column. These three
 * must agree on the wording, or a chosen tender stops filtering.
 */
#include "reports/chkgoods.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "core/tempfile.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/rangefields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/text/rocdate.h"
#include "reports/keyrange.h"
#include "reports/messages.h"

#include <QLineEdit>

namespace memberpos::reports {

namespace {

namespace marks = core::marks;

constexpr int kShiftWidth = 10;  // outp.schno
constexpr int kTenderWidth = 98; // the tender list's goodname

// These are the columns of the work table, and the INSERT in fill() names the same ones.
// tradedate2 and tamount2 hold the date and the bill total as text, so that they can be blank on
// the later lines of a bill where a real date or number could not.
ReportSetup chkgoodsSetup()
{
    ReportSetup s = gridReport(QStringLiteral("chkgoods"), msg::chkgoodsTitle, msg::chkgoodsTitle,
                               29, QStringLiteral("rpchkgoods"));
    s.fields = {QStringLiteral("tradedate D"),      QStringLiteral("tradeno C(10)"),
                QStringLiteral("schno C(10)"),      QStringLiteral("tradetime C(5)"),
                QStringLiteral("goodname2 C(100)"), QStringLiteral("tradeqty N(14,4)"),
                QStringLiteral("pointqty N(13,3)"), QStringLiteral("recpno C(10)"),
                QStringLiteral("amount N(14,4)"),   QStringLiteral("tamount N(14,4)"),
                QStringLiteral("tradedate2 C(50)"), QStringLiteral("tamount2 C(20)"),
                QStringLiteral("ctmno C(10)"),      QStringLiteral("ctmname C(50)"),
                QStringLiteral("cashpay N(14,4)"),  QStringLiteral("crdpay N(14,4)"),
                QStringLiteral("othpay N(14,4)"),   QStringLiteral("retcash N(14,4)"),
                QStringLiteral("salesno C(10)"),    QStringLiteral("billpay N(14,4)"),
                QStringLiteral("othpay1 N(14,4)"),  QStringLiteral("othpay2 N(14,4)"),
                QStringLiteral("othpay3 N(14,4)"),  QStringLiteral("payrem1 C(100)"),
                QStringLiteral("payrem2 C(100)"),   QStringLiteral("payrem3 C(100)"),
                QStringLiteral("payrem4 C(100)"),   QStringLiteral("payrem5 C(100)"),
                QStringLiteral("payrem6 C(100)")};
    return s;
}

// The list and the comparison both use this cut to 8 characters. A longer name from the settings
// is therefore recognised by its first 8.
QString otherName(core::MarkPos at)
{
    return core::markText(at).left(8);
}

// The bill column a tender condition tests (> 0); empty when the condition names none.
std::string tenderColumn(const QString& condition)
{
    // The names in the tender list are filled up with blanks, so they are compared without them.
    const QString c = condition.trimmed();
    if (c.isEmpty())
        return {};
    if (c == core::text(msg::cash))
        return "o.cashpay";
    if (c == core::text(msg::voucher))
        return "o.billpay";
    if (c == core::text(msg::cardPay))
        return "o.crdpay";
    // Each of the three other tenders is recognised by its standard wording and by the name given
    // in the settings. An empty name is skipped.
    const struct {
        core::Message fallback;
        core::MarkPos name;
        const char* column;
    } others[] = {{msg::other1, marks::tender_other1_name, "o.othpay1"},
                  {msg::other2, marks::tender_other2_name, "o.othpay2"},
                  {msg::other3, marks::tender_other3_name, "o.othpay3"}};
    for (const auto& o : others) {
        const QString name = otherName(o.name).trimmed();
        if (c == core::text(o.fallback) || (!name.isEmpty() && c == name))
            return o.column;
    }
    // A text that fits no tender gives no column, and fill() then leaves the condition out.
    return {};
}

} // namespace

Chkgoods::Chkgoods(QWidget* parent, const QVariantList& args)
    : ReportScreen(chkgoodsSetup(), parent)
{
    // Each addText call with a picture sets that picture's pointer, so the connect calls must come
    // after it.
    dates = addDateRange("pchoice_x1", QStringLiteral("查詢日期從"));
    shift = addText("pschno", QStringLiteral("班別"), 20, &shiftPick);
    member = addText("pctmno", QStringLiteral("會員代號"), 10, &memberPick);
    card = addText("pvipno", QStringLiteral("卡號"), 40, &cardPick);
    staff = addText("psalesno", QStringLiteral("操作人員"), 10, &staffPick);
    kind = addText("pkindno", QStringLiteral("類別"), 20, &kindPick);
    tender = addText("ppayname", QStringLiteral("付款條件"), kTenderWidth, &tenderPick);
    // Only a text from the list can be turned back into a column, so this field is filled through
    // the picker and not by typing.
    tender->setReadOnly(true);
    connect(shiftPick, &QToolButton::clicked, this,
            [this] { pickInto(shift, "seekpossch", {shift->text()}); });
    connect(memberPick, &QToolButton::clicked, this,
            [this] { pickInto(member, "seekctm", {QString(10, u' ')}); });
    connect(cardPick, &QToolButton::clicked, this,
            [this] { pickInto(card, "seekvipcnast", {QString(40, u' ')}); });
    connect(staffPick, &QToolButton::clicked, this,
            [this] { pickInto(staff, "seeksales", {QString()}); });
    connect(kindPick, &QToolButton::clicked, this, &Chkgoods::pickKind);
    connect(tenderPick, &QToolButton::clicked, this, &Chkgoods::pickTender);
    // The date and the invoice number (two capitals and eight digits) show whole; the name
    // gives up what they need, so the row still fits the screen's width.
    setColumns({{QStringLiteral("tradedate2"), QStringLiteral("建檔日期"), 110},
                {QStringLiteral("tradeno"), QStringLiteral("單據單號"), 110},
                {QStringLiteral("tamount2"), QStringLiteral("單據金額"), 90, Picture::None, true},
                {QStringLiteral("schno"), QStringLiteral("班別"), 80},
                {QStringLiteral("tradetime"), QStringLiteral("時間"), 60},
                {QStringLiteral("goodname2"), QStringLiteral("商品名稱"), 110},
                {QStringLiteral("tradeqty"), QStringLiteral("數量"), 90, Picture::Quantity},
                {QStringLiteral("pointqty"), QStringLiteral("點數"), 90, Picture::Quantity},
                {QStringLiteral("recpno"), QStringLiteral("發票號碼"), 124},
                {QStringLiteral("amount"), QStringLiteral("小計金額"), 100, Picture::Amount}});
    open(args);
}

// The order is fixed: any tender, cash, voucher, card and then the three others. A name from the
// settings is filled up to 8 characters; where there is none, the standard wording stands in.
QStringList Chkgoods::tenderList()
{
    QStringList list{core::text(msg::anyTender), core::text(msg::cash), core::text(msg::voucher),
                     core::text(msg::cardPay)};
    const std::pair<core::MarkPos, core::Message> others[] = {
        {marks::tender_other1_name, msg::other1},
        {marks::tender_other2_name, msg::other2},
        {marks::tender_other3_name, msg::other3}};
    for (const auto& [at, fallback] : others) {
        const QString name = otherName(at);
        list << (name.trimmed().isEmpty() ? core::text(fallback) : name.leftJustified(8, u' '));
    }
    return list;
}

// A picker left without an answer and one that returns only blanks are treated alike: the field
// keeps its text. The focus returns to the field either way, so work goes on where it was.
void Chkgoods::pickInto(QLineEdit* field, const char* picker, const QVariantList& args)
{
    const QString answer =
        framework::openForm(QLatin1String(picker), args, this).value_or(QString()).trimmed();
    if (!answer.isEmpty())
        field->setText(answer);
    field->setFocus(Qt::OtherFocusReason);
}

void Chkgoods::pickKind()
{
    db::Connection& c = session().connection();
    // With no goods on file there are no kinds to choose from, so a message takes the place of an
    // empty picker.
    if (db::asInt(c.scalar("SELECT count(*) FROM goods").value_or(db::Value{})) == 0) {
        core::msgbox(core::text(msg::noGoods));
        return;
    }
    // Unlike pickInto, this tests whether there was an answer and not whether it has text, so an
    // answer that is empty clears the filter.
    if (const auto answer = framework::pickDistinctValue(session(), QStringLiteral("goods"),
                                                         QStringLiteral("kindno"),
                                                         QStringLiteral("lookkind"), this))
        kind->setText(answer->trimmed());
    kind->setFocus(Qt::OtherFocusReason);
}

void Chkgoods::pickTender()
{
    db::Session& s = session();
    db::Connection& c = s.connection();
    // The picker reads its choices from a table, so the list is written to a temporary one first.
    // That table has to exist while the picker is open and is closed as soon as the answer is
    // back.
    const std::string list =
        s.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(),
                           {db::FieldDef{"goodname", db::FieldType::Char, kTenderWidth, 0}});
    for (const QString& t : tenderList())
        c.exec("INSERT INTO " + c.dialect().quoteIdent(list) + " (goodname) VALUES (?)",
               {t.toStdString()});
    const QString answer =
        framework::openForm(QStringLiteral("lookpaygroup"), {QString::fromStdString(list)}, this)
            .value_or(QString())
            .trimmed();
    s.close(list);
    // The entry for any tender is stored as an empty field, which means no condition. An empty
    // answer matches neither branch and keeps the earlier choice.
    if (answer == core::text(msg::anyTender))
        tender->clear();
    else if (!answer.isEmpty())
        tender->setText(answer);
}

void Chkgoods::fill(db::Connection& c, const std::string& table)
{
    const db::Dialect& d = c.dialect();
    std::vector<db::Value> params{isoDate(dates->xbeginno()), isoDate(dates->xendno())};
    // Bills with outmark 1 are left out; a null counts as 0 and is kept.
    std::string where = "coalesce(o.outmark, 0) <> 1 AND i.tradedate >= ? AND i.tradedate <= ?";
    // The column name is one of the constants in tenderColumn(), so the condition needs no
    // parameter.
    if (const std::string column = tenderColumn(tender->text()); !column.empty())
        where += " AND " + column + " > 0";
    // Adds a condition and its parameter together, which keeps the placeholders and the values in
    // step. An empty field adds neither.
    const auto equal = [&](const char* column, const QString& typed, int width) {
        if (typed.trimmed().isEmpty())
            return;
        where += std::string(" AND ") + column + " = ?";
        params.emplace_back(boundText(typed, width, Bound::Padded));
    };
    equal("o.schno", shift->text(), kShiftWidth);
    equal("o.salesno", staff->text(), 10);
    equal("i.ctmno", member->text(), 10);
    equal("o.vipno", card->text(), 40);
    // A line whose product is not on file has the kind '' here, so it drops out once a kind is
    // typed.
    equal("coalesce(g.kindno, '')", kind->text(), 25);

    const int amountDecimals = ReportScreen::amountDecimals();
    const QChar dateType = core::markChar(marks::date_type);
    // The loop below reads the columns by position, so a change in this SELECT list shifts the
    // numbers given to v(). A line without a bill is dropped by the inner join, while one without
    // a product or member stays with an empty name. The sort keeps the lines of a bill next to
    // each other, which the test for a bill's first line depends on.
    auto lines = c.query(
        "SELECT i.tradedate, o.tradeno, o.schno, o.tradetime, coalesce(g.goodname, ''), "
        "i.tradeqty, i.pointqty, o.recpno, " +
            exactProduct(d, "i.tradeqty", "i.saleprice", amountDecimals) +
            ", o.tamount, i.ctmno, coalesce(m.ctmname, ''), o.cashpay, o.crdpay, o.othpay1, "
            "o.othpay2, o.othpay3, o.retcash, o.salesno, o.billpay, o.payrem1, o.payrem2, "
            "o.payrem3, o.payrem4, o.payrem5, o.payrem6 FROM opitem i JOIN outp o ON o.tradeno "
            "= i.tradeno LEFT JOIN goods g ON g.goodno = i.goodno LEFT JOIN ctm m ON m.ctmno = "
            "i.ctmno WHERE " +
            where + " ORDER BY o.tradedate, " + d.machineOrder("i.tradeno") + ", i.line_no, i.pkno",
        params);
    // The values are bound by position, in the order of this column list and not of the SELECT.
    // The sum othpay, for example, stands before retcash here, while its three parts follow
    // billpay.
    auto insert = c.prepare(
        "INSERT INTO " + table +
        " (tradedate, tradeno, schno, tradetime, goodname2, tradeqty, pointqty, recpno, amount, "
        "tamount, tradedate2, tamount2, ctmno, ctmname, cashpay, crdpay, othpay, retcash, "
        "salesno, billpay, othpay1, othpay2, othpay3, payrem1, payrem2, payrem3, payrem4, "
        "payrem5, payrem6) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?)");
    const db::Value zero = text::Decimal();
    const db::Value blank = std::string();
    std::string previous;
    bool any = false;
    while (lines->next()) {
        const auto v = [&](int i) { return lines->value(i); };
        const std::string billNo = db::asText(v(1));
        // A line of the bill just before carries no bill values: only a run's first does.
        const bool first = !any || billNo != previous;
        any = true;
        previous = billNo;
        const std::string date = db::asText(v(0));
        const text::Decimal total = db::asDecimal(v(9));
        const text::Decimal others =
            db::asDecimal(v(14)) + db::asDecimal(v(15)) + db::asDecimal(v(16));
        // Only the first 10 characters are the date, so a time after them does no harm. If they
        // are not a valid date, tradedate2 stays blank.
        const QDate day = QDate::fromString(QString::fromStdString(date).left(10), Qt::ISODate);
        // billText and billNumber give the value on a bill's first line and an empty text or zero
        // on the others, so that no null is written in their place.
        const auto billText = [&](const db::Value& x) {
            return first ? db::Value(db::asText(x)) : blank;
        };
        const auto billNumber = [&](const db::Value& x) {
            return first ? db::Value(db::asDecimal(x)) : zero;
        };
        // The date, the product values, the member number and payrem1 to payrem6 are written on
        // every line. The other values belong to the bill and go through `first`.
        insert->exec({
            v(0),
            billText(v(1)),
            billText(v(2)),
            billText(v(3)),
            v(4),
            v(5),
            v(6),
            billText(v(7)),
            v(8),
            billNumber(v(9)),
            first && day.isValid() ? db::Value(text::formatDate(day, dateType).toStdString())
                                   : blank,
            first ? db::Value(total.toString(amountDecimals)) : blank,
            v(10),
            billText(v(11)),
            billNumber(v(12)),
            billNumber(v(13)),
            first ? db::Value(others) : zero,
            billNumber(v(17)),
            billText(v(18)),
            billNumber(v(19)),
            billNumber(v(14)),
            billNumber(v(15)),
            billNumber(v(16)),
            v(20),
            v(21),
            v(22),
            v(23),
            v(24),
            v(25),
        });
    }
}

QVariantMap Chkgoods::outputValues() const
{
    // The dates go out in ISO form and not as they are shown in the fields; the other values go
    // out as typed or picked.
    return {{QStringLiteral("ldBdate"), QString::fromStdString(isoDate(dates->xbeginno()))},
            {QStringLiteral("ldEdate"), QString::fromStdString(isoDate(dates->xendno()))},
            {QStringLiteral("lcSchno"), shift->text()},
            {QStringLiteral("lcCtmno"), member->text()},
            {QStringLiteral("lcSalesno"), staff->text()},
            {QStringLiteral("lcPayname"), tender->text()}};
}

// Must run before the report can be opened by its name.
void registerChkgoods()
{
    framework::registerFormClass<Chkgoods>(QStringLiteral("chkgoods"));
}

} // namespace memberpos::reports
