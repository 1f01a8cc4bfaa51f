// The counter's booking list over a list like the day panel's on both engines: what each
// column shows, the remark key opening the read-only remark viewer, "取回" answering the
// booking as the day panel reads it, the move keys and pictures; and the screenshots of both
// windows.
#include "rsalc_fixture.h"

#include "booking/lookbooking.h"
#include "core/tempfile.h"
#include "framework/remarkbox.h"
#include "framework/screenshots.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "platform/db/dialect.h"
#include "platform/db/session.h"

#include <QAbstractButton>
#include <QTableView>

#include <algorithm>
#include <functional>

using namespace memberpos;
using namespace memberpos::test;
using booking::Lookbooking;

namespace {

// Each test gets its own two-row list table, and the form is given nothing but that table's name.
// The rows share date, times and names; number, member code, goods code and remark tell them
// apart.
class LookbookingTest : public BookingTest {
protected:
    void SetUp() override
    {
        BookingTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so without this check
        // the lines below would go on to use the store.
        if (IsSkipped())
            return;
        session = std::make_unique<db::Session>(*store->conn);
        list = session->createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(),
                                         {{"tradeno", db::FieldType::Char, 10, 0},
                                          {"datadate", db::FieldType::Date, 0, 0},
                                          {"rbtime", db::FieldType::Char, 5, 0},
                                          {"retime", db::FieldType::Char, 5, 0},
                                          {"ctmno", db::FieldType::Char, 10, 0},
                                          {"ctmname", db::FieldType::Char, 50, 0},
                                          {"goodno", db::FieldType::Char, 20, 0},
                                          {"goodname", db::FieldType::Char, 98, 0},
                                          {"brtno", db::FieldType::Char, 10, 0},
                                          {"ertno", db::FieldType::Char, 10, 0},
                                          {"remark", db::FieldType::Memo, 0, 0}});
        const std::string remark(150, 'x'); // longer than any text field
        // The table name is made at run time, so it goes through quoteIdent. R2 carries the long
        // values: a goods code that fills its 20-character column and the 150-character remark.
        for (const auto& [no, member, goods, text] :
             {std::tuple{"R1", "A1", "G1", std::string("兩人同行")},
              std::tuple{"R2", "A10", kLongGoods, remark}})
            store->conn->exec("INSERT INTO " + store->conn->dialect().quoteIdent(list) +
                                  " (tradeno, datadate, rbtime, retime, ctmno, ctmname, goodno, "
                                  "goodname, remark) VALUES (?, '2024-05-21', '09:00', '11:00', ?, "
                                  "'甲', ?, '羽球場', ?)",
                              {std::string(no), std::string(member), std::string(goods), text});
    }
    void TearDown() override
    {
        // The session was built on the store's connection, so it goes before the base TearDown;
        // left to the destructor it would outlive whatever the base takes down.
        session.reset();
        BookingTest::TearDown();
    }
    // Scrolls first, because the rectangle of a cell out of view lies outside the viewport. The
    // point is in viewport coordinates, so clicks must go to the grid's viewport and not to the
    // grid itself.
    QPoint cell(Lookbooking& l, int row, int column)
    {
        QTableView* grid = l.showgrid1->grid1();
        const QModelIndex at = l.showgrid1->model()->index(row, column);
        grid->scrollTo(at);
        return grid->visualRect(at).center();
    }

    std::unique_ptr<db::Session> session;
    std::string list;
};

