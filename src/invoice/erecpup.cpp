/*
 * Lists invoices from the sales table, writes the ticked ones as message files and marks their
 * sales as sent; a second window hands the platform's page to the desktop browser. In the export
 * screen, loading copies matching sales into a work table, and the grid shows that table through a
 * row model that keeps the ticks in memory. Exporting reads ticks and bill numbers back from that
 * model, updates the sales table bill by bill, then empties the list. The choice between issued
 * and voided decides which sales are listed, which message is written and which sent mark is shown
 * and set.
 */
#include "invoice/erecpup.h"

#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/runtime_options.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "core/tempfile.h"
#include "framework/desktophelpers.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/showgrid.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/messages.h"
#include "invoice/form_helpers.h"
#include "invoice/messages.h"
#include "invoice/recptranxml.h"
#include "invoice/settings_positions.h"
#include "ledger/billrules.h"
#include "platform/db/session.h"
#include "platform/text/rocdate.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace memberpos::invoice {

namespace {

using forms::dateOf;
using forms::isoText;
using forms::picture;
using forms::titleLabel;

// The columns of the work table behind the list. `load` fills them by name, so its column list
// must change together with this one; `transmk` and `btransmk` are both copied, and the model
// picks one of them to show.
const std::vector<db::FieldDef>& workFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields{
        {"tradedate", FieldType::Date, 8, 0},     {"schno", FieldType::Char, 10, 0},
        {"tradeno", FieldType::Char, 10, 0},      {"recpno", FieldType::Char, 10, 0},
        {"taxamount", FieldType::Numeric, 14, 4}, {"ttype", FieldType::Char, 10, 0},
        {"transmk", FieldType::Numeric, 1, 0},    {"btransmk", FieldType::Numeric, 1, 0},
        {"selmk", FieldType::Numeric, 1, 0},      {"prtmark", FieldType::Numeric, 1, 0}};
    return fields;
}

} // namespace

// The list's rows with two check columns: the sent mark of the kind listed, shown only,
// and the tick, which a tap on its cell turns over (over the list's `selmk`, 0 as loaded).
class ExportRowsModel : public framework::ViewRowsModel {
public:
    // `sentField` names the work table column behind the sent check box, `transmk` for issued or
    // `btransmk` for voided invoices. It is fixed for the model's life, so showing the other kind
    // takes a new model.
    ExportRowsModel(std::unique_ptr<framework::PickRows> rows, QList<framework::PickColumn> cols,
                    std::string sentField)
        : ViewRowsModel(std::move(rows), std::move(cols)), sentField_(std::move(sentField))
    {
    }
    // The two check columns carry no field name, so their text and check state are answered here;
    // other columns and roles go to the base class.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int c = index.column();
        if (c != Erecpupt::kSentColumn && c != Erecpupt::kTickColumn)
            return ViewRowsModel::data(index, role);
        // An empty text leaves the check box alone in the cell.
        if (role == Qt::DisplayRole)
            return QString();
        if (role != Qt::CheckStateRole)
            return ViewRowsModel::data(index, role);
        // The tick comes from memory first, the sent mark straight from the row. Any non-zero mark
        // shows as checked, so 1 is checked and 0 is not.
        const bool on = c == Erecpupt::kTickColumn
                            ? ticked(index.row())
                            : db::asDecimal(rowAt(index.row()).value(sentField_)) != Decimal();
        return on ? Qt::Checked : Qt::Unchecked;
    }
    // A row the user has tapped answers from `ticks_`; an untouched row falls back to its stored
    // `selmk`. With `selmk` 0, the first tap stores true and the second stores false, which still
    // takes precedence over the stored value.
    bool ticked(int row) const
    {
        const auto it = ticks_.find(row);
        if (it != ticks_.end())
            return it->second;
        return db::asDecimal(rowAt(row).value("selmk")) != Decimal();
    }
    void setTicked(int row, bool on)
    {
        // Ticks are keyed by row number, not by bill, so they hold only while the rows keep their
        // order. A new list gets a new model and therefore starts without them.
        ticks_[row] = on;
        const QModelIndex i = index(row, Erecpupt::kTickColumn);
        // The view repaints the box on this signal; without it the tick would change in memory
        // while the cell kept its old picture.
        emit dataChanged(i, i, {Qt::CheckStateRole});
    }

