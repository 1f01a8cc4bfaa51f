#include "points/deskreceipt.h"

#include "points/batch_parts.h"

#include "counter/afterprint_serial.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "counter/afterprint_messages.h"
#include "counter/afterprint_receipt.h"
#include "framework/reportrun.h"
#include "platform/device/kvmscom.h"
#include "platform/report/layout.h"
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "platform/script/scripthost.h"
#include "platform/text/big5.h"
#include "points/desk_messages.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

const QString kLayout = QStringLiteral("rpoutfmtg7");
const QString kLabelLayout = QStringLiteral("rpoutfmtlb");
const QString kSerialProgram = QStringLiteral("rptset1");

bool printToPrinter(const report::Document& doc, const QString& name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return false;
    QPrinter printer(info);
    report::ReportError error;
    return report::printDocument(doc, printer, 0, 0, &error);
}

ReceiptSink& sink()
{
    static ReceiptSink s = printToPrinter;
    return s;
}

// The stored lines of the bill with every field, and the goods names.
std::vector<counter::LineFields> storedLines(db::Connection& c, const QString& tradeno,
                                             QVariantMap& names)
{
    std::vector<counter::LineFields> lines;
    auto r =
        c.query("SELECT * FROM opitem WHERE tradeno = ? ORDER BY line_no", {tradeno.toStdString()});
    while (r->next()) {
        counter::LineFields l;
        for (int i = 0; i < r->columnCount(); ++i) {
            const QString name = QString::fromStdString(r->columnName(i));
            const db::Value v = r->value(i);
            if (const auto* d = std::get_if<Decimal>(&v))
                l[name] = QVariant::fromValue(*d);
            else if (const auto* n = std::get_if<std::int64_t>(&v))
                l[name] = qlonglong(*n);
            else
                l[name] = QString::fromStdString(db::asText(v)).trimmed();
        }
        lines.push_back(l);
    }
    r.reset();
    for (const counter::LineFields& l : lines) {
        const QString goodno = l.value(QStringLiteral("goodno")).toString();
        if (const auto n =
                c.scalar("SELECT goodname FROM goods WHERE goodno = ?", {goodno.toStdString()}))
            names[goodno] = QString::fromStdString(db::asText(*n)).trimmed();
    }
    return lines;
}

} // namespace

ReceiptSink setReceiptSink(ReceiptSink s)
{
    ReceiptSink old = sink();
    sink() = s ? std::move(s) : ReceiptSink(printToPrinter);
    return old;
}

DeskReceipt buildDeskReceipt(db::Connection& c, const DeskReceiptRequest& r)
{
    DeskReceipt out;
    const std::string no = r.tradeno.toStdString();
    QString time, date;
    if (auto h = c.query("SELECT tradetime, tradedate FROM outp WHERE tradeno = ?", {no});
        h->next()) {
        time = QString::fromStdString(db::asText(h->value(0)));
        date = QString::fromStdString(db::asText(h->value(1)));
    }
    // Lines of one goods merge, their points summed.
    QVariantMap names;
    counter::ReceiptTable table =
        counter::receiptTable(storedLines(c, r.tradeno, names), true, qtyDecimals(), names);
    out.lines = table.lines > 0 ? table.rows : report::VectorRows();
    const Decimal total = table.totalPoints.round(qtyDecimals());
    Decimal balance;
    if (r.chip) {
        balance = r.chipBalance;
    } else if (core::markChar(marks::point_balance_by) == u'0') {
        if (const auto v =
                c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ?", {r.vipno.toStdString()}))
            balance = db::asDecimal(*v);
    } else if (const auto v =
                   c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
                            {r.vipno.toStdString(), r.pgoodno.toStdString()})) {
        balance = db::asDecimal(*v);
    }
    const int d = qtyDecimals();
    out.values = {{QStringLiteral("cVipno"), r.vipno},
                  {QStringLiteral("cCtmno"), r.ctmno},
                  {QStringLiteral("cTradeno"), r.tradeno},
                  {QStringLiteral("cStno"), QString()},
                  {QStringLiteral("cSalesno"), core::globals()._xnowuser.trimmed()},
                  {QStringLiteral("cCtmname"), r.ctmname},
                  {QStringLiteral("cTradetime"), time},
                  {QStringLiteral("dTradedate"), date},
                  {QStringLiteral("nTotpointqty"), QString::fromStdString(total.toString(d))},
                  {QStringLiteral("nPointqty"), QString::fromStdString(balance.toString(d))},
                  {QStringLiteral("nMaxline_no"), table.lines},
                  {QStringLiteral("pshowpoint"), true}};
    return out;
}

