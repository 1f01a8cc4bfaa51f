/*
 * Lists the income and expense of account items over a period, on screen and in print. A load
 * reads the typed conditions, and periodLines merges voucher lines from `cashi` with daily counter
 * takings summed from `outp`, as the settings direct. The merged lines go into the form's work
 * table, which the grid shows through showWorkTable and the report reads back through the grid's
 * model. newWorkTable has to come before the inserts and before showWorkTable, and the conditions
 * of the last successful load are kept in loaded_ so that the printed headings match the lines
 * rather than whatever is typed later.
 */
#include "cash/pcashd.h"

#include "cash/cash_pickers.h"
#include "cash/cash_widgets.h"
#include "cash/messages.h"
#include "cash/settings_positions.h"
#include "core/accounts.h"
#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/desktophelpers.h"
#include "framework/formregistry.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "masters/member_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <map>

namespace memberpos::cash {

using core::rightTrimmed;

namespace marks = core::marks;

namespace {

// One layout name shared by the report toolbar, the print call and the adjust window; the three
// have to agree, or the adjustment would be made to a layout other than the one printed.
constexpr char kLayout[] = "rpcashd";

// Just the character '1' switches a setting on; a blank or any other character counts as off.
bool isOn(core::MarkPos p)
{
    return core::markChar(p) == QLatin1Char('1');
}

// Serves both as the definition of the work table and as the column list of the report, where
// values are matched by position. A field added, removed or moved here needs the same change in
// the row that report() appends.
const std::vector<db::FieldDef>& gridFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields{
        {"datadate", FieldType::Date, 8, 0},    {"tradeno", FieldType::Char, 10, 0},
        {"itemno", FieldType::Char, 10, 0},     {"itemname", FieldType::Char, 30, 0},
        {"rem", FieldType::Char, 50, 0},        {"tpricea", FieldType::Numeric, 14, 4},
        {"tpriceb", FieldType::Numeric, 14, 4}, {"fldname", FieldType::Memo, 0, 0}};
    return fields;
}

// Text that is not an ISO date such as 2024-05-01 gives an invalid QDate rather than an error;
// blanks around it are ignored.
QDate typedDate(const QString& typed)
{
    return QDate::fromString(typed.trimmed(), Qt::ISODate);
}

} // namespace

// load() calls this each time, so a changed setting takes effect at the next load without
// reopening the form.
CounterIncome CounterIncome::fromSettings()
{
    CounterIncome c;
    c.on = isOn(marks::cash_counter_income);
    c.item = core::mark(marks::cash_income_account);
    c.cash = isOn(marks::cash_income_cash);
    c.voucher = isOn(marks::cash_income_voucher);
    c.card = isOn(marks::cash_income_card);
    c.other1 = isOn(marks::cash_income_other1);
    c.other2 = isOn(marks::cash_income_other2);
    c.other3 = isOn(marks::cash_income_other3);
    return c;
}

// Builds the voucher half of the list. periodLines reads the result by column number, 0 to 6, so
// the order of the selected columns is part of the contract.
PeriodStatement voucherLinesStatement(const db::Dialect& d, const PeriodConditions& w)
{
    PeriodStatement st;
    // The item name comes from a subquery rather than a join: if `costi` holds the same itemno
    // twice, a join would double the voucher line and its amounts. The row with the lowest pkno
    // supplies the name, and an item not on file gives an empty one.
    st.sql = "SELECT l.datadate, l.tradeno, l.itemno, coalesce((SELECT i.itemname FROM costi i "
             "WHERE i.itemno = l.itemno ORDER BY i.pkno LIMIT 1), ''), l.rem, l.tpricea, "
             "l.tpriceb FROM cashi l WHERE l.datadate BETWEEN ? AND ? AND " +
             framework::keyWithin(d, "l.itemno", kItemnoWidth);
    // The values follow the placeholders in the text: the two dates, then the two item bounds that
    // keyWithin compares. The bounds are padded to the key width like the counter's item below, so
    // both halves of the list apply the same range.
    st.params = {w.from.toString(Qt::ISODate).toStdString(),
                 w.to.toString(Qt::ISODate).toStdString(),
                 framework::paddedKey(w.itemFrom, kItemnoWidth),
                 framework::paddedKey(w.itemTo, kItemnoWidth)};
    // A blank member means no member condition at all, so lines of every member, and those without
    // one, are taken. The clause and its value are added together, after the four above, to keep
    // placeholders and values in step.
    if (!w.member.trimmed().isEmpty()) {
        st.sql += " AND l.ctmno = ?";
        st.params.emplace_back(rightTrimmed(w.member).toStdString());
    }
    // This order is final within a date, because periodLines inserts takings between the vouchers
    // but never rearranges them.
    st.sql += " ORDER BY l.datadate, l.tradeno, l.line_no, l.pkno";
    return st;
}