private:
    using Decimal = text::Decimal;
    std::string sentField_;
    std::map<int, bool> ticks_;
};

// ---------------------------------------------------------------- Erecpupt

Erecpupt::Erecpupt(QWidget* parent, const QVariantList&)
    : WorkTableScreen(QStringLiteral("erecpupt"), parent)
{
    core::RuntimeOptions options = core::runtimeOptions();
    core::init(2, &options);
    QVBoxLayout* outer = forms::titledLayout(this, msg::erecpuptTitle);

    auto* filters = new QHBoxLayout;
    const forms::PeriodShiftFilters period = forms::periodShiftFilters(this, filters, this, 130);
    from_ = period.from;
    to_ = period.to;
    shift_ = period.shift;
    filters->addStretch(1);
    outer->addLayout(filters);

    auto* state = new QHBoxLayout;
    const forms::StateOptions kinds = forms::stateOptions(this, state);
    issued_ = kinds.valid;
    voided_ = kinds.voided;
    outer->addLayout(state);

    grid_ = forms::listGrid(this);
    outer->addWidget(grid_, 1);

    auto* pictures = new QHBoxLayout;
    QPushButton* read = picture("readimage", msg::chkrecpRead, this);
    QPushButton* clearImage = picture("clearimage", msg::chkrecpClear, this);
    QPushButton* exportImage = picture("exportimage", msg::erecpuptExport, this);
    QPushButton* first = picture("firstimage", input::msg::barFirst, this);
    QPushButton* pageUp = picture("pageupimage", msg::pageUp, this);
    QPushButton* pageDown = picture("pagedownimage", msg::pageDown, this);
    QPushButton* last = picture("lastimage", input::msg::barLast, this);
    for (QPushButton* b : {read, clearImage, exportImage, first, pageUp, pageDown, last})
        pictures->addWidget(b);
    pictures->addStretch(1);
    QPushButton* help = picture("helpimage", msg::chkrecpHelp, this);
    QPushButton* teach = picture("teachimage", msg::erecpuptTeach, this);
    QPushButton* keys = picture("keyboardimage", msg::chkrecpKeyboard, this);
    QPushButton* closeImage = picture("closeimage", msg::erecpuptClose, this);
    for (QPushButton* b : {help, teach, keys, closeImage})
        pictures->addWidget(b);
    outer->addLayout(pictures);

    connect(read, &QPushButton::clicked, this, &Erecpupt::load);
    connect(clearImage, &QPushButton::clicked, this, &Erecpupt::clear);
    connect(exportImage, &QPushButton::clicked, this, &Erecpupt::exportTicked);
    connectMoveButtons(first, pageUp, pageDown, last);
    connect(help, &QPushButton::clicked, this, [this] {
        // The manual is the one of the invoice detail query.
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::chkrecpTitle)}, this);
    });
    connect(teach, &QPushButton::clicked, this, [] {
        framework::openFileOnDesktop(
            QDir(core::workDir()).filePath(QStringLiteral("swf/erecpupt.htm")));
    });
    connect(keys, &QPushButton::clicked, this, [this] {
        // The on-screen keyboard types into the filter field used last. When there is none, or it
        // is not a line edit, the start date's field takes the input.
        auto* field = qobject_cast<QLineEdit*>(lastFilter_);
        if (!field)
            field = from_->text1();
        input::keyboardInto(field, QLatin1Char('D'));
    });
    connect(closeImage, &QPushButton::clicked, this, &Erecpupt::reject);
    // A tap in any other column, the sent mark included, changes nothing here.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == kTickColumn)
            toggle(index.row());
    });

    // An empty start date means no lower limit in `load`, so the first list reaches back to the
    // oldest sale unless the user enters one.
    from_->setText(QString());
    to_->setText(isoText(core::globals()._xtoday));
    newWorkTable();
    resize(1000, 640);
    start();
    // The rights are set to this fixed text before `applyRights` runs; the constructor's arguments
    // are not read.
    pUserright = QStringLiteral("1111111111");
    applyRights();
}

