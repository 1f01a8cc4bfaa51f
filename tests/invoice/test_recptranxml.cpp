// The e-invoice messages of stored sales on both stores: a table of sales whose issue
// messages must come out byte for byte and pass the schema, the sales that must not be
// written and why, the cancel messages of voided sales, the files in their folders and
// the long invoices.
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "invoice/einvoice_schema.h"
#include "invoice/recptranxml.h"
#include "invoice/settings_positions.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace memberpos::test {
namespace {

using invoice::buildEinvoice;
using invoice::recptranxml;

// One line of a sale as text, turned into decimals by addSale, so a case can write quantities such
// as 0.5 exactly.
struct Line {
    std::string name, qty, price;
    double lineNo = 0; // 0: after the lines before it
};

// The defaults make a sale that can be reported as it stands: two coffees at 50 are 100, the tax
// is 5 and the total 105, for a consumer with a mobile barcode. A case changes just the fields it
// is about.
struct SaleRow {
    std::string tradeno = "A00001", recpno = "AB12345678", date = "2024-05-20", time = "13:05",
                idno, ctmno = "C001", chkcode = "1234", carryid = "/ABC1234", loveid;
    int taxmark = 2;
    std::string taxrate = "5", tamount = "105", tax3 = "5", saleamo = "100", freeamo = "0",
                zeroamo = "0";
    int prtmark = 0;
    // The date, time and reason of the void are used by the cancel message; the ampersand in the
    // reason shows there as an escaped sign.
    std::string brecpdate = "2024-05-21", btime = "09:30", badrem = "客訴&退貨";
    std::vector<Line> lines{{"咖啡", "2", "50"}};
};

// The result is dereferenced unchecked, so the text must be a number; an empty text is not one.
text::Decimal dec(const std::string& s)
{
    return *text::Decimal::parse(s);
}

// The store holds one company, one member and two empty folders; the sales are written by the
// tests themselves through addSale.
class Recptranxml : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam());
        store->start({database::stDatabase(), database::gaDatabase()});
        conn = store->conn;
        // The name holds an ampersand and angle brackets, as does the member's below, so each full
        // message compared also checks the escaping.
        conn->exec("INSERT INTO company (titlename, idno, tel1, addresss) VALUES (?, ?, ?, ?)",
                   {"好店&<Co>", "04595257", "02-1234", "台北市"});
        conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C001', '王<小>明&')");
        // Folders as an old settings file names them, inside the working folder.
        core::setMark(core::marks::einvoice_issue_folder, "einv\\issue\\");
        core::setMark(core::marks::einvoice_void_folder, "einv\\void\\");
        // The folders are made here because the writer does not make them: a folder that is
        // missing is answered as an error.
        QDir().mkpath(store->work.file("einv/issue"));
        QDir().mkpath(store->work.file("einv/void"));
    }

    void addSale(const SaleRow& s, int outmark = 0)
    {
        // An earlier sale of the same number is removed with its lines, so a loop over cases can
        // use A00001 again and again without old lines staying behind.
        conn->exec("DELETE FROM outp WHERE tradeno = ?", {s.tradeno});
        conn->exec("DELETE FROM opitem WHERE tradeno = ?", {s.tradeno});
        conn->exec("INSERT INTO outp (tradeno, recpno, tradedate, tradetime, idno, ctmno, "
                   "chkcode, carryid, loveid, taxmark, taxrate, tamount, tax3, saleamo, "
                   "freeamo, zeroamo, prtmark, outmark, brecpdate, btime, badrem) VALUES (?, ?, "
                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {s.tradeno,
                    s.recpno,
                    s.date,
                    s.time,
                    s.idno,
                    s.ctmno,
                    s.chkcode,
                    s.carryid,
                    s.loveid,
                    dec(std::to_string(s.taxmark)),
                    dec(s.taxrate),
                    dec(s.tamount),
                    dec(s.tax3),
                    dec(s.saleamo),
                    dec(s.freeamo),
                    dec(s.zeroamo),
                    std::int64_t(s.prtmark),
                    dec(std::to_string(outmark)),
                    s.brecpdate,
                    s.btime,
                    s.badrem});
        // All lines go in with one commit, which matters for the long invoice with its 10000
        // inserts.
        db::Transaction t(*conn);
        double next = 1;
        std::int64_t pkno = 0;
        for (const Line& l : s.lines) {
            // A line without a number follows the one before it. In the case with numbers 2 and 1,
            // B is stored first with pkno 1 and line_no 2, then the other with pkno 2 and line_no
            // 1, so the two orders differ.
            const double lineNo = l.lineNo > 0 ? l.lineNo : next;
            next = lineNo + 1;
            conn->exec("INSERT INTO opitem (tradeno, pkno, line_no, goodname2, tradeqty, "
                       "tax2price) VALUES (?, ?, ?, ?, ?, ?)",
                       {s.tradeno, ++pkno, text::Decimal::fromDouble(lineNo), l.name, dec(l.qty),
                        dec(l.price)});
        }
        t.commit();
    }

    // The order is quantity, price, amount, the same as in the three-digit texts of the cases:
    // "342" means three, four and two places.
    static void decimals(const char* qty, const char* price, const char* amount)
    {
        core::setMark(core::marks::qty_decimals, qty);
        core::setMark(core::marks::price_decimals, price);
        core::setMark(core::marks::amount_decimals, amount);
    }

    std::unique_ptr<TestStore> store;
    // Borrowed from the store, which owns the connection and must outlive its use.
    db::Connection* conn = nullptr;
};