// Builds the counter half, or nullopt when it has nothing to contribute: the setting is off, or
// the account the takings are booked to lies outside the asked item range. With the account at
// 401, a range of 400 to 499 includes the takings and a range of 410 to 499 leaves them out.
std::optional<PeriodStatement> counterBillsStatement(const db::Dialect&, const PeriodConditions& w,
                                                     const CounterIncome& counter)
{
    const std::string income = framework::paddedKey(counter.item, kItemnoWidth);
    if (!counter.on ||
        text::machineCompare(framework::paddedKey(w.itemFrom, kItemnoWidth), income) > 0 ||
        text::machineCompare(income, framework::paddedKey(w.itemTo, kItemnoWidth)) > 0)
        return std::nullopt;
    // Each tender switched on becomes one column after the date, and the count goes along in
    // st.tenders so that the reader knows how many to add. With none switched on the date alone is
    // selected, and a day with bills then gets a line of zero.
    std::vector<const char*> tenders;
    // Cash counts net of the change given back: 500 paid with 120 returned adds 380.
    if (counter.cash)
        tenders.push_back("cashpay - retcash");
    if (counter.voucher)
        tenders.push_back("billpay");
    if (counter.card)
        tenders.push_back("crdpay");
    if (counter.other1)
        tenders.push_back("othpay1");
    if (counter.other2)
        tenders.push_back("othpay2");
    if (counter.other3)
        tenders.push_back("othpay3");
    PeriodStatement st;
    st.tenders = int(tenders.size());
    st.sql = "SELECT tradedate";
    for (const char* t : tenders)
        st.sql += std::string(", ") + t;
    // No ORDER BY is needed, since the bills are summed by day into a sorted map. Conditions
    // appended after this text must start with AND.
    st.sql += " FROM outp WHERE tradedate BETWEEN ? AND ? AND outmark <> 1";
    st.params = {w.from.toString(Qt::ISODate).toStdString(),
                 w.to.toString(Qt::ISODate).toStdString()};
    if (!w.member.trimmed().isEmpty()) {
        st.sql += " AND ctmno = ?";
        st.params.emplace_back(rightTrimmed(w.member).toStdString());
    }
    return st;
}

// Runs both statements and merges them into one list by date. Both come from the same conditions,
// so a member or item range narrows vouchers and takings alike. An empty result means neither
// source had a line.
std::vector<PeriodLine> periodLines(db::Connection& c, const PeriodConditions& w,
                                    const CounterIncome& counter)
{
    std::vector<PeriodLine> vouchers;
    {
        // The enclosing block ends this result set before the counter query is run on the same
        // connection.
        const PeriodStatement st = voucherLinesStatement(c.dialect(), w);
        auto r = c.query(st.sql, st.params);
        while (r->next())
            vouchers.push_back({QString::fromStdString(db::asText(r->value(0))),
                                QString::fromStdString(db::asText(r->value(1))),
                                QString::fromStdString(db::asText(r->value(2))),
                                QString::fromStdString(db::asText(r->value(3))),
                                QString::fromStdString(db::asText(r->value(4))),
                                db::asDecimal(r->value(5)), db::asDecimal(r->value(6))});
    }

    // The counter's takings: one line per day that has a bill not voided; a return is a
    // bill with negative tenders and lowers its day. Exact decimals, each day rounded.
    std::map<QString, text::Decimal> days;
    // Without a statement the map stays empty and the vouchers go out alone.
    if (const auto st = counterBillsStatement(c.dialect(), w, counter)) {
        auto r = c.query(st->sql, st->params);
        while (r->next()) {
            text::Decimal bill;
            // Column 0 is the date, so the tenders start at 1 and run up to and including
            // st->tenders.
            for (int i = 1; i <= st->tenders; ++i)
                bill += db::asDecimal(r->value(i));
            // The first bill of a day creates its entry at zero, so a day whose bills cancel out
            // still keeps a line. Rounding waits until the day is complete: two bills of 0.004
            // make 0.008 and so 0.01, where rounding each bill first would give 0.
            days[QString::fromStdString(db::asText(r->value(0)))] += bill;
        }
    }

    // By date alone, keeping the order within a date: the day's vouchers, then its takings.
    std::vector<PeriodLine> out;
    // Exact size: each voucher and each day with takings yields one line.
    out.reserve(vouchers.size() + days.size());
    const QString item = rightTrimmed(counter.item);
    // This position is shared by the lambda and the closing loop. It moves forward only, so no day
    // is written twice.
    auto day = days.begin();
    // Writes the days still pending before the given date. Dates are compared as text, which works
    // because year-month-day text sorts in date order; both queries must deliver them in that same
    // form. The amount goes to the income side, with voucher number and item name left empty.
    const auto takings = [&](const QString& upTo, bool inclusive) {
        for (; day != days.end() && (inclusive ? day->first <= upTo : day->first < upTo); ++day)
            out.push_back({day->first, QString(), item, QString(), core::text(msg::counterIncome),
                           day->second.round(2), text::Decimal()});
    };
    for (const PeriodLine& l : vouchers) {
        // Strictly earlier days go out first, so takings of the voucher's own date wait until that
        // date's vouchers are done. With vouchers on the 1st and 3rd and takings on the 1st, 2nd
        // and 4th, the list reads: voucher 1st, takings 1st, takings 2nd, voucher 3rd, takings
        // 4th.
        takings(l.datadate, false);
        out.push_back(l);
    }
    // Days on or after the last voucher's date are still pending here, or all of them when there
    // are no vouchers.
    for (; day != days.end(); ++day)
        out.push_back({day->first, QString(), item, QString(), core::text(msg::counterIncome),
                       day->second.round(2), text::Decimal()});
    return out;
}

