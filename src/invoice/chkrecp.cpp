/*
 * Fetches the sales of outp that match the date, shift and void filters, shows them in a grid and
 * hands the same rows to a report. query() copies the rows into the window's work table, and
 * showWorkTable() then puts a new model over that table. The report reads its rows back through
 * this model and not from outp, so it prints what the grid holds; its heading values come from the
 * filter fields.
 */
#include "invoice/chkrecp.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/prtseter.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/messages.h"
#include "invoice/form_helpers.h"
#include "invoice/messages.h"
#include "ledger/billrules.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/rocdate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace memberpos::invoice {

namespace {

using forms::dateOf;
using forms::isoText;
using forms::picture;

constexpr int kRightsRow = 30;
constexpr char kLayout[] = "rpchkrecp";

// Both newWorkTable() and query() create the table from this one list. The names must agree with
// the INSERT in query(), the grid columns and the fields report() reads.
const std::vector<db::FieldDef>& workFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields{{"tradedate", FieldType::Date, 8, 0},
                                                  {"schno", FieldType::Char, 10, 0},
                                                  {"tradeno", FieldType::Char, 10, 0},
                                                  {"recpno", FieldType::Char, 10, 0},
                                                  {"taxamount", FieldType::Numeric, 14, 4}};
    return fields;
}

} // namespace

Chkrecp::Chkrecp(QWidget* parent, const QVariantList& args)
    : WorkTableScreen(QStringLiteral("chkrecp"), parent)
{
    QVBoxLayout* outer = forms::titledLayout(this, msg::chkrecpTitle);

    auto* filters = new QHBoxLayout;
    const forms::PeriodShiftFilters period = forms::periodShiftFilters(this, filters, this, 150);
    from_ = period.from;
    to_ = period.to;
    shift_ = period.shift;
    shift_->setMaxLength(20);
    shift_->installEventFilter(this);
    filters->addSpacing(12);
    const forms::StateOptions state = forms::stateOptions(this, filters);
    valid_ = state.valid;
    voided_ = state.voided;
    outer->addLayout(filters);

    grid_ = forms::listGrid(this);
    outer->addWidget(grid_, 1);

    auto* pictures = new QHBoxLayout;
    QPushButton* read = picture("readimage", msg::chkrecpRead, this);
    QPushButton* clearImage = picture("clearimage", msg::chkrecpClear, this);
    QPushButton* first = picture("firstimage", input::msg::barFirst, this);
    QPushButton* pageUp = picture("pageupimage", msg::pageUp, this);
    QPushButton* pageDown = picture("pagedownimage", msg::pageDown, this);
    QPushButton* last = picture("lastimage", input::msg::barLast, this);
    QPushButton* help = picture("helpimage", msg::chkrecpHelp, this);
    QPushButton* keys = picture("keyboardimage", msg::chkrecpKeyboard, this);
    for (QPushButton* b : {read, clearImage, first, pageUp, pageDown, last, help, keys})
        pictures->addWidget(b);
    pictures->addStretch(1);
    outer->addLayout(pictures);
    // The report toolbar on a row of its own, so the window fits the narrowest screen.
    auto* output = new QHBoxLayout;
    output->addStretch(1);
    toolbar_ = new framework::Prtseter(this);
    toolbar_->setObjectName(QStringLiteral("prtseter1"));
    // The same layout name is passed to xReport2() in report(), so both take it from kLayout.
    toolbar_->playout = QLatin1String(kLayout);
    output->addWidget(toolbar_);
    outer->addLayout(output);

    connect(read, &QPushButton::clicked, this, &Chkrecp::query);
    connect(clearImage, &QPushButton::clicked, this, &Chkrecp::clear);
    connectMoveButtons(first, pageUp, pageDown, last);
    connect(help, &QPushButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::chkrecpTitle)}, this);
    });
    connect(keys, &QPushButton::clicked, this, &Chkrecp::keyboard);
    toolbar_->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });

    // The period opens without a lower bound, since query() adds one just for a valid date, and it
    // ends at _xtoday.
    from_->setText(QString());
    to_->setText(isoText(core::globals()._xtoday));
    // An empty work table gives the grid its model and columns before the first query.
    newWorkTable();
    resize(1000, 640);
    start();
    // Two or more arguments mark a call that brings its rights row. Their values are not read
    // here; the row is the constant.
    pUserright = core::formOwnRights({kRightsRow, args.size() >= 2, true});
    applyRights();
}

// The cast holds because showWorkTable() installs a ViewRowsModel, and the constructor runs it
// before a button can lead here.
framework::ViewRowsModel* Chkrecp::model() const
{
    return static_cast<framework::ViewRowsModel*>(gridModel());
}

// This method hides the base class method of the same name, so the call needs its qualifier to
// reach the one that takes the fields.
void Chkrecp::newWorkTable()
{
    WorkTableScreen::newWorkTable(workFields());
    showWorkTable();
}