// The message starts with the three bytes of the UTF-8 mark. The stored date loses its dashes and
// the stored 13:05 gets its seconds as 00.
const std::string kIssueHead =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Invoice "
    "xmlns=\"urn:GEINV:eInvoiceMessage:F0401:4.1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"urn:GEINV:eInvoiceMessage:F0401:4.1 F0401.xsd\"><Main>"
    "<InvoiceNumber>AB12345678</InvoiceNumber><InvoiceDate>20240520</InvoiceDate>"
    "<InvoiceTime>13:05:00</InvoiceTime><Seller><Identifier>04595257</Identifier>"
    "<Name>好店&amp;&lt;Co&gt;</Name><Address>台北市</Address>"
    "<TelephoneNumber>02-1234</TelephoneNumber></Seller>";
// A sale without a buyer number is reported with ten zeros as the buyer, together with the
// member's name.
const std::string kConsumer =
    "<Buyer><Identifier>0000000000</Identifier><Name>王&lt;小&gt;明&amp;</Name></Buyer>";
const std::string kBusiness =
    "<Buyer><Identifier>12345675</Identifier><Name>王&lt;小&gt;明&amp;</Name></Buyer>";
// The eight-sign code that starts with a slash gives the carrier type 3J0002. The one stored code
// fills both carrier ids, and the print mark is N.
const std::string kOnCarrier = "<InvoiceType>07</InvoiceType><DonateMark>0</DonateMark>"
                               "<CarrierType>3J0002</CarrierType><CarrierId1>/ABC1234</CarrierId1>"
                               "<CarrierId2>/ABC1234</CarrierId2><PrintMark>N</PrintMark>";
// A printed invoice leaves the carrier elements out altogether, rather than writing them empty.
const std::string kPrinted =
    "<InvoiceType>07</InvoiceType><DonateMark>0</DonateMark><PrintMark>Y</PrintMark>";
// 2 times 50 is 100; the sequence number has four digits and starts at 0001.
const std::string kCoffee = "<ProductItem><Description>咖啡</Description><Quantity>2</Quantity>"
                            "<UnitPrice>50</UnitPrice><TaxType>1</TaxType><Amount>100</Amount>"
                            "<SequenceNumber>0001</SequenceNumber></ProductItem>";

// The arguments do not follow the order of the elements: zero is the last argument, so that it can
// be left out, but the third value in the message.
std::string amounts(const std::string& sales, const std::string& free, const std::string& taxType,
                    const std::string& rate, const std::string& tax, const std::string& total,
                    const std::string& zero = "0")
{
    return "<Amount><SalesAmount>" + sales + "</SalesAmount><FreeTaxSalesAmount>" + free +
           "</FreeTaxSalesAmount><ZeroTaxSalesAmount>" + zero + "</ZeroTaxSalesAmount><TaxType>" +
           taxType + "</TaxType><TaxRate>" + rate + "</TaxRate><TaxAmount>" + tax +
           "</TaxAmount><TotalAmount>" + total + "</TotalAmount></Amount>";
}
// The amounts of the default sale: 100 and a tax of 5 make 105, with the rate of 5 percent written
// as 0.05.
const std::string kTaxed = amounts("100", "0", "1", "0.05", "5", "105");

