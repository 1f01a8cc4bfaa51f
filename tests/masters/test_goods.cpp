// Goods by code and by barcode, and the "contains" search of the goods query, on both
// engines.
#include "masters/goods.h"
#include "support/goods_fixture.h"

using namespace memberpos;
using masters::GoodsFound;
using memberpos::test::GoodsItem;

namespace {

// Fills a fresh goods table with five items whose codes, names and barcodes nearly collide, so a
// lookup that is too loose returns a wrong row instead of passing by luck.
class GoodsTest : public test::GoodsStoreTest {
protected:
    void SetUp() override
    {
        GoodsStoreTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before items go into a store that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // As a LIKE pattern, 100% would also match 100x果汁, and A_B would also match AXB. G004
        // begins G0041 and 47100 begins 4710001, which separates exact lookup from prefix lookup.
        // The 1 in G003 marks it stopped.
        const GoodsItem items[] = {
            {"G001", "100%果汁", "瓶", 2, "1.5", "1000.5", 0, "飲料", "4710001", "大瓶", "AB-1"},
            {"G002", "100x果汁", "瓶", 0, "0", "30", 0, "飲料", "4710002", "小瓶", "ab-2"},
            {"G003", "A_B 餅乾", "包", 0, "0", "25", 1, "零食", "4710003", "", "A_B"},
            {"G004", "AXB 餅乾", "包", 0, "0", "25", 0, "零食", "9990004", "大瓶裝", "AXB"},
            {"G0041", "蘋果", "個", 3, "2", "10", 0, "水果", "47100", "", ""},
        };
        for (const GoodsItem& i : items)
            addGoods(i);
    }
};

} // namespace

TEST_P(GoodsTest, ByCodeAndByBarcode)
{
    db::Connection& c = *store->conn;
    const auto g1 = masters::goodsByCode(c, "G001");
    ASSERT_EQ(g1.status, GoodsFound::Found);
    EXPECT_EQ(g1.row.goodno, "G001");
    EXPECT_EQ(g1.row.goodname, "100%果汁");
    EXPECT_EQ(g1.row.unit, "瓶");
    EXPECT_EQ(g1.row.pointtype, 2);
    // Compared as decimals, so the check doesn't depend on how an engine writes the number out.
    EXPECT_EQ(g1.row.pointqty, *db::Decimal::parse("1.5"));
    EXPECT_EQ(g1.row.listprice, *db::Decimal::parse("1000.5"));
    EXPECT_EQ(g1.row.gbarcode, "4710001");

    struct Case {
        const char* name;
        bool byBarcode;
        QString key;
        GoodsFound status;
        QString goodno;
    };
    const Case cases[] = {
        {"typed with trailing blanks", false, "G004    ", GoodsFound::Found, "G004"},
        {"a longer code is another item", false, "G0041", GoodsFound::Found, "G0041"},
        {"the beginning of a code finds nothing", false, "G00", GoodsFound::NotFound, ""},
        {"letters as typed", false, "g001", GoodsFound::NotFound, ""},
        {"a leading blank counts", false, " G001", GoodsFound::NotFound, ""},
        {"a blank code finds nothing", false, "    ", GoodsFound::NotFound, ""},
        {"a stopped item is still found", false, "G003", GoodsFound::Found, "G003"},
        {"barcode", true, "4710002", GoodsFound::Found, "G002"},
        {"the beginning of a barcode finds nothing", true, "471000", GoodsFound::NotFound, ""},
        {"a short barcode is its own", true, "47100", GoodsFound::Found, "G0041"},
        {"a blank barcode finds nothing", true, "", GoodsFound::NotFound, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto r =
            k.byBarcode ? masters::goodsByBarcode(c, k.key) : masters::goodsByCode(c, k.key);
        EXPECT_EQ(r.status, k.status);
        // A key that finds nothing must also leave the row's code empty, so no neighbouring item
        // leaks through.
        EXPECT_EQ(r.row.goodno, k.goodno);
    }

    // A store that cannot answer is a failure, not a missing item.
    c.exec("DROP TABLE goods");
    // Runs last because the table is gone from here on; both lookups must report the error text
    // along with the status.
    for (bool byBarcode : {false, true}) {
        const auto r =
            byBarcode ? masters::goodsByBarcode(c, "4710002") : masters::goodsByCode(c, "G001");
        EXPECT_EQ(r.status, GoodsFound::Failed);
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST_P(GoodsTest, ContainingSearch)
{
    struct Case {
        const char* name;
        masters::GoodsCriteria criteria;
        QStringList codes;
    };
    // The four boxes are, in order, the name, the text such as 大瓶裝, the barcode and the maker's
    // code. With 餅乾 and 大瓶, the name alone fits G003 and G004, but G003 has a blank second text,
    // which leaves G004.
    const Case cases[] = {
        {"'%' is a plain character", {"100%", "", "", ""}, {"G001"}},
        {"'_' is a plain character", {"A_B", "", "", ""}, {"G003"}},
        {"a piece anywhere in the name", {"果", "", "", ""}, {"G001", "G002", "G0041"}},
        {"letters exact", {"", "", "", "ab"}, {"G002"}},
        {"letters exact, upper case", {"", "", "", "AB"}, {"G001"}},
        {"a maker's code piece", {"", "", "", "X"}, {"G004"}},
        {"a barcode piece", {"", "", "0004", ""}, {"G004"}},
        {"two boxes must both match", {"餅乾", "大瓶", "", ""}, {"G004"}},
        {"the boxes are trimmed", {"  餅乾  ", "", "", ""}, {"G003", "G004"}},
        {"a backslash is a plain character", {"\\", "", "", ""}, {}},
        {"no match", {"沒有", "", "", ""}, {}},
        {"every box blank lists every item, stopped ones too",
         {"", " ", "", ""},
         {"G001", "G002", "G003", "G004", "G0041"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        db::Session session;
        // Starts at -1 so that a search which never sets the count fails even where no match is
        // expected.
        std::int64_t n = -1;
        const std::string table = masters::goodsContaining(session, k.criteria, n);
        EXPECT_EQ(n, k.codes.size());
        // The list in the order it was stored: code order.
        QStringList codes;
        // The result table is read through the session that ran the search. SQL promises no order
        // without ORDER BY, so each engine sorts by its own row position, which follows insertion
        // in a newly filled table. That shows whether G004 was stored before G0041.
        auto rows = session.connection().query(
            std::string("SELECT goodno, goodname FROM ") + table +
            (GetParam() == db::Engine::Sqlite ? " ORDER BY rowid" : " ORDER BY ctid"));
        while (rows->next())
            codes << QString::fromStdString(db::asText(rows->value(0)));
        EXPECT_EQ(codes, k.codes);
    }
}

// The TEST_P bodies above run only through this instantiation, once per engine.
MEMBERPOS_BOTH_ENGINES(GoodsTest);
