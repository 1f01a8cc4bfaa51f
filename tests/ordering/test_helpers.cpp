// The rules the ordering grids share: paging, button font texts, RGB colours, selection
// keys and memos, and the editions' product codes.
#include "ordering/helpers.h"

#include <gtest/gtest.h>

using namespace memberpos::ordering;

TEST(OrderingPaging, PagesAndRowsOfAGrid)
{
    const struct {
        int entries, buttons, pages, firstRows;
    } cases[] = {
        {0, 6, 0, 6},  // nothing: no page
        {5, 6, 1, 6},  // n - 1 entries: one page, no pager
        {6, 6, 2, 5},  // n entries: two pages, the first holds n - 1
        {13, 6, 3, 5}, // the 6-button, 13-menu grid
        {1, 2, 1, 2},  // two buttons: one entry a page
        {2, 2, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pageCount(c.entries, c.buttons), c.pages) << c.entries << "/" << c.buttons;
        EXPECT_EQ(firstFillRows(c.pages, c.buttons), c.firstRows) << c.entries << "/" << c.buttons;
    }
    EXPECT_EQ(rowsThroughPage(3, 6), 15);
    EXPECT_EQ(rowsBeforePage(3, 6), 10);
    EXPECT_EQ(rowsBeforePage(1, 6), 0);
}

TEST(OrderingFontText, NameAndSizeAreTakenTheRestIgnored)
{
    const struct {
        const char* text;
        bool applies;
        const char* name;
        int size;
    } cases[] = {
        {"Arial,14,B", true, "Arial", 14},
        {"Arial,12,B,extra", true, "Arial", 12},
        {"Arial", false, "", 0}, // no comma: nothing changes
        {"", false, "", 0},
        {"Arial,", true, "Arial", 0}, // one comma: the name, the size kept
        {"Arial,abc,B", true, "Arial", 0},
        {" ,14,B", false, "", 0}, // a blank name changes nothing
        {"標楷體,16,N", true, "標楷體", 16},
    };
    for (const auto& c : cases) {
        const auto f = parseFontText(QString::fromUtf8(c.text));
        ASSERT_EQ(f.has_value(), c.applies) << c.text;
        if (f) {
            EXPECT_EQ(f->name, QString::fromUtf8(c.name)) << c.text;
            EXPECT_EQ(f->size, c.size) << c.text;
        }
    }
}

TEST(OrderingColours, RgbIntegersAndTheHostDefault)
{
    const QColor fallback(1, 2, 3);
    EXPECT_EQ(rgbColor(0, fallback), fallback);
    EXPECT_EQ(rgbColor(-5, fallback), fallback);
    EXPECT_EQ(rgbColor(255, fallback), QColor(255, 0, 0));
    EXPECT_EQ(rgbColor(65536 * 255, fallback), QColor(0, 0, 255));
    EXPECT_EQ(rgbColor(10 + 256 * 20 + 65536 * 30, fallback), QColor(10, 20, 30));
    EXPECT_EQ(rgbValue(QColor(10, 20, 30)), 10 + 256 * 20 + 65536 * 30);
}

TEST(OrderingMemos, SelectionKeysAndTheirMemoEntries)
{
    // Taste detail 7 of a five-character group: a comma, the code and fifteen blanks, nine
    // blanks and the 7.
    const QString taste = tasteMemoEntry(QStringLiteral("T0001"), 7);
    EXPECT_EQ(taste, QStringLiteral(",T0001") + QString(15, u' ') + QString(9, u' ') + u'7');
    EXPECT_EQ(taste.size(), 31);
    const QString meal = setMealMemoEntry(QStringLiteral("T0001"), 7, 2);
    EXPECT_EQ(meal, taste + QStringLiteral("    2"));
    EXPECT_EQ(meal.size(), 36);
    EXPECT_EQ(selectionKey(QString(25, u'G'), 1).size(), 30); // a long code is cut
    EXPECT_EQ(sizeMemo(3), QString(9, u' ') + u'3');

    const QString key7 = selectionKey(QStringLiteral("T0001"), 7);
    const QString key8 = selectionKey(QStringLiteral("T0001"), 8);
    const QString tastes = taste + tasteMemoEntry(QStringLiteral("T0001"), 8);
    EXPECT_TRUE(memoHolds(tastes, key7));
    EXPECT_EQ(withoutTaste(tastes, key7), tasteMemoEntry(QStringLiteral("T0001"), 8));
    EXPECT_FALSE(memoHolds(withoutTaste(tastes, key7), key7));

    const QString meals = meal + setMealMemoEntry(QStringLiteral("T0001"), 8, 0);
    EXPECT_EQ(setMealQuantity(meals, key7), 2);
    EXPECT_EQ(setMealQuantity(meals, key8), 0); // a stored 0 (the component line counts 1)
    EXPECT_EQ(withoutSetMeal(meals, key7), setMealMemoEntry(QStringLiteral("T0001"), 8, 0));
    EXPECT_EQ(withoutSetMeal(meals, selectionKey(QStringLiteral("X"), 1)), meals);
}

TEST(OrderingEditions, TheReducedEditionsByTheirCodes)
{
    EXPECT_EQ(editionOf(QStringLiteral("MPRT6")), Edition::Reduced6);
    EXPECT_EQ(editionOf(QStringLiteral("MPRT7")), Edition::Reduced7);
    EXPECT_EQ(editionOf(QStringLiteral("RT6")), Edition::Full); // from the third character on
    EXPECT_EQ(editionOf(QStringLiteral("MPMEMBER")), Edition::Full);
}
