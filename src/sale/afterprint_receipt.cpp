/*
 * Prints the receipts, and on request the goods labels, of one stored bill. printReceipts reads
 * the bill's header and lines, turns them into named values plus row tables, and hands both as a
 * job to printReceiptJob, which sends each switched-on receipt either through a serial program or
 * through a rendered layout. receiptTable and labelTable shape the rows from the same stored lines
 * without touching the database. Layout output passes through one replaceable sink shared by
 * receipts and labels, so the destination can be swapped without changing the printing path.
 */
#include "sale/afterprint_receipt.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "framework/reportrun.h"
#include "ledger/billread.h"
#include "ledger/prepaid.h"
#include "ledger/printtime.h"
#include "members/settings_positions.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "sale/afterprint_messages.h"
#include "sale/afterprint_serial.h"
#include "sale/printcontext.h"
#include "sale/salerules.h"
#include "sale/settings_positions.h"
#include "sync/balances.h"

#include "platform/report/layout.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <map>

namespace memberpos::sale {

namespace marks = core::marks;
using text::Decimal;

using ledger::decimalOf;
using ledger::storedKey;

namespace {

// Fixed widths keep the parts from running together: 20 characters of goods number, 40 of remark,
// then the price with four decimals right-aligned to 14. The first two are cut as well as padded,
// so remarks that differ only after their 40th character give the same key. The price is part of
// the key, so the same goods sold at two prices stay on two lines.
QString mergeKey(const LineFields& l)
{
    const QString price =
        QString::fromStdString(decimalOf(l.value(QStringLiteral("saleprice"))).toString(4))
            .rightJustified(14, u' ');
    return l.value(QStringLiteral("goodno")).toString().leftJustified(20, u' ', true) +
           l.value(QStringLiteral("rem")).toString().leftJustified(40, u' ', true) + price;
}

// The first line decides the columns; a field that only a later line carries gets none. With no
// lines the table still has the extra columns.
QStringList fieldsOf(const std::vector<LineFields>& lines, std::initializer_list<const char*> extra)
{
    QStringList f = lines.empty() ? QStringList() : lines.front().keys();
    for (const char* e : extra)
        if (!f.contains(QLatin1String(e)))
            f << QLatin1String(e);
    return f;
}

// The values must follow the order of `fields`, because the rows carry no names of their own. A
// field the line lacks becomes an empty value, which keeps the later columns in place.
QVariantList rowOf(const QStringList& fields, const LineFields& l)
{
    QVariantList row;
    for (const QString& f : fields) {
        const QVariant v = l.value(f);
        row << v;
    }
    return row;
}

// The goods number is trimmed before the lookup, so the names must be keyed by the trimmed number.
// Goods without a name print blank, and long names are cut to 60 characters.
QString nameOf(const QVariantMap& names, const LineFields& l)
{
    return names.value(l.value(QStringLiteral("goodno")).toString().trimmed()).toString().left(60);
}

} // namespace

// Works on copies of the lines: first the points and key of each line, then the optional merge,
// and last the numbering and names, so that line_no runs 1..n over the rows that really print. The
// points total is summed before the merge and is therefore the same with or without it.
ReceiptTable receiptTable(const std::vector<LineFields>& lines, bool merge, int qtyDecimals,
                          const QVariantMap& names)
{
    ReceiptTable t;
    std::vector<LineFields> work;
    for (LineFields l : lines) {
        // pointqty comes in as points per unit and is replaced by the points of the whole line: 3
        // units at 1.25 points give 3.75, or 4 with no decimals. The merge below can add the field
        // up only because of this.
        const Decimal points = (decimalOf(l.value(QStringLiteral("tradeqty"))) *
                                decimalOf(l.value(QStringLiteral("pointqty"))))
                                   .round(qtyDecimals);
        l[QStringLiteral("pointqty")] = QVariant::fromValue(points);
        l[QStringLiteral("rem3")] = mergeKey(l);
        t.totalPoints += points;
        work.push_back(l);
    }
    if (merge) {
        // The map hands the groups back in key order, so a merged receipt lists its lines by goods
        // number, remark and price instead of in the bill's order.
        std::map<QString, LineFields> groups;
        for (const LineFields& l : work) {
            const QString key = l.value(QStringLiteral("rem3")).toString();
            auto [it, fresh] = groups.try_emplace(key, l);
            if (fresh)
                continue;
            // Only quantity and points are added up; the other fields keep the value of the
            // group's first line. Lines of 2 and 3 units become one line of 5.
            for (const char* f : {"tradeqty", "pointqty"}) {
                const QString name = QLatin1String(f);
                it->second[name] = QVariant::fromValue(decimalOf(it->second.value(name)) +
                                                       decimalOf(l.value(name)));
            }
        }
        work.clear();
        for (auto& [key, l] : groups)
            work.push_back(l);
    }
    const QStringList fields = fieldsOf(work, {"rem3", "goodname", "line_no"});
    t.rows = report::VectorRows(fields);
    int n = 0;
    for (LineFields& l : work) {
        l[QStringLiteral("line_no")] = ++n;
        l[QStringLiteral("goodname")] = nameOf(names, l);
        t.rows.append(rowOf(fields, l));
    }
    t.lines = n;
    return t;
}

// Gives one row per label, not per line. Lines with a zero or negative quantity, such as returns,
// get no label.
report::VectorRows labelTable(const std::vector<LineFields>& lines, int qtyDecimals,
                              const QVariantMap& names)
{
    const QStringList fields = fieldsOf(lines, {"goodname", "lotno"});
    report::VectorRows rows(fields);
    for (LineFields l : lines) {
        const Decimal qty = decimalOf(l.value(QStringLiteral("tradeqty")));
        if (qty.sign() <= 0)
            continue;
        // Rounds a part quantity up to a whole label: 2.5 + 0.999 = 3.499 gives 3 labels, while 2
        // + 0.999 = 2.999 stays at 2.
        const std::int64_t n = (qty + *Decimal::parse("0.999")).truncate(0).toInt();
        const QString of = QString::fromStdString(Decimal(n).toString(qtyDecimals));
        l[QStringLiteral("goodname")] = nameOf(names, l);
        for (std::int64_t i = 1; i <= n; ++i) {
            // Numbers the labels of a line within its count, the first of three starting "1/".
            // This overwrites the line's own lotno in the copy only.
            l[QStringLiteral("lotno")] = QString::number(i) + u'/' + of;
            rows.append(rowOf(fields, l));
        }
    }
    return rows;
}

// The left join keeps a line whose goods record is gone. The goods name travels under its own
// alias, is left out of the line's fields and goes into `names`, so it can't be mistaken for a
// column of the line.
std::vector<LineFields> storedLines(db::Connection& c, const QString& tradeno, QVariantMap& names)
{
    std::vector<LineFields> lines;
    auto r = c.query("SELECT i.*, g.goodname AS goods_name FROM opitem i LEFT JOIN goods g ON "
                     "g.goodno = i.goodno WHERE i.tradeno = ? ORDER BY i.line_no",
                     {storedKey(tradeno)});
    while (r->next()) {
        LineFields l;
        for (int i = 0; i < r->columnCount(); ++i) {
            const QString name = QString::fromStdString(r->columnName(i));
            if (name == u"goods_name")
                continue;
            l[name] = ledger::plainValue(r->value(i));
        }
        // A second pass, because the name is filed under the line's goodno, which must already
        // have been read.
        for (int i = 0; i < r->columnCount(); ++i)
            if (r->columnName(i) == "goods_name")
                names[l.value(QStringLiteral("goodno")).toString()] =
                    ledger::plainValue(r->value(i));
        lines.push_back(l);
    }
    return lines;
}

// Collects everything the receipts can show before any of them prints. A bill number that isn't
// stored prints nothing.
void printReceipts(const QString& tradeno, const PrintContext& context)
{
    db::Connection& c = *context.connection;
    const std::string key = storedKey(tradeno);
    QVariantMap v;
    auto h = c.query("SELECT tradeno, recpno, vipno, ctmno, salesno, stno, idno, sendtype, useno, "
                     "tradedate, taxmark, amount, tax, tamount, taxrate, cashpay, retcash, crdpay, "
                     "billpay, pcardpay, othpay1, othpay2, othpay3, discount, debtamt "
                     "FROM outp WHERE tradeno = ?",
                     {key});
    if (!h->next())
        return;
    // Both name lists are matched to the query by position: these ten take columns 0 to 9, taxmark
    // is column 10, and the amounts take 11 to 24. A column added to or moved in the SELECT means
    // changing the lists and the indexes below with it.
    const char* names[] = {"cTradeno", "cRecpno", "cVipno",    "cCtmno", "cSalesno",
                           "cStno",    "cIdno",   "cSendtype", "cUseno", "dTradedate"};
    for (int i = 0; i < 10; ++i)
        v[QLatin1String(names[i])] = ledger::plainValue(h->value(i));
    const Decimal kind = db::asDecimal(h->value(10));
    v[QStringLiteral("cTaxtype")] = kind == Decimal(1)   ? QStringLiteral("三聯")
                                    : kind == Decimal(2) ? QStringLiteral("二聯")
                                                         : QStringLiteral("零稅");
    const char* amounts[] = {"nAmount",  "nTax",     "nTamount",  "nTaxrate",  "nCashpay",
                             "nRetcash", "nCrdpay",  "nBillpay",  "nPcardpay", "nOthpay1",
                             "nOthpay2", "nOthpay3", "nDiscount", "nDebtamt"};
    for (int i = 0; i < 14; ++i)
        v[QLatin1String(amounts[i])] = QVariant::fromValue(db::asDecimal(h->value(11 + i)));
    // Sums every payment part except cash and crdpay: billpay, discount, pcardpay, othpay1 to
    // othpay3 and debtamt.
    v[QStringLiteral("nOthpay")] = QVariant::fromValue(
        db::asDecimal(h->value(18)) + db::asDecimal(h->value(23)) + db::asDecimal(h->value(19)) +
        db::asDecimal(h->value(20)) + db::asDecimal(h->value(21)) + db::asDecimal(h->value(22)) +
        db::asDecimal(h->value(24)));
    h.reset();
    const QString card = v.value(QStringLiteral("cVipno")).toString();
    const QString ctmno = v.value(QStringLiteral("cCtmno")).toString();
    v[QStringLiteral("cCtmname")] =
        ctmno.isEmpty() ? QString()
                        : ledger::plainValue(db::getfldname(c, db::Value(ctmno.toStdString()),
                                                            "ctm", "ctmno", "ctmname"));
    const int qtyDec = ledger::markDigit(marks::qty_decimals);
    const std::string cardKey = card.toStdString();
    Decimal queued;
    // Without a card, or without a row for it, the figure stays zero.
    if (!card.isEmpty())
        if (const auto q = c.scalar("SELECT paddpoint FROM ctmpoint WHERE vipno = ?", {cardKey}))
            queued = db::asDecimal(*q);
    v[QStringLiteral("lnUnpaddpoint")] = queued.toDouble();
    Decimal prepaid;
    if ((core::markChar(marks::prepaid_wizard) == u'1' ||
         core::markChar(marks::cloud_prepaid_wizard) == u'1') &&
        !ctmno.isEmpty())
        prepaid = ledger::getctmpreout(ctmno).value_or(Decimal());
    v[QStringLiteral("nCprepay")] = prepaid.toDouble();
    // Builds one text such as "Tea(3),Soap(12)", ordered by goods number.
    QStringList goodsPoints;
    if (!card.isEmpty()) {
        auto g = c.query("SELECT g.goodname, p.pointqty FROM goodpoint p LEFT JOIN goods g ON "
                         "g.goodno = p.goodno WHERE p.vipno = ? ORDER BY p.goodno",
                         {cardKey});
        while (g->next())
            goodsPoints << QString::fromStdString(db::asText(g->value(0))).trimmed() + u'(' +
                               QString::fromStdString(db::asDecimal(g->value(1)).toString(qtyDec)) +
                               u')';
    }
    v[QStringLiteral("lcGPrem")] = goodsPoints.join(u',');
    QString phone;
    try {
        auto s = c.query("SELECT tel1 FROM company");
        if (s->next())
            phone = QString::fromStdString(db::asText(s->value(0))).trimmed();
    } catch (const db::DbError&) {
        // An installation without the store table prints no phone.
    }
    v[QStringLiteral("cCpytel")] = phone;

    // The print time is the bill's time: an invoice printed after it shows the same.
    const QTime now = counterNow().time();
    ledger::stampPrintTime(c, tradeno, now);
    v[QStringLiteral("cTradetime")] = now.toString(QStringLiteral("HH:mm"));

    QVariantMap goodsNames;
    const std::vector<LineFields> lines = storedLines(c, tradeno, goodsNames);
    ReceiptTable table =
        receiptTable(lines, core::markChar(marks::receipt_merge_same) == u'0', qtyDec, goodsNames);
    v[QStringLiteral("nTotpointqty")] = table.totalPoints.toDouble();
    v[QStringLiteral("nMaxline_no")] = table.lines;

    // The card's balance as it stands after this bill.
    Decimal balance;
    // The first matching source of the balance wins; if none matches it stays zero. showPoints
    // belongs to the caller and may be null, which counts as off.
    if (context.showPoints && *context.showPoints && !card.isEmpty()) {
        if (core::markChar(marks::chip_card_wizard) == u'1' &&
            core::markChar(marks::counter_card_machine) == u'0') {
            // The chip card's points as the counter read them, before this sale.
            balance = context.chipPoints.value_or(Decimal()) + table.totalPoints;
        } else if (core::markChar(marks::point_balance_by) == u'0') {
            balance = db::asDecimal(
                db::getfldname(c, db::Value(cardKey), "vipcnast", "vipno", "pointqty"));
        } else if (core::markChar(marks::point_counter_wizard) == u'1' &&
                   core::markChar(marks::card_point_source) == u'1' && !ctmno.isEmpty()) {
            if (const auto sum =
                    c.scalar("SELECT SUM(p.pointqty) FROM goodpoint p JOIN vipcnast v ON v.vipno = "
                             "p.vipno WHERE v.ctmno = ?",
                             {ctmno.toStdString()}))
                balance = db::asDecimal(*sum);
        }
        // The cloud balance replaces whatever was found above. With the link down the caller's own
        // flag is switched off, and it stays off after this call.
        if (core::markChar(marks::cloud_point_wizard) == u'1') {
            if (context.pointsLinkUp)
                balance = sync::getctmcpoint(card).value_or(Decimal());
            else
                *context.showPoints = false;
        }
    }
    v[QStringLiteral("nPointqty")] = balance.toDouble();

    // The order here is the order of printing. Each entry carries both routes, a printer with a
    // layout and a port with a serial program; the port setting picks one.
    const ReceiptOutput receipts[] = {
        {marks::receipt1_on, marks::receipt1_printer, marks::receipt1_port, marks::receipt1_copies,
         QStringLiteral("rpoutfmtg"), QStringLiteral("rptset1"), 1},
        {marks::receipt2_on, marks::receipt2_printer, marks::receipt2_port, marks::receipt2_copies,
         QStringLiteral("rpoutfmtg2"), QStringLiteral("rptset2"), 2},
        {marks::receipt3_on, marks::receipt3_printer, marks::receipt3_port, marks::receipt3_copies,
         QStringLiteral("rpoutfmtg3"), QStringLiteral("rptset3"), 3},
        {marks::receipt4_on, marks::receipt4_printer, marks::receipt4_port, marks::receipt4_copies,
         QStringLiteral("rpoutfmtg4"), QStringLiteral("rptset4"), 4},
    };
    // The table is moved into the job, so its totals had to be copied into the values before this
    // point.
    ReceiptJob job{v, std::move(table), std::nullopt};
    // Labels are built from the stored lines, not from the merged table, so their numbering runs
    // per line of the bill.
    if (ledger::markNumber(marks::label_print_on) == 1)
        job.labels = labelTable(lines, qtyDec, goodsNames);
    printReceiptJob(receipts, job, context);
}

namespace {

// An empty name means the current printer. A name that isn't installed returns false, so nothing
// goes to some other printer by mistake.
bool printOnPrinter(const report::Document& doc, const QString& name)
{
    if (name.isEmpty())
        return framework::printRendered(doc, framework::currentPrinter());
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return false;
    QPrinter printer(info);
    return framework::printRendered(doc, printer);
}

// A function-local static, so the sink is set up at first use and then shared by all later prints
// until setReceiptSink replaces it.
ReceiptSink& sink()
{
    static ReceiptSink s = printOnPrinter;
    return s;
}

// Renders `layout` over the rows with the values and hands the copy to the printer.
bool printLayout(const QString& layout, report::VectorRows& rows, const QVariantMap& values,
                 const QString& printer)
{
    report::installShippedLayout(framework::reportFolder(), layout);
    if (!QFile::exists(report::layoutPath(framework::reportFolder(), layout))) {
        core::msgbox(core::text(msg::receiptMissing).arg(layout));
        return false;
    }
    framework::ReportCall call;
    call.cursor = &rows;
    call.nTotpage = -3;
    call.values = values;
    // The same rows serve every copy, so each run has to start again from the first one.
    rows.setPosition(0);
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

// The copies of one receipt through its serial program on its port.
void printSerial(const ReceiptOutput& out, ReceiptJob& job, int port, int copies,
                 const PrintContext& context)
{
    // A serial printer that is not there is passed over: the others still print.
    if (!context.serial || !probeSerialPort(*context.serial, port))
        return;
    // Works on a copy of the values, so the names and the copy number set here don't reach the
    // receipts that follow.
    QVariantMap values = job.values;
    values[QStringLiteral("cTaliasx")] = QStringLiteral("rows");
    values[QStringLiteral("cTalias47a")] = QStringLiteral("rows");
    for (int copy = 1; copy <= copies; ++copy) {
        values[QStringLiteral("nCount")] = copy;
        // The program gets a copy: what it does to its rows is not the next copy's.
        report::VectorRows own = job.table.rows;
        core::msgbox(u'C' + core::text(msg::printingReceipt).arg(out.number));
        const SerialRun run = runSerialProgram(out.program, *context.serial, port, own, values);
        core::clearWaitWindows();
        // A receipt that did not come out is said, once, not copied over and over.
        if (const QString problem = serialRunProblem(out.program, run); !problem.isEmpty()) {
            core::msgbox(problem);
            return;
        }
    }
}

} // namespace

// Returns the sink it replaces so that the caller can put it back. An empty sink restores printing
// on the real printer.
ReceiptSink setReceiptSink(ReceiptSink s)
{
    ReceiptSink old = sink();
    sink() = s ? std::move(s) : ReceiptSink(printOnPrinter);
    return old;
}

// Receipts come first, then the labels. A receipt is skipped when its switch is off, its copies
// are zero or less, or the table has no lines. A failure ends only the remaining copies of that
// receipt; the next receipt and the labels are still tried.
void printReceiptJob(std::span<const ReceiptOutput> outputs, ReceiptJob& job,
                     const PrintContext& context)
{
    for (const ReceiptOutput& out : outputs) {
        if (ledger::markNumber(out.on) != 1 || job.table.lines == 0)
            continue;
        const int copies = ledger::markNumber(out.copies);
        if (copies <= 0)
            continue;
        job.values[QStringLiteral("nCopynum")] = copies;
        // Any port other than zero selects the serial route, and the printer name and layout of
        // that receipt are then not used.
        if (const int port = ledger::markNumber(out.port); port != 0) {
            printSerial(out, job, port, copies, context);
            continue;
        }
        const QString printer = core::markText(out.printer);
        for (int copy = 1; copy <= copies; ++copy) {
            job.values[QStringLiteral("nCount")] = copy;
            if (!printLayout(out.layout, job.table.rows, job.values, printer))
                break;
        }
    }
    // Labels have their own printer and are printed once, since the table already holds a row for
    // each label. They don't depend on any receipt being switched on.
    if (job.labels && job.labels->rowCount() > 0)
        printLayout(QStringLiteral("rpoutfmtlb"), *job.labels, job.values,
                    core::markText(marks::label_printer));
}

} // namespace memberpos::sale
