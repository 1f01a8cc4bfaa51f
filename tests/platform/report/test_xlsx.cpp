/*
 * Writes small sheets with report::writeXlsx into a temporary folder and reads the results back
 * through test::readXlsx or the raw zip part, so the writer is judged by the file it leaves. Cell
 * types, styles and widths are covered first, then failed and repeated writes, then the letters
 * for column numbers. A test that writes makes its own TempWorkdir, so none depends on another's
 * files.
 */
#include "platform/report/xlsx.h"
#include "support/testsupport.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace memberpos;
using report::CellBorder;

TEST(Xlsx, TypedCellsStyleAndWidthsReadBack)
{
    test::TempWorkdir wd;
    report::Sheet sheet;
    sheet.setGridlines(false);
    sheet.setValue(1, 1, QStringLiteral("0012"));
    // A1 alone gets the text format; B1 and C1 have none and must still come back as type "s".
    sheet.cell(1, 1).style.numFormat = QStringLiteral("@");
    sheet.setValue(1, 2, QStringLiteral("=SUM(A1:A9)"));
    sheet.setValue(1, 3, QStringLiteral("@home"));
    sheet.setValue(1, 4, 1234.5);
    // Comes back as serial 45351: 1 January 2024 is 45292, and 29 February is 59 days later.
    sheet.setValue(1, 5, QDate(2024, 2, 29));
    sheet.setValue(2, 1, QStringLiteral("會員名稱"));
    // The uses of this reference end before the next cell() call, so nothing here relies on it
    // surviving the adding of another cell.
    report::CellStyle& s = sheet.cell(2, 1).style;
    s.fontName = QStringLiteral("標楷體");
    s.fontSize = 18;
    s.bold = true;
    s.centred = true;
    s.wrap = true;
    s.top = true;
    // topEdge is the border and top, set above, the vertical alignment; the reader calls them top
    // and vertical.
    s.topEdge = s.bottom = CellBorder::Medium;
    s.left = s.right = CellBorder::Thin;
    sheet.cell(3, 2).style.bottom = CellBorder::Thin; // borders only, no value
    sheet.setColumnWidth(1, 20);
    sheet.setColumnWidth(2, 0.01);

    const QString file = wd.file("list.xlsx");
    QString why;
    ASSERT_TRUE(report::writeXlsx(sheet, file, &why)) << why.toStdString();
    const auto book = test::readXlsx(file);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->gridlinesHidden);

    // Text stays text whatever it looks like: codes keep their zeros, formulas are none.
    struct Case {
        const char* ref;
        const char* type;
        const char* text;
    } cases[] = {{"A1", "s", "0012"},
                 {"B1", "s", "=SUM(A1:A9)"},
                 {"C1", "s", "@home"},
                 {"D1", "n", "1234.5"},
                 {"A2", "s", "會員名稱"}};
    for (const Case& c : cases) {
        const test::XlsxCell* cell = book->at(c.ref);
        ASSERT_TRUE(cell) << c.ref;
        EXPECT_EQ(cell->type, QString(c.type)) << c.ref;
        EXPECT_EQ(cell->text, QString::fromUtf8(c.text)) << c.ref;
    }
    EXPECT_EQ(book->at("A1")->style.numFormat, "@");
    EXPECT_FALSE(test::unzipPart(file, "xl/worksheets/sheet1.xml").contains("<f>"));
    // A date is a serial day number shown as a date.
    EXPECT_EQ(book->at("E1")->text, "45351");
    EXPECT_EQ(book->at("E1")->style.numFormat, "yyyy/mm/dd");

    const test::XlsxStyle& st = book->at("A2")->style;
    EXPECT_EQ(st.font, "標楷體");
    EXPECT_EQ(st.size, 18);
    EXPECT_TRUE(st.bold);
    EXPECT_FALSE(st.italic);
    EXPECT_EQ(st.horizontal, "center");
    EXPECT_EQ(st.vertical, "top");
    EXPECT_TRUE(st.wrap);
    EXPECT_EQ(st.top, "medium");
    EXPECT_EQ(st.bottom, "medium");
    EXPECT_EQ(st.left, "thin");
    EXPECT_EQ(st.right, "thin");
    ASSERT_TRUE(book->at("B3"));
    EXPECT_EQ(book->at("B3")->style.bottom, "thin");
    EXPECT_TRUE(book->at("B3")->text.isEmpty());
    // The file may hold a slightly adjusted width, so anything within 0.8 of the 20 asked for
    // passes.
    EXPECT_NEAR(book->widths.value(1), 20, 0.8);
    EXPECT_LT(book->widths.value(2), 0.8);
}

TEST(Xlsx, AFailedWriteLeavesNoFileAndKeepsTheOldOne)
{
    test::TempWorkdir wd;
    report::Sheet sheet;
    sheet.setValue(1, 1, QStringLiteral("x"));
    QString why;
    EXPECT_FALSE(report::writeXlsx(sheet, wd.file("missing/list.xlsx"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(wd.file("missing/list.xlsx")));

    // Replacing a workbook leaves only the new one, and no scratch file beside it.
    const QString file = wd.file("list.xlsx");
    ASSERT_TRUE(report::writeXlsx(sheet, file));
    sheet.setValue(1, 1, QStringLiteral("y"));
    ASSERT_TRUE(report::writeXlsx(sheet, file));
    EXPECT_EQ(test::readXlsx(file)->text("A1"), "y");
    // Hidden files are counted too, so a leftover whose name starts with a dot would make this 2.
    EXPECT_EQ(QDir(wd.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(Xlsx, ColumnNames)
{
    // Letters count in base 26 without a zero: 52 = 1*26 + 26 gives AZ, 702 = 26*26 + 26 gives ZZ,
    // and 703 needs a third letter.
    const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [col, name] : cases)
        EXPECT_EQ(report::columnName(col), QString(name)) << col;
}