// Puts a whole message together from its changing parts; the random number 1234 is fixed, so a
// case that changes chkcode cannot use it.
std::string issue(const std::string& buyer, const std::string& marks, const std::string& items,
                  const std::string& amount = kTaxed)
{
    return kIssueHead + buyer + marks + "<RandomNumber>1234</RandomNumber></Main><Details>" +
           items + "</Details>" + amount + "</Invoice>";
}

TEST_P(Recptranxml, IssueMessagesComeOutAsExpectedAndPassTheSchema)
{
    struct Case {
        const char* what;
        std::function<void(SaleRow&)> change;
        // An empty text skips the comparison byte by byte; the case must still be accepted and
        // pass the schema.
        std::string expected;
        // One digit each for the decimals of quantity, price and amount, set anew for each case
        // since the marks would otherwise last.
        const char* decimals = "000";
    };
    const Case cases[] = {
        {"consumer on a mobile barcode", [](SaleRow&) {}, issue(kConsumer, kOnCarrier, kCoffee)},
        {"another carrier length", [](SaleRow& s) { s.carryid = "ABCDEFGHIJ"; },
         issue(kConsumer,
               "<InvoiceType>07</InvoiceType><DonateMark>0</DonateMark><CarrierType>CQ0001"
               "</CarrierType><CarrierId1>ABCDEFGHIJ</CarrierId1><CarrierId2>ABCDEFGHIJ"
               "</CarrierId2><PrintMark>N</PrintMark>",
               kCoffee)},
        {"donated",
         [](SaleRow& s) {
             // The carrier is cleared, so the donation code decides: donate mark 1, no print, and
             // the code itself after the print mark.
             s.carryid.clear();
             s.loveid = "168";
         },
         issue(kConsumer,
               "<InvoiceType>07</InvoiceType><DonateMark>1</DonateMark><PrintMark>N</PrintMark>"
               "<NPOBAN>168</NPOBAN>",
               kCoffee)},
        {"printed, though a carrier and a code are kept",
         [](SaleRow& s) {
             // Being printed outweighs both others: the message shows neither the carrier nor the
             // donation code, and the donate mark is 0.
             s.prtmark = 1;
             s.loveid = "168";
         },
         issue(kConsumer, kPrinted, kCoffee)},
        {"buyer number, tax added",
         [](SaleRow& s) {
             // With a buyer number the message says printed, although prtmark is 0 and the sale
             // has a carrier.
             s.idno = "12345675";
             s.taxmark = 1;
         },
         issue(kBusiness, kPrinted, kCoffee)},
        {"buyer number, tax included",
         [](SaleRow& s) {
             s.idno = "12345675";
             // The amount is worked out from the stored price and rounded last: 2 times 47.6 is
             // 95.2, shown as 95, while the unit price is shown as 48. Taken from the rounded
             // price it would be 96 and no longer agree with the sales amount of 95.
             s.lines = {{"咖啡", "2", "47.6"}};
             s.saleamo = "95";
             s.tamount = "100";
         },
         issue(kBusiness, kPrinted,
               "<ProductItem><Description>咖啡</Description><Quantity>2</Quantity><UnitPrice>48"
               "</UnitPrice><TaxType>1</TaxType><Amount>95</Amount><SequenceNumber>0001"
               "</SequenceNumber></ProductItem>",
               amounts("95", "0", "1", "0.05", "5", "100"))},
        {"tax-free",
         [](SaleRow& s) {
             // The tax type 3 appears on the line and in the totals, and the rate is a plain 0.
             // The 100 stays in the sales amount; the tax-free amount is still 0.
             s.taxmark = 3;
             s.taxrate = "0";
             s.tax3 = "0";
             s.tamount = "100";
         },
         issue(kConsumer, kOnCarrier,
               "<ProductItem><Description>咖啡</Description><Quantity>2</Quantity><UnitPrice>50"
               "</UnitPrice><TaxType>3</TaxType><Amount>100</Amount><SequenceNumber>0001"
               "</SequenceNumber></ProductItem>",
               amounts("100", "0", "3", "0", "0", "100"))},
        {"taxable without a rate of its own",
         [](SaleRow& s) {
             s.taxmark = 1;
             // A taxable sale stored with a rate of 0 is reported with 0.05, so the expected
             // message is that of the default sale.
             s.taxrate = "0";
         },
         issue(kConsumer, kOnCarrier, kCoffee)},
        {"a rate of ten percent",
         [](SaleRow& s) {
             // The rate has two decimals in the message: 10 percent is 0.10, not 0.1.
             s.taxrate = "10";
             s.tax3 = "10";
             s.tamount = "110";
         },
         issue(kConsumer, kOnCarrier, kCoffee, amounts("100", "0", "1", "0.10", "10", "110"))},
        {"mixed amounts",
         [](SaleRow& s) {
             // Taxable and tax-free amounts side by side give tax type 9 in the totals: 5 percent
             // of 60 is 3, and 60, 40 and 3 make 103. The line itself keeps type 1.
             s.saleamo = "60";
             s.freeamo = "40";
             s.tax3 = "3";
             s.tamount = "103";
         },
         issue(kConsumer, kOnCarrier, kCoffee, amounts("60", "40", "9", "0.05", "3", "103"))},
        {"two decimals of amounts and prices, none of quantities", [](SaleRow&) {},
         issue(kConsumer, kOnCarrier,
               "<ProductItem><Description>咖啡</Description><Quantity>2</Quantity><UnitPrice>"
               "50.00</UnitPrice><TaxType>1</TaxType><Amount>100.00</Amount><SequenceNumber>"
               "0001</SequenceNumber></ProductItem>",
               amounts("100.00", "0.00", "1", "0.05", "5.00", "105.00", "0.00")),
         "022"},
        {"values below one",
         [](SaleRow& s) {
             // 0.5 times 0.3333 is 0.16665, which becomes 0.17 with two decimals. The quantity is
             // filled up to 0.500 and the zero before the point is kept.
             s.lines = {{"試吃", "0.5", "0.3333"}};
         },
         issue(kConsumer, kOnCarrier,
               "<ProductItem><Description>試吃</Description><Quantity>0.500</Quantity><UnitPrice>"
               "0.3333</UnitPrice><TaxType>1</TaxType><Amount>0.17</Amount><SequenceNumber>0001"
               "</SequenceNumber></ProductItem>",
               amounts("100.00", "0.00", "1", "0.05", "5.00", "105.00", "0.00")),
         "342"},
        {"signs to escape and lines in display order",
         [](SaleRow& s) {
             // The lines are stored in the opposite order of their numbers. The message follows
             // line_no, so the line of 60 comes first as 0001 and B second.
             s.lines = {{"B", "1", "40", 2}, {"A&B <C>", "1", "60", 1}};
         },
         issue(kConsumer, kOnCarrier,
               "<ProductItem><Description>A&amp;B &lt;C&gt;</Description><Quantity>1</Quantity>"
               "<UnitPrice>60</UnitPrice><TaxType>1</TaxType><Amount>60</Amount>"
               "<SequenceNumber>0001</SequenceNumber></ProductItem><ProductItem><Description>B"
               "</Description><Quantity>1</Quantity><UnitPrice>40</UnitPrice><TaxType>1"
               "</TaxType><Amount>40</Amount><SequenceNumber>0002</SequenceNumber>"
               "</ProductItem>")},
        {"no member record", [](SaleRow& s) { s.ctmno = "NONE"; },
         issue("<Buyer><Identifier>0000000000</Identifier><Name></Name></Buyer>", kOnCarrier,
               kCoffee)},
        {"a buyer number valid from April 2023",
         [](SaleRow& s) {
             s.idno = "10000004";
             // The first day on which this number is valid; the day before is among the refused
             // sales of the next test.
             s.date = "2023-04-01";
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        decimals(std::string(1, c.decimals[0]).c_str(), std::string(1, c.decimals[1]).c_str(),
                 std::string(1, c.decimals[2]).c_str());
        // A fresh sale for each case, so that a change does not carry over into the next.
        SaleRow s;
        c.change(s);
        addSale(s);
        const auto doc = buildEinvoice(*conn, "A00001", "F0401");
        // A refusal ends the test with its reason shown, as the message would be empty and the
        // checks below would say nothing.
        ASSERT_EQ(doc.reason.toStdString(), "");
        EXPECT_EQ(doc.fileName, "F0401_v41_AB12345678.xml");
        if (!c.expected.empty()) {
            EXPECT_EQ(doc.bytes.toStdString(), c.expected);
        }
        EXPECT_EQ(schemaErrors(doc.bytes, "F0401.xsd"), "");
    }
    // The schema does refuse what the platform refuses: an empty optional element, a
    // three-digit sequence.
    SaleRow printed;
    // A printed sale has no carrier elements of its own, so the edit below adds one empty
    // CarrierType and nothing is there twice.
    printed.prtmark = 1;
    addSale(printed);
    const QByteArray good = buildEinvoice(*conn, "A00001", "F0401").bytes;
    // The first edit puts an empty CarrierType before the print mark, the second makes 0001 into
    // 00001. Both start from a message that passed, so the edit alone is what the schema refuses.
    for (const auto& [from, to] :
         {std::pair{"<PrintMark>", "<CarrierType></CarrierType><PrintMark>"},
          std::pair{"<SequenceNumber>0001", "<SequenceNumber>00001"}}) {
        QByteArray bad = good;
        bad.replace(from, to);
        EXPECT_NE(schemaErrors(bad, "F0401.xsd"), "") << to;
    }
}

TEST_P(Recptranxml, SalesThatCannotBeReportedAreNamedWithTheirReason)
{
    struct Case {
        const char* what;
        std::function<void(SaleRow&)> change;
        const char* reason;
    };
    // The other fields keep their good defaults, so the reason given can come from the one changed
    // field alone. With the carrier cleared the default sale has neither print nor donation left,
    // which makes it a case of its own.
    const Case cases[] = {
        {"no lines", [](SaleRow& s) { s.lines.clear(); }, "發票沒有明細"},
        {"consumer without print, carrier or donation", [](SaleRow& s) { s.carryid.clear(); },
         "消費者發票未列印,亦無載具或捐贈"},
        {"small letters", [](SaleRow& s) { s.recpno = "ab12345678"; }, "發票號碼 \"ab12345678\""},
        {"seven digits", [](SaleRow& s) { s.recpno = "AB1234567"; }, "發票號碼 \"AB1234567\""},
        {"no invoice number", [](SaleRow& s) { s.recpno.clear(); }, "發票號碼 \"\""},
        {"bad buyer number", [](SaleRow& s) { s.idno = "10000000"; }, "買方統一編號 10000000"},
        {"the consumer's eight zeros as the buyer", [](SaleRow& s) { s.idno = "00000000"; },
         "買方統一編號 00000000"},
        {"a number valid only from April 2023, on an invoice before",
         [](SaleRow& s) {
             s.idno = "10000004";
             // One day before the number becomes valid: its weighted digits add up to 5, and the
             // rule of that day asks for a multiple of ten.
             s.date = "2023-03-31";
         },
         "買方統一編號 10000004"},
        {"random number", [](SaleRow& s) { s.chkcode = "12a4"; }, "隨機碼 \"12a4\""},
        {"no time", [](SaleRow& s) { s.time.clear(); }, "日期時間 2024-05-20"},
    };
    decimals("0", "0", "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaleRow s;
        c.change(s);
        addSale(s);
        const auto answer = recptranxml(*conn, "A00001", "F0401");
        EXPECT_EQ(answer.answer, u'0');
        // Just the beginning is compared: the field at fault and its value; more text may follow.
        EXPECT_TRUE(answer.reason.startsWith(QString::fromUtf8(c.reason)))
            << answer.reason.toStdString();
    }
    // Looked at before a good sale has been written, so the folder must still be as empty as SetUp
    // made it.
    EXPECT_TRUE(QDir(store->work.file("einv/issue")).isEmpty()) << "no file for any of them";
    // A sale that does not exist and a kind that is not known are answered in the same way, with a
    // reason and no exception.
    EXPECT_EQ(recptranxml(*conn, "ZZ0001", "F0401").reason, "查無帳單 ZZ0001");
    EXPECT_EQ(recptranxml(*conn, "A00001", "C0401").reason, "不明的訊息種類 C0401");
}

TEST_P(Recptranxml, StoreNumberDecidesForBothKinds)
{
    // The sale is stored as void so that the cancel message is possible too; the store's own
    // number is then the one thing in the way.
    addSale(SaleRow{}, 1);
    struct Case {
        const char* idno; // nullptr: no store record
        const char* reason;
    };
    // No company record and a record with an empty number get the same reason; a number that fails
    // its check is named in the text. The weighted digits of 10000000 add up to 1.
    for (const Case& c : {Case{nullptr, "未設定本店統一編號"}, Case{"", "未設定本店統一編號"},
                          Case{"10000000", "本店統一編號 10000000 不正確"}}) {
        // The record is removed first, so that the one inserted for the case is the only one.
        conn->exec("DELETE FROM company");
        if (c.idno)
            conn->exec("INSERT INTO company (idno) VALUES (?)", {c.idno});
        for (const char* kind : {"F0401", "F0501"}) {
            const auto answer = recptranxml(*conn, "A00001", kind);
            EXPECT_EQ(answer.answer, u'0') << kind;
            EXPECT_EQ(answer.reason.toStdString(), c.reason) << kind;
        }
    }
}

TEST_P(Recptranxml, CancelMessagesOfVoidedSales)
{
    // The head and the tail are the same in each message; the buyer stands between them and the
    // reason follows. The invoice date is the day of the sale, here the 20th.
    const std::string head =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><CancelInvoice "
        "xmlns=\"urn:GEINV:eInvoiceMessage:F0501:4.1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"urn:GEINV:eInvoiceMessage:F0501:4.1 F0501.xsd\">"
        "<CancelInvoiceNumber>AB12345678</CancelInvoiceNumber><InvoiceDate>20240520</InvoiceDate>";
    // The cancel date and time come from brecpdate and btime, the 21st at 09:30, and again the
    // seconds are 00.
    const std::string tail = "<SellerId>04595257</SellerId><CancelDate>20240521</CancelDate>"
                             "<CancelTime>09:30:00</CancelTime>";
    struct Case {
        const char* what;
        std::function<void(SaleRow&)> change;
        std::string expected; // empty: refused
        const char* reason = "";
    };
    const Case cases[] = {
        {"consumer", [](SaleRow&) {},
         head + "<BuyerId>0000000000</BuyerId>" + tail +
             "<CancelReason>客訴&amp;退貨</CancelReason></CancelInvoice>"},
        {"buyer number, no lines, a reason of twenty characters",
         [](SaleRow& s) {
             s.idno = "12345675";
             // An issue message is refused without lines; the cancel message has none to show and
             // is written all the same.
             s.lines.clear();
             // Twenty characters take sixty bytes in UTF-8, so a limit counted in bytes would cut
             // or refuse this reason.
             s.badrem = "一二三四五六七八九十一二三四五六七八九十";
         },
         head + "<BuyerId>12345675</BuyerId>" + tail +
             "<CancelReason>一二三四五六七八九十一二三四五六七八九十</CancelReason></"
             "CancelInvoice>"},
        {"printed, no reason",
         [](SaleRow& s) {
             s.prtmark = 1;
             // The element for the reason is written even when it is empty, and the schema accepts
             // it so.
             s.badrem.clear();
         },
         head + "<BuyerId>0000000000</BuyerId>" + tail +
             "<CancelReason></CancelReason></CancelInvoice>"},
        {"no void date", [](SaleRow& s) { s.brecpdate.clear(); }, "", "日期時間  09:30 不正確"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaleRow s;
        c.change(s);
        addSale(s, 1);
        const auto doc = buildEinvoice(*conn, "A00001", "F0501");
        // For a refused sale there are no bytes to hold against the schema, so the case ends after
        // its reason.
        if (c.expected.empty()) {
            EXPECT_EQ(doc.reason.toStdString(), c.reason);
            continue;
        }
        ASSERT_EQ(doc.reason.toStdString(), "");
        EXPECT_EQ(doc.fileName, "F0501_v41_AB12345678.xml");
        EXPECT_EQ(doc.bytes.toStdString(), c.expected);
        EXPECT_EQ(schemaErrors(doc.bytes, "F0501.xsd"), "");
    }
}

TEST_P(Recptranxml, FilesGoToTheFolderOfTheirKindAndAreReplaced)
{
    // One voided sale serves both kinds, since an issue message can still be built for a sale that
    // was voided later.
    addSale(SaleRow{}, 1);
    const QString issueFile = store->work.file("einv/issue/F0401_v41_AB12345678.xml");
    const QString voidFile = store->work.file("einv/void/F0501_v41_AB12345678.xml");
    // A file of the same name is there beforehand; the comparison of all bytes below shows that
    // nothing of it remains.
    QFile stale(issueFile);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("an older and much longer file that the new one must replace entirely");
    stale.close();
    for (const auto& [kind, path] : {std::pair{"F0401", issueFile}, std::pair{"F0501", voidFile}}) {
        const auto answer = recptranxml(*conn, "A00001", kind);
        ASSERT_EQ(answer.answer, u'1') << answer.reason.toStdString();
        // The folder setting has backslashes and is relative, so the path may be spelled
        // differently; the canonical form compares the file itself.
        EXPECT_EQ(QFileInfo(answer.path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file holds exactly the bytes of the message built in memory, the UTF-8 mark
        // included.
        EXPECT_EQ(f.readAll(), buildEinvoice(*conn, "A00001", kind).bytes);
    }
    // One file in the folder: the old one was replaced, no helper file stayed behind and the
    // cancel message went to its own folder.
    EXPECT_EQ(QDir(store->work.file("einv/issue")).entryList(QDir::Files).size(), 1);

    core::setMark(core::marks::einvoice_issue_folder, "einv\\missing\\");
    auto answer = recptranxml(*conn, "A00001", "F0401");
    EXPECT_EQ(answer.answer, u'0');
    // The reason names the folder, so that the operator can see which setting to correct.
    EXPECT_TRUE(answer.reason.contains("missing")) << answer.reason.toStdString();
    core::setMark(core::marks::einvoice_issue_folder, "");
    EXPECT_EQ(recptranxml(*conn, "A00001", "F0401").answer, u'0');
    if (geteuid() != 0) { // root writes anywhere
        // The setting was emptied just above and must name the real folder again, or the refusal
        // would come from the setting and not from the rights.
        core::setMark(core::marks::einvoice_issue_folder, "einv\\issue\\");
        // The folder can be read and entered but not written. The invoice file in it keeps its own
        // rights, so the refusal shows that replacing it needs the right to write in the folder.
        QFile::setPermissions(store->work.file("einv/issue"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        answer = recptranxml(*conn, "A00001", "F0401");
        EXPECT_EQ(answer.answer, u'0');
        EXPECT_TRUE(answer.reason.startsWith("無法寫入")) << answer.reason.toStdString();
        // The rights are given back so that the folder and its file can be removed when the test
        // ends.
        QFile::setPermissions(store->work.file("einv/issue"), QFileDevice::ReadOwner |
                                                                  QFileDevice::WriteOwner |
                                                                  QFileDevice::ExeOwner);
    }
}

// Lines are numbered in four digits: the thousandth is 1000, and an invoice with more lines
// than four digits can number is not written.
TEST_P(Recptranxml, LongInvoicesAreNumberedToTheirEnd)
{
    decimals("0", "0", "0");
    SaleRow s;
    // One line more than four digits can number; name, quantity and price do not matter, so they
    // are all alike.
    s.lines.assign(10000, Line{"件", "1", "1"});
    addSale(s);
    auto answer = recptranxml(*conn, "A00001", "F0401");
    EXPECT_EQ(answer.answer, u'0');
    EXPECT_EQ(answer.reason, "發票明細 10000 筆,超過 9999 筆");
    // pkno counts the lines as stored, so this takes away the last one and leaves 9999, the
    // largest number allowed.
    conn->exec("DELETE FROM opitem WHERE tradeno = 'A00001' AND pkno = 10000");
    const auto doc = buildEinvoice(*conn, "A00001", "F0401");
    ASSERT_EQ(doc.reason, "");
    // 0999 and 1000 show the step where the leading zero goes; 9999 is looked for together with
    // the end of the details, so it has to be the last line.
    for (const char* seq :
         {"<SequenceNumber>0999</SequenceNumber>", "<SequenceNumber>1000</SequenceNumber>",
          "<SequenceNumber>9999</SequenceNumber></ProductItem></Details>"})
        EXPECT_TRUE(doc.bytes.contains(seq)) << seq;
    // The schema accepts the full length too, with 9999 lines in one message.
    EXPECT_EQ(schemaErrors(doc.bytes, "F0401.xsd"), "");
}

MEMBERPOS_BOTH_ENGINES(Recptranxml);

} // namespace
} // namespace memberpos::test