// --- the window ------------------------------------------------------------------------

namespace {

QPushButton* pictureButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(72, 44);
    // A click must not take the focus from the field being typed in: load() has the focused lookup
    // checked, and keyboard() types into the field last used.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Builds the widgets and their connections first, then the empty work table and the start values,
// and settles the rights last, because hiding pictures needs the toolbar and buttons to exist.
Pcashd::Pcashd(QWidget* parent, const QVariantList& args)
    : WorkTableScreen(QStringLiteral("pcashd"), parent)
{
    setWindowTitle(core::text(msg::pcashdCaption));
    // A full-screen touch form: its own top bar closes it.
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 4;
    setPcondflag(framework::kEditing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(core::text(msg::pcashdCaption), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    head->addWidget(title);
    head->addStretch(1);
    keyboardImage = pictureButton(this, "keyboardimage", QStringLiteral("鍵盤"));
    teachImage = pictureButton(this, "teachimage", QStringLiteral("教學"));
    manualImage = pictureButton(this, "manualimage", QStringLiteral("說明"));
    adjustImage = pictureButton(this, "adjustimage", QStringLiteral("調整"));
    auto* closeImage = pictureButton(this, "closeimage", QStringLiteral("關閉"));
    for (QPushButton* b : {keyboardImage, teachImage, manualImage, adjustImage, closeImage})
        head->addWidget(b);
    outer->addLayout(head);

    // The conditions.
    auto* row1 = new QHBoxLayout;
    const auto dateBox = [this](const char* name) {
        auto* b = new framework::Stextbox(this);
        b->setObjectName(QLatin1String(name));
        b->setValueKind(framework::ValueKind::Date);
        // Both dates start at the program's own working date, so an untouched form asks for that
        // single day.
        b->setText(core::globals()._xtoday.toString(Qt::ISODate));
        b->setMinimumHeight(40);
        b->setFixedWidth(130);
        b->installEventFilter(this);
        return b;
    };
    dateFrom = dateBox("datefrom");
    dateTo = dateBox("dateto");
    calendarFrom = pictureButton(this, "calendarfrom", QStringLiteral("..."));
    calendarTo = pictureButton(this, "calendarto", QStringLiteral("..."));
    for (QPushButton* b : {calendarFrom, calendarTo})
        b->setMinimumSize(44, 40);
    row1->addWidget(new QLabel(QStringLiteral("查詢期間 從"), this));
    row1->addWidget(dateFrom);
    row1->addWidget(calendarFrom);
    row1->addWidget(new QLabel(QStringLiteral("至"), this));
    row1->addWidget(dateTo);
    row1->addWidget(calendarTo);
    row1->addSpacing(16);
    row1->addWidget(new QLabel(QStringLiteral("客戶代號"), this));
    member = new framework::Fgetkey(this);
    member->setObjectName(QStringLiteral("ctmno"));
    member->setCaption(QString());
    member->text1()->setMaxLength(masters::kCtmnoWidth);
    member->text1()->setMinimumHeight(40);
    member->text1()->installEventFilter(this);
    member->setFixedWidth(160);
    row1->addWidget(member);
    memberPick = pictureButton(this, "memberpick", QStringLiteral("查詢"));
    row1->addWidget(memberPick);
    row1->addStretch(1);
    outer->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    items = new framework::Pchoice_w(this);
    items->setObjectName(QStringLiteral("pchoice_w1"));
    items->setCaption(QStringLiteral("科目代號 從"));
    items->setLookup(QStringLiteral("costi"), QStringLiteral("itemno"), QStringLiteral("itemn"),
                     QStringLiteral("seekcosti"));
    items->xbeginno()->pdispvalue = 0;
    items->xendno()->pdispvalue = 2;
    for (QLineEdit* f :
         {static_cast<QLineEdit*>(items->xbeginno()), static_cast<QLineEdit*>(items->xendno())}) {
        f->setMaxLength(kItemnoWidth);
        f->setMinimumHeight(40);
        f->installEventFilter(this);
    }
    itemFromPick = pictureButton(this, "itemfrompick", QStringLiteral("查詢"));
    itemToPick = pictureButton(this, "itemtopick", QStringLiteral("查詢"));
    row2->addWidget(items);
    row2->addWidget(itemFromPick);
    row2->addWidget(itemToPick);
    row2->addStretch(1);
    loadButton = pictureButton(this, "loadbutton", QStringLiteral("資料代入"));
    clearButton = pictureButton(this, "clearbutton", QStringLiteral("清除"));
    leaveButton = pictureButton(this, "leavebutton", QStringLiteral("離開"));
    for (QPushButton* b : {loadButton, clearButton, leaveButton}) {
        b->setMinimumWidth(96);
        row2->addWidget(b);
    }
    outer->addLayout(row2);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(32);
    // The grid is watched by the same event filter as the entry fields, so that keyboard() can
    // tell when the user has moved to the list.
    grid_->installEventFilter(this);
    outer->addWidget(grid_, 1);

    auto* foot = new QHBoxLayout;
    firstImage = pictureButton(this, "firstimage", QStringLiteral("最前"));
    pageUpImage = pictureButton(this, "pageupimage", QStringLiteral("上頁"));
    pageDownImage = pictureButton(this, "pagedownimage", QStringLiteral("下頁"));
    lastImage = pictureButton(this, "lastimage", QStringLiteral("最後"));
    for (QPushButton* b : {firstImage, pageUpImage, pageDownImage, lastImage})
        foot->addWidget(b);
    foot->addStretch(1);
    toolbar = framework::reportToolbar(this, kLayout);
    foot->addWidget(toolbar);
    outer->addLayout(foot);

    connect(calendarFrom, &QPushButton::clicked, this, [this] {
        // The calendar opens on the typed date. A result that is not a valid date leaves the field
        // as it was.
        const QDate d = input::pickDate(typedDate(dateFrom->text()), this);
        if (d.isValid())
            dateFrom->setText(d.toString(Qt::ISODate));
    });
    connect(calendarTo, &QPushButton::clicked, this, [this] {
        const QDate d = input::pickDate(typedDate(dateTo->text()), this);
        if (d.isValid())
            dateTo->setText(d.toString(Qt::ISODate));
    });
    connect(itemFromPick, &QPushButton::clicked, this, [this] { pickItem(items->xbeginno()); });
    connect(itemToPick, &QPushButton::clicked, this, [this] { pickItem(items->xendno()); });
    connect(memberPick, &QPushButton::clicked, this, [this] { pickMember(); });
    connect(loadButton, &QPushButton::clicked, this, [this] { load(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
    connect(leaveButton, &QPushButton::clicked, this, [this] { leave(); });
    connect(closeImage, &QPushButton::clicked, this, [this] { leave(); });
    connect(keyboardImage, &QPushButton::clicked, this, [this] { keyboard(); });
    connect(manualImage, &QPushButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::pcashdCaption)}, this);
    });
    connect(teachImage, &QPushButton::clicked, this, [] {
        framework::openFileOnDesktop(
            QDir(core::workDir()).filePath(QStringLiteral("swf/pcashd.htm")));
    });
    connect(adjustImage, &QPushButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("scr_pcashd"), {QStringLiteral("pcashd")}, this);
    });
    connectMoveButtons(firstImage, pageUpImage, pageDownImage, lastImage);
    // Printing from the toolbar comes back to report(), which supplies the rows from the grid; the
    // setup object handed over is not used.
    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });

    // An empty work table is made and shown right away, so the grid has its columns and the report
    // has a model to ask before the first load.
    newWorkTable(gridFields());
    showWorkTable();
    resize(framework::currentLayout().size());
    if (items->layout())
        items->layout()->activate();
    items->applyStartValues();
    start(args);
    // Has to precede applyRights and the granted() tests below, which decide by these rights.
    pUserright = core::formOwnRights({kPcashdFunction, args.size() >= 2, true});
    applyRights();
    // The rights string hides the print and adjust pictures of the window.
    if (!granted(6))
        toolbar->prtbtn->hide();
    if (!granted(7)) {
        adjustImage->hide();
        toolbar->prgsetbtn->hide();
    }
}

