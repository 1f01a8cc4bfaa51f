// The simplified ordering screen: opened by its name, its grids, boxes and order grid, the
// directory grid filled first, the directory touches and both pagers.
#include "framework/screenshots.h"
#include "ordering/helpers.h"
#include "ordering/pointbtnt.h"
#include "ordering/tsorder2_marks.h"
#include "test_tsorder2_fixture.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace memberpos;
using namespace memberpos::ordering;
using memberpos::test::SimpleOrderingTest;

namespace {

// The screen the program opens by name: its three grids with their containers, the boxes
// and the order grid; the directory grid filled first, the taste grid its own.
TEST_P(SimpleOrderingTest, OpensByNameWithItsGridsAndBoxes)
{
    directory(QStringLiteral("D"), QStringLiteral("Noodles"));
    auto f = open();
    ASSERT_NE(f, nullptr);
    for (const char* name : {"menuctn", "kindctn", "goodctn"})
        EXPECT_NE(f->findChild<QFrame*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(f->buttons(Grid::Category).size(), 12u);
    EXPECT_EQ(f->buttons(Grid::Item).size(), 12u);
    EXPECT_EQ(f->buttons(Grid::Category)[0]->objectName(), QStringLiteral("kbtn1"));
    EXPECT_EQ(f->buttons(Grid::Item)[11]->objectName(), QStringLiteral("gbtn12"));
    EXPECT_EQ(f->pager(Grid::Item)->objectName(), QStringLiteral("point1"));
    EXPECT_NE(f->xbrowse1, nullptr);
    for (const char* name : {"stextbox1", "stextbox10", "getkey6", "getkey7", "stextbox4",
                             "stextbox3", "stextbox5", "getkey11"})
        EXPECT_NO_THROW(box(*f, name)) << name;
    EXPECT_EQ(captions(*f, Grid::Category), QStringList{QStringLiteral("Noodles")});
    EXPECT_EQ(f->ptskpage, 1);
    EXPECT_EQ(f->ptskpagen, 1);
    EXPECT_FALSE(f->pager(Grid::Category)->isVisible());
    EXPECT_TRUE(captions(*f, Grid::Item).isEmpty());
    framework::takeShots(f.get(), QStringLiteral("tsorder2"));
    test::click(f->abandonButton);
}

QStringList names(const char* stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2")
                   .arg(QString::fromLatin1(stem))
                   .arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// 11, 12 and 23 items on 12 buttons: one page of 11 without the pager, two pages of 11 with
// it, three pages; a directory without items leaves the grid empty and the first item's key
// as it was.
TEST_P(SimpleOrderingTest, ADirectoryTouchFillsTheFirstPageOfItsItems)
{
    const struct {
        const char* dir;
        int items, pages, shown;
        bool pager;
    } cases[] = {{"D11", 11, 1, 11, false},
                 {"D12", 12, 2, 11, true},
                 {"D23", 23, 3, 11, true},
                 {"D0", 0, 0, 0, false}};
    int k = 0;
    for (const auto& c : cases) {
        directory(QString::fromLatin1(c.dir), QString::fromLatin1(c.dir), ++k);
        for (int i = c.items; i >= 1; --i) { // stored backwards: the grid orders by index
            const QByteArray name =
                QStringLiteral("Item%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
            item({.dir = c.dir, .key = 100 + i, .name = name.constData(), .tiindex = i});
        }
    }
    auto f = open();
    ASSERT_EQ(captions(*f, Grid::Category), (QStringList{"D11", "D12", "D23", "D0"}));
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.dir);
        const long long firstKey = f->ptsgno;
        f->ptsgpagen = 5;
        touch(*f, Grid::Category, i + 1);
        EXPECT_EQ(f->ptsmenuno, QString::fromLatin1(c.dir));
        EXPECT_EQ(f->ptsgpage, c.pages);
        EXPECT_EQ(f->ptsgpagen, 1);
        EXPECT_EQ(captions(*f, Grid::Item), names("Item", 1, c.shown));
        EXPECT_EQ(f->pager(Grid::Item)->isVisible(), c.pager);
        if (c.pager) {
            EXPECT_EQ(f->pager(Grid::Item)->ppmode, 2);
        }
        EXPECT_EQ(f->ptsgno, c.items ? 101 : firstKey);
    }
    test::click(f->abandonButton);
}

// The rows' colours and fonts by the three switches: all on, the styles off (the default
// font text, black, the grid's back colour), the back colours off alone; a font text with a
// style takes its name and size.
TEST_P(SimpleOrderingTest, TheStyleSwitchesOfTheRows)
{
    namespace om = ordering::marks;
    directory(QStringLiteral("D"), QStringLiteral("Dir"), 1, 1, 0x0000FF, 0x00FF00,
              QStringLiteral("Arial,12,B"));
    item(
        {.name = "Red", .price = "30", .colour = 0x0000FF, .back = 0xFFFF00, .font = "Arial,12,B"});
    item({.key = 2, .name = "Plain", .price = "40", .tiindex = 1});
    const OrderingLook look;
    const struct {
        const char* styles;
        const char* back;
        QColor fore, itemBack;
        const char* family;
        int size;
    } cases[] = {
        {"1", "1", QColor(255, 0, 0), QColor(0, 255, 255), "Arial", 12},
        {"0", "1", Qt::black, rgbColor(look.lnTgbtn_default_color, Qt::white), "Noto Sans CJK TC",
         14},
        {"1", "0", QColor(255, 0, 0), rgbColor(look.lnTgbtn_default_color, Qt::white), "Arial", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.styles + std::string(c.back));
        core::setMark(om::ordering_styles_on, QString::fromLatin1(c.styles));
        core::setMark(om::ordering_row_backcolor_on, QString::fromLatin1(c.back));
        core::setMark(om::ordering_row_font_on, QStringLiteral("1"));
        auto f = open();
        Ordbtn* dir = f->buttons(Grid::Category)[0];
        EXPECT_EQ(dir->captionColour(), c.fore);
        EXPECT_EQ(dir->captionFamily(), QString::fromLatin1(c.family));
        touch(*f, Grid::Category, 1);
        Ordbtn* red = f->buttons(Grid::Item)[0];
        ASSERT_EQ(red->caption(), QStringLiteral("Red"));
        EXPECT_EQ(red->captionColour(), c.fore);
        EXPECT_EQ(red->backColour(), c.itemBack);
        EXPECT_EQ(red->captionFamily(), QString::fromLatin1(c.family));
        EXPECT_EQ(red->captionSize(), c.size);
        auto* gm = qobject_cast<Gmenubtn*>(red);
        EXPECT_EQ(gm->gprice()->palette().color(QPalette::Disabled, QPalette::WindowText), c.fore);
        EXPECT_EQ(gm->gprice()->text(), QStringLiteral("NT$30"));
        // A row without a colour of its own is black on the grid's own back colour.
        Ordbtn* plain = f->buttons(Grid::Item)[1];
        EXPECT_EQ(plain->captionColour(), QColor(Qt::black));
        EXPECT_EQ(plain->backColour(), rgbColor(look.lnTgbtn_default_color, Qt::white));
        test::click(f->abandonButton);
    }
}

// Six directory buttons, thirteen shown directories (and one hidden): pages of five, five
// and three in index then code order; back on page 1 and next on the last read the same
// page again, the counter staying.
TEST_P(SimpleOrderingTest, TheDirectoryPagerWalksThirteenDirectoriesOnSixButtons)
{
    for (int i = 13; i >= 1; --i)
        directory(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')),
                  QStringLiteral("Dir%1").arg(i, 2, 10, QLatin1Char('0')), i <= 10 ? 1 : 2);
    directory(QStringLiteral("H"), QStringLiteral("Hidden"), 0, 0);
    settings[QStringLiteral("pktotbtn2")] = 6;
    auto f = open();
    EXPECT_EQ(f->ptskpage, 3);
    EXPECT_EQ(captions(*f, Grid::Category), names("Dir", 1, 5));
    EXPECT_TRUE(f->pager(Grid::Category)->isVisible());
    EXPECT_EQ(f->pager(Grid::Category)->ppmode, 1);
    const struct {
        bool forward;
        int from, to, page;
    } steps[] = {{false, 1, 5, 1},  {true, 6, 10, 2},  {true, 11, 13, 3},
                 {true, 11, 13, 3}, {false, 6, 10, 2}, {false, 1, 5, 1}};
    for (const auto& s : steps) {
        s.forward ? next(*f, Grid::Category) : back(*f, Grid::Category);
        EXPECT_EQ(captions(*f, Grid::Category), names("Dir", s.from, s.to)) << s.page;
        EXPECT_EQ(f->ptskpagen, s.page);
        EXPECT_TRUE(f->pager(Grid::Category)->isVisible());
    }
    // A page past the list's end shows nothing, the pager hidden with it.
    f->ptskpagen = 5;
    f->ptskpage = 6;
    next(*f, Grid::Category);
    EXPECT_TRUE(captions(*f, Grid::Category).isEmpty());
    EXPECT_FALSE(f->pager(Grid::Category)->isVisible());
    test::click(f->abandonButton);
}

// The item pager: the current directory's items only, equal indexes by name, each button's
// price its row's; the captions in English; a pager of no grid only redraws.
TEST_P(SimpleOrderingTest, TheItemPagerAndItsCaptions)
{
    directory(QStringLiteral("D"), QStringLiteral("Dir"));
    directory(QStringLiteral("E"), QStringLiteral("Other"));
    const char* items[] = {"Tea", "Coffee", "Soup", "Rice", "Bun"};
    int k = 0;
    for (const char* n : items) {
        ++k;
        const QByteArray price = QByteArray::number(k * 10);
        item({.key = k, .name = n, .price = price.constData(), .tiindex = k <= 2 ? 1 : k});
    }
    item({.dir = "E", .key = 9, .name = "Elsewhere", .tiindex = 0});
    settings[QStringLiteral("pgtotbtn2")] = 3;
    auto f = open();
    touch(*f, Grid::Category, 1);
    EXPECT_EQ(f->ptsgpage, 3);
    EXPECT_EQ(captions(*f, Grid::Item), (QStringList{"Coffee", "Tea"}));
    next(*f, Grid::Item);
    EXPECT_EQ(captions(*f, Grid::Item), (QStringList{"Soup", "Rice"}));
    EXPECT_EQ(qobject_cast<Gmenubtn*>(f->buttons(Grid::Item)[1])->gprice()->text(),
              QStringLiteral("NT$40"));
    EXPECT_EQ(f->buttons(Grid::Item)[1]->ptsgno, 4);
    next(*f, Grid::Item);
    EXPECT_EQ(captions(*f, Grid::Item), (QStringList{"Bun"}));
    EXPECT_EQ(f->pager(Grid::Item)->backbtn()->text(), QStringLiteral("上頁"));
    // A pager of no grid changes nothing.
    f->pager(Grid::Item)->ppmode = 0;
    back(*f, Grid::Item);
    EXPECT_EQ(f->ptsgpagen, 3);
    EXPECT_EQ(captions(*f, Grid::Item), (QStringList{"Bun"}));
    test::click(f->abandonButton);

    core::setMark(core::marks::english_ui, QStringLiteral("!"));
    auto e = open();
    for (Pointbtn* p : {e->pager(Grid::Category), e->pager(Grid::Item)}) {
        EXPECT_EQ(p->backbtn()->text(), QStringLiteral("PgUp"));
        EXPECT_EQ(p->nextbtn()->text(), QStringLiteral("PgDn"));
        EXPECT_TRUE(p->nextbtn()->font().bold());
        EXPECT_EQ(p->nextbtn()->font().family(), QStringLiteral("Arial"));
    }
    test::click(e->abandonButton);
    core::setMark(core::marks::english_ui, QStringLiteral("0"));
}

// On the server: the reduced edition of version 6 orders by code and by name alone; a
// failed read keeps the page shown before and the counter where it was.
TEST_P(SimpleOrderingTest, TheServersOrderAndAFailedPageRead)
{
    if (!onServer())
        GTEST_SKIP() << "the server's twins only";
    directory(QStringLiteral("B"), QStringLiteral("Second"), 1);
    directory(QStringLiteral("A"), QStringLiteral("First"), 2);
    directory(QStringLiteral("C"), QStringLiteral("Third"), 0);
    item({.dir = "A", .key = 1, .name = "Zeta", .tiindex = 1});
    item({.dir = "A", .key = 2, .name = "Alpha", .tiindex = 2});
    item({.dir = "A", .key = 3, .name = "Mid", .tiindex = 3});
    settings[QStringLiteral("pktotbtn2")] = 3;
    settings[QStringLiteral("pgtotbtn2")] = 3;
    {
        auto f = open();
        EXPECT_EQ(captions(*f, Grid::Category), (QStringList{"Third", "Second"}));
        test::click(f->abandonButton);
    }
    settings[QStringLiteral("_xprogram")] = QStringLiteral("MPRT6");
    auto f = open();
    EXPECT_EQ(captions(*f, Grid::Category), (QStringList{"First", "Second"}));
    touch(*f, Grid::Category, QStringLiteral("First"));
    EXPECT_EQ(captions(*f, Grid::Item), (QStringList{"Alpha", "Mid"}));
    server->exec(QStringLiteral("DROP TABLE ts_tsmenui"));
    next(*f, Grid::Item);
    ASSERT_FALSE(messages->empty());
    EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統"));
    EXPECT_EQ(captions(*f, Grid::Item), (QStringList{"Alpha", "Mid"}));
    EXPECT_EQ(f->ptsgpagen, 1);
    EXPECT_TRUE(f->pager(Grid::Item)->isVisible());
    test::click(f->abandonButton);
}

// The taste memo of the order grid's current line follows the grid: the last line when the
// screen opens, the line a touch on the grid makes current.
TEST_P(SimpleOrderingTest, TheCurrentLinesTasteMemoFollowsTheGrid)
{
    row("topitem", {{"tradeno", QStringLiteral("T1")},
                    {"line_no", 1},
                    {"goodname2", QStringLiteral("Tea")},
                    {"pkno", 1},
                    {"omemo", QStringLiteral(",SWEET     ")}});
    row("topitem", {{"tradeno", QStringLiteral("T1")},
                    {"line_no", 2},
                    {"goodname2", QStringLiteral("Soup")},
                    {"pkno", 2},
                    {"omemo", QStringLiteral(",HOT       ")}});
    auto f = open();
    // Trailing blanks count as the tables count them: not at all.
    EXPECT_EQ(f->lcGnow_omemo.trimmed(), QStringLiteral(",HOT"));
    QTableView* grid = f->xbrowse1->grid();
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(f->lines().position(), 0);
    EXPECT_EQ(f->lcGnow_omemo.trimmed(), QStringLiteral(",SWEET"));
    test::click(f->abandonButton);
}

INSTANTIATE_TEST_SUITE_P(Paths, SimpleOrderingTest,
                         ::testing::Values(test::Path::Sqlite, test::Path::Postgres,
                                           test::Path::Server),
                         test::pathName);

} // namespace
