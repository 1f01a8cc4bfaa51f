/*
 * Runs layouts and rows through render() and looks at what comes out, from single formatted values
 * to finished PDF files. A layout is parsed, render() combines it with a RowSource and
 * RenderOptions into a Document of pages and draw items, and that Document goes to writePdf,
 * printDocument, plainText or pageImage. Text is checked by reading PDFs back or through
 * plainText, barcodes by decoding a page image. Layouts that print a page total are rendered
 * twice, because the total is an input value that the first run has to supply. Runs that fail are
 * expected to set an error, and where the page count is checked they give an empty Document.
 */
#include "platform/report/output.h"
#include "platform/report/renderer.h"
#include "platform/text/decimal.h"
#include "support/report.h"
#include "support/testsupport.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::report;

// GoogleTest finds this printer by argument-dependent lookup in the namespace of QString, the
// global one. Inside the unnamed namespace below it would not be found, and failures would not
// show the text in readable form.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

Layout sales()
{
    ReportError err;
    auto l = parseLayout(test::kSalesLayout, "sales.json", &err);
    EXPECT_TRUE(l) << err.detail.toStdString();
    return *l;
}

// Renders the sample sales layout. nTotpage is what the page footer prints as the total; the
// default 0 serves the callers that do not look at that number, or that first have to count the
// pages.
Document renderSales(RowSource& rows, int nTotpage = 0)
{
    RenderOptions o;
    o.values = {{"_xtitle", "測試商店"}, {"nTotpage", nTotpage}};
    ReportError err;
    Document d = render(sales(), rows, o, &err);
    // EXPECT is used because the ASSERT macros return without a value, which does not compile in a
    // function that returns a Document.
    EXPECT_FALSE(err) << err.detail.toStdString();
    return d;
}

// The lines of a PDF's text layer exactly as pdftotext reads them, blank lines left out
// (no folding of look-alike characters).
QStringList pdfTextLines(const QString& pdf)
{
    // The "-" makes pdftotext write to standard output, so no text file has to be found and
    // removed.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Also false when the program could not be started. The empty list then fails the comparison
    // in the caller.
    if (!p.waitForFinished(30000))
        return {};
    QStringList lines;
    // pdftotext ends a page with a form feed. trimmed() counts it as white space, so a line that
    // holds nothing else drops out here as a blank one.
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (!l.trimmed().isEmpty() && l.trimmed() != QStringLiteral("\f"))
            lines << l.trimmed();
    return lines;
}

} // namespace

TEST(ReportRender, ChineseTextOfAPdfIsTheTextPrinted)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The CJK faces draw 日, 目, 金, 用, 頁, 長 and 小 with the glyphs of their radicals
    // (⽇ U+2F47 ...); the text layer must still give the ideographs. ⺎ has a glyph of
    // its own in the Chinese faces and stays itself.
    const QStringList lines = {QStringLiteral("日期 項目 金額 用途 頁"),
                               QStringLiteral("長期 小計 會員 0123 ABC"), QStringLiteral("⺎")};
    // The family changes which glyphs are drawn but must not change the text read back. DejaVu
    // Sans has no Chinese ideographs, so that entry goes through Qt's font fallback.
    struct Face {
        const char* family; // "" = the layouts' default
        bool bold;
    } faces[] = {{"", false},
                 {"Noto Sans CJK TC", false},
                 {"Noto Sans CJK TC", true},
                 {"Noto Serif CJK TC", false},
                 {"Noto Sans Mono CJK TC", false},
                 {"DejaVu Sans", false}};
    test::TempWorkdir wd;
    for (const Face& f : faces) {
        Document doc;
        doc.pageSize = QSizeF(148, 210);
        doc.pages.resize(1);
        // The rectangles start at 10, 20 and 30 mm and are 8 mm high. They leave a gap of 2 mm, so
        // pdftotext reads three separate lines in this order.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            DrawItem d;
            d.rect = QRectF(10, 10 + 10 * double(i), 120, 8);
            d.text = lines[i];
            d.font.family = QString::fromUtf8(f.family);
            d.font.size = 11;
            d.font.bold = f.bold;
            doc.pages[0].items.push_back(d);
        }
        const std::string face = std::string(f.family) + (f.bold ? " bold" : "");
        ReportError err;
        const QString written = wd.file(QStringLiteral("written.pdf"));
        ASSERT_TRUE(writePdf(doc, written, &err)) << err.detail.toStdString();
        EXPECT_EQ(pdfTextLines(written), lines) << face;
        // A printer that writes a PDF file gives the same text.
        QPrinter printer(QPrinter::HighResolution);
        // With an output format and file name set, the same Document goes through printDocument,
        // so both ways of making a PDF are held to one expected text. The two zeros stand for the
        // whole document.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(wd.file(QStringLiteral("printed.pdf")));
        ASSERT_TRUE(printDocument(doc, printer, 0, 0, &err)) << err.detail.toStdString();
        EXPECT_EQ(pdfTextLines(printer.outputFileName()), lines) << face;
    }
}