Pcashd::~Pcashd() = default;

// Takes the fields as typed at this moment; nothing is validated or padded here, the statement
// builders do the padding.
PeriodConditions Pcashd::conditions() const
{
    return {typedDate(dateFrom->text()), typedDate(dateTo->text()), items->xbeginno()->text(),
            items->xendno()->text(), member->text()};
}

// Puts a fresh model over the present work table. Call it after each newWorkTable, as the
// constructor, load() and clear() do, or the grid would go on showing the model of the earlier
// table.
void Pcashd::showWorkTable()
{
    using framework::PickColumn;
    const QString picture = amountPicture();
    // The order here is that of the screen, with expense before the item and income at the far
    // right. The report fetches values by field name, so rearranging these columns does not
    // disturb it.
    const QList<PickColumn> columns{
        {QStringLiteral("datadate"), QStringLiteral("收支日期"), 110},
        {QStringLiteral("tradeno"), QStringLiteral("收支單號"), 110},
        {QStringLiteral("tpriceb"), QStringLiteral("支出金額"), 130, false, false, picture},
        {QStringLiteral("itemno"), QStringLiteral("科目代號"), 100},
        {QStringLiteral("itemname"), QStringLiteral("科目名稱"), 160},
        {QStringLiteral("rem"), QStringLiteral("摘要"), 260},
        {QStringLiteral("tpricea"), QStringLiteral("收入金額"), 130, false, false, picture}};
    showModel(new framework::ViewRowsModel(framework::scratchRows(session().connection(), work_),
                                           columns));
    // Widths can be set only once the model is in place, since the header has no sections before
    // that.
    for (int i = 0; i < columns.size(); ++i)
        grid_->setColumnWidth(i, columns[i].width);
    // Section 5 is the `rem` column, counted from 0 in the list above; it takes up the spare
    // width. The number has to follow if the columns are rearranged.
    grid_->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    if (gridModel() && gridModel()->rowCount() > 0)
        grid_->setCurrentIndex(gridModel()->index(0, 0));
}

