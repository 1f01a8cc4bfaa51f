/*
 * Checks how typed phonetic symbols become candidate words, first as a composition, then as a
 * lookup in a word table, then as rows for display. The two lookup tests fill a new store with the
 * same words and run one shared table of cases on it, so both engines must return the same words
 * in the same order. Seeding has to come before the lookups. The composition and row tests use no
 * store.
 */
#include "input/zhuyin.h"
#include "keyboard_fixture.h"

#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::input;
using memberpos::test::WordStore;

namespace {

// Fills the slots from the front and leaves the rest empty, which is how a lookup with fewer
// symbols is written. The list must not be longer than the slots.
ZhuyinSlots typed(std::initializer_list<const char*> symbols)
{
    ZhuyinSlots s;
    std::size_t i = 0;
    for (const char* sym : symbols)
        s[i++] = QString::fromUtf8(sym);
    return s;
}

// Words of the readings ㄇㄚ (four tones and the light one), ㄇㄠ, ㄇㄧ, ㄇㄨ and ㄅㄚ.
void seedSample(WordStore& store)
{
    store.addWord("媽", "ㄇㄚ");
    store.addWord("麻", "ㄇㄚˊ");
    store.addWord("馬", "ㄇㄚˇ");
    store.addWord("螞", "ㄇㄚˇ");
    store.addWord("罵", "ㄇㄚˋ");
    store.addWord("嗎", "ㄇㄚ˙");
    store.addWord("嘛", "ㄇㄚ˙");
    store.addWord("貓", "ㄇㄠ");
    store.addWord("毛", "ㄇㄠˊ");
    store.addWord("米", "ㄇㄧˇ");
    store.addWord("民", "ㄇㄧㄣˊ");
    store.addWord("木", "ㄇㄨˋ");
    store.addWord("八", "ㄅㄚ");
    // A word of two readings that both begin with ㄇ.
    store.addWord("嗎", "ㄇㄚˇ");
}

void expectLookups(db::Connection& c)
{
    struct Case {
        const char* name;
        ZhuyinSlots symbols;
        // 0 means no limit: "ㄇ" with 0 returns all twelve matching words, with 5 the first five.
        int limit;
        QStringList words;
    };
    // Of the fourteen seeded rows thirteen begin with ㄇ, and 嗎 has two of them, hence twelve
    // words. The expected order differs from the order of insertion, so rows returned as stored
    // would fail.
    const Case cases[] = {
        {"the first symbol matches every reading that begins with it, in Big5 order, each word "
         "once",
         typed({"ㄇ"}),
         0,
         {"木", "毛", "民", "米", "馬", "麻", "嗎", "媽", "嘛", "罵", "螞", "貓"}},
        {"the first five of them", typed({"ㄇ"}), 5, {"木", "毛", "民", "米", "馬"}},
        {"two symbols: s1 and s2 begin with them, whatever s3",
         typed({"ㄇ", "ㄚ"}),
         0,
         {"馬", "麻", "嗎", "媽", "嘛", "罵", "螞"}},
        {"a tone narrows the reading", typed({"ㄇ", "ㄚ", "ˇ"}), 0, {"馬", "嗎", "螞"}},
        {"four slots", typed({"ㄇ", "ㄧ", "ㄣ", "ˊ"}), 0, {"民"}},
        {"the limit counts words, not readings", typed({"ㄇ", "ㄚ"}), 4, {"馬", "麻", "嗎", "媽"}},
        {"no reading begins so", typed({"ㄅ", "ㄠ"}), 0, {}},
        {"a symbol no reading has", typed({"ㄈ"}), 0, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(lookupWords(c, t.symbols, t.limit), t.words);
    }
}

} // namespace

TEST(ZhuyinComposition, FourSlotsThenOnlyTheBox)
{
    ZhuyinComposition c;
    EXPECT_TRUE(c.isEmpty());
    for (const char* s : {"ㄇ", "ㄧ", "ㄣ", "ˊ", "ㄅ", "ㄚ"})
        c.add(QString::fromUtf8(s));
    EXPECT_EQ(c.text(), QStringLiteral("ㄇㄧㄣˊㄅㄚ"));
    // The fifth and sixth symbols stay in the text but never reach the lookup.
    EXPECT_EQ(c.lookupSlots(), typed({"ㄇ", "ㄧ", "ㄣ", "ˊ"}));
    EXPECT_FALSE(c.isEmpty());
    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_EQ(c.text(), QString());
    EXPECT_EQ(c.lookupSlots(), ZhuyinSlots{});
}

TEST(ZhuyinLookup, MatchesTheFilledSlotsInMachineOrder)
{
    WordStore store;
    seedSample(store);
    expectLookups(*store.conn);
}

TEST(ZhuyinLookup, MatchesTheFilledSlotsInMachineOrderOnTheSharedStore)
{
    // Has to stand before the Postgres store is built.
    MEMBERPOS_REQUIRE_PG();
    WordStore store(db::Engine::Postgres);
    seedSample(store);
    expectLookups(*store.conn);
}

TEST(ZhuyinLookup, RowsOfEight)
{
    QStringList words;
    for (int i = 1; i <= 17; ++i)
        words.append(QString::number(i));
    const auto rows = layOutRows(words, 8);
    // An assertion that stops the test, since the rows are indexed below. 17 words give 8, 8 and
    // 1, the last row padded with seven empty texts.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(rows[1].first(), "9");
    EXPECT_EQ(rows[1].last(), "16");
    EXPECT_EQ(rows[2], QStringList({"17", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(layOutRows({}, 8).empty());
    // Exactly eight words fill one row, with no empty row after it.
    EXPECT_EQ(layOutRows(words.mid(0, 8), 8).size(), 1u);
}