report::VectorRows buildDeskLabels(db::Connection& c, const QString& tradeno)
{
    QVariantMap names;
    return counter::labelTable(storedLines(c, tradeno, names), qtyDecimals(), names);
}

namespace {

// Renders `layout` over the rows with the values and hands the copy to the printer.
bool printLayout(const QString& layout, const report::VectorRows& lines, const QVariantMap& values,
                 const QString& printer, QWidget* parent)
{
    report::installShippedLayout(framework::reportFolder(), layout);
    if (!QFile::exists(report::layoutPath(framework::reportFolder(), layout))) {
        core::msgbox(core::text(msg::receiptMissing).arg(layout));
        return false;
    }
    report::VectorRows rows = lines;
    framework::ReportCall call;
    call.cursor = &rows;
    call.nTotpage = -3;
    call.values = values;
    call.owner = parent;
    // A broken layout is named by the report run.
    const std::optional<report::Document> doc = framework::renderReport(layout, call);
    if (!doc)
        return false;
    if (!sink()(*doc, printer)) {
        core::msgbox(core::text(msg::receiptMissing).arg(printer));
        return false;
    }
    return true;
}

// The serial receipt through the counter's serial programs: the port is tried first, and
// a port that does not open prints nothing and says nothing.
void printSerial(DeskReceipt& receipt, int port, int copies)
{
    const QString dir = core::workDir().isEmpty() ? QDir::currentPath() : core::workDir();
    device::Kvmscom control(dir);
    if (!counter::probeSerialPort(control, port))
        return;
    if (!QFile::exists(counter::serialProgramPath(kSerialProgram))) {
        core::msgbox(core::text(msg::receiptMissing)
                         .arg(QStringLiteral("prg/") + kSerialProgram + QStringLiteral(".js")));
        return;
    }
    for (int copy = 1; copy <= copies; ++copy) {
        QVariantMap values = receipt.values;
        values.insert(QStringLiteral("nCount"), copy);
        values.insert(QStringLiteral("nCopynum"), copies);
        // The program gets a copy: what it does to its rows is not the next copy's.
        report::VectorRows rows = receipt.lines;
        // The counter's word for a receipt on its way, once a copy.
        core::msgbox(u'C' + core::text(counter::msg::printingReceipt).arg(1));
        const counter::SerialRun r =
            counter::runSerialProgram(kSerialProgram, control, port, rows, values);
        core::clearWaitWindows();
        if (!r.ok) {
            core::msgbox(core::text(msg::deskCompileError)
                             .arg(QStringLiteral("prg/") + kSerialProgram + QStringLiteral(".js")));
            return;
        }
    }
}

} // namespace

void printDeskReceipt(db::Connection& c, const DeskReceiptRequest& r, QWidget* parent)
{
    DeskReceipt receipt = buildDeskReceipt(c, r);
    const int copies = core::mark(marks::point_receipt_copies).trimmed().toInt();
    if (core::mark(marks::point_receipt_on).trimmed().toInt() == 1 &&
        receipt.lines.rowCount() > 0 && copies > 0) {
        const int port = core::mark(marks::point_receipt_port).trimmed().toInt();
        if (port != 0) {
            printSerial(receipt, port, copies);
        } else {
            const QString printer = core::markText(marks::point_receipt_printer);
            for (int copy = 1; copy <= copies; ++copy) {
                receipt.values[QStringLiteral("nCount")] = copy;
                receipt.values[QStringLiteral("nCopynum")] = copies;
                if (!printLayout(kLayout, receipt.lines, receipt.values, printer, parent))
                    break;
            }
        }
    }
    if (core::mark(marks::label_print_on).trimmed().toInt() == 1) {
        report::VectorRows labels = buildDeskLabels(c, r.tradeno);
        if (labels.rowCount() > 0)
            printLayout(kLabelLayout, labels, receipt.values, core::markText(marks::label_printer),
                        parent);
    }
}

} // namespace memberpos::points