TEST_P(LookbookingTest, TheRemarkKeyShowsTheRemarkAndTakeAnswersTheBooking)
{
    QString remark;
    bool readOnly = false;
    // Set before the click, since the viewer opens, is handled and closes inside that one mouse
    // click. The cast below is unchecked, so the key must be the name of the Showremark form.
    drivers[QStringLiteral("showremark")] = [&](framework::Stdforms& s) {
        auto& r = static_cast<booking::Showremark&>(s);
        remark = r.remark->text();
        readOnly = r.remark->isReadOnly();
        click(r.okImage);
    };
    Lookbooking l(nullptr, {QString::fromStdString(list)});
    ASSERT_TRUE(showAndActivate(l));
    framework::ViewRowsModel* m = l.showgrid1->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->cellText(0, Lookbooking::kDate), QStringLiteral("2024/05/21"));
    EXPECT_EQ(m->cellText(0, Lookbooking::kStart), QStringLiteral("09:00"));
    EXPECT_EQ(m->cellText(0, Lookbooking::kEnd), QStringLiteral("11:00"));
    EXPECT_EQ(m->cellText(0, Lookbooking::kMember), QStringLiteral("甲"));
    QTest::mouseClick(l.showgrid1->grid1()->viewport(), Qt::LeftButton, {},
                      cell(l, 1, Lookbooking::kRemark));
    // 150 characters is more than the widest character column, goodname with 98, so a remark cut
    // to a text field's width would fail here.
    EXPECT_EQ(remark, QString(150, QLatin1Char('x')));
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(l.isVisible()) << "the list stays";
    QTest::mouseClick(l.showgrid1->grid1()->viewport(), Qt::LeftButton, {},
                      cell(l, 1, Lookbooking::kTake));
    EXPECT_FALSE(l.isVisible());
    // The answer is read from the form's result after it has closed. Row 1 was clicked, so all
    // four values must be R2's, with the date in dashes although the list shows it with slashes.
    const booking::LookbookingAnswer a = booking::lookbookingAnswer(l.result());
    EXPECT_EQ(a.cRtradeno, QStringLiteral("R2"));
    EXPECT_EQ(a.cRdate, QStringLiteral("2024-05-21"));
    EXPECT_EQ(a.cGoodno, QString::fromLatin1(kLongGoods));
    EXPECT_EQ(a.cCtmno, QStringLiteral("A10"));
}

// Each of 最前, 上頁, 下頁 and 最後 is on the screen twice, as a plain key and as a
// captioned picture, and both move the list alike.
TEST_P(LookbookingTest, EachMoveIsAKeyAndAPictureThatBothMoveTheList)
{
    // R3 to R40 add 38 rows to the two from SetUp, giving indexes 0 to 39. The length matters:
    // each page move is made twice in a row, and both presses need rows left to move over.
    for (int i = 3; i <= 40; ++i)
        store->conn->exec("INSERT INTO " + store->conn->dialect().quoteIdent(list) +
                              " (tradeno, datadate) VALUES (?, '2024-05-21')",
                          {"R" + std::to_string(i)});
    Lookbooking l(nullptr, {QString::fromStdString(list)});
    ASSERT_TRUE(showAndActivate(l));
    // Matches the text or the tooltip, so a button counts wherever it carries the caption; hidden
    // ones are left out, as they would upset the count of two.
    const auto keys = [&l](const QString& caption) {
        QList<QAbstractButton*> found;
        for (QAbstractButton* b : l.findChildren<QAbstractButton*>())
            if (b->isVisible() && (b->text() == caption || b->toolTip() == caption))
                found << b;
        return found;
    };
    const auto row = [&l] { return l.showgrid1->grid1()->currentIndex().row(); };
    struct Case {
        const char* caption;
        std::function<bool(int before, int after)> moved;
    };
    // The order is part of the test. 最後 puts the current row at 39, which gives 上頁 room for two
    // moves up; 最前 returns to 0, which gives 下頁 room for two moves down. The end moves are checked
    // by position alone, because the second button starts where the first one stopped: 39 to 39 is
    // correct, though nothing moved.
    const Case cases[] = {
        {"最後", [](int, int after) { return after == 39; }},
        {"上頁", [](int before, int after) { return after < before; }},
        {"最前", [](int, int after) { return after == 0; }},
        {"下頁", [](int before, int after) { return after > before; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const QList<QAbstractButton*> found = keys(QString::fromUtf8(c.caption));
        ASSERT_EQ(found.size(), 2);
        const auto pictures = std::count_if(found.begin(), found.end(), [](QAbstractButton* b) {
            return qobject_cast<input::PictureButton*>(b) != nullptr;
        });
        EXPECT_EQ(pictures, 1) << "one key and one picture";
        for (QAbstractButton* b : found) {
            SCOPED_TRACE(b->objectName().toStdString());
            const int before = row();
            click(b);
            EXPECT_TRUE(c.moved(before, row())) << before << " -> " << row();
            EXPECT_TRUE(l.isVisible());
        }
    }
}

TEST_P(LookbookingTest, Screenshots)
{
    if (framework::shotsFolder().isEmpty())
        GTEST_SKIP() << "no screenshot run";
    Lookbooking l(nullptr, {QString::fromStdString(list)});
    framework::takeShots(&l, QStringLiteral("lookbooking"));
    booking::Showremark r(nullptr, {QStringLiteral("兩人同行,需要球拍兩支")});
    framework::takeShots(&r, QStringLiteral("showremark"));
}

} // namespace

MEMBERPOS_BOTH_ENGINES(LookbookingTest);
