#pragma once
// ODBC connection strings. A value that holds a character which could end or open an
// attribute (';', '=', a brace, blanks at either end) is written in braces with '}'
// doubled, so it stays part of that value and can never add or replace an attribute.
// Other values are written as they are: some drivers keep the braces of a braced value
// as part of it for all but the password.
#include <QString>
#include <optional>
#include <vector>

namespace memberpos::odbc {

struct Attribute {
    QString key;
    QString value;
};

// "{value}" with every '}' doubled.
QString quoteValue(const QString& value);
// The value as it goes into a connection string: plain when that is safe, else quoted.
QString attributeText(const QString& value);

// "KEY1=value1;KEY2={va;lue2}". Throws std::invalid_argument for a key that is not a
// plain attribute name (letters, digits, '_', blanks inside) or a value that holds a
// NUL character, which no driver can take.
QString buildConnectionString(const std::vector<Attribute>& attributes);

// Splits a connection string into its attributes, honouring braced values; nullopt when
// a brace is left open or an attribute has no '='.
std::optional<std::vector<Attribute>> parseConnectionString(const QString& text);

// The value of an attribute (key compared case-insensitively), or nullopt.
std::optional<QString> attributeValue(const std::vector<Attribute>& attributes, const QString& key);

} // namespace memberpos::odbc
