#pragma once
// Schema as data: the table and view definitions from which the creation programs
// build a database, the structure update pours rows back, and writes are checked.
#include <string>
#include <vector>

namespace memberpos::db {

enum class FieldType : char {
    Char = 'C',     // C(n): text of at most n Big5 bytes, stored without trailing blanks
    Numeric = 'N',  // N(w,d): decimal of w characters (sign and point included), d decimals
    Integer = 'I',  // 32-bit integer
    Date = 'D',     // 'YYYY-MM-DD', the blank date ''
    DateTime = 'T', // 'YYYY-MM-DD HH:MM:SS', blank ''
    Memo = 'M',     // text of any length
    Logical = 'L',  // 0 / 1
};

struct FieldDef {
    std::string name; // lower case
    FieldType type = FieldType::Char;
    int width = 0;    // C: bytes; N: characters; others 0
    int decimals = 0; // N only
};

// One part of a tag's key: a field, or STR(field, width, decimals) when strWidth > 0
// (a number written right-aligned, blank-filled, so compound keys have a fixed width).
struct KeyPart {
    std::string field;
    int strWidth = 0;
    int strDecimals = 0;
};

struct TagDef {
    std::string name;         // lower case, e.g. "outpn"
    std::vector<KeyPart> key; // parts joined in order
    bool candidate = false;   // unique among the stored rows
    bool notDeleted = false;  // the "not deleted" filter (rows are removed at once, so a no-op)
};

struct TableDef {
    std::string name; // lower case, e.g. "outp"
    std::vector<FieldDef> fields;
    std::vector<TagDef> tags;
};

// The row filter of a view: none, one field compared with the view's parameter,
// optionally joined with a fixed condition on another field, or no row at all.
enum class ViewFilter {
    None,         // all rows
    AtOrAfterKey, // field >= parameter (pickers: the form's pkeyvalue; empty lists all)
    EqualsParent, // field = parameter (line views: the header view's current key)
    EqualsParam,  // field = parameter (any other parameter)
    NoRows,       // selects no row; serves for its fields
};

struct FixedCondition {
    std::string field; // empty when there is none
    std::string op;    // "=", "<>", ">=", ...
    std::string value; // literal, compared in the field's type
};

struct ViewDef {
    std::string name;      // lower case, e.g. "outp_v"
    std::string baseTable; // lower case, in the same database
    ViewFilter filter = ViewFilter::None;
    std::string filterField; // the field compared with the parameter
    std::string parentView;  // EqualsParent: the header view, e.g. "outp_v"
    std::string parentField; // EqualsParent: the header view's key field, e.g. "tradeno"
    FixedCondition fixed;    // optional second condition
    std::vector<FixedCondition> moreFixed; // further conditions, each joined with AND
    std::vector<std::string> order;        // ORDER BY fields, empty for no order
    bool sendUpdates = false;
    std::vector<std::string> keyFields;       // identify the base row on write-back
    std::vector<std::string> updatableFields; // empty with sendUpdates: every field
};

// An index that a statement of the code needs besides those its table's tags and views
// give: the statement filters, joins or orders the table on these fields, the first of
// them compared for equality.
struct QueryIndex {
    std::vector<std::string> fields; // in index order
    std::string usedBy;              // the code whose statement it serves
};

// A table that grows with the shop's history (bills, members, cards, point changes...):
// no statement of the code reads the whole of it, so every filter and join it takes has
// an index. `searchFields` are the text fields searched for a part anywhere in them
// (phones, names), which get a trigram index.
struct GrowingTable {
    std::string table;
    std::vector<QueryIndex> indexes;
    std::vector<std::string> searchFields;
};

struct DatabaseDef {
    std::string name;                    // "st", "ga", "mp", "oi"
    std::vector<TableDef> tables;        // in creation order
    std::vector<ViewDef> views;          // in creation order
    std::vector<GrowingTable> growing{}; // the tables of this database that grow with history
};

} // namespace memberpos::db
