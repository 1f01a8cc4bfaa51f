/*
 * Checks how the word table behind the Zhuyin look-up is filled from a pinyin dictionary. One part
 * tests the spelling conversion alone; the others run seedWordset on a fresh store and compare
 * rows and counts. The fixture dictionary is small enough to list every expected row, and the same
 * expectations run on the default engine and on Postgres. A last test takes the installed
 * dictionary, if there is one, and looks for readings that the conversion can't spell.
 */
#include "input/wordset_seed.h"
#include "input/zhuyin.h"
#include "keyboard_fixture.h"
#include "platform/text/big5.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace memberpos;
using namespace memberpos::input;
using memberpos::test::WordStore;

namespace {

// The environment variable must name the source tree, so that the tests find their fixtures from
// whatever folder they run in.
QString fixture(const char* name)
{
    return QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/fixtures/") + name);
}

// The rows of the word table as "word reading" (the reading's symbols joined), in the
// order they were written.
QStringList wordRows(db::Connection& c)
{
    QStringList rows;
    auto cur =
        c.query("SELECT wdname, s1, s2, s3, s4, s5 FROM wordset ORDER BY wdname, s1, s2, s3, s4");
    while (cur->next()) {
        QString reading;
        // Unused symbol fields are empty and add nothing, so a reading of two symbols joins as
        // cleanly as one of four.
        for (int f = 1; f <= 5; ++f)
            reading += QString::fromStdString(db::asText(cur->value(f)));
        rows.append(QString::fromStdString(db::asText(cur->value(0))) + " " + reading);
    }
    // Sorted again by string comparison, as databases may order these characters differently. The
    // expected list is sorted the same way before comparing.
    rows.sort();
    return rows;
}

} // namespace