TEST(ReportRender, GroupsTotalsAndPageNumbersReachThePdf)
{
    test::TempWorkdir wd;
    VectorRows rows = test::salesRows({"A", "B", "C"}, 3);
    // The cursor is moved off the first record on purpose: the totals below still include records
    // 0 and 1, so render() starts at the beginning whatever the position was.
    rows.setPosition(2);
    // The total can be given as 1 without a counting run, since nine rows fit on one page, as the
    // page count below confirms.
    const Document doc = renderSales(rows, 1);
    EXPECT_EQ(rows.position(), 0) << "the cursor is left on its first record";
    ASSERT_EQ(doc.pageCount(), 1);
    const QString pdf = wd.file("sales.pdf");
    ReportError err;
    ASSERT_TRUE(writePdf(doc, pdf, &err)) << err.detail.toStdString();
    const QStringList pages = test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString& p = pages[0];
    EXPECT_TRUE(p.contains("測試商店 銷售明細")) << p.toStdString();
    EXPECT_TRUE(p.contains("商品4"));
    // A: 0.25 + 1.25 + 2.25; B: 3.25 + 4.25 + 5.25; C: 6.25 + 7.25 + 8.25.
    const qsizetype a = p.indexOf("小計 A"), b = p.indexOf("類別 B"), c = p.indexOf("小計 C");
    // indexOf gives -1 for a missing text. Once A's footer is known to exist, the two comparisons
    // after it also prove that the other texts were found, because they must lie further on.
    ASSERT_GE(a, 0);
    EXPECT_GT(b, a) << "group B starts after A's footer";
    EXPECT_GT(c, b);
    // The sums are looked for in the 200 characters after their label, since the number follows
    // its label in the text. The three group sums add up to the grand total: 3.75 + 12.75 + 21.75
    // = 38.25.
    EXPECT_TRUE(p.mid(a, 200).contains("3.75"));
    EXPECT_TRUE(p.mid(p.indexOf("小計 B"), 200).contains("12.75"));
    EXPECT_TRUE(p.mid(c, 200).contains("21.75"));
    EXPECT_TRUE(p.mid(p.indexOf("總計"), 200).contains("38.25"));
    EXPECT_TRUE(p.contains("page 1 / 1"));
}

TEST(ReportRender, RowsFallOnThePagesTheBandsLeaveRoomFor)
{
    test::TempWorkdir wd;
    // A5, body 10..192 mm; page 1 starts below title (12) and header (8) at 30, group A's
    // header takes 8, so 22 rows of 7 mm fit; later pages start at 18.
    VectorRows rows = test::salesRows({"A", "B"}, 40);
    // The first run is there to count pages and prints 0 as the total. The second prints the real
    // number, which works as long as the total does not change where pages break; the page count
    // check after it guards that.
    const Document counted = renderSales(rows);
    const int total = counted.pageCount();
    const Document doc = renderSales(rows, total);
    ASSERT_EQ(doc.pageCount(), total);
    const QString pdf = wd.file("long.pdf");
    ReportError err;
    ASSERT_TRUE(writePdf(doc, pdf, &err));
    const QStringList pages = test::pdfPages(pdf);
    ASSERT_EQ(pages.size(), total);
    // Goods numbers start at G0000, so the 22 rows of the first page end with G0021: (192 - 38) /
    // 7 = 22. The next row has to open page two.
    EXPECT_TRUE(pages[0].contains("G0021"));
    EXPECT_FALSE(pages[0].contains("G0022"));
    EXPECT_TRUE(pages[1].contains("G0022"));
    EXPECT_TRUE(pages[1].contains("貨號")) << "the page header repeats";
    EXPECT_FALSE(pages[1].contains("銷售明細")) << "the title is on the first page only";
    for (int i = 0; i < total; ++i)
        EXPECT_TRUE(pages[i].contains(QString("page %1 / %2").arg(i + 1).arg(total)))
            << pages[i].toStdString();
    // Sum of 0.25 .. 79.25 = 80 * 0.25 + 3160.
    EXPECT_TRUE(pages.last().contains("3,180.00")) << pages.last().toStdString();
    EXPECT_FALSE(pages.first().contains("總計"));

    // Part of the document: pages 2..3 only.
    const QString part = wd.file("part.pdf");
    // Page numbers count from 1 and both ends are included, so 2 and 3 give two pages. They keep
    // the numbers they have in the whole document: the first one still says page 2.
    ASSERT_TRUE(writePdf(doc, part, &err, 2, 3));
    const QStringList two = test::pdfPages(part);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two[0].contains(QString("page 2 / %1").arg(total)));
}

