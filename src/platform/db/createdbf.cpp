/*
 * Turns written field definitions into field records and builds a temporary table from them,
 * opened in the caller's table set. Each definition is parsed and checked in full, and the
 * finished list goes to the table maker in one piece. Only after every check has passed is the old
 * alias closed, the table created and opened, and the earlier selection restored. Any malformed
 * definition leaves through one helper that throws with the text as the caller wrote it.
 */
#include "platform/db/createdbf.h"

#include "platform/db/ddl.h"
#include "platform/db/schema_registry.h"
#include "platform/text/blanks.h"

#include <cctype>
#include <charconv>

namespace memberpos::db {

namespace {

[[noreturn]] void refuse(std::string_view definition, const std::string& why)
{
    throw DbError(DbError::Kind::Other,
                  "bad field definition '" + std::string(definition) + "': " + why);
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "(w)" or "(w,d)" after the type word; absent sizes stay -1.
void readSize(std::string_view definition, std::string_view rest, int& a, int& b)
{
    // The number reader below refuses negative input, so -1 can only mean that the size was not
    // written.
    a = b = -1;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty())
        return;
    // A lone "(" fails here because its last character is not ")". What passes has at least two
    // characters, so the size() - 2 below cannot wrap around.
    if (rest.front() != '(' || rest.back() != ')')
        refuse(definition, "size must be written (w) or (w,d)");
    rest = rest.substr(1, rest.size() - 2);
    auto number = [&](std::string_view t) {
        t = text::trimBlanks(t);
        int v = -1;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // Three things are refused: no digits or overflow (ec), text left after the digits such as
        // "10x" (p stops early), and a negative number.
        if (ec != std::errc() || p != t.data() + t.size() || v < 0)
            refuse(definition, "size is not a number");
        return v;
    };
    const auto comma = rest.find(',');
    // For "14,4" this gives a = 14 and b = 4. Without a comma the whole text is the width. In
    // "1,2,3" the second part is "2,3", which is refused at its comma.
    a = number(rest.substr(0, comma));
    if (comma != std::string_view::npos)
        b = number(rest.substr(comma + 1));
}

} // namespace

FieldDef parseFieldDefinition(std::string_view definition)
{
    const std::string_view d = text::trimSpace(definition);
    const auto blank = d.find(' ');
    if (blank == std::string_view::npos)
        refuse(definition, "a field name and a type are needed");
    FieldDef f;
    f.name = lowerName(d.substr(0, blank));
    if (!isPlainIdentifier(f.name))
        refuse(definition, "the field name is not a plain name");
    std::string_view type = d.substr(blank + 1);
    while (!type.empty() && type.front() == ' ')
        type.remove_prefix(1);
    std::size_t wordEnd = 0;
    // Letters end the type word, so "C(10)" and "C (10)" both give "C". "INT4" gives "INT" and
    // leaves "4", which readSize refuses.
    while (wordEnd < type.size() && std::isalpha(static_cast<unsigned char>(type[wordEnd])))
        ++wordEnd;
    const std::string word = upper(type.substr(0, wordEnd));
    int a = -1, b = -1;
    readSize(definition, type.substr(wordEnd), a, b);

    if (word == "C" || word == "CHAR" || word == "CHARACTER") {
        // a < 1 catches both a missing width (-1) and C(0); b >= 0 catches a second size, as in
        // C(10,2).
        if (a < 1 || b >= 0)
            refuse(definition, "a text field needs its width, C(n)");
        f.type = FieldType::Char;
        f.width = a;
    } else if (word == "N" || word == "NUMERIC" || word == "F" || word == "FLOAT") {
        if (a < 1)
            refuse(definition, "a number field needs its width, N(w) or N(w,d)");
        f.type = FieldType::Numeric;
        f.width = a;
        f.decimals = b < 0 ? 0 : b;
        // N(6,4) passes, since 4 + 2 is 6; N(5,4) is refused. Without decimals any width from 1 up
        // will do.
        if (f.decimals > 0 && f.decimals + 2 > f.width)
            refuse(definition, "the decimals do not fit in the width");
    } else if (word == "I" || word == "INT" || word == "INTEGER") {
        // A size after this type is read and must be well formed, but its value is not used.
        f.type = FieldType::Integer;
    } else if (word == "D" || word == "DATE") {
        f.type = FieldType::Date; // "D(8)": the size of a date is its stored width
    } else if (word == "T" || word == "DATETIME") {
        f.type = FieldType::DateTime;
    } else if (word == "M" || word == "MEMO") {
        f.type = FieldType::Memo;
    } else if (word == "L" || word == "LOGICAL") {
        f.type = FieldType::Logical;
    } else {
        refuse(definition, "unknown type " + std::string(type));
    }
    return f;
}

OpenTable& createdbf(TableSet& set, const std::string& path,
                     const std::vector<std::string>& fieldDefinitions)
{
    if (fieldDefinitions.empty())
        throw DbError(DbError::Kind::Other, "a scratch table needs at least one field");
    std::vector<FieldDef> fields;
    for (const auto& definition : fieldDefinitions) {
        FieldDef f = parseFieldDefinition(definition);
        // Names were lowered by the parser, so "Sub" and "sub" count as the same field.
        for (const auto& seen : fields) {
            if (seen.name == f.name)
                refuse(definition, "the field name is given twice");
        }
        fields.push_back(std::move(f));
    }
    const std::string alias = aliasOf(path);
    if (!isPlainIdentifier(alias))
        throw DbError(DbError::Kind::Other, "a scratch table needs a plain name: " + path);
    // Both engines look among temporary tables first for an unqualified name, so a scratch table
    // of this name would hide the stored one.
    if (set.connection().table(alias))
        throw DbError(DbError::Kind::Other,
                      "a scratch table may not take the name of a table of the store: " + alias);

    const std::string before = set.selectedAlias();
    // The alias may still be open from an earlier table of the name: close it first, as
    // creating over an open table always did.
    set.close(alias);
    set.selectNone();
    createTempTable(set.connection(), alias, fields);
    OpenTable& table = set.open(alias, true);
    // When the replaced table was itself the selected one, its old alias has been closed and the
    // new table stays selected.
    if (!before.empty() && before != alias)
        set.select(before);
    return table;
}

} // namespace memberpos::db