// Covers the irregular parts of the spelling as well as the plain ones, and input that must give
// no result.
TEST(PinyinToZhuyin, SpellsEverySyllableKind)
{
    struct Case {
        const char* pinyin;
        const char* zhuyin; // nullptr: no syllable
    };
    // Tone 1 and a missing digit both leave the mark out; 2 to 5 add ˊ ˇ ˋ ˙. Some syllables need
    // more than letter-by-letter replacement: zhi is ㄓ alone, u after j, q and x becomes ㄩ, and
    // lue and nve both end in ㄩㄝ. A tone of 6, a bare m and an empty string are no syllables.
    const Case cases[] = {
        {"ma1", "ㄇㄚ"},     {"ma2", "ㄇㄚˊ"},     {"ma3", "ㄇㄚˇ"},      {"ma4", "ㄇㄚˋ"},
        {"ma5", "ㄇㄚ˙"},    {"ma", "ㄇㄚ"},       {"zhi1", "ㄓ"},        {"chi2", "ㄔˊ"},
        {"shi4", "ㄕˋ"},     {"ri4", "ㄖˋ"},       {"zi3", "ㄗˇ"},        {"ci2", "ㄘˊ"},
        {"si1", "ㄙ"},       {"zhong1", "ㄓㄨㄥ"}, {"xiong2", "ㄒㄩㄥˊ"}, {"yong4", "ㄩㄥˋ"},
        {"ju2", "ㄐㄩˊ"},    {"que4", "ㄑㄩㄝˋ"},  {"xuan3", "ㄒㄩㄢˇ"},  {"jun1", "ㄐㄩㄣ"},
        {"lv4", "ㄌㄩˋ"},    {"nve4", "ㄋㄩㄝˋ"},  {"lue4", "ㄌㄩㄝˋ"},   {"nü3", "ㄋㄩˇ"},
        {"liu2", "ㄌㄧㄡˊ"}, {"gui4", "ㄍㄨㄟˋ"},  {"dun1", "ㄉㄨㄣ"},    {"yi1", "ㄧ"},
        {"ya2", "ㄧㄚˊ"},    {"ye4", "ㄧㄝˋ"},     {"you3", "ㄧㄡˇ"},     {"yan2", "ㄧㄢˊ"},
        {"yin1", "ㄧㄣ"},    {"ying2", "ㄧㄥˊ"},   {"yu2", "ㄩˊ"},        {"yue4", "ㄩㄝˋ"},
        {"yuan2", "ㄩㄢˊ"},  {"yun4", "ㄩㄣˋ"},    {"wu3", "ㄨˇ"},        {"wo3", "ㄨㄛˇ"},
        {"wei4", "ㄨㄟˋ"},   {"wen2", "ㄨㄣˊ"},    {"weng1", "ㄨㄥ"},     {"wong1", "ㄨㄥ"},
        {"er2", "ㄦˊ"},      {"r5", "ㄦ˙"},        {"e4", "ㄜˋ"},         {"eh4", "ㄝˋ"},
        {"o1", "ㄛ"},        {"bo2", "ㄅㄛˊ"},     {"ai4", "ㄞˋ"},        {"ang2", "ㄤˊ"},
        {"yai2", "ㄧㄞˊ"},   {"fiao4", "ㄈㄧㄠˋ"}, {"lo5", "ㄌㄛ˙"},      {"Zhang1", "ㄓㄤ"},
        {"m2", nullptr},     {"ma6", nullptr},     {"xyz", nullptr},      {"", nullptr},
        {"ji", "ㄐㄧ"},      {"qi", "ㄑㄧ"},       {"bi4", "ㄅㄧˋ"},      {"gang", "ㄍㄤ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pinyin);
        const std::optional<QString> z = pinyinToZhuyin(QString::fromUtf8(c.pinyin));
        // The placeholder lets a missing result fail as an ordinary comparison instead of throwing
        // and ending the remaining cases.
        if (c.zhuyin)
            EXPECT_EQ(z.value_or("(none)"), QString::fromUtf8(c.zhuyin));
        else
            EXPECT_FALSE(z.has_value()) << z->toStdString();
    }
}

namespace {

// Shared by the tests of both engines. The store must have no words yet, because the table's whole
// content is compared.
void expectFixtureSeed(WordStore& store)
{
    const WordsetSeedResult r = seedWordset(*store.conn, fixture("wordset_dict.yaml"));
    // 兒, 的 and 綠 have two readings and so two rows each: 16 characters make 19 rows.
    const QStringList expected{
        "中 ㄓㄨㄥ", "女 ㄋㄩˇ", "日 ㄖˋ",   "月 ㄩㄝˋ", "王 ㄨㄤˊ",   "用 ㄩㄥˋ", "兒 ㄦˊ",
        "兒 ㄦ˙",    "的 ㄉㄜ˙", "的 ㄉㄧˊ", "書 ㄕㄨ",  "馬 ㄇㄚˇ",   "麻 ㄇㄚˊ", "媽 ㄇㄚ",
        "嗎 ㄇㄚ˙",  "綠 ㄌㄨˋ", "綠 ㄌㄩˋ", "罵 ㄇㄚˋ", "學 ㄒㄩㄝˊ",
    };
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(wordRows(*store.conn), sortedExpected);
    EXPECT_EQ(r.added, int(expected.size()));
    // the simplified form, the phrase, the repeated line, the Zhuyin letter, the character
    // outside code page 950, the line without reading, the syllable without vowel
    EXPECT_EQ(r.skipped, 7);

    // One symbol per field from s1 on, the tone mark in a field of its own.
    auto cur = store.conn->query("SELECT s1, s2, s3, s4, s5 FROM wordset WHERE wdname = ?",
                                 {std::string("學")});
    ASSERT_TRUE(cur->next());
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(db::asText(cur->value(f)),
                  (std::vector<std::string>{"ㄒ", "ㄩ", "ㄝ", "ˊ", ""}[std::size_t(f)]));
}

} // namespace

TEST(WordsetSeed, TraditionalCharactersOneRowPerReading)
{
    WordStore store;
    expectFixtureSeed(store);
}

TEST(WordsetSeed, TraditionalCharactersOneRowPerReadingOnTheSharedStore)
{
    // The check stands before the store, which needs the Postgres server as soon as it is built.
    MEMBERPOS_REQUIRE_PG();
    WordStore store(db::Engine::Postgres);
    expectFixtureSeed(store);
}

// Seeding can be repeated: rows already present are left alone and not counted as added.
TEST(WordsetSeed, AgainAddsNothingAndTheLimitStops)
{
    WordStore store;
    store.addWord("媽", "ㄇㄚ"); // already there from before
    // The limit counts rows added, not lines read. 媽 is already there and uses up none of it, so
    // three new rows make 4 in all.
    const WordsetSeedResult limited = seedWordset(*store.conn, fixture("wordset_dict.yaml"), 3);
    EXPECT_EQ(limited.added, 3);
    EXPECT_EQ(store.count("wordset"), 4);
    const WordsetSeedResult rest = seedWordset(*store.conn, fixture("wordset_dict.yaml"));
    EXPECT_EQ(rest.added, 19 - 4); // 媽 was there, 麻 馬 罵 came with the first seed
    EXPECT_EQ(store.count("wordset"), 19);
    EXPECT_EQ(seedWordset(*store.conn, fixture("wordset_dict.yaml")).added, 0);
    EXPECT_EQ(store.count("wordset"), 19);
}

// The failure reaches the caller as an exception, and the one row from before is still the only
// one.
TEST(WordsetSeed, UnreadableDictionaryWritesNothing)
{
    WordStore store;
    store.addWord("媽", "ㄇㄚ");
    EXPECT_THROW(seedWordset(*store.conn, store.work.file("missing.dict.yaml")),
                 std::runtime_error);
    EXPECT_EQ(store.count("wordset"), 1);
}

// The dictionary the installation seeds from: every single-character reading of a
// character the table can take is spelled, and the whole seed goes in.
TEST(WordsetSeed, InstalledDictionary)
{
    const QString path = defaultWordsetDictionary();
    // Skips instead of failing, since the dictionary isn't part of the source tree.
    if (!QFile::exists(path))
        GTEST_SKIP() << "the phonetic dictionary is not installed (scripts/install-deps)";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    QSet<QString> unknown;
    QString line;
    bool body = false;
    while (in.readLineInto(&line)) {
        // The line "..." ends the dictionary's header; entries count only after it.
        if (line == "...") {
            body = true;
            continue;
        }
        const QStringList f = line.split('\t');
        if (!body || f.size() < 2 || f[0].size() != 1 || f[0].at(0).script() != QChar::Script_Han ||
            text::toBig5(f[0].toStdString()) == "??" || f[1].contains(' '))
            continue;
        // A set names each unknown spelling once, however many characters use it, which keeps the
        // failure message short.
        if (!pinyinToZhuyin(f[1]))
            unknown.insert(f[1]);
    }
    EXPECT_TRUE(unknown.isEmpty()) << QStringList(unknown.values()).join(' ').toStdString();

    WordStore store;
    const WordsetSeedResult r = seedWordset(*store.conn, path);
    EXPECT_GT(r.added, 13000);
    // The store started without words, so the rows in the table and the number reported as added
    // must agree.
    EXPECT_EQ(store.count("wordset"), r.added);
    EXPECT_EQ(lookupWords(*store.conn, {"ㄇ", "ㄚ", "ˇ", ""}, 0).contains("馬"), true);
    EXPECT_EQ(store.count("wordset8"), 0);
    // The simplified 马 must be missing although its traditional form 馬 was just found.
    EXPECT_EQ(
        db::asInt(
            store.conn->scalar("SELECT count(*) FROM wordset WHERE wdname = ?", {std::string("马")})
                .value_or(db::Value{})),
        0);
}