TEST(ReportRender, EmptyCursorStillPrintsTitleAndSummary)
{
    // Fields without any rows. The group header text must be absent, because no record opened a
    // group, while the sum over nothing prints as 0.00 instead of a blank.
    VectorRows rows({"kind", "goodno", "goodname", "amount"});
    const Document doc = renderSales(rows);
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = plainText(doc);
    EXPECT_TRUE(text.contains("總計"));
    EXPECT_TRUE(text.contains("0.00"));
    EXPECT_FALSE(text.contains("類別"));
}

TEST(ReportRender, ExpressionErrorsNameTheElement)
{
    ReportError err;
    // Elements 0 and 1 are valid, so the index 2 in the message shows that the failing element
    // itself was found, not just its band. The unknown name is an error in the expression, so it
    // comes up in render() and not in parseLayout().
    auto l = parseLayout(R"({"format": "memberpos-layout/1", "bands": {"detail": {"height": 6,
        "elements": [{"type": "text", "x": 0, "y": 0, "w": 10, "h": 5, "text": "x"},
                     {"type": "field", "x": 10, "y": 0, "w": 20, "h": 5, "expr": "goodno"},
                     {"type": "field", "x": 30, "y": 0, "w": 20, "h": 5, "expr": "nosuchfield * 2"}]}}})",
                         "bad.json", &err);
    ASSERT_TRUE(l);
    VectorRows rows = test::salesRows({"A"}, 2);
    const Document doc = render(*l, rows, {}, &err);
    EXPECT_EQ(err.kind, ReportError::ExpressionFailed);
    // render() names the layout without its extension: "bad.json" was given to the parser, "bad"
    // is reported.
    EXPECT_EQ(err.subject, QString("bad"));
    EXPECT_TRUE(err.detail.contains("bands.detail.elements[2]")) << err.detail.toStdString();
    EXPECT_TRUE(err.detail.contains("ReferenceError")) << err.detail.toStdString();
    EXPECT_EQ(doc.pageCount(), 0) << "nothing half made";
}

