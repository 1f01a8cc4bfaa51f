// A member, card, goods or staff number typed as the screens show it finds the number its
// master stores: a generated number with no head set keeps its blank head (" 00001"),
// which the screens do not show, so "00001" must find it; on both engines.
#include "core/docnumbers.h"
#include "support/store.h"

#include <gtest/gtest.h>

#include <optional>

using namespace memberpos;

namespace {

// The masters of the four kinds of number, with their keys' widths and tags.
db::DatabaseDef numberMasters()
{
    using db::FieldType;
    auto c = [](const char* n, int w) { return db::FieldDef{n, FieldType::Char, w, 0}; };
    db::DatabaseDef st;
    st.name = "st";
    st.tables = {
        {"ctm", {c("ctmno", 10), c("ctmname", 50)}, {{"ctmn", {{"ctmno"}}, true, true}}},
        {"vipcnast", {c("vipno", 40), c("ctmno", 10)}, {{"vipcn", {{"vipno"}}, false, false}}},
        {"goods", {c("goodno", 20), c("goodname", 40)}, {{"goodn", {{"goodno"}}, true, true}}},
        {"sales", {c("salesno", 10), c("salesname", 20)}, {{"salesn", {{"salesno"}}, true, true}}},
    };
    return st;
}

class StoredNumbers : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn->registerDatabase(numberMasters());
        db::createDatabase(*conn, numberMasters());
    }
    void add(const std::string& table, const std::string& field, const std::string& number)
    {
        conn->exec("INSERT INTO " + table + " (" + field + ") VALUES (?)", {number});
    }
};

TEST_P(StoredNumbers, ANumberTypedAsShownFindsTheStoredOne)
{
    // Generated with no head: a blank before the serial.
    add("ctm", "ctmno", " 00001");
    add("vipcnast", "vipno", " 00001");
    add("goods", "goodno", " 00001");
    add("sales", "salesno", " 00001");
    // Typed numbers, stored as typed; one of them also looks like a headless serial.
    add("ctm", "ctmno", "00002");
    add("ctm", "ctmno", " 00002");
    add("ctm", "ctmno", "123456789A"); // the full width: no room for a head
    add("ctm", "ctmno", " 12345678");
    struct Case {
        const char* table;
        const char* field;
        const char* typed;
        std::optional<QString> stored;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        // each kind, typed as shown and as stored
        {"ctm", "ctmno", "00001", QStringLiteral(" 00001")},
        {"ctm", "ctmno", " 00001", QStringLiteral(" 00001")},
        {"ctm", "ctmno", "00001  ", QStringLiteral(" 00001")},
        {"vipcnast", "vipno", "00001", QStringLiteral(" 00001")},
        {"vipcnast", "vipno", " 00001", QStringLiteral(" 00001")},
        {"goods", "goodno", "00001", QStringLiteral(" 00001")},
        {"goods", "goodno", " 00001", QStringLiteral(" 00001")},
        {"sales", "salesno", "00001", QStringLiteral(" 00001")},
        {"sales", "salesno", " 00001", QStringLiteral(" 00001")},
        // the number as typed comes first
        {"ctm", "ctmno", "00002", QStringLiteral("00002")},
        {"ctm", "ctmno", " 00002", QStringLiteral(" 00002")},
        {"ctm", "ctmno", "123456789A", QStringLiteral("123456789A")},
        // no head beyond the field's width, none twice, no other number
        {"ctm", "ctmno", "123456789", none},
        {"ctm", "ctmno", "  00001", none},
        {"ctm", "ctmno", "0001", none},
        {"ctm", "ctmno", "00003", none},
        {"ctm", "ctmno", "   ", none},
        {"ctm", "ctmno", "", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " '" + c.typed + "'");
        EXPECT_EQ(core::findStoredNumber(*conn, QString::fromLatin1(c.table),
                                         QString::fromLatin1(c.field),
                                         QString::fromLatin1(c.typed)),
                  c.stored);
    }
    // Names never reach the SQL unchecked.
    EXPECT_THROW(core::findStoredNumber(*conn, "ctm; DROP TABLE ctm", "ctmno", "1"), db::DbError);
    EXPECT_THROW(core::findStoredNumber(*conn, "ctm", "ctmno = ctmno OR 1", "1"), db::DbError);
}

MEMBERPOS_BOTH_ENGINES(StoredNumbers);

// The rule itself, over any way of telling a stored number: the typed text first, the
// head only when that is not on file, and nothing asked for a blank text.
TEST(StoredNumberRule, AsTypedFirstThenBehindTheBlankHead)
{
    QStringList asked;
    const auto storedAre = [&asked](const QStringList& stored) {
        return [&asked, stored](const QString& n) {
            asked << n;
            return stored.contains(n);
        };
    };
    EXPECT_EQ(core::findStoredNumber("A1", storedAre({"A1", " A1"})), QStringLiteral("A1"));
    EXPECT_EQ(asked, QStringList{"A1"});
    asked.clear();
    EXPECT_EQ(core::findStoredNumber("A1 ", storedAre({" A1"})), QStringLiteral(" A1"));
    EXPECT_EQ(asked, (QStringList{"A1", " A1"}));
    asked.clear();
    EXPECT_EQ(core::findStoredNumber(" ", storedAre({" "})), std::nullopt);
    EXPECT_TRUE(asked.isEmpty());
    // A head counts against the width in Big5 bytes: a Chinese character takes two.
    EXPECT_EQ(core::findStoredNumber("王小明", storedAre({" 王小明"}), 7),
              QStringLiteral(" 王小明"));
    EXPECT_EQ(core::findStoredNumber("王小明", storedAre({" 王小明"}), 6), std::nullopt);
}

} // namespace