// The model is built over the table named by work_ at this moment. It therefore has to run after
// the work table has been made anew, as newWorkTable() and query() both do.
void Chkrecp::showWorkTable()
{
    using framework::PickColumn;
    const QList<PickColumn> columns{forms::invoiceDateColumn(),
                                    {QStringLiteral("schno"), QStringLiteral("班別"), 120},
                                    {QStringLiteral("tradeno"), QStringLiteral("帳單編號"), 130},
                                    {QStringLiteral("recpno"), QStringLiteral("發票號碼"), 130},
                                    forms::amountColumn(QStringLiteral("發票金額"), 150)};
    showModel(new framework::ViewRowsModel(framework::scratchRows(session().connection(), work_),
                                           columns),
              columns);
}

void Chkrecp::query()
{
    db::Connection& c = session().connection();
    // The upper date and the void state are always conditions; the others are appended below. Each
    // added question mark needs its value pushed in the same order: with a blank start date and
    // shift there are two values, with both filled there are four.
    std::string sql = "SELECT tradedate, schno, tradeno, recpno, taxamount FROM outp WHERE "
                      "tradedate <= ? AND outmark = ?";
    std::vector<db::Value> params{isoText(dateOf(to_->text())).toStdString(),
                                  std::int64_t(voided_->isChecked() ? 1 : 0)};
    const QDate from = dateOf(from_->text());
    if (from.isValid()) {
        sql += " AND tradedate >= ?";
        params.emplace_back(isoText(from).toStdString());
    }
    const QString shift = shift_->text().trimmed();
    if (!shift.isEmpty()) {
        sql += " AND schno = ?";
        // The typed shift goes through billShiftName() so that it is compared in the form that
        // function gives a bill's shift.
        params.emplace_back(ledger::billShiftName(shift.toStdString()));
    }
    // The sort order has to be appended last, after the optional conditions.
    sql += " ORDER BY tradedate, tradeno";
    // A fresh work table keeps the rows in the order of the query.
    WorkTableScreen::newWorkTable(workFields());
    // The database copies the rows itself in one INSERT from the SELECT. The table name cannot be
    // a bound parameter and is quoted instead, and the column list must keep the order of the
    // selected columns.
    c.exec("INSERT INTO " + c.dialect().quoteIdent(work_) +
               " (tradedate, schno, tradeno, recpno, taxamount) " + sql,
           params);
    showWorkTable();
}

// The rows go, while the filter fields keep their values for the next query.
void Chkrecp::clear()
{
    newWorkTable();
}

// The on-screen keyboard writes into the filter used last. If there is none, or it is not a line
// edit, or it is read-only, the start date takes the input. Closing the keyboard without an answer
// empties the field.
void Chkrecp::keyboard()
{
    auto* field = qobject_cast<QLineEdit*>(lastFilter_);
    if (!field || field->isReadOnly())
        field = from_->text1();
    const auto answer = input::kvkeyboard(field->text().trimmed(), false, this);
    field->setText(answer ? answer->toString() : QString());
}

void Chkrecp::report(const framework::ReportRequest& request)
{
    // With no rows the user gets a message and no report is started.
    if (rows() == 0) {
        core::msgbox(core::text(msg::noDetails));
        return;
    }
    report::VectorRows out({"tradedate", "schno", "tradeno", "recpno", "taxamount"});
    const int n = rows();
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        for (const char* f : {"tradedate", "schno", "tradeno", "recpno"})
            row << model()->rowAt(r).text(f);
        // The amount may arrive as a Decimal or as an integer, depending on the value the database
        // hands back. Both become a double, so the report column has one type.
        const db::Value v = model()->rowAt(r).value("taxamount");
        const auto* d = std::get_if<text::Decimal>(&v);
        row << (d ? d->toDouble() : double(db::asInt(v)));
        out.append(row);
    }
    framework::ReportCall call;
    // The call holds a pointer to the local rows, so they must stay alive until xReport2() has
    // returned.
    call.cursor = &out;
    call.nTotpage = -1;
    call.owner = this;
    // The heading names the kind of sales by the same option button that query() turns into
    // outmark 1 or 0.
    call.values.insert(QStringLiteral("lcRecptype"),
                       core::text(voided_->isChecked() ? msg::chkrecpVoided : msg::chkrecpValid));
    call.values.insert(QStringLiteral("ldBdate"), isoText(dateOf(from_->text())));
    call.values.insert(QStringLiteral("ldEdate"), isoText(dateOf(to_->text())));
    call.values.insert(QStringLiteral("lcSchno"), shift_->text().trimmed());
    framework::xReport2(int(request.mode), QLatin1String(kLayout), request.fromPage, request.toPage,
                        request.exportProgram, call);
}

} // namespace memberpos::invoice
