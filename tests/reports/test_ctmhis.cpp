// The purchase history windows on both engines, over the history table as the member
// panel builds it: a bill of three lines with its columns on the first line only, an
// empty history, void bills left out, the counter copy's operator names (none for a
// staff number without a row), paging, the placement by the touch layout class, the
// shared adjust program, a close that leaves the caller's table, and the screenshots.
#include "report_fixture.h"

#include "core/oplog.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "menu/quicksearch.h"
#include "platform/db/session.h"
#include "reports/ctmhis.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QHeaderView>
#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;
using reports::Ctmhis;

namespace {

// Each test stores bills, has menu::buildHistory turn one member's bills into a table through the
// scratch session, then opens a Ctmhis window on that table by name and reads the grid back as
// text. The table must therefore exist before open() is called. The flag passed to open() picks
// between the back-office and the counter layout, and the counter one needs the extra column that
// counterHistory() adds.
class History : public ReportTest {
protected:
    void TearDown() override
    {
        // Goes before the base class teardown, so the session does not outlive what that takes
        // down. After a skipped setup the pointer is still null and reset() does nothing.
        scratch.reset();
        ReportTest::TearDown();
    }
    void SetUp() override
    {
        ReportTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        scratch = std::make_unique<db::Session>();
        member("M1");
        member("M2");
        goods("A1", "洗髮精");
        goods("A2", "潤絲精");
        // T1's 230 is the sum of its lines: 2 x 50 + 1 x 100 + 3 x 10. T3 is dated between the
        // other two, so a void bill let through would show up as an extra row. M2 gets no bill,
        // and S9 is never added to sales.
        exec("INSERT INTO outp (tradeno, tradedate, ctmno, outmark, tamount, schno, tradetime, "
             "recpno, salesno) VALUES ('T1', '2024-05-01', 'M1', 0, 230, '早班', '09:00', "
             "'AB001', 'S1'), ('T2', '2024-05-03', 'M1', 0, 50, '晚班', '20:15', 'AB002', 'S9'), "
             "('T3', '2024-05-02', 'M1', 1, 10, '早班', '11:00', '', 'S1')");
        line({"T1", "A1", "2", "50", "5"});
        line({"T1", "A2", "1", "100", "-3"});
        line({"T1", "GONE", "3", "10", "0"}); // an item no longer on file
        line({"T2", "A1", "1", "50", "1"});
        line({"T3", "A1", "1", "10", "1"}); // void
        exec("INSERT INTO sales (salesno, salesname) VALUES ('S1', '王小明')");
    }
    // The history of `ctmno` as the member panel builds it.
    std::string history(const QString& ctmno) { return menu::buildHistory(*scratch, ctmno); }
    // The counter's copy: the back-office table plus the bill's operator on every line.
    std::string counterHistory(const QString& ctmno)
    {
        std::string t = history(ctmno);
        // The default gives the rows already in the table an empty operator. The column type is
        // the only part that differs between the engines.
        exec("ALTER TABLE " + store->conn->dialect().quoteIdent(t) + " ADD COLUMN salesno " +
             (GetParam() == db::Engine::Sqlite ? "TEXT" : "varchar(10)") + " DEFAULT ''");
        // The operator is found through the line's pkno, not the bill number, because the history
        // shows that number on a bill's first line only. The outer pkno carries the table name,
        // since a bare one would be looked up in the subquery's own tables first.
        exec("UPDATE " + store->conn->dialect().quoteIdent(t) +
             " SET salesno = (SELECT o.salesno FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
             "WHERE i.pkno = " +
             store->conn->dialect().quoteIdent(t) + ".pkno)");
        return t;
    }
    std::unique_ptr<Ctmhis> open(const std::string& table, bool counter)
    {
        auto f =
            std::make_unique<Ctmhis>(nullptr, QVariantList{QString::fromStdString(table)}, counter);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
    static QStringList headers(Ctmhis& f)
    {
        QStringList out;
        for (int c = 0; c < f.grid()->model()->columnCount(); ++c)
            out << f.grid()->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The headers of the columns whose figures stand right-aligned.
    static QStringList rightAligned(Ctmhis& f)
    {
        QStringList out;
        const QAbstractItemModel* m = f.grid()->model();
        // Alignment is read from the first row only, so an empty grid gives an empty list.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->rowCount() > 0 &&
                (m->data(m->index(0, c), Qt::TextAlignmentRole).toInt() & Qt::AlignRight))
                out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // One string per row, cells trimmed and joined with bars. An empty cell leaves two bars
    // together, so a later line of a bill starts with five bars, for its date, number, amount,
    // shift and time.
    static QStringList cells(Ctmhis& f)
    {
        QStringList out;
        const QAbstractItemModel* m = f.grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c)
                row << m->data(m->index(r, c)).toString().trimmed();
            out << row.join(u'|');
        }
        return out;
    }

