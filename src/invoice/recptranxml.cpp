/*
 * Turns one stored sale into an e-invoice XML file. recptranxml asks buildEinvoice for the
 * document, and buildEinvoice finds the message row, reads the seller and the sale, and hands them
 * to issueDocument or cancelDocument. Both of these do their checks first and start a Writer
 * afterwards, so a refusal carries a reason and no bytes. That reason is the one sign of failure
 * passed up the chain: when it is set, recptranxml returns before it looks at the folder. The
 * database is read and not changed here.
 */
#include "invoice/recptranxml.h"
#include "invoice/settings_positions.h"

#include "core/checksums.h"
#include "core/globals.h"
#include "core/settings_values.h"
#include "invoice/messages.h"
#include "ledger/billrules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <array>

namespace memberpos::invoice {

namespace {

using text::Decimal;

// The order of the rows matters: issueMessageCode and cancelMessageCode take the first row with
// the fitting cancel flag. A newer row placed ahead of an older one becomes the exported kind,
// while the older code can still be found by einvoiceMessage. The cancel row has a sequence width
// of 0 because its message has no lines.
constexpr std::array<EinvoiceMessage, 2> kMessages{{
    {"F0401", false, "Invoice", "urn:GEINV:eInvoiceMessage:F0401:4.1", "F0401.xsd", "F0401_v41_",
     core::marks::einvoice_issue_folder, 4},
    {"F0501", true, "CancelInvoice", "urn:GEINV:eInvoiceMessage:F0501:4.1", "F0501.xsd",
     "F0501_v41_", core::marks::einvoice_void_folder, 0},
}};

// The guideline allows this many characters in a cancel's reason.

QString trimmedText(const db::Value& v)
{
    // Trimming makes a column of blanks count as empty, which the later isEmpty tests on idno,
    // carryid and loveid depend on.
    return QString::fromStdString(db::asText(v)).trimmed();
}

int decimalsOf(core::MarkPos at)
{
    // digitValue gives -1 for a character that is no digit, so a blank setting means whole
    // numbers.
    const int d = core::markChar(at).digitValue();
    return d < 0 ? 0 : d;
}

QString number(const Decimal& value, int decimals)
{
    return QString::fromStdString(value.round(decimals).toString(decimals));
}

// Character data with XML's predefined entities for the three signs that need them.
QString escaped(const QString& text)
{
    // The input is read once and the result built apart from it, so the ampersand of an entity
    // just written is not escaped again. Quotation marks stay as they are because this text is
    // placed between tags and not inside an attribute.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// One document as text without line breaks or indentation; elements always with a start
// and an end tag.
class Writer {
public:
    // The constructor opens the root element and finish closes it, so finish has to be called
    // once, after the last element. Nothing checks that open and close calls pair up; the caller
    // keeps them balanced. Element names go out unescaped, their text escaped.
    explicit Writer(const EinvoiceMessage& m)
    {
        out_ = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        root_ = QLatin1String(m.root);
        out_ += u'<' + root_ + QStringLiteral(" xmlns=\"") + QLatin1String(m.ns) +
                QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:schemaLocation=\"") +
                QLatin1String(m.ns) + u' ' + QLatin1String(m.schema) + QStringLiteral("\">");
    }
    void open(const char* name) { out_ += u'<' + QLatin1String(name) + u'>'; }
    void close(const char* name) { out_ += QStringLiteral("</") + QLatin1String(name) + u'>'; }
    void element(const char* name, const QString& text)
    {
        open(name);
        out_ += escaped(text);
        close(name);
    }
    // An optional element is left out when it has no value.
    void optional(const char* name, const QString& text)
    {
        if (!text.isEmpty())
            element(name, text);
    }
    QByteArray finish()
    {
        out_ += QStringLiteral("</") + root_ + u'>';
        // The byte order mark is joined on as three raw bytes after the conversion to UTF-8, so it
        // is not part of out_.
        return QByteArray("\xEF\xBB\xBF") + out_.toUtf8();
    }

private:
    QString out_;
    QString root_;
};

bool isInvoiceNumber(const QString& number)
{
    // AB12345678 passes; lower-case letters, or a hyphen between letters and digits, do not. The
    // pattern is compiled once and kept for later calls.
    static const QRegularExpression re(QStringLiteral("^[A-Z]{2}[0-9]{8}$"));
    return re.match(number).hasMatch();
}

// 'YYYY-MM-DD' as 'yyyymmdd'; empty when the text is no date.
QString compactDate(const QString& iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// 'HH:MM' as 'HH:MM:00'; empty when the text is no time of day.
QString fullTime(const QString& hhmm)
{
    // The whole text has to fit the pattern: 14:05 gives 14:05:00, while 14:05:30 counts as no
    // time and gets the empty result.
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HH:mm"));
    return t.isValid() ? hhmm + QStringLiteral(":00") : QString();
}

struct Store {
    QString name, idno, tel, address;
};

std::optional<Store> readStore(db::Connection& c)
{
    // The query has no condition or order, so the first row delivered is the seller. No row at all
    // ends in the same refusal as an empty idno.
    auto cur = c.query("SELECT titlename, idno, tel1, addresss FROM company");
    if (!cur->next())
        return std::nullopt;
    return Store{trimmedText(cur->value(0)), trimmedText(cur->value(1)), trimmedText(cur->value(2)),
                 trimmedText(cur->value(3))};
}

EinvoiceDocument refused(const core::Message& m)
{
    // Bytes and file name stay empty. Callers recognise a refusal by its non-empty reason, so the
    // message text must not be blank.
    return {{}, {}, core::text(m)};
}

EinvoiceDocument refused(const QString& reason)
{
    return {{}, {}, reason};
}

// The texts arrive trimmed. brecpdate, btime and badrem matter to the cancel message alone; the
// amounts and marks are used by the issue message.
struct Sale {
    QString recpno, tradedate, tradetime, idno, chkcode, carryid, loveid, ctmname;
    QString brecpdate, btime, badrem;
    Decimal taxrate, tamount, tax3, saleamo, freeamo, zeroamo;
    std::int64_t taxmark = 0, prtmark = 0;
};

std::optional<Sale> readSale(db::Connection& c, const QString& tradeno)
{
    // The columns are read by position: eleven texts, then six numbers, then taxmark and prtmark.
    // The select list and the two pointer arrays below must therefore change together. The left
    // join keeps a sale whose customer has no ctm row, with an empty name.
    auto cur =
        c.query("SELECT outp.recpno, outp.tradedate, outp.tradetime, outp.idno, outp.chkcode, "
                "outp.carryid, outp.loveid, coalesce(ctm.ctmname, ''), outp.brecpdate, outp.btime, "
                "outp.badrem, outp.taxrate, outp.tamount, outp.tax3, outp.saleamo, outp.freeamo, "
                "outp.zeroamo, outp.taxmark, outp.prtmark FROM outp LEFT JOIN ctm ON ctm.ctmno = "
                "outp.ctmno WHERE outp.tradeno = ?",
                {tradeno.toStdString()});
    if (!cur->next())
        return std::nullopt;
    Sale s;
    QString* texts[] = {&s.recpno, &s.tradedate, &s.tradetime, &s.idno,  &s.chkcode, &s.carryid,
                        &s.loveid, &s.ctmname,   &s.brecpdate, &s.btime, &s.badrem};
    int i = 0;
    for (QString* t : texts)
        *t = trimmedText(cur->value(i++));
    Decimal* numbers[] = {&s.taxrate, &s.tamount, &s.tax3, &s.saleamo, &s.freeamo, &s.zeroamo};
    for (Decimal* n : numbers)
        *n = db::asDecimal(cur->value(i++));
    s.taxmark = db::asDecimal(cur->value(i++)).toInt();
    s.prtmark = db::asInt(cur->value(i++));
    return s;
}

// The checks both kinds share: the numbers a file is named after and the platform files
// it under.
QString commonFault(const Store& store, const Sale& sale, const QDate& invoiceDate)
{
    // The first fault found is returned and an empty string means none. A sale without a buyer
    // number is a consumer's and skips the buyer check.
    if (!isInvoiceNumber(sale.recpno))
        return core::text(msg::xmlBadNumber).arg(sale.recpno);
    if (!validBusinessNo(store.idno, invoiceDate))
        return core::text(msg::xmlBadSeller).arg(store.idno);
    if (!sale.idno.isEmpty() && !validBusinessNo(sale.idno, invoiceDate))
        return core::text(msg::xmlBadBuyer).arg(sale.idno);
    return {};
}

EinvoiceDocument issueDocument(db::Connection& c, const EinvoiceMessage& m, const Store& store,
                               const Sale& sale, const QString& tradeno)
{
    const QString date = compactDate(sale.tradedate);
    const QString time = fullTime(sale.tradetime);
    if (date.isEmpty() || time.isEmpty())
        return refused(core::text(msg::xmlBadDate).arg(sale.tradedate, sale.tradetime));
    // compactDate has accepted tradedate by now, so the date handed on is valid and business
    // numbers are judged by the rule of the invoice's own day. With an invalid date, today's rule
    // would be applied instead.
    const QString fault = commonFault(store, sale, QDate::fromString(sale.tradedate, Qt::ISODate));
    if (!fault.isEmpty())
        return refused(fault);
    // The code is matched and written as text, so 0042 keeps its leading zeros.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(sale.chkcode).hasMatch())
        return refused(core::text(msg::xmlBadRandom).arg(sale.chkcode));

    // A buyer number alone makes the invoice a printed one, whatever prtmark says. For a printed
    // invoice any stored carrier or donation code is passed over.
    const bool business = !sale.idno.isEmpty();
    const bool printed = business || sale.prtmark != 0;
    QString carrierType, carrierId, donateMark = QStringLiteral("0"), npoban;
    // An unprinted invoice needs a carrier, a donation code or both; with neither it is refused.
    if (!printed) {
        if (!sale.carryid.isEmpty()) {
            // The length alone decides: an id of eight characters gets 3J0002, one of any other
            // length CQ0001.
            carrierType =
                sale.carryid.size() == 8 ? QStringLiteral("3J0002") : QStringLiteral("CQ0001");
            carrierId = sale.carryid;
        }
        if (!sale.loveid.isEmpty()) {
            donateMark = QStringLiteral("1");
            npoban = sale.loveid;
        }
        if (carrierId.isEmpty() && npoban.isEmpty())
            return refused(msg::xmlNoCarrier);
    }

    struct Line {
        QString description;
        Decimal quantity, price;
    };
    std::vector<Line> lines;
    // The fixed order gives the lines the same sequence numbers each time the message is built
    // from the same data; pkno settles equal line numbers.
    auto cur = c.query("SELECT goodname2, tradeqty, tax2price FROM opitem WHERE tradeno = ? "
                       "ORDER BY line_no, pkno",
                       {tradeno.toStdString()});
    while (cur->next())
        lines.push_back({trimmedText(cur->value(0)), db::asDecimal(cur->value(1)),
                         db::asDecimal(cur->value(2))});
    if (lines.empty())
        return refused(msg::xmlNoLines);
    // Works out the highest number that fits the sequence width: a width of 4 gives 10000, less
    // one is 9999. The limit is needed because the padding further down fills up short numbers but
    // does not shorten long ones.
    int most = 1;
    for (int i = 0; i < m.sequenceWidth; ++i)
        most *= 10;
    --most;
    if (qsizetype(lines.size()) > most)
        return refused(core::text(msg::xmlTooManyLines).arg(lines.size()).arg(most));

    const int qtyDec = decimalsOf(core::marks::qty_decimals);
    const int priceDec = decimalsOf(core::marks::price_decimals);
    const int amountDec = decimalsOf(core::marks::amount_decimals);
    const bool taxFree = sale.taxmark == ledger::kTaxExempt;
    const QString lineTaxType = taxFree ? QStringLiteral("3") : QStringLiteral("1");
    // Counts which of the three sales amounts are not zero. With saleamo 100 and freeamo 50 the
    // count is 2 and the invoice gets type 9, while its lines keep lineTaxType. With one amount or
    // none, the invoice has the type of its lines.
    int amountsUsed = 0;
    for (const Decimal& a : {sale.saleamo, sale.freeamo, sale.zeroamo})
        if (!(a == Decimal()))
            ++amountsUsed;
    const QString taxType = amountsUsed > 1 ? QStringLiteral("9") : lineTaxType;
    // A taxable sale without a rate of its own is at the standard 5 %.
    QString taxRate = QStringLiteral("0");
    // taxrate is stored as a percentage, so 5 becomes 5 x 0.01 = 0.05. A tax-free sale keeps the
    // plain 0 set above.
    if (!taxFree)
        taxRate = sale.taxrate == Decimal()
                      ? QStringLiteral("0.05")
                      : number(sale.taxrate * Decimal::parse("0.01").value(), 2);

    // Whatever can be refused has been by this point, so the writing runs straight through. The
    // elements stand in the file in the order of these calls.
    Writer w(m);
    w.open("Main");
    w.element("InvoiceNumber", sale.recpno);
    w.element("InvoiceDate", date);
    w.element("InvoiceTime", time);
    w.open("Seller");
    w.element("Identifier", store.idno);
    w.element("Name", store.name);
    w.optional("Address", store.address);
    w.optional("TelephoneNumber", store.tel);
    w.close("Seller");
    w.open("Buyer");
    // A consumer has no number and is written as ten zeros; the cancel message does the same, so
    // the two agree on the buyer.
    w.element("Identifier", business ? sale.idno : QStringLiteral("0000000000"));
    w.element("Name", sale.ctmname);
    w.close("Buyer");
    w.element("InvoiceType", QStringLiteral("07"));
    w.element("DonateMark", donateMark);
    w.optional("CarrierType", carrierType);
    // Both id elements carry the same carrier id. When there is no carrier, its type and both ids
    // are left out together.
    w.optional("CarrierId1", carrierId);
    w.optional("CarrierId2", carrierId);
    w.element("PrintMark", printed ? QStringLiteral("Y") : QStringLiteral("N"));
    w.optional("NPOBAN", npoban);
    w.element("RandomNumber", sale.chkcode);
    w.close("Main");
    w.open("Details");
    int sequence = 0;
    for (const Line& l : lines) {
        w.open("ProductItem");
        w.element("Description", l.description);
        w.element("Quantity", number(l.quantity, qtyDec));
        w.element("UnitPrice", number(l.price, priceDec));
        w.element("TaxType", lineTaxType);
        // The line's amount is worked out here from quantity and price, whereas the totals below
        // are the stored ones of the sale.
        w.element("Amount", number(ledger::lineAmount(l.quantity, l.price, amountDec), amountDec));
        // The counter is raised before use, so the first line is 0001 at a width of 4.
        w.element("SequenceNumber",
                  QStringLiteral("%1").arg(++sequence, m.sequenceWidth, 10, QLatin1Char('0')));
        w.close("ProductItem");
    }
    w.close("Details");
    w.open("Amount");
    w.element("SalesAmount", number(sale.saleamo, amountDec));
    w.element("FreeTaxSalesAmount", number(sale.freeamo, amountDec));
    w.element("ZeroTaxSalesAmount", number(sale.zeroamo, amountDec));
    w.element("TaxType", taxType);
    w.element("TaxRate", taxRate);
    w.element("TaxAmount", number(sale.tax3, amountDec));
    w.element("TotalAmount", number(sale.tamount, amountDec));
    w.close("Amount");
    // The name depends on the prefix and the invoice number alone, for example
    // F0401_v41_AB12345678.xml, so building the same invoice again gives the same name.
    return {w.finish(), QLatin1String(m.filePrefix) + sale.recpno + QStringLiteral(".xml"), {}};
}

EinvoiceDocument cancelDocument(const EinvoiceMessage& m, const Store& store, const Sale& sale)
{
    const QString date = compactDate(sale.tradedate);
    const QString cancelDate = compactDate(sale.brecpdate);
    const QString cancelTime = fullTime(sale.btime);
    if (date.isEmpty())
        return refused(core::text(msg::xmlBadDate).arg(sale.tradedate, sale.tradetime));
    // The day and time of the void come from brecpdate and btime. A sale without them, such as one
    // that was not voided, is refused here.
    if (cancelDate.isEmpty() || cancelTime.isEmpty())
        return refused(core::text(msg::xmlBadDate).arg(sale.brecpdate, sale.btime));
    const QString fault = commonFault(store, sale, QDate::fromString(sale.tradedate, Qt::ISODate));
    if (!fault.isEmpty())
        return refused(fault);
    Writer w(m);
    w.element("CancelInvoiceNumber", sale.recpno);
    w.element("InvoiceDate", date);
    w.element("BuyerId", sale.idno.isEmpty() ? QStringLiteral("0000000000") : sale.idno);
    w.element("SellerId", store.idno);
    w.element("CancelDate", cancelDate);
    w.element("CancelTime", cancelTime);
    w.element("CancelReason", sale.badrem);
    // No remark is kept with a void.
    return {w.finish(), QLatin1String(m.filePrefix) + sale.recpno + QStringLiteral(".xml"), {}};
}

// The folder of a kind: the setting's text, a path of the old style ("C:\EINV\") read with
// forward separators, a relative one inside the working folder.
QString folderOf(const EinvoiceMessage& m)
{
    QString folder = core::markText(m.folder);
    folder.replace(u'\\', u'/');
    // This must come before the test for a relative path: an empty path counts as relative and
    // would turn into the working folder itself.
    if (folder.isEmpty())
        return {};
    if (QDir::isRelativePath(folder))
        folder = QDir(core::workDir()).filePath(folder);
    return folder;
}

} // namespace

std::span<const EinvoiceMessage> einvoiceMessages()
{
    return kMessages;
}

// The code must match exactly, capitals included. The result points into a constant table, so it
// stays valid and is not to be deleted.
const EinvoiceMessage* einvoiceMessage(const QString& code)
{
    for (const EinvoiceMessage& m : kMessages)
        if (code == QLatin1String(m.code))
            return &m;
    return nullptr;
}

QString issueMessageCode()
{
    for (const EinvoiceMessage& m : kMessages)
        if (!m.cancel)
            return QLatin1String(m.code);
    return {};
}

QString cancelMessageCode()
{
    for (const EinvoiceMessage& m : kMessages)
        if (m.cancel)
            return QLatin1String(m.code);
    return {};
}

bool validBusinessNo(const QString& number, const QDate& onDate)
{
    return core::chkBusinessNo(number, onDate);
}

EinvoiceDocument buildEinvoice(db::Connection& connection, const QString& tradeno,
                               const QString& kind)
{
    // The kind is checked before the database is read, then the seller, then the sale, and the
    // first failure is the one reported.
    const EinvoiceMessage* m = einvoiceMessage(kind);
    if (!m)
        return refused(core::text(msg::xmlBadKind).arg(kind));
    const std::optional<Store> store = readStore(connection);
    if (!store || store->idno.isEmpty())
        return refused(msg::xmlNoSeller);
    const std::optional<Sale> sale = readSale(connection, tradeno.trimmed());
    if (!sale)
        return refused(core::text(msg::xmlNoSale).arg(tradeno.trimmed()));
    return m->cancel ? cancelDocument(*m, *store, *sale)
                     : issueDocument(connection, *m, *store, *sale, tradeno.trimmed());
}

RecptranxmlAnswer recptranxml(db::Connection& connection, const QString& lcoutno,
                              const QString& lctranstype)
{
    RecptranxmlAnswer out;
    const EinvoiceDocument doc = buildEinvoice(connection, lcoutno, lctranstype);
    if (!doc.reason.isEmpty()) {
        out.reason = doc.reason;
        return out;
    }
    // The pointer can be followed without a test, because a document without a reason proves that
    // buildEinvoice found this code in the table.
    const QString folder = folderOf(*einvoiceMessage(lctranstype));
    // The folder has to exist already; it is not created here.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        out.reason = core::text(msg::xmlNoFolder).arg(QDir::toNativeSeparators(folder));
        return out;
    }
    const QString path = QDir(folder).filePath(doc.fileName);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit. If opening or writing
    // fails, commit is not reached and a file already there under this name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(doc.bytes) != doc.bytes.size() ||
        !file.commit()) {
        out.reason = core::text(msg::xmlNotWritten).arg(QDir::toNativeSeparators(path));
        return out;
    }
    // The answer starts as '0' and is changed here alone, so each early return above reports a
    // failure.
    out.answer = QLatin1Char('1');
    out.path = path;
    return out;
}

} // namespace memberpos::invoice