// The cast is unchecked and relies on `showWorkTable` being the place where this screen's grid
// gets its model. A different model class there would break it. `toggle` tests the result for null
// before using it.
ExportRowsModel* Erecpupt::model() const
{
    return static_cast<ExportRowsModel*>(gridModel());
}

void Erecpupt::newWorkTable()
{
    WorkTableScreen::newWorkTable(workFields());
}

void Erecpupt::showWorkTable(bool voided)
{
    using framework::PickColumn;
    // The order is tied to `kSentColumn` and `kTickColumn`: counting from 0, the date is column 0,
    // the amount 5, the sent mark 6 and the tick 7. A column inserted before the last two must
    // move both constants, or the boxes appear in the wrong cells.
    const QList<PickColumn> columns{forms::invoiceDateColumn(),
                                    {QStringLiteral("schno"), QStringLiteral("班別"), 110},
                                    {QStringLiteral("tradeno"), QStringLiteral("帳單編號"), 120},
                                    {QStringLiteral("ttype"), QStringLiteral("單據類別"), 90},
                                    {QStringLiteral("recpno"), QStringLiteral("發票號碼"), 120},
                                    forms::amountColumn(QStringLiteral("發票金額"), 140),
                                    {QString(), QStringLiteral("已傳"), 60},
                                    {QString(), QStringLiteral("選擇"), 60}};
    showModel(new ExportRowsModel(framework::scratchRows(session().connection(), work_), columns,
                                  voided ? "btransmk" : "transmk"),
              columns);
}

void Erecpupt::load()
{
    db::Connection& c = session().connection();
    const bool voided = voided_->isChecked();
    // The selected values line up by position with the INSERT's column list below: the bound text
    // goes to `ttype` and the closing 0 to `selmk`. Sales already sent are listed too, with their
    // mark showing, and sales with an empty invoice number are left out.
    std::string sql = "SELECT tradedate, schno, tradeno, recpno, taxamount, CAST(? AS "
                      "VARCHAR(10)), transmk, btransmk, 0 FROM outp WHERE tradedate <= ? AND "
                      "outmark = ? AND recpno <> ''";
    // Values are bound in the order of the question marks: type text, end date, void mark. The
    // optional conditions below each append their text and their values together to keep that
    // order.
    std::vector<db::Value> params{core::text(msg::erecpuptSale).toStdString(),
                                  isoText(dateOf(to_->text())).toStdString(),
                                  std::int64_t(voided ? 1 : 0)};
    const QDate from = dateOf(from_->text());
    if (from.isValid()) {
        sql += " AND tradedate >= ?";
        params.emplace_back(isoText(from).toStdString());
    }
    // A bill keeps the first ten bytes of its shift's name: a shorter name picks every
    // bill whose shift begins with it.
    const QString shift =
        QString::fromStdString(ledger::billShiftName(shift_->text().trimmed().toStdString()));
    if (!shift.isEmpty()) {
        // Compares just as many leading characters as were typed: for "AB" the condition is that
        // the first 2 characters of `schno` equal "AB". The length is bound before the text, as
        // the placeholders stand.
        sql += " AND substr(schno, 1, CAST(? AS INTEGER)) = ?";
        params.emplace_back(std::int64_t(shift.size()));
        params.emplace_back(shift.toStdString());
    }
    sql += " ORDER BY tradedate, tradeno";
    // The work table is renewed before the insert, so a second load replaces the list instead of
    // adding to it.
    newWorkTable();
    c.exec("INSERT INTO " + c.dialect().quoteIdent(work_) +
               " (tradedate, schno, tradeno, recpno, taxamount, ttype, transmk, btransmk, selmk) " +
               sql,
           params);
    showWorkTable(voided);
}

// Showing a renewed, unfilled work table also replaces the model, which drops the ticks along with
// the rows. The filters stay as they are.
void Erecpupt::clear()
{
    newWorkTable();
    showWorkTable(voided_->isChecked());
}

void Erecpupt::toggle(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // The tick lives in the grid's rows: a written row would move in the list's order.
    model()->setTicked(row, !model()->ticked(row));
}