    std::unique_ptr<db::Session> scratch;
};

TEST_P(History, BackOfficeCopyShowsTheBillOnItsFirstLine)
{
    const std::string table = history(QStringLiteral("M1"));
    auto f = open(table, false);
    EXPECT_EQ(f->windowTitle(), "歷史客戶交易明細");
    EXPECT_EQ(headers(*f), (QStringList{"建檔日期", "單據單號", "單據金額", "班別", "時間",
                                        "商品名稱", "數量", "點數", "發票號碼", "小計金額"}));
    // GONE has no goods row, so its name is empty as well, yet its amount still comes out as 3 x
    // 10 = 30.
    EXPECT_EQ(cells(*f), (QStringList{"2024/05/01|T1|230|早班|09:00|洗髮精|2.00|5.00|AB001|100",
                                      "|||||潤絲精|1.00|-3.00||100", "||||||3.00|0.00||30",
                                      "2024/05/03|T2|50|晚班|20:15|洗髮精|1.00|1.00|AB002|50"}));
    EXPECT_EQ(rightAligned(*f), (QStringList{"單據金額", "數量", "點數", "小計金額"}));
    // Only the close icon stands in the title strip, only the paging icons below.
    for (QWidget* w : {(QWidget*)f->funbar->keybtn, (QWidget*)f->funbar->teachbtn,
                       (QWidget*)f->funbar->helpbtn, (QWidget*)f->funbar->adjbtn})
        EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(f->funbar->closebtn->isVisible());
    // These two icons are null here, not merely hidden, so they cannot be clicked.
    EXPECT_EQ(f->printImage, nullptr);
    EXPECT_EQ(f->queryImage, nullptr);
    click(f->lastImage);
    EXPECT_EQ(f->grid()->currentIndex().row(), 3);
    click(f->firstImage);
    EXPECT_EQ(f->grid()->currentIndex().row(), 0);
    click(f->pageDownImage);
    EXPECT_EQ(f->grid()->model()->rowCount(), 4) << "paging adds no row";
}

TEST_P(History, AMemberWithoutPurchasesShowsNoLine)
{
    auto f = open(history(QStringLiteral("M2")), false);
    EXPECT_EQ(f->grid()->model()->rowCount(), 0);
    // With no row to move to, the paging icons must neither add one nor raise a message.
    click(f->lastImage);
    click(f->pageUpImage);
    EXPECT_EQ(f->grid()->model()->rowCount(), 0);
    EXPECT_TRUE(msgs->empty()) << shown().join(u'\n').toStdString();
}

TEST_P(History, CounterCopyNamesTheOperatorOnEveryLine)
{
    auto f = open(counterHistory(QStringLiteral("M1")), true);
    // Unlike the back-office copy, this one has the operator in place of the invoice number, and
    // the points move to the end.
    EXPECT_EQ(headers(*f), (QStringList{"建檔日期", "單據單號", "單據金額", "班別", "時間",
                                        "商品名稱", "數量", "操作人員", "小計金額", "點數"}));
    // The operator S9 has no staff row: an empty name.
    EXPECT_EQ(cells(*f),
              (QStringList{"2024/05/01|T1|230|早班|09:00|洗髮精|2.00|王小明|100|5.00",
                           "|||||潤絲精|1.00|王小明|100|-3.00", "||||||3.00|王小明|30|0.00",
                           "2024/05/03|T2|50|晚班|20:15|洗髮精|1.00||50|1.00"}));
    EXPECT_EQ(rightAligned(*f), (QStringList{"單據金額", "數量", "小計金額", "點數"}));
}

TEST_P(History, PlacementFollowsTheTouchLayoutClass)
{
    auto& g = core::globals();
    // An offset unlikely to come from centring, so that landing on it shows the remembered
    // position was used.
    g._xleft4 = 7;
    g._xtop4 = 9;
    const std::string table = history(QStringLiteral("M1"));
    struct Case {
        bool counter;
        int checkmode;
        bool remembered; // at the fourth remembered position, else centred
    };
    // The back-office window keeps pxytype 4 in both modes but takes the position 7, 9 only under
    // _checkmode 1. The counter window has pxytype 0 and ignores the position even in that mode.
    for (const Case& k : {Case{false, 1, true}, Case{false, 2, false}, Case{true, 1, false}}) {
        SCOPED_TRACE(testing::Message() << k.counter << "/" << k.checkmode);
        g._checkmode = k.checkmode;
        auto f = open(table, k.counter);
        EXPECT_EQ(f->pxytype, k.counter ? 0 : 4);
        // Comparing two booleans also makes the other cases fail if the window does land on 7, 9.
        EXPECT_EQ(f->pos() == QPoint(7, 9), k.remembered) << f->pos().x() << "," << f->pos().y();
    }
    g._checkmode = 3;
}

TEST_P(History, BothRunTheSameAdjustProgramAndCloseLeavesTheTable)
{
    // Logging is switched on and its table made before a window opens, as the closing check reads
    // syskvlog.
    core::setMark(core::marks::oplog_on, QStringLiteral("1"));
    core::ensureKvlogTable();
    QFile js(store->work.file(QStringLiteral("prg/Scr_ctmhis.js")));
    ASSERT_TRUE(js.open(QIODevice::WriteOnly));
    // Broken on purpose: the syntax error makes a window that runs this program show a message,
    // which is the proof that it ran.
    js.write("ooKey.Caption = (;");
    // Closing writes the buffered text out before a window reads the file.
    js.close();
    const std::string table = history(QStringLiteral("M1"));
    for (bool counter : {false, true}) {
        // The count before opening is also the index of the first new message. The ASSERT below
        // keeps that index within the list.
        const std::size_t before = msgs->shown().size();
        auto f = open(table, counter);
        ASSERT_GT(msgs->shown().size(), before) << counter;
        EXPECT_TRUE(msgs->shown()[before].text.contains(QStringLiteral("調整程式")));
        click(f->funbar->closebtn);
        EXPECT_FALSE(f->isVisible());
        // The second pass opens the same table, so it depends on the first close having left it in
        // place.
        EXPECT_TRUE(scratchExists(QString::fromStdString(table)));
    }
    // Two equal rows, one for each window closed: both log under the same title.
    EXPECT_EQ(
        store->column("SELECT sysname || '/' || tradeno FROM syskvlog WHERE cmdname = 'exitbtn'"),
        (std::vector<std::string>{"歷史客戶交易明細/離開列印", "歷史客戶交易明細/離開列印"}));
}

TEST_P(History, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    auto f = open(history(QStringLiteral("M1")), false);
    framework::takeShots(f.get(), QStringLiteral("ctmhis"));
    auto g = open(counterHistory(QStringLiteral("M1")), true);
    framework::takeShots(g.get(), QStringLiteral("ctmhis2"));
}

// Runs the TEST_P bodies above once per engine, the engine being what GetParam() returns.
MEMBERPOS_BOTH_ENGINES(History);

} // namespace