// A total whose decimals a report value names prints that many (a blank value counts as
// none); a value the run lacks or that holds no count stops the run, naming the element.
TEST(ReportRender, DecimalsNamedByAReportValue)
{
    ReportError err;
    auto l = parseLayout(R"({"format": "memberpos-layout/1", "bands": {
        "detail": {"height": 6, "elements": [
            {"type": "field", "x": 0, "y": 0, "w": 30, "h": 5, "expr": "goodno"}]},
        "summary": {"height": 6, "elements": [
            {"type": "text", "x": 0, "y": 0, "w": 30, "h": 5, "text": "total"},
            {"type": "field", "x": 40, "y": 0, "w": 40, "h": 5, "aggregate": "sum",
             "expr": "amount", "decimals": "cAmodec"}]}}})",
                         "named.json", &err);
    ASSERT_TRUE(l) << err.detail.toStdString();
    EXPECT_EQ(l->summary.elements[1].decimalsFrom, QStringLiteral("cAmodec"));
    // The sum is 0.25 + 1.25 = 1.5. Three decimals give 1.500, one gives 1.5, and none rounds the
    // half up to 2. A blank around the digit is accepted, a blank text counts as 0, and 7 is
    // refused because a layout may ask for 0 to 6 decimals.
    struct Case {
        QVariant held; // invalid: the run has no such value
        const char* total;
        const char* failure;
    } cases[] = {
        {QStringLiteral("3"), "1.500", nullptr},
        {QStringLiteral(" 1"), "1.5", nullptr},
        {0, "2", nullptr},
        {QStringLiteral(""), "2", nullptr},
        {QStringLiteral("x"), nullptr, "holds \"x\""},
        {QStringLiteral("7"), nullptr, "holds \"7\""},
        {QVariant(), nullptr, "has no value cAmodec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held.toString().toStdString());
        VectorRows rows = test::salesRows({"A"}, 2); // 0.25 and 1.25
        RenderOptions o;
        // An invalid QVariant leaves the name out altogether, which is a different failure from a
        // name that is present with a value that is no count.
        if (c.held.isValid())
            o.values.insert(QStringLiteral("cAmodec"), c.held);
        const Document doc = render(*l, rows, o, &err);
        if (c.failure) {
            EXPECT_EQ(err.kind, ReportError::ExpressionFailed);
            EXPECT_TRUE(err.detail.contains("bands.summary.elements[1]"))
                << err.detail.toStdString();
            EXPECT_TRUE(err.detail.contains(c.failure)) << err.detail.toStdString();
            EXPECT_EQ(doc.pageCount(), 0);
            continue;
        }
        ASSERT_FALSE(err) << err.detail.toStdString();
        QString total;
        // The label and the sum share one line of the plain text, so the part after the last space
        // is the number as printed.
        for (const QString& line : plainText(doc).split(u'\n'))
            if (line.contains(QStringLiteral("total")))
                total = line.section(u' ', -1);
        EXPECT_EQ(total, QString::fromLatin1(c.total));
    }
    // The layout itself keeps its name for the next run.
    EXPECT_EQ(l->summary.elements[1].decimals, -1);
}

TEST(ReportRender, BarcodesAndQrCodesOnALabelSheetDecode)
{
    test::TempWorkdir wd;
    ReportError err;
    // Two columns by three rows make six labels a sheet, so the seven records need two. The step
    // from one label to the next is 90 + 5 = 95 mm across and 60 + 5 = 65 mm down.
    auto l = parseLayout(R"({"format": "memberpos-layout/1", "page": {"size": "A4"},
        "labels": {"columns": 2, "rows": 3, "width": 90, "height": 60, "hgap": 5, "vgap": 5},
        "bands": {"detail": {"height": 60, "elements": [
          {"type": "field", "x": 2, "y": 2, "w": 80, "h": 6, "expr": "ctmname"},
          {"type": "barcode", "x": 5, "y": 10, "w": 80, "h": 18, "symbology": "code128", "expr": "vipno"},
          {"type": "barcode", "x": 5, "y": 30, "w": 80, "h": 14, "symbology": "code39", "expr": "code39", "showText": false},
          {"type": "qrcode", "x": 60, "y": 44, "w": 16, "h": 16, "level": "M", "expr": "url"}]}}})",
                         "labels.json", &err);
    ASSERT_TRUE(l) << err.detail.toStdString();
    VectorRows rows({"ctmname", "vipno", "code39", "url"});
    for (int i = 0; i < 7; ++i)
        rows.append({QString("會員%1").arg(i), QString("M%1").arg(100230 + i),
                     QString("AB-%1").arg(i), QString("https://example.tw/m?id=%1").arg(i)});
    const Document doc = render(*l, rows, {}, &err);
    ASSERT_FALSE(err) << err.detail.toStdString();
    ASSERT_EQ(doc.pageCount(), 2) << "six labels a sheet";

    // 300 dots per inch gives about 11.8 pixels per millimetre, which keeps the bars wide enough
    // to decode. k turns millimetres into pixels for the cuts below.
    const QImage page = pageImage(doc, 0, 300);
    const double k = 300 / 25.4;
    // The fourth label (column 2, row 2) alone, so each symbol is read from its place.
    const QRect cell(int((10 + 95) * k), int((10 + 65) * k), int(90 * k), int(60 * k));
    const QImage label = page.copy(cell);
    // Rectangles in millimetres from the label's corner, cut somewhat larger than the symbols: the
    // code128 bars at 10 to 28 mm are taken from 8 to 29. The extra room leaves white around the
    // bars, which readers need to find their ends.
    struct Want {
        QRect mm; // inside the label
        const char* text;
    } wants[] = {
        {QRect(0, 8, 90, 21), "M100233"},
        {QRect(0, 29, 90, 16), "AB-3"},
        {QRect(55, 42, 25, 18), "https://example.tw/m?id=3"},
    };
    for (const Want& w : wants) {
        const QRect px(int(w.mm.x() * k), int(w.mm.y() * k), int(w.mm.width() * k),
                       int(w.mm.height() * k));
        EXPECT_EQ(test::decodeSymbols(label.copy(px), wd.path()), QString(w.text));
    }
    // The second sheet carries the seventh label in the first place.
    EXPECT_TRUE(plainText(doc).split('\f').value(1).contains("會員6"));
}