void Erecpupt::exportTicked()
{
    // The kind chosen now, whatever the list was loaded with.
    const bool voided = voided_->isChecked();
    const QString code = voided ? cancelMessageCode() : issueMessageCode();
    const core::Message& progress = voided ? msg::exportCancelProgress : msg::exportIssueProgress;
    // Issue and cancellation have separate marks, so a sale sent when issued can still be sent as
    // voided later. The name is joined into the UPDATE as text, which works because it is one of
    // these two literals.
    const std::string mark = voided ? "btransmk" : "transmk";
    db::Connection& c = session().connection();
    int written = 0;
    QStringList failures;
    const int n = rows();
    for (int r = 0; r < n; ++r) {
        if (!model()->ticked(r))
            continue;
        const QString tradeno = model()->rowAt(r).text("tradeno");
        const QString recpno = model()->rowAt(r).text("recpno");
        core::msgbox(core::text(progress).arg(recpno, code));
        const RecptranxmlAnswer answer = recptranxml(c, tradeno, code);
        // An invoice whose file was not written keeps its mark unchanged and goes into the report
        // with the reason; the loop carries on with the next ticked row.
        if (!answer.written()) {
            failures << recpno + QStringLiteral(" ") + answer.reason;
            continue;
        }
        // One statement per bill, at once: a file written is marked even if a later one
        // fails.
        c.exec("UPDATE outp SET " + mark + " = 1 WHERE tradeno = ?", {tradeno.toStdString()});
        ++written;
    }
    core::clearWaitWindows();
    QString report = core::text(msg::exportDone).arg(written);
    if (!failures.isEmpty())
        report += u'\n' + core::text(msg::exportNotWritten) + u'\n' + failures.join(u'\n');
    core::msgbox(report);
    // The list is emptied after the report, failed invoices included. To try those again the user
    // loads the list and ticks them anew.
    clear();
}

// ---------------------------------------------------------------- Erecpup

Erecpup::Erecpup(QWidget* parent, const QVariantList&) : Stdforms(QStringLiteral("erecpup"), parent)
{
    setWindowTitle(core::text(msg::erecpupTitle));
    pxytype = 5;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 10, 16, 12);
    outer->addWidget(titleLabel(msg::erecpupTitle, this));
    address_ = new QLabel(this);
    address_->setObjectName(QStringLiteral("address"));
    address_->setWordWrap(true);
    // Selectable text lets the user copy the address by hand when the browser does not open.
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(address_);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    close_ = picture("closebtn", msg::erecpuptClose, this);
    buttons->addWidget(close_);
    outer->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &Erecpup::reject);
    resize(640, 240);
    start();
    pUserright = QStringLiteral("1111111111");
    applyRights();
}

// The page name is appended directly, with no separator added, so the setting has to end with its
// slash: a base ending in "app/" gives "app/webrecpmp.aspx". An empty setting yields an empty
// result, which `showEvent` tests for.
QString Erecpup::pageUrl()
{
    const QString base = core::markText(core::marks::einvoice_upload_url);
    return base.isEmpty() ? QString() : base + QStringLiteral("webrecpmp.aspx");
}

void Erecpup::showEvent(QShowEvent* e)
{
    Stdforms::showEvent(e);
    // A window can receive several show events, for instance when hidden and shown again; the flag
    // makes the page open for the first one alone. It is set before the message boxes, so a
    // missing address is also reported once per window.
    if (opened_)
        return;
    opened_ = true;
    const QString url = pageUrl();
    if (url.isEmpty()) {
        core::msgbox(core::text(msg::erecpupNoUrl));
        return;
    }
    // The address is put on the label before the browser is asked, so it stays readable whether or
    // not the opening succeeds.
    address_->setText(core::text(msg::erecpupOpened).arg(url));
    if (!framework::openUrlOnDesktop(QUrl(url)))
        core::msgbox(core::text(msg::erecpupNotOpened).arg(url));
}

// Ties each class to the name under which the form registry opens it. The names match those the
// two constructors pass to their base classes, and registration has to come before a form is
// opened by name.
void registerEinvoiceForms()
{
    framework::registerFormClass<Erecpupt>(QStringLiteral("erecpupt"));
    framework::registerFormClass<Erecpup>(QStringLiteral("erecpup"));
}

} // namespace memberpos::invoice
