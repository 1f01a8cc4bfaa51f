// The store-table database as data.
#include "database/definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using memberpos::database::gaDatabase;
using namespace memberpos::db;

TEST(GaSchema, OneCompanyTableOfTwentyOneFieldsAndNoView)
{
    const auto& ga = gaDatabase();
    EXPECT_EQ(ga.name, "ga");
    // Stops the test unless there is exactly one table, since the next lines take the first
    // without a check.
    ASSERT_EQ(ga.tables.size(), 1u);
    EXPECT_TRUE(ga.views.empty());
    const TableDef& company = ga.tables[0];
    EXPECT_EQ(company.name, "company");
    // The cases below index up to the last field, so the count must hold first.
    ASSERT_EQ(company.fields.size(), 21u);

    struct Case {
        int position;
        const char* name;
        FieldType type;
        int width;
        int decimals;
    };
    // A sample of the fields, with positions counted from 1 and including the first and the last,
    // so a field added or moved in between shifts a checked one.
    const Case cases[] = {
        {1, "titleno", FieldType::Char, 10, 0},   {2, "datadate", FieldType::Date, 0, 0},
        {5, "prntype", FieldType::Numeric, 2, 0}, {6, "addresss", FieldType::Char, 60, 0},
        {12, "idno", FieldType::Char, 14, 0},     {15, "clsdate1", FieldType::Date, 0, 0},
        {20, "ap401no", FieldType::Char, 8, 0},   {21, "pettycash", FieldType::Numeric, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the position into an index: pettycash at 21 is element 20.
        const FieldDef& f = company.fields[c.position - 1];
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.decimals, c.decimals);
    }
}

TEST(GaSchema, TwoPlainTagsOnTheStoreNumber)
{
    // The definition is returned by reference, so company stays valid after this statement. at()
    // throws on an empty list, as this test does not check the table count itself.
    const TableDef& company = gaDatabase().tables.at(0);
    ASSERT_EQ(company.tags.size(), 2u);
    const char* names[] = {"titlen", "companyn"};
    for (std::size_t i = 0; i < 2; ++i) {
        const TagDef& t = company.tags[i];
        EXPECT_EQ(t.name, names[i]);
        ASSERT_EQ(t.key.size(), 1u);
        EXPECT_EQ(t.key[0].field, "titleno");
        // No fixed width is needed, because a key of one field is not joined to anything.
        EXPECT_EQ(t.key[0].strWidth, 0);
        // Neither tag is a candidate, so neither refuses a second row with the same store number.
        EXPECT_FALSE(t.candidate);
        EXPECT_FALSE(t.notDeleted);
    }
}
