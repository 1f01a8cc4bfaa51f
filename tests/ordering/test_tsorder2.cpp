// The simplified ordering screen: opened by its name, its grids, boxes and order grid, the
// directory grid filled first, the directory touches and both pagers.
#include "framework/screenshots.h"
#include "ordering/pointbtnt.h"
#include "test_tsorder2_fixture.h"

#include <QFrame>
#include <QPushButton>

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

INSTANTIATE_TEST_SUITE_P(Paths, SimpleOrderingTest,
                         ::testing::Values(test::Path::Sqlite, test::Path::Postgres,
                                           test::Path::Server),
                         test::pathName);

} // namespace
