/*
 * Checks that building a connection string and parsing it again gives back the same attributes,
 * even when a value holds separators or braces. attributeText and quoteValue do the quoting,
 * buildConnectionString joins the attributes in order, and parseConnectionString with
 * attributeValue reads them back; no server is involved.
 */
#include "platform/odbc/connection_string.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace memberpos::odbc;

namespace {

TEST(ConnectionString, HostileValuesStayInsideTheirAttribute)
{
    struct Case {
        const char* value;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"SQL SERVER", "SQL SERVER"},
        {"a=b", "{a=b}"},
        {"pw;DATABASE=other", "{pw;DATABASE=other}"},
        {"a}b", "{a}}b}"},
        {"}", "{}}}"},
        {"{x}", "{{x}}}"},
        {"x};UID={sa", "{x}};UID={sa}"},
        {" spaced ", "{ spaced }"},
        {"密碼=;", "{密碼=;}"},
    };
    // A value with =, ;, a brace or an outer space is wrapped in braces and its } is doubled,
    // while { stays single: x};UID={sa becomes {x}};UID={sa}. The count of four attributes then
    // shows that nothing in the value was read as a further one.
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(attributeText(value), QString::fromUtf8(c.quoted)) << c.value;
        const std::vector<Attribute> attrs{
            {"DRIVER", "SQL SERVER"}, {"UID", "shop"}, {"PWD", value}, {"DATABASE", "kv"}};
        const QString text = buildConnectionString(attrs);
        const auto back = parseConnectionString(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        ASSERT_EQ(back->size(), 4u) << text.toStdString();
        EXPECT_EQ(*attributeValue(*back, "pwd"), value) << text.toStdString();
        EXPECT_EQ(*attributeValue(*back, "DATABASE"), "kv") << text.toStdString();
        EXPECT_EQ(*attributeValue(*back, "UID"), "shop") << text.toStdString();
    }
}

TEST(ConnectionString, KeysInOrderAndBadKeysRefused)
{
    EXPECT_EQ(buildConnectionString({{"DRIVER", "SQL SERVER"}, {"SERVER", "10.0.0.5"}}),
              "DRIVER=SQL SERVER;SERVER=10.0.0.5");
    EXPECT_EQ(quoteValue("a}b"), "{a}}b}");
    for (const char* key : {"", "PWD;X", "A=B", " UID", "K{"})
        EXPECT_THROW(buildConnectionString({{QString::fromUtf8(key), "v"}}), std::invalid_argument)
            << key;
    // A NUL is refused rather than quoted, because it would end the text early for C interfaces
    // such as ODBC.
    EXPECT_THROW(buildConnectionString({{"PWD", QString(QChar(u'\0'))}}), std::invalid_argument);
}

TEST(ConnectionString, ParsesPlainAndBracedForms)
{
    const auto a = parseConnectionString("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;"
                                         "Pwd={a;b}}c}");
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->size(), 4u);
    EXPECT_EQ((*a)[0].value, "PostgreSQL Unicode");
    EXPECT_EQ(*attributeValue(*a, "port"), "5432");
    EXPECT_EQ(*attributeValue(*a, "PWD"), "a;b}c");
    // An unclosed brace or a part without = makes the whole parse fail, with no partial result.
    EXPECT_FALSE(parseConnectionString("PWD={open").has_value());
    EXPECT_FALSE(parseConnectionString("novalue").has_value());
}

} // namespace