TEST(ReportRender, AValueTheBarcodeCannotHoldStopsTheRun)
{
    ReportError err;
    auto l = parseLayout(R"({"format": "memberpos-layout/1", "bands": {"detail": {"height": 20,
        "elements": [{"type": "barcode", "x": 0, "y": 0, "w": 60, "h": 15, "symbology": "code39", "expr": "v"}]}}})",
                         "bc.json", &err);
    ASSERT_TRUE(l);
    // Code 39 has no Chinese characters. The first record is valid, so the run gets past it and
    // stops at the second, and the message quotes the value that could not be encoded.
    VectorRows rows({"v"}, {{QString("OK-1")}, {QString("中文")}});
    render(*l, rows, {}, &err);
    EXPECT_EQ(err.kind, ReportError::ExpressionFailed);
    EXPECT_TRUE(err.detail.contains("中文")) << err.detail.toStdString();
}

// A field whose text is of absurd size stops the run with an error naming the element,
// and a long but sensible text still prints.
TEST(ReportRender, AFieldTextAboveTheLimitStopsTheRun)
{
    ReportError err;
    // The raw string needs its own delimiter here: the expression ends in a bracket followed by a
    // quote, which would close a plain raw string early.
    auto l = parseLayout(R"js({"format": "memberpos-layout/1", "bands": {"detail": {"height": 6,
        "elements": [{"type": "field", "x": 0, "y": 0, "w": 60, "h": 5, "expr": "'x'.repeat(n)"}]}}})js",
                         "big.json", &err);
    ASSERT_TRUE(l);
    // Both sides of the limit: a text of exactly kMaxFieldChars characters still prints, one more
    // stops the run. The first record holds a single character, so the error must name record 2;
    // records count from 1 while elements count from 0.
    for (const qint64 n : {qint64(kMaxFieldChars), qint64(kMaxFieldChars) + 1}) {
        SCOPED_TRACE(n);
        VectorRows rows({"n"}, {{1}, {n}});
        const Document doc = render(*l, rows, {}, &err);
        if (n <= kMaxFieldChars) {
            EXPECT_FALSE(err) << err.detail.toStdString();
            EXPECT_EQ(doc.pageCount(), 1);
            continue;
        }
        EXPECT_EQ(err.kind, ReportError::ExpressionFailed);
        EXPECT_TRUE(err.detail.contains("bands.detail.elements[0] (record 2)"))
            << err.detail.toStdString();
        EXPECT_TRUE(err.detail.contains("more than the 1000000")) << err.detail.toStdString();
        EXPECT_EQ(doc.pageCount(), 0);
    }
}

TEST(ReportRender, FieldFormats)
{
    // Halves round away from zero: -1234.5 becomes -1,235. 2.675 must give 2.68 although the
    // nearest double lies slightly below it, so rounding goes by the decimal digits. With decimals
    // at -1 a number prints no more digits than it needs, 0.3 and not 0.30000000000000004. Text
    // that is no number passes unchanged, and a null value prints nothing.
    struct Case {
        QVariant value;
        int decimals;
        bool thousands;
        bool blankZero;
        const char* expect;
    } cases[] = {
        {1234567.891, 2, true, false, "1,234,567.89"},
        {-1234.5, 0, true, false, "-1,235"},
        {2.675, 2, false, false, "2.68"},
        {0.1 + 0.2, -1, false, false, "0.3"},
        {5.0, -1, false, false, "5"},
        {0, 2, false, true, ""},
        {QString("12.5"), 1, false, false, "12.5"},
        {QString("甲"), 2, false, false, "甲"},
        {QVariant(), 2, false, false, ""},
        {QDate(2024, 2, 29), -1, false, false, "2024-02-29"},
        {QString("-"), 2, true, false, "-"},
    };
    for (const Case& c : cases) {
        Element e;
        e.decimals = c.decimals;
        e.thousands = c.thousands;
        e.blankZero = c.blankZero;
        EXPECT_EQ(formatValue(c.value, e), QString::fromUtf8(c.expect)) << c.expect;
    }
}

