/*
 * Renders one sales document and writes it in every export format, then opens each result with a
 * reader for that format and compares texts and page counts with the document in memory. The page
 * file and the XML form are also read back and drawn, since they must give the same pages again.
 * The rest covers page ranges, numbered JPEG files, and the refusal of damaged input and
 * unwritable targets. Every test works in its own temporary folder.
 */
#include "platform/report/exporters.h"
#include "platform/report/exporters_zip.h"
#include "platform/report/output.h"
#include "support/report.h"
#include "support/testsupport.h"
#include "support/xlsx_reader.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace memberpos;
using report::ExportFormat;

namespace {

// The sales layout over `perKind` lines of two kinds.
report::Document salesDocument(int perKind)
{
    // The rendering below dereferences the layout, so it has to parse; the error detail is printed
    // if it does not.
    report::ReportError err;
    const auto layout = report::parseLayout(test::kSalesLayout, "sales", &err);
    EXPECT_TRUE(layout) << err.detail.toStdString();
    // Two kinds with `perKind` lines each, so 30 gives 60 detail rows, enough for the three pages
    // the callers ask for.
    report::VectorRows rows = test::salesRows({"A", "B"}, perKind);
    report::RenderOptions o;
    o.values = {{"_xtitle", "測試商店"}, {"nTotpage", 0}};
    report::Document doc = report::render(*layout, rows, o, &err);
    EXPECT_FALSE(err) << err.detail.toStdString();
    return doc;
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so the content checks of the caller fail
    // instead of passing.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Exporters, EachFormatOpensInItsOwnReader)
{
    test::TempWorkdir wd;
    const report::Document doc = salesDocument(30);
    // With fewer than three pages the page counts below would prove little, and the look at page 2
    // could fail for the wrong reason.
    ASSERT_GE(doc.pageCount(), 3);
    const int pages = doc.pageCount();

    struct Case {
        ExportFormat format;
        const char* file;
    } cases[] = {{ExportFormat::Xlsx, "out.xlsx"}, {ExportFormat::Docx, "out.docx"},
                 {ExportFormat::Pdf, "out.pdf"},   {ExportFormat::Html, "out.html"},
                 {ExportFormat::Text, "out.txt"},  {ExportFormat::PageFile, "out.xff"},
                 {ExportFormat::Xml, "out.xml"}};
    for (const Case& c : cases) {
        report::ReportError err;
        ASSERT_TRUE(report::exportDocument(doc, c.format, wd.file(c.file), &err))
            << c.file << " " << err.detail.toStdString();
    }

    // Spreadsheet: one row per line, codes stay text, amounts are numbers.
    const auto book = test::readXlsx(wd.file("out.xlsx"));
    ASSERT_TRUE(book);
    // The checks inside the loop run only for cells that are found. These flags make sure that the
    // code, the amount and the title did turn up.
    bool sawCode = false, sawAmount = false, sawTitle = false;
    for (const test::XlsxCell& cell : book->cells) {
        sawTitle |= cell.text == "測試商店 銷售明細";
        if (cell.text == "G0001") {
            sawCode = true;
            EXPECT_TRUE(cell.isText());
        }
        if (cell.text == "1.25") {
            sawAmount = true;
            EXPECT_EQ(cell.type, "n");
            EXPECT_EQ(cell.style.numFormat, "0.00");
        }
    }
    EXPECT_TRUE(sawCode && sawAmount && sawTitle);

    // Word processor: the texts in the document part, one table per page.
    const QString docx =
        QString::fromUtf8(test::unzipPart(wd.file("out.docx"), "word/document.xml"));
    // The "<" ends the text run, so 商品10 or 商品12 cannot pass for 商品1.
    EXPECT_TRUE(docx.contains("商品1<"));
    EXPECT_EQ(docx.count("<w:tbl>"), pages);
    EXPECT_FALSE(test::unzipPart(wd.file("out.docx"), "\\[Content_Types\\].xml").isEmpty());

    const QStringList pdf = test::pdfPages(wd.file("out.pdf"));
    ASSERT_EQ(pdf.size(), pages);
    EXPECT_TRUE(pdf[0].contains("G0001"));

    const QString html = QString::fromUtf8(readAll(wd.file("out.html")));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_EQ(html.count("class=\"page\""), pages);
    EXPECT_TRUE(html.contains(">商品1<"));

    const QString text = QString::fromUtf8(readAll(wd.file("out.txt")));
    EXPECT_TRUE(text.contains("G0001"));
    // Form feeds stand between pages and not after the last one: three pages have two feeds.
    EXPECT_EQ(text.count('\f') + 1, pages);

    // The page file and the XML page document open again as the same pages.
    for (const char* file : {"out.xff", "out.xml"}) {
        report::ReportError err;
        const auto back = report::readPageDocument(wd.file(file), &err);
        ASSERT_TRUE(back) << file << " " << err.detail.toStdString();
        ASSERT_EQ(back->pageCount(), pages) << file;
        // Compares the drawn pixels of the first page, so a lost font, position or line shows up
        // even if all texts survived.
        EXPECT_EQ(report::pageImage(*back, 1, 60), report::pageImage(doc, 1, 60)) << file;
    }
    // The page file also carries a picture of every page and its manifest.
    const QByteArray manifest = test::unzipPart(wd.file("out.xff"), "manifest.json");
    EXPECT_TRUE(manifest.contains("\"pages\": " + QByteArray::number(pages)));
    // fromData gives a null image for bytes it cannot decode, so this checks for a real picture
    // and not just for an entry of that name.
    EXPECT_FALSE(QImage::fromData(test::unzipPart(wd.file("out.xff"), "pages/2.png")).isNull());
}

TEST(Exporters, PageRangesAndJpegPages)
{
    test::TempWorkdir wd;
    const report::Document doc = salesDocument(30);
    const int pages = doc.pageCount();
    ASSERT_GE(pages, 3);
    // Pages count from 1 and both ends are included, so 2 to 3 is two pages. A 0 leaves that end
    // open: {2, 0} runs to the last page and gives pages - 1. A range wholly past the end is empty
    // and is not moved back to the last page.
    const std::tuple<int, int, int> ranges[] = {
        {0, 0, pages}, {2, 3, 2}, {2, 0, pages - 1}, {3, 3, 1}, {pages + 1, pages + 2, 0}};
    for (const auto& [from, to, count] : ranges)
        EXPECT_EQ(report::pagesOf(doc, from, to).pageCount(), count) << from << "-" << to;

    report::ReportError err;
    ASSERT_TRUE(report::exportDocument(doc, ExportFormat::Pdf, wd.file("r.pdf"), &err, 2, 3));
    EXPECT_EQ(test::pdfPages(wd.file("r.pdf")).size(), 2);

    const QStringList files = report::writeJpegPages(doc, wd.file("output"), &err);
    ASSERT_EQ(files.size(), pages);
    for (int i = 1; i <= pages; ++i) {
        // The page number, from 1, is put straight after the given base name, with the extension
        // in capitals: "output" becomes output1.JPG, output2.JPG and so on.
        const QString f = wd.file(QStringLiteral("output%1.JPG").arg(i));
        EXPECT_EQ(files[i - 1], f);
        QImageReader reader(f);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage img = reader.read();
        ASSERT_FALSE(img.isNull());
        EXPECT_GT(img.width(), 100);
    }
    // A folder that cannot be written stops at once and says which file.
    EXPECT_TRUE(report::writeJpegPages(doc, wd.file("none/output"), &err).isEmpty());
    EXPECT_EQ(err.kind, report::ReportError::FileNotWritten);
    // The first page is the one named, which shows that writing stopped there.
    EXPECT_EQ(err.subject, wd.file("none/output1.JPG"));
}

TEST(Exporters, DamagedFilesAreRefused)
{
    test::TempWorkdir wd;
    const report::Document doc = salesDocument(2);
    // The intact file as bytes; the cut-off and the altered variants below are both made from it.
    QByteArray xff = report::pageFile(doc);
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a page file", "hello"},
        {"another XML document", "<?xml version=\"1.0\"?><report format=\"other\"/>"},
        {"a cut-off zip", xff.left(xff.size() / 2)},
        {"a zip without the document",
         report::zipArchive({{"manifest.json", "{}"}, {"pages/1.png", "x"}})},
    };
    // Only one byte changes and the length stays the same, so the zip structure can still be read
    // and the damage shows only when the content is checked. It goes straight to the zip reader,
    // not through readPageDocument.
    QByteArray flipped = xff;
    flipped[60] = char(flipped[60] ^ 0x55); // inside the first entry's data
    for (const Case& c : cases) {
        test::writeFile(wd.file("bad.xff"), c.bytes);
        report::ReportError err;
        EXPECT_FALSE(report::readPageDocument(wd.file("bad.xff"), &err)) << c.what;
        // Whatever is wrong with the content, the kind is the same, so callers can tell a damaged
        // file from one that could not be written.
        EXPECT_EQ(err.kind, report::ReportError::LayoutBroken) << c.what;
    }
    QString why;
    EXPECT_FALSE(report::readZipArchive(flipped, &why));
    // Unwritable targets leave nothing behind.
    report::ReportError err;
    // The folder "no" does not exist, so the target cannot be created.
    EXPECT_FALSE(report::exportDocument(doc, ExportFormat::Docx, wd.file("no/x.docx"), &err));
    EXPECT_EQ(err.kind, report::ReportError::FileNotWritten);
    EXPECT_FALSE(report::exportDocument(doc, ExportFormat::Xlsx, wd.file("no/x.xlsx"), &err));
}