// Replaces the list with the lines of the typed conditions. The query runs before the old work
// table is touched, so when nothing is found the earlier list stays on screen together with its
// own conditions in loaded_.
void Pcashd::load()
{
    // The button does not take the focus, so a code just typed may not have been checked yet; if
    // the check fails, nothing is loaded.
    if (!framework::checkFocusedLookup())
        return;
    // Read once and used for both the query and loaded_, so the two cannot differ.
    const PeriodConditions when = conditions();
    db::Connection& c = session().connection();
    const std::vector<PeriodLine> lines = periodLines(c, when, CounterIncome::fromSettings());
    if (lines.empty()) {
        core::msgbox(core::text(msg::periodEmpty));
        return;
    }
    newWorkTable(gridFields());
    // Built after newWorkTable so that work_ names the table just made. `fldname` is not in the
    // list and gets no value; the report passes an empty text for it.
    const std::string insert = "INSERT INTO " + c.dialect().quoteIdent(work_) +
                               " (datadate, tradeno, itemno, itemname, rem, tpricea, tpriceb) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)";
    for (const PeriodLine& l : lines)
        c.exec(insert, {l.datadate.toStdString(), l.tradeno.toStdString(), l.itemno.toStdString(),
                        l.itemname.toStdString(), l.rem.toStdString(), l.tpricea, l.tpriceb});
    // Set after the inserts have gone through, so an insert that throws does not give the headings
    // new conditions.
    loaded_ = when;
    showWorkTable();
}