// Exact amounts reach a layout as they are stored: a field that names one prints its own
// digits, an expression computes with it as a number, and the named values work the same.
TEST(ReportRender, ExactAmountsPrintTheirOwnDigitsAndComputeAsNumbers)
{
    ReportError err;
    auto l = parseLayout(R"({
  "format": "memberpos-layout/1",
  "page": {"size": "A4", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": {
    "title": {"height": 8, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 150, "h": 7, "decimals": 2,
       "expr": "nAmount - nTax"}]},
    "detail": {"height": 7, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 90, "h": 7, "decimals": 6, "expr": "amount"},
      {"type": "field", "x": 100, "y": 0, "w": 80, "h": 7, "decimals": 2,
       "expr": "amount * 2"}]},
    "summary": {"height": 8, "elements": [
      {"type": "field", "x": 0, "y": 0, "w": 90, "h": 7, "decimals": 6,
       "aggregate": "sum", "expr": "amount"}]}
  }
})",
                         "exact.json", &err);
    ASSERT_TRUE(l) << err.detail.toStdString();
    // Wraps an exact Decimal in a QVariant, the form in which rows and named values carry it. The
    // text must be a valid number, since the parse result is used without a check.
    const auto amount = [](const char* t) { return QVariant::fromValue(*text::Decimal::parse(t)); };
    // The first amount has more digits than a double carries.
    VectorRows rows({"amount"}, {{amount("4000000000000.000001")}, {amount("0.10")}});
    RenderOptions o;
    o.values = {{"nAmount", amount("100.50")}, {"nTax", amount("4.79")}};
    const Document doc = render(*l, rows, o, &err);
    ASSERT_FALSE(err) << err.detail.toStdString();
    const QString text = plainText(doc);
    // 100.50 - 4.79, computed as numbers and then rounded to the two decimals of the title field.
    // Likewise 0.20 below is 0.10 * 2.
    EXPECT_TRUE(text.contains("95.71")) << text.toStdString();
    EXPECT_TRUE(text.contains("4000000000000.000001")) << text.toStdString();
    EXPECT_TRUE(text.contains("0.100000")) << text.toStdString();
    EXPECT_TRUE(text.contains("0.20")) << text.toStdString();
    EXPECT_TRUE(text.contains("4000000000000.100001")) << text.toStdString();
    // Readers that ask an exact amount for a number or a text get one.
    EXPECT_DOUBLE_EQ(amount("2.5").toDouble(), 2.5);
    // Turned into text without a layout, the amount drops its trailing zero; the stored scale is
    // not kept.
    EXPECT_EQ(amount("2.50").toString(), QStringLiteral("2.5"));
}

TEST(ReportRender, PlainTextKeepsColumns)
{
    VectorRows rows = test::salesRows({"A"}, 2);
    const QString text = plainText(renderSales(rows));
    const QStringList lines = text.split('\n');
    // x 10 mm is column 4; the amount ends at 138 mm, column 54.
    QString line;
    for (const QString& l : lines)
        if (l.contains("G0001"))
            line = l;
    ASSERT_FALSE(line.isEmpty()) << text.toStdString();
    // The text before each of these positions has no wide characters, so the index in the string
    // equals the column on the grid.
    EXPECT_EQ(line.indexOf("G0001"), 4);
    EXPECT_TRUE(line.endsWith("1.25"));
    // 商品1 is three characters of which two are wide: five columns on the grid.
    EXPECT_EQ(line.indexOf("商品1"), 16);
    // Columns count from 0, so the last character is at size - 1 in the string. The two wide
    // characters take one column more each, which adds 2 and gives 54.
    EXPECT_EQ(line.size() - 1 + 2, 54) << line.toStdString();
}

