#include "points/deskreceipt.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/reportrun.h"
#include "platform/report/layout.h"
#include "platform/report/output.h"
#include "platform/report/rowsource.h"
#include "points/desk_messages.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

const QString kLayout = QStringLiteral("rpoutfmtg7");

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

int qtyDecimals()
{
    return std::clamp(core::markChar(marks::qty_decimals).digitValue(), 0, 6);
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
    if (auto h = c.query("SELECT tradetime, tradedate FROM outp WHERE tradeno = ?", {no}); h->next()) {
        time = QString::fromStdString(db::asText(h->value(0)));
        date = QString::fromStdString(db::asText(h->value(1)));
    }
    // Lines of one goods merge, in goods order.
    auto lines = c.query("SELECT i.goodno, sum(i.pointqty) FROM opitem i WHERE i.tradeno = ? "
                         "GROUP BY i.goodno ORDER BY i.goodno",
                         {no});
    Decimal total;
    int line = 0;
    while (lines->next()) {
        const QString goodno = QString::fromStdString(db::asText(lines->value(0)));
        const Decimal points = db::asDecimal(lines->value(1));
        QString name;
        if (const auto n = c.scalar("SELECT goodname FROM goods WHERE goodno = ?",
                                    {goodno.toStdString()}))
            name = QString::fromStdString(db::asText(*n)).trimmed();
        total = total + points;
        out.lines.push_back({goodno, name, QString::fromStdString(points.toString(qtyDecimals())),
                             ++line});
    }
    total = total.round(qtyDecimals());
    Decimal balance;
    if (r.chip) {
        balance = r.chipBalance;
    } else if (core::markChar(marks::point_balance_by) == u'0') {
        if (const auto v = c.scalar("SELECT pointqty FROM vipcnast WHERE vipno = ?",
                                    {r.vipno.toStdString()}))
            balance = db::asDecimal(*v);
    } else if (const auto v = c.scalar("SELECT pointqty FROM goodpoint WHERE vipno = ? AND goodno = ?",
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
                  {QStringLiteral("nMaxline_no"), int(out.lines.size())},
                  {QStringLiteral("pshowpoint"), true}};
    return out;
}

void printDeskReceipt(db::Connection& c, const DeskReceiptRequest& r, QWidget* parent)
{
    if (core::mark(marks::point_receipt_on).trimmed().toInt() != 1)
        return;
    DeskReceipt receipt = buildDeskReceipt(c, r);
    const int copies = core::mark(marks::point_receipt_copies).trimmed().toInt();
    if (receipt.lines.empty() || copies <= 0)
        return;
    // The shop's own copy of the layout wins; the shipped one is put in place when absent,
    // and the report run names the layout when it is missing or broken.
    report::installShippedLayout(framework::reportFolder(), kLayout);
    const QString printer = core::mark(marks::point_receipt_printer).trimmed();
    for (int copy = 1; copy <= copies; ++copy) {
        receipt.values[QStringLiteral("nCount")] = copy;
        receipt.values[QStringLiteral("nCopynum")] = copies;
        report::VectorRows rows({QStringLiteral("goodno"), QStringLiteral("goodname"),
                                 QStringLiteral("pointqty"), QStringLiteral("line_no")},
                                receipt.lines);
        framework::ReportCall call;
        call.cursor = &rows;
        call.nTotpage = -3;
        call.values = receipt.values;
        call.owner = parent;
        const std::optional<report::Document> doc = framework::renderReport(kLayout, call);
        if (!doc)
            return;
        if (!sink()(*doc, printer)) {
            core::msgbox(core::text(msg::receiptMissing).arg(printer));
            return;
        }
    }
}

} // namespace memberpos::points