// Empties the member and the list; the dates and the item range stay as typed for the next load.
// loaded_ can keep its old value, because report() stops when there are no rows.
void Pcashd::clear()
{
    member->setText(QString());
    newWorkTable(gridFields());
    showWorkTable();
}

// The grid lets go of its model before the window closes, so nothing goes on reading the work
// table during the close.
void Pcashd::leave()
{
    showModel(nullptr);
    close();
}

// Serves both ends of the item range. No answer, a blank one or kNoShow leaves the field as it
// was; the focus returns to the field in every case, so typing can go on there.
void Pcashd::pickItem(QLineEdit* field)
{
    const std::optional<QString> answer = framework::openForm(
        QStringLiteral("seekcosti"), {QString(kItemnoWidth, QLatin1Char(' '))}, this);
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != framework::kNoShow)
        field->setText(answer->trimmed());
    field->setFocus(Qt::OtherFocusReason);
}

// Follows the same rules as pickItem, but sets the text through the member field and puts the
// focus on its inner edit box.
void Pcashd::pickMember()
{
    const std::optional<QString> answer = framework::openForm(
        QStringLiteral("seekctm"), {QString(masters::kCtmnoWidth, QLatin1Char(' '))}, this);
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != framework::kNoShow)
        member->setText(answer->trimmed());
    member->text1()->setFocus(Qt::OtherFocusReason);
}

void Pcashd::keyboard()
{
    // The date, item or member field that last had the focus; nothing while the grid has it.
    auto* field = qobject_cast<QLineEdit*>(lastFilter_);
    if (!field || lastFilter_ == grid_)
        return;
    input::keyboardInto(field);
}

// Prints, previews or exports what the grid holds, as the request's mode says, without querying
// the vouchers again; changes made to them since the load do not appear.
void Pcashd::report(const framework::ReportRequest& request)
{
    if (rows() == 0) {
        core::msgbox(core::text(msg::noDetails));
        return;
    }
    // The cast relies on showWorkTable being where this form sets its model. After leave() there
    // is none, but the row test above has returned by then.
    auto* model = static_cast<framework::ViewRowsModel*>(gridModel());
    QStringList names;
    for (const db::FieldDef& f : gridFields())
        names << QString::fromStdString(f.name);
    report::VectorRows out(names);
    const int n = rows();
    for (int r = 0; r < n; ++r) {
        const framework::PickRow row = model->rowAt(r);
        // Eight values in the order of gridFields(), the last one standing for `fldname`. The
        // amounts become doubles here, after all adding was done in exact decimals.
        out.append({row.text("datadate"), row.text("tradeno"), row.text("itemno"),
                    row.text("itemname"), row.text("rem"),
                    db::asDecimal(row.value("tpricea")).toDouble(),
                    db::asDecimal(row.value("tpriceb")).toDouble(), QString()});
    }
    framework::ReportCall call;
    // The call holds a pointer to the local rows, so they must outlive it; xReport2 has to be
    // finished with them when it returns.
    call.cursor = &out;
    call.nTotpage = -1;
    call.owner = this;
    // The headings are the conditions that selected these lines.
    call.values.insert(QStringLiteral("dBdate"), loaded_.from.toString(Qt::ISODate));
    call.values.insert(QStringLiteral("dEdate"), loaded_.to.toString(Qt::ISODate));
    // The item bounds and the member are padded to full key width, the form in which the bounds
    // also went into the query.
    call.values.insert(QStringLiteral("cBitemno"), QString::fromStdString(framework::paddedKey(
                                                       loaded_.itemFrom, kItemnoWidth)));
    call.values.insert(QStringLiteral("cEitemno"),
                       QString::fromStdString(framework::paddedKey(loaded_.itemTo, kItemnoWidth)));
    call.values.insert(QStringLiteral("cCtmno"), QString::fromStdString(framework::paddedKey(
                                                     loaded_.member, masters::kCtmnoWidth)));
    call.values.insert(QStringLiteral("camodec"), amountDecimals());
    framework::xReport2(int(request.mode), QLatin1String(kLayout), request.fromPage, request.toPage,
                        request.exportProgram, call);
    grid_->setCurrentIndex(model->index(0, 0));
}

// Must run before the form is opened by name. It registers two names: `pcashd` for the window
// itself, created anew at each opening, and `scr_pcashd` for the adjust window that the adjust
// picture opens.
void registerPcashd()
{
    framework::registerForm(QStringLiteral("pcashd"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Pcashd(parent, args);
                            });
    input::registerAdjustWindow({QStringLiteral("scr_pcashd"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::cash
