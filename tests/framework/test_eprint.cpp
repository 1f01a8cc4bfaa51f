/*
 * Runs list-export programs written in script over small in-memory record sets and checks the
 * workbook they leave behind. A ListFolder must exist before a program runs: it fills the global
 * settings, makes the working folders and puts in a desktop opener that notes file names and
 * launches nothing. run() makes the rows the selected report and executes the program; the export
 * writes a workbook and asks the desktop to open it, which is how book() learns the path and reads
 * the cells back. Other tests cover failing programs, the two file-opening helpers and the parsing
 * of column definitions.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/desktophelpers.h"
#include "framework/eprint.h"
#include "framework/reportrun.h"
#include "framework/stdforms.h"
#include "platform/script/scripthost.h"
#include "support/report.h"
#include "support/testsupport.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

// Readable failures: gtest prints the texts themselves.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace memberpos;
using namespace memberpos::framework;
using core::globals;

namespace {

// A working folder with a company, fresh settings, scripted boxes and a desktop that
// records what it is asked to open.
struct ListFolder {
    test::TempWorkdir wd;
    core::ScopedScriptedMessages messages;
    // Local paths handed to the desktop opener, in call order; book() expects exactly one of them.
    QStringList opened;
    // The opener that was in place before this folder took over, kept so that the destructor can
    // put it back.
    DesktopOpener previous;

    ListFolder()
    {
        auto& g = globals();
        // Each mark string gets 500 characters, so the indexed write below stays in range and
        // every mark starts out as '0', whatever an earlier test set.
        for (QString* s :
             {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark4, &g._xsysmark5,
              &g._xsysmark6, &g._xsysmark7, &g._xsysmark8, &g._xsysmark9, &g._xsysmark0})
            *s = QString(500, QChar('0'));
        g._xsysmark[30] = '2'; // dates as y/m/d
        // The trailing blanks matter: the sheet is expected to show the name without them in B1.
        g._xtitle = "測試商店  ";
        g._xaddress = "台北市中山路1號";
        g._xtel = "02-1234";
        g._xfax = "02-5678";
        g._xtoday = QDate(2024, 3, 5);
        core::setWorkDir(wd.path());
        QDir().mkpath(wd.file("temp"));
        QDir().mkpath(wd.file("prg"));
        g._xtemppath = wd.file("temp") + "/";
        installSpreadsheetExport();
        // Returning true reports the file as opened, so the export goes on as if the desktop had
        // shown it. The lambda holds this object's address and must not stay installed after the
        // object is gone.
        previous = setDesktopOpener([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
    }
    // Runs before the members are destroyed, so no opener is left pointing at a dead list of
    // paths.
    ~ListFolder() { setDesktopOpener(previous); }

    // Runs an export program over `rows` as the report toolbar's export does.
    script::ScriptResult run(const QString& program, report::RowSource& rows)
    {
        ReportCall call;
        // The cursor is the caller's own object, not a copy, so a test can read rows.position()
        // after the run to see how far the export read.
        call.cursor = &rows;
        // Has to stay in scope while the program runs, since this is what ties the program to
        // `call` and its cursor.
        SelectedReport selected(call);
        script::ScriptContext c;
        // The export helpers reach a program through this extension name; a context without it
        // does not know them, as the helper test below shows with wordopen.
        c.extensions = QStringList{QStringLiteral("eprint")};
        return script::runSource(program, c);
    }
    // Reads back the workbook the export asked to open. Its checks do not stop the test: with no
    // path or an unreadable file it returns an empty book, and the caller's own comparisons run
    // against that.
    test::XlsxBook book()
    {
        EXPECT_EQ(opened.size(), 1);
        if (opened.isEmpty())
            return {};
        auto b = test::readXlsx(opened.last());
        EXPECT_TRUE(b) << opened.last().toStdString();
        return b.value_or(test::XlsxBook{});
    }
    QStringList texts()
    {
        QStringList t;
        for (const auto& m : messages->shown())
            t << m.text;
        return t;
    }
};

// Builds one record per kind, numbered from 1. The third record, for instance, has code "0003",
// amount 30.5, qty 3 and memo "=3+1", so expected sums can be worked out by hand and the memo
// looks like a formula without being one.
report::VectorRows kindRows(const QStringList& kinds)
{
    report::VectorRows rows({"kind", "code", "amount", "qty", "memo"});
    int i = 0;
    for (const QString& k : kinds) {
        ++i;
        // The number is padded with zeros to four digits, which makes a code that would lose its
        // zeros if the sheet took it for a number.
        rows.append({k, QStringLiteral("%1").arg(i, 4, 10, QChar('0')), i * 10 + 0.5, i,
                     QStringLiteral("=%1+1").arg(i)});
    }
    return rows;
}

// Four columns: kind, code (text), amount (summed, 1 decimal), qty (plain 'N').
const char* kColumns = R"(
nfieldn = 4;
cFldtype1 = "C,0,0008,11,11,00, 類別,kind";
cFldtype2 = "C,0,0010,20,00,00,代號,code";
cFldtype3 = "S,1,0012,21,12,00,金額,amount";
cFldtype4 = "N,0,0000,11,11,00,數量,qty";
cfunction = "銷售清單"; nmidcol = 2; nheadline = 0; ncontentline = 1; nlinetype = 3;
)";

} // namespace

TEST(Eprint, GroupsSubtotalsAndTotalsOnTheSheet)
{
    ListFolder f;
    // Two groups: A with 10.5 + 20.5 = 31 and B with 30.5, which makes a total of 61.5.
    report::VectorRows rows = kindRows({"A", "A", "B"});
    const auto r = f.run(QString(kColumns) + R"(
        cSubmark = "1"; cSubtotprg = "*"; cEndprg = "*";
        eprint();)",
                         rows);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The progress note is the sole box of a successful export.
    EXPECT_EQ(f.texts(), QStringList{"MS.Excel資料轉檔中,請稍待..........."});
    const test::XlsxBook b = f.book();

    // The title block: company centred at the middle column, address line, print date,
    // list title, then the captions.
    EXPECT_EQ(b.text("B1"), "測試商店");
    EXPECT_EQ(b.at("B1")->style.font, "標楷體");
    EXPECT_EQ(b.at("B1")->style.size, 18);
    EXPECT_TRUE(b.at("B1")->style.bold);
    EXPECT_EQ(b.at("B1")->style.horizontal, "center");
    EXPECT_EQ(b.text("B2"), "台北市中山路1號     TEL:02-1234     FAX:02-5678");
    EXPECT_EQ(b.text("A3"), "列印日期:2024/03/05/頁次:1");
    EXPECT_EQ(b.text("B4"), "銷售清單");
    EXPECT_EQ(b.at("B4")->style.size, 14);
    // The captions are taken as written in the column definitions, so the first one keeps its
    // leading blank. Unlike the data rows, this row has no extra blank cell after the last column.
    EXPECT_EQ(b.row(5), (QStringList{" 類別", "代號", "金額", "數量"}));
    // Captions and data differ in font here: column 2 has font code 20, and its data cell further
    // down must not be in 新細明體, while its caption is.
    EXPECT_EQ(b.at("B5")->style.font, "新細明體");
    EXPECT_EQ(b.at("C5")->style.font, "新細明體");
    EXPECT_TRUE(b.at("C5")->style.italic == false && b.at("C5")->style.bold == false);
    EXPECT_EQ(b.at("A5")->style.top, "medium");
    EXPECT_EQ(b.at("A5")->style.left, "thin");
    EXPECT_EQ(b.at("A5")->style.size, 11);

    // Rows: A in full, the second A without its group column, subtotal A, B, subtotal B,
    // the total. 'N' columns are never summed.
    const QStringList expected[] = {
        {"A", "0001", "10.5", "1", " "},         {"", "0002", "20.5", "2", " "},
        {"", "小計:共   2 筆", "31", "", " "},   {"B", "0003", "30.5", "3", " "},
        {"", "小計:共   1 筆", "30.5", "", " "}, {"總計:共   3 筆", "", "61.5", "", " "},
    };
    // Data starts in row 6, below three title rows, the list title and the captions. The fifth
    // value in each expected row is the cell holding one blank that follows the four columns.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.row(6 + i), expected[i]) << "row " << 6 + i;
    // Codes stay text, amounts are numbers; the data cells' fonts follow the font code.
    EXPECT_TRUE(b.at("B6")->isText());
    // The amount has to be stored as a number, not as text that looks like one.
    EXPECT_EQ(b.at("C6")->type, "n");
    EXPECT_EQ(b.at("A6")->style.font, "標楷體");
    EXPECT_EQ(b.at("C6")->style.font, "新細明體");
    EXPECT_FALSE(b.at("C6")->style.bold);
    // The size comes from the fifth field of column 3's definition, "S,1,0012,21,12,...".
    EXPECT_EQ(b.at("C6")->style.size, 12);
    EXPECT_NE(b.at("B6")->style.font, "新細明體"); // "20": the sheet's own font
    EXPECT_EQ(b.at("A7")->style.left, "thin");     // a blanked cell keeps its borders
    // Subtotal rows: a box around the row.
    EXPECT_EQ(b.at("A8")->style.left, "thin");
    EXPECT_EQ(b.at("A8")->style.top, "thin");
    // The box has outer sides only, so an inner cell has no left edge. It closes at column D, the
    // last list column, and leaves out the blank cell in E.
    EXPECT_EQ(b.at("B8")->style.left, "");
    EXPECT_EQ(b.at("D8")->style.right, "thin");
    // Widths: as given, 0 gives 8.38.
    EXPECT_NEAR(b.widths.value(3), 12, 0.8);
    // The margin accepts a stored width from 7.58 to 9.18.
    EXPECT_NEAR(b.widths.value(4), 8.38, 0.8);
    EXPECT_TRUE(b.gridlinesHidden);
    // The cursor ends past its last record.
    EXPECT_EQ(rows.position(), 3);
}

// Runs the same three records with different group settings. With cSubmark "2" the code 0002 is
// blanked although it differs from 0001, and both records still share one subtotal, since a new
// group starts on a change in column 1. In the second case the row hook sees the running sum
// before its own record is added: 0 for the first, 10.5 for the second, and 0 again once B starts.
// Its end hook writes that list as a row and then calls eprint_e(), which adds the usual total.
TEST(Eprint, GroupVariants)
{
    struct Case {
        const char* what;
        // Script text put between the column definitions and the call of eprint(), so it can set
        // variables and declare hook functions.
        const char* setup;
        // The empty last row of the third case proves that no total follows the records.
        std::vector<QStringList> rows; // from sheet row 6
    } cases[] = {
        {"two columns blanked, groups by column 1 alone",
         R"(cSubmark = "2"; cSubtotprg = "*"; cEndprg = "*";)",
         {{"A", "0001", "10.5", "1", " "},
          {"", "", "20.5", "2", " "},
          {"", "小計:共   2 筆", "31", "", " "},
          {"B", "0003", "30.5", "3", " "},
          {"", "小計:共   1 筆", "30.5", "", " "},
          {"總計:共   3 筆", "", "61.5", "", " "}}},
        {"groups without a subtotal row still blank and reset",
         R"(cSubmark = "1"; seen = [];
            cListprg = "note"; function note() { seen.push(asubsum[3]); }
            cEndprg = "fin";
            function fin() { listdata(1, "#10,11,@" + seen.join("/") + "#", 0); eprint_e(); })",
         {{"A", "0001", "10.5", "1", " "},
          {"", "0002", "20.5", "2", " "},
          {"B", "0003", "30.5", "3", " "},
          {"0/10.5/0"},
          {"總計:共   3 筆", "", "61.5", "", " "}}},
        {"no groups, no total",
         R"(cSubmark = "0";)",
         {{"A", "0001", "10.5", "1", " "},
          {"A", "0002", "20.5", "2", " "},
          {"B", "0003", "30.5", "3", " "},
          {}}},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the count of opened files at one, as book() demands.
        ListFolder f;
        report::VectorRows rows = kindRows({"A", "A", "B"});
        const auto r = f.run(QString(kColumns) + c.setup + "eprint();", rows);
        ASSERT_TRUE(r.ok) << c.what << r.error.toStdString();
        const test::XlsxBook b = f.book();
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(b.row(6 + int(i)), c.rows[i]) << c.what << " row " << 6 + i;
    }
}

// Hooks may be given as a function or by name; this program uses both. The function in cTitleprg
// takes the place of the built-in title block and advances nrow and npgrow itself, so the list
// title lands in row 2. mark() changes the row string before the row is written, and ncounter
// already counts the current record, which gives K1 to K10.
TEST(Eprint, HooksSeeAndChangeTheExportState)
{
    ListFolder f;
    // Fifteen records against a stop at the tenth, so a list that ran on would show in both the
    // total row and the cursor position.
    report::VectorRows rows = kindRows(QStringList(15, "A"));
    // The hook ends the list on the tenth record; the total still follows. A row hook
    // rewrites the row string; the title hooks write their own rows.
    const auto r = f.run(QString(kColumns) + R"(
        cEndprg = "*";
        cTitleprg = function() { omyexcel.cell(nrow, 1, "自訂標題"); nrow++; npgrow++; };
        cFuncprg = "";
        cPlistprg = "mark";
        function mark() { csavedata = csavedata.replace(",kind#", ",@K" + ncounter + "#"); }
        cListprg = "stop";
        function stop() { if (ncounter == 10) cexitmark = "1"; }
        nheadline = 2; cHead1 = "!很長的說明"; cHead2 = "第二行";
        eprint();
        after = [cexitmark, typeof afname, cEndprg, cListprg];)",
                         rows);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const test::XlsxBook b = f.book();
    EXPECT_EQ(b.text("A1"), "自訂標題");
    EXPECT_EQ(b.text("B2"), "銷售清單"); // the built-in list title
    // The leading "!" of a heading line is a sign to wrap the cell and is not written; the second
    // heading has none and stays unwrapped.
    EXPECT_EQ(b.text("A3"), "很長的說明");
    EXPECT_TRUE(b.at("A3")->style.wrap);
    EXPECT_EQ(b.text("A4"), "第二行");
    EXPECT_FALSE(b.at("A4")->style.wrap);
    EXPECT_EQ(b.text("A5"), " 類別");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(b.text(QStringLiteral("A%1").arg(5 + i)), QStringLiteral("K%1").arg(i));
    // Ten rows from row 6 fill up to row 15. The tenth record is still written and counted,
    // because the exit mark ends the list after it.
    EXPECT_EQ(b.text("A16"), "總計:共  10 筆");
    // Positions count from 0, so the cursor stands just behind the tenth record and the last five
    // are left unread.
    EXPECT_EQ(rows.position(), 10);
}

TEST(Eprint, EmptyCursorStillWritesTitleCaptionsAndAZeroTotal)
{
    // Two ways to have no current record: a set without records, and a cursor already one past the
    // last of two.
    for (int position : {0, 2}) {
        ListFolder f;
        report::VectorRows rows = kindRows(position ? QStringList{"A", "B"} : QStringList{});
        rows.setPosition(position);
        const auto r = f.run(QString(kColumns) + R"(cEndprg = "*"; eprint();)", rows);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const test::XlsxBook b = f.book();
        EXPECT_EQ(b.text("A5"), " 類別") << position;
        // The summed column shows 0 rather than staying blank, while the plain qty column stays
        // empty.
        EXPECT_EQ(b.row(6), (QStringList{"總計:共   0 筆", "", "0", "", " "})) << position;
        EXPECT_EQ(b.at("C6")->type, "n");
    }
}

// Calls listdata directly between excelon and exceloff, without eprint. Its arguments are the
// number of cells, the row string and the line type. The loop fills rows 1 to 10, one per type,
// and the three later calls fill rows 11 to 13.
TEST(Eprint, LineTypesAndRowStringCells)
{
    ListFolder f;
    report::VectorRows rows = kindRows({"A"});
    const auto r = f.run(R"(
        excelon("1");
        var types = [0, 1, 2, 3, 4, 7, 8, 5, -3, -99];
        for (var i = 0; i < types.length; i++)
            listdata(3, "#10,11,@a#10,11,@b#10,11,@c#", types[i]);
        listdata(6, "#@#21,14,$12.50#10,11,@0012#11,11,!2024/03/05#00,00,NULL#10,11,=1+1#", 3);
        listdata(4, "#10,11,@x#10,11,@y###10,11,@never#", 3);
        listdata(3, "#10,11,kind#10,11,memo#10,11,1+1#", 0);
        exceloff("1");)",
                         rows);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const test::XlsxBook b = f.book();
    struct Edge {
        // The order of these entries must match the `types` array in the program, as entry n is
        // compared with sheet row n.
        int type;
        const char* first; // left top right bottom of column A, B, C ('-' none)
        const char* middle;
        const char* last;
        bool wrap;
        bool space;
    } cases[] = {
        {0, "----", "----", "----", false, false}, {1, "l-r-", "l-r-", "l-r-", false, true},
        {2, "lt-b", "-t-b", "-trb", false, true},  {3, "ltrb", "ltrb", "ltrb", false, true},
        {4, "-t-b", "-t-b", "-t-b", false, true},  {7, "-t--", "-t--", "-t--", false, true},
        {8, "---b", "---b", "---b", false, true},  {5, "----", "----", "----", false, true},
        {-3, "ltrb", "ltrb", "ltrb", true, true},  {-99, "----", "----", "----", true, false},
    };
    // Turns a cell's borders into four characters in the order left, top, right, bottom: "lt-b"
    // lacks the right edge. Any line style counts, so thickness is not compared.
    auto edges = [&](const QString& ref) {
        const test::XlsxStyle& s = b.at(ref)->style;
        QString e;
        e += s.left.isEmpty() ? '-' : 'l';
        e += s.top.isEmpty() ? '-' : 't';
        e += s.right.isEmpty() ? '-' : 'r';
        e += s.bottom.isEmpty() ? '-' : 'b';
        return e;
    };
    int row = 1;
    for (const Edge& c : cases) {
        const QString n = QString::number(row);
        // at() gives nothing for a missing cell, and edges() reads the style straight away, so the
        // test has to stop here if a cell is absent.
        ASSERT_TRUE(b.at("A" + n) && b.at("C" + n)) << c.type;
        EXPECT_EQ(edges("A" + n), c.first) << c.type;
        EXPECT_EQ(edges("B" + n), c.middle) << c.type;
        EXPECT_EQ(edges("C" + n), c.last) << c.type;
        EXPECT_EQ(b.at("A" + n)->style.wrap, c.wrap) << c.type;
        // Wrapped rows are also aligned to the top. In the table these are the negative types, -3
        // having the borders of 3.
        EXPECT_EQ(b.at("A" + n)->style.vertical == "top", c.wrap) << c.type;
        // Column D comes right after the three cells; types 0 and -99 leave it without the blank.
        EXPECT_EQ(b.text("D" + n) == " ", c.space) << c.type;
        ++row;
    }
    // Row 11: a skipped cell keeps its borders only; "$" a number in the coded font;
    // "@" text as typed; "!" a date; NULL nothing; an unknown name is plain text.
    EXPECT_TRUE(b.text("A11").isEmpty());
    EXPECT_EQ(edges("A11"), "ltrb");
    EXPECT_EQ(b.at("B11")->type, "n");
    // "$12.50" is stored as a number, so the trailing zero is gone.
    EXPECT_EQ(b.text("B11"), "12.5");
    EXPECT_EQ(b.at("B11")->style.font, "新細明體");
    EXPECT_EQ(b.at("B11")->style.size, 14);
    EXPECT_EQ(b.text("C11"), "0012");
    // "@" is the spreadsheet format for text, which keeps the zeros of 0012 in place.
    EXPECT_EQ(b.at("C11")->style.numFormat, "@");
    // A date is stored as a day count: 2024/01/01 is 45292, and 64 days later, 2024/03/05, is
    // 45356.
    EXPECT_EQ(b.text("D11"), "45356");
    EXPECT_TRUE(b.text("E11").isEmpty());
    EXPECT_EQ(b.text("F11"), "=1+1");
    EXPECT_TRUE(b.at("F11")->isText());
    EXPECT_EQ(b.text("G11"), " ");
    // Row 12: the empty cell ends the row; nothing after it, no space cell.
    EXPECT_EQ(b.row(12), (QStringList{"x", "y"}));
    EXPECT_FALSE(b.at("C12"));
    // Row 13: field names give the record's values (a formula-looking value stays text);
    // an expression text is never run.
    EXPECT_EQ(b.row(13), (QStringList{"A", "=1+1", "1+1"}));
    EXPECT_TRUE(b.at("B13")->isText());
}

// Failures come out in two ways. A malformed column definition is reported in a box and the
// program itself ends normally; an error in an expression or a hook makes the program fail, with
// the progress note as the last box. In both, nothing is opened and no file remains in the temp
// folder.
TEST(Eprint, FailuresWriteNothing)
{
    struct Case {
        const char* what;
        const char* program;
        bool programFails;
        const char* message; // the last box, "" none but the passing note
    } cases[] = {
        {"a definition with six commas",
         R"(nfieldn = 1; cFldtype1 = "C,0,0010,11,11,00,代號"; eprint();)", false,
         "W欄位設定格式錯誤!C,0,0010,11,11,00,代號"},
        {"an expression that fails on a record",
         R"(nfieldn = 1; cFldtype1 = "C,0,0010,11,11,00,代號,nosuchfield.x"; eprint();)", true,
         "C MS.Excel資料轉檔中,請稍待..........."},
        {"a hook that names no function",
         R"(nfieldn = 1; cFldtype1 = "C,0,0010,11,11,00,代號,code"; cListprg = "missing";
            eprint();)",
         true, "C MS.Excel資料轉檔中,請稍待..........."},
        {"a hook that throws",
         R"(nfieldn = 1; cFldtype1 = "C,0,0010,11,11,00,代號,code";
            cPlistprg = function() { throw new Error("bad hook"); }; eprint();)",
         true, "C MS.Excel資料轉檔中,請稍待..........."},
        // Whatever a hook or an expression throws stops the export as an Error does.
        {"a hook that throws a text",
         R"(nfieldn = 1; cFldtype1 = "C,0,0010,11,11,00,代號,code";
            cPlistprg = function() { throw "bad hook"; }; eprint();)",
         true, "C MS.Excel資料轉檔中,請稍待..........."},
        {"an expression that throws a number",
         R"js(nfieldn = 1; cFldtype1 = "C,0,0010,11,11,00,代號,(function(){ throw 42; })()";
            eprint();)js",
         true, "C MS.Excel資料轉檔中,請稍待..........."},
    };
    for (const Case& c : cases) {
        ListFolder f;
        report::VectorRows rows = kindRows({"A", "B"});
        const auto r = f.run(c.program, rows);
        EXPECT_EQ(r.ok, !c.programFails) << c.what << " " << r.error.toStdString();
        EXPECT_TRUE(f.opened.isEmpty()) << c.what;
        EXPECT_TRUE(QDir(f.wd.file("temp")).entryList(QDir::Files).isEmpty()) << c.what;
        // Must stop the test when no box came up, since last() below needs one.
        ASSERT_FALSE(f.messages->empty()) << c.what;
        // The first character of the expected text is dropped before the comparison, and trimmed()
        // removes the blank that follows it in the "C " entries.
        EXPECT_EQ(f.messages->last().text, QString::fromUtf8(c.message).mid(1).trimmed()) << c.what;
    }
}

TEST(Eprint, ExportProgramOfAReportAndTheInvoiceListExport)
{
    // The report toolbar's 資料匯出 runs prg/ex_<form>.js, which calls eprint over the
    // report's cursor from its current record.
    {
        ListFolder f;
        // Taking cSubmark from cKind checks that the report's values reach the program as
        // variables; the value "0" set below turns grouping off.
        test::writeFile(
            f.wd.file("prg/ex_sales.js"),
            (QString(kColumns) + "cSubmark = cKind; cEndprg = '*'; eprint();").toUtf8());
        report::VectorRows rows = kindRows({"A", "B", "C"});
        // Starts at the second record, so A must be missing from the sheet and the total must
        // count two records.
        rows.setPosition(1);
        ReportCall call;
        call.cursor = &rows;
        call.values.insert("cKind", "0");
        SelectedReport selected(call);
        ReportRunner runner;
        // Makes the runner the one that reportOutput() returns while this block lasts.
        ScopedReportOutput output(&runner);
        ReportRequest req;
        req.mode = ReportMode::Export;
        req.layout = "sales";
        req.exportProgram = "ex_sales";
        EXPECT_GE(reportOutput()->output(req), 0);
        const test::XlsxBook b = f.book();
        EXPECT_EQ(b.text("A6"), "B");
        EXPECT_EQ(b.text("A7"), "C");
        EXPECT_EQ(b.text("A8"), "總計:共   2 筆");
    }
    // The invoice report's export type 1: the report's values are the list's variables.
    {
        ListFolder f;
        report::VectorRows rows = kindRows({"A"});
        ReportCall call;
        call.cursor = &rows;
        // Here no program file is written; the values themselves carry what kColumns assigns in
        // the other tests.
        call.values = {{"nfieldn", 1},
                       {"cFldtype1", "C,0,0010,11,11,00,代號,code"},
                       {"ncontentline", 1},
                       {"nlinetype", 1},
                       {"cEndprg", "*"}};
        EXPECT_TRUE(xReport(3, "sales", 1, call));
        const test::XlsxBook b = f.book();
        EXPECT_EQ(b.text("A5"), "代號");
        EXPECT_EQ(b.text("A6"), "0001");
        EXPECT_EQ(b.text("A7"), "總計:共   1 筆");
    }
}

// The export's helpers write and open files, so only export programs get them, and the
// two that open a file on the desktop open nothing but the exports themselves.
TEST(Eprint, OnlyExportProgramsGetTheHelpersAndTheyOpenOnlyExportedFiles)
{
    ListFolder f;
    // The content does not matter, because the opener just records the path.
    test::writeFile(f.wd.file("temp/list.xlsx"), "x");
    test::writeFile(f.wd.file("temp/note.docx"), "x");
    test::writeFile(f.wd.file("sysinit.ovl"), "x");
    QDir().mkpath(f.wd.file("temp/sub"));
    // The link has an accepted name and place but leads to a file outside the temp folder, so this
    // case shows that the target decides.
    ASSERT_TRUE(QFile::link(f.wd.file("sysinit.ovl"), f.wd.file("temp/link.xlsx")));
    report::VectorRows rows = kindRows({"A"});

    // An adjust program of a form (and any other engine) does not see them.
    {
        Stdforms form(QStringLiteral("getpass"));
        // The adjust program has to be in place before start(). The helper is unknown to it, so it
        // fails with one box and opens nothing.
        test::writeFile(f.wd.file("prg/Scr_getpass.js"),
                        ("excelopen('" + f.wd.file("temp/list.xlsx") + "', 1);").toUtf8());
        form.start();
        EXPECT_TRUE(f.opened.isEmpty());
        EXPECT_EQ(f.texts().size(), 1) << "the adjust program failed";
        EXPECT_FALSE(script::runSource("wordopen('x')", script::ScriptContext{}).ok);
    }

    struct Case {
        const char* call;
        QString file;
        bool opens;
    };
    // What gets opened is an existing regular file inside the temp folder. Refused are a path that
    // leaves the folder through "..", a link out of it, a folder, a missing file, a program
    // elsewhere and an empty name.
    const Case cases[] = {
        {"excelopen", f.wd.file("temp/list.xlsx"), true},
        {"wordopen", f.wd.file("temp/note.docx"), true},
        {"excelopen", f.wd.file("sysinit.ovl"), false},
        {"excelopen", f.wd.file("temp/../sysinit.ovl"), false},
        {"excelopen", f.wd.file("temp/link.xlsx"), false},
        {"excelopen", f.wd.file("temp/sub"), false},
        {"wordopen", f.wd.file("temp/missing.docx"), false},
        {"wordopen", QStringLiteral("/bin/sh"), false},
        {"wordopen", QString(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.call) + " " + k.file.toStdString());
        // One folder serves all cases, so the paths of the previous case have to go first.
        f.opened.clear();
        const QString arg = k.file;
        const auto r = f.run(QStringLiteral("%1('%2', 1);").arg(QLatin1String(k.call), arg), rows);
        // A refused call makes the program fail rather than passing silently.
        EXPECT_EQ(r.ok, k.opens) << r.error.toStdString();
        EXPECT_EQ(f.opened,
                  k.opens ? QStringList{QFileInfo(k.file).absoluteFilePath()} : QStringList{});
    }
}

TEST(Eprint, ColumnDefinitionsAndNumericValues)
{
    // The text is cut at the first seven commas and the rest stays whole, so the expression keeps
    // its own commas. The width "0020" becomes the number 20, while style and size stay text.
    const auto c = parseColumnDefinition("S,2,0020,21,14,01, 課程,類別,ckindno + ',' + x");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->aftype, 'S');
    EXPECT_EQ(c->afdec, 2);
    EXPECT_EQ(c->afcolwidth, 20);
    EXPECT_EQ(c->afstyle, "21");
    EXPECT_EQ(c->afsize, "14");
    EXPECT_EQ(c->afcap, " 課程");
    EXPECT_EQ(c->afname, "類別,ckindno + ',' + x");
    // Six commas leave no expression, so there is no result.
    EXPECT_FALSE(parseColumnDefinition("C,0,0020,20,00,01, 課程"));

    // The number at the start of the text counts: leading blanks are skipped, reading stops at the
    // first character that does not fit, and a text without a number gives 0.
    const std::pair<const char*, const char*> values[] = {{"12.5", "12.5"}, {"  -3.25abc", "-3.25"},
                                                          {"abc", "0"},     {"", "0"},
                                                          {"7.", "7"},      {"+4", "4"}};
    for (const auto& [in, out] : values)
        EXPECT_EQ(valueOfText(in).toString(), out) << in;
}