TEST(ReportRender, PrinterThatIsNotThereIsRefusedBeforeAnythingIsSent)
{
    test::TempWorkdir wd;
    VectorRows rows = test::salesRows({"A"}, 2);
    const Document doc = renderSales(rows);
    QPrinter printer;
    // The name matches no installed printer. The refusal has to come back as PrinterNotReady
    // before any page is drawn.
    printer.setPrinterName("no-such-printer");
    ReportError err;
    EXPECT_FALSE(printDocument(doc, printer, 0, 0, &err));
    EXPECT_EQ(err.kind, ReportError::PrinterNotReady);

    // A PDF printer takes the pages asked for; a range past the end is refused.
    QPrinter file(QPrinter::HighResolution);
    file.setOutputFormat(QPrinter::PdfFormat);
    file.setOutputFileName(wd.file("printed.pdf"));
    EXPECT_TRUE(printDocument(doc, file, 0, 0, &err)) << err.detail.toStdString();
    EXPECT_EQ(test::pdfPages(wd.file("printed.pdf")).size(), 1);
    // The document has a single page, so pages 4 to 6 do not exist. The range is refused as a
    // whole and no empty print job is made.
    EXPECT_FALSE(printDocument(doc, file, 4, 6, &err));
    EXPECT_EQ(err.kind, ReportError::PrinterNotReady);

    // A PDF that cannot be written leaves no file and says why.
    EXPECT_FALSE(writePdf(doc, wd.file("no/such/folder/x.pdf"), &err));
    EXPECT_EQ(err.kind, ReportError::FileNotWritten);
}

TEST(ReportRender, PageNumbersInRowBandsAndPicturesFromTheWorkingFolder)
{
    test::TempWorkdir wd;
    // Twice as wide as high and of one colour, so that both the scaling into a box of another
    // shape and the place on the page can be checked below.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QDir().mkpath(wd.file("jpg"));
    ASSERT_TRUE(logo.save(wd.file("jpg/logo.png")));
    test::writeFile(wd.file("outside.png"), QByteArray());
    ReportError err;
    auto l = parseLayout(R"({"format": "memberpos-layout/1", "page": {"size": "A6",
        "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
        "bands": {
          "pageHeader": {"height": 12, "elements": [
            {"type": "picture", "x": 0, "y": 0, "w": 40, "h": 10, "file": "jpg/logo.png"},
            {"type": "picture", "x": 50, "y": 0, "w": 40, "h": 10, "expr": "'../outside.png'"}]},
          "detail": {"height": 10, "elements": [
            {"type": "field", "x": 0, "y": 0, "w": 90, "h": 9, "expr": "_pageno + ':' + goodno"}]}}})",
                         "pict.json", &err);
    ASSERT_TRUE(l) << err.detail.toStdString();
    VectorRows rows = test::salesRows({"A"}, 30);
    RenderOptions o;
    // Picture names in the layout are relative to this folder, and it is also the boundary they
    // may not leave.
    o.baseFolder = wd.path();
    const Document doc = render(*l, rows, o, &err);
    ASSERT_FALSE(err) << err.detail.toStdString();
    ASSERT_GE(doc.pageCount(), 3);
    // A6 is 148 mm high: 138 mm of body, 12 for the header, so 12 rows a page.
    const QStringList pages = plainText(doc).split('\f');
    // (138 - 12) / 10 leaves room for 12 rows, G0000 to G0011. G0012 is the first that does not
    // fit and must already show page 2, so _pageno is evaluated for the page the row lands on, not
    // for the one just filled.
    EXPECT_TRUE(pages[0].contains("1:G0011"));
    EXPECT_TRUE(pages[1].contains("2:G0012"));
    EXPECT_TRUE(pages[2].contains("3:G0024"));
    // The logo is drawn keeping its shape (20 x 10 mm in the middle of its 40 x 10 box);
    // the name that leaves the working folder draws nothing.
    int pictures = 0;
    for (const DrawItem& d : doc.pages[0].items)
        if (d.kind == DrawItem::Image) {
            ++pictures;
            // The 2:1 picture is limited by the box height of 10 mm, so it becomes 20 mm wide.
            // Centred in 40 mm it has 10 mm free on the left, plus the margin of 5 gives x = 15.
            EXPECT_NEAR(d.rect.width(), 20, 0.01);
            EXPECT_NEAR(d.rect.x(), 15, 0.01);
        }
    EXPECT_EQ(pictures, 1);
    const QImage page = pageImage(doc, 0, 100);
    // The point 25 x 10 mm is the centre of the logo on the page, so a red pixel there shows that
    // the picture was painted and not merely listed as an item.
    EXPECT_EQ(page.pixelColor(int(25 / 25.4 * 100), int(10 / 25.4 * 100)), QColor(Qt::red));
}
