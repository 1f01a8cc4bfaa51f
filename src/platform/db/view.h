#pragma once
// Buffered views: a cursor over one base table built from a ViewDef, holding its rows in
// memory with optimistic buffers. Forms edit, append, delete and revert rows in the
// buffer; commit() writes the changed rows back by key together with the original values
// of the changed fields, so a row that another workstation changed since it was read is
// an update conflict instead of a silent overwrite. A view that sends no updates never
// writes: its rows serve as a scratch list until the next requery.
//
// Kinds of views by their filter:
//   AtOrAfterKey  pickers (_sv): rows whose key sorts at or after the start key in
//                 MACHINE order; an empty start key lists every row
//   EqualsParent  line views: the lines of the header view's current row; requeried
//                 whenever the header moves to another row
//   EqualsParam   rows whose field equals the parameter
//   None          every row (_v header views, _uv, _tv, _bv)
//   NoRows        no row at all; serves for its fields
//
// Rows are read as they are needed: a requery reads the first rows only, further rows
// come when a form moves or looks past them. Every read runs to its end at once, so no
// statement stays open between calls (an open read would hold the embedded store's
// shared lock and stop other processes from saving).
//
// A view holds a window of at most kWindow rows read (plus the rows it has changed and
// its current row), however far a form moves: every read is a keyed seek in the view's
// order from the row at the edge of the window, one page at a time. last() and seek()
// read one page at the end or at a key, so a view of a million rows never reads them
// all. Positions count from the first row; after last() or seek() the view does not
// know how many rows lie before its window, and positions are then only good for
// stepping (next(), previous(), moveTo(position() +/- 1)) until a step back reaches the
// first row, when they count from it again.
#include "platform/db/connection.h"
#include "platform/db/fieldrules.h"
#include "platform/db/rowwriter.h"
#include "platform/db/session.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace memberpos::db {

class SaveTransaction;

enum class Buffering {
    Table, // any number of rows carry changes until commit
    Row,   // only the current row: moving to another row commits it first
};

enum class CommitMode {
    Checked,    // every row found by key plus the original values of its changed fields
    ForceAdded, // as Checked, but a row the form appended overwrites a stored row with
                // the same key instead of failing
};

enum class RowState { Clean, Changed, Added };

class View : public SessionResource {
public:
    static constexpr int kFirstRows = 100; // rows read by a requery before any is asked for
    static constexpr int kWindow = 1000;   // rows read that a view keeps at most
    static constexpr int kSeekRows = 20;   // rows read by a seek or a move to the last row

    // `header`: the header view of a line view (EqualsParent); it must be the view the
    // definition names. A new view holds no row until its first requery.
    View(Connection& connection, const ViewDef& def, View* header = nullptr,
         Buffering buffering = Buffering::Table);
    // The view of that name among the connection's definitions (DbError(NotFound)).
    View(Connection& connection, std::string_view viewName, View* header = nullptr,
         Buffering buffering = Buffering::Table);
    ~View() override;
    View(const View&) = delete;
    // Opens the view of that name in a form's session, kept there under its own name. A
    // line view is tied to its header view, which must be open in the same session
    // (DbError(NotFound) otherwise).
    static View& open(Session& session, std::string_view viewName,
                      Buffering buffering = Buffering::Table);
    View& operator=(const View&) = delete;

    const ViewDef& def() const { return def_; }
    const TableDef& table() const { return table_; }
    Connection& connection() const { return c_; }
    Buffering buffering() const { return buffering_; }
    View* header() const { return header_; }

    int fieldCount() const { return static_cast<int>(table_.fields.size()); }
    int fieldIndex(std::string_view name) const; // -1 when the view has no such field
    const FieldDef& field(int index) const { return table_.fields.at(index); }

    // The start key of a picker or the value of an EqualsParam view; takes effect at the
    // next requery. A line view takes its header's current key instead.
    void setParameter(Value value) { parameter_ = std::move(value); }
    const Value& parameter() const { return parameter_; }

    // Reads the rows anew from the parameter; every buffered change is dropped. The
    // first row becomes current. Line views of this view are requeried with it.
    void requery();

    // Reads only these fields of the rows (and the fields of the view's order and key),
    // as a picker or grid that shows a few fields of a wide table; the others read as their
    // empty values. Only a view that sends no updates allows it (a row written back needs
    // all its fields): false, and every field is read, for one that does. Takes effect at
    // the next requery; an empty list reads every field again.
    bool readOnly(const std::vector<std::string>& fields);

    // Rows.
    int rowCount();          // the rows shown, counted by the store (no row is read for it)
    int fetchedRows() const; // the position after the last row read
    bool allFetched() const { return complete_; } // the last row has been read
    bool empty();                                 // no row at all
    int position() const;                         // -1 when there is no current row
    bool hasRow() const { return cur_ != nullptr; }
    bool moveTo(int position); // false (and no move) past the last row
    bool first();
    bool next();
    bool previous(); // false (and no move) on the first row
    bool last();     // reads the last page only
    bool isLast();   // the current row is the last one shown (reads a page to know)
    // Moves to the first row whose order fields sort at or after the values (one value
    // per leading field of the view's order), reading one page from there. False, with
    // no current row, when no row does.
    bool seek(const std::vector<Value>& orderValues);
    // Every kind of read this view makes, with sample keys: its first page, the pages after
    // and before a row, its last page and a seek. `keyed`: the read has a condition that
    // an index should find (else it reads the view's order from one end); `identityOrder`:
    // the view has no order of its own. Empty when the view reads no row.
    struct PlannedRead {
        std::string sql;
        std::vector<Value> params;
        bool keyed = false;
        bool identityOrder = false;
    };
    std::vector<PlannedRead> plannedReads();
    // The rows the view holds in memory: its window, changed rows and current row.
    std::size_t heldRows() const { return held_; }

    // Values of the current row (the field's empty value when there is no current row)
    // and of any row (reading rows as needed; the empty value past the last row).
    const Value& value(int field) const;
    const Value& value(std::string_view field) const;
    const Value& valueAt(int position, int field);
    std::string text(std::string_view field) const { return asText(value(field)); }
    // The names of the fields and the values of the current row, in field order (the
    // fields' empty values when there is no current row).
    std::vector<std::string> fieldNames() const
    {
        std::vector<std::string> names;
        names.reserve(std::size_t(fieldCount()));
        for (int i = 0; i < fieldCount(); ++i)
            names.push_back(field(i).name);
        return names;
    }
    std::vector<Value> currentValues() const
    {
        std::vector<Value> values;
        values.reserve(std::size_t(fieldCount()));
        for (int i = 0; i < fieldCount(); ++i)
            values.push_back(value(i));
        return values;
    }
    RowState state() const;

    // Edits of the current row. The value is stored as the field stores it (DbError
    // Width/Range/Other when it does not fit). DbError(Other) without a current row.
    void setValue(int field, const Value& value, Fit fit = Fit::Refuse);
    void setValue(std::string_view field, const Value& value, Fit fit = Fit::Refuse);
    // A blank row of empty values at the end becomes current; a line view's row takes its
    // header's key. Returns its position.
    int append();
    // Deletes the current row from the buffer; the next row (or the previous one at the
    // end) becomes current.
    void remove();
    // Undoes the buffered changes of the current row, of every row.
    void revertRow();
    void revertAll();
    // Whether any row carries a change that a commit would write.
    bool modified() const;

    // Writes the buffered changes in a transaction of its own and makes the buffers the
    // new originals. On failure (a conflict, a refused key, a lost connection) nothing is
    // written and every buffer is kept, so the user may save again or undo. Returns the
    // rows written. Inside another open transaction use commit(SaveTransaction&).
    std::int64_t commit(CommitMode mode = CommitMode::Checked);
    // Writes the changes within a document's save; the buffers become the new originals
    // when the save commits, and stay as they are when it rolls back.
    std::int64_t commit(SaveTransaction& save, CommitMode mode = CommitMode::Checked);

private:
    friend class SaveTransaction;
    struct Row {
        std::vector<Value> values;
        std::vector<Value> original; // filled on the first change of a stored row
        Value identity;              // the engine's identity of a stored row
        std::string identityText;    // ... as a key, empty for a row not read
        std::string writtenKey;      // its key in written_
        bool used = false;           // its slot holds a row (else it is spare)
        bool added = false;
        bool deleted = false;
        bool gone = false;     // an appended row deleted again, or a deleted row written
        bool listed = false;   // in dirty_
        bool tail = false;     // appended: shown after the rows read
        bool inWindow = false; // in order_
    };
    enum class Read { First, After, Before, Last, AtOrAfter };
    // Positions of a window whose distance from the first row is not known.
    static constexpr long long kUnknownBase = 1LL << 30;

    void init(View* header);
    Row* currentRow() const { return cur_; }
    bool buildQuery(); // false: the result has no row and needs no query
    std::string pageSql(Read how, std::size_t keyParts, long long limit) const;
    std::vector<Value> pageParams(Read how, const std::vector<Value>& key) const;
    std::vector<Row*> readPage(Read how, const std::vector<Value>& key, long long limit,
                               long long& got, std::vector<Value>& farEdge,
                               std::vector<Value>& nearEdge);
    static long long limitFor(long long wanted);
    void readForward(long long wanted);
    long long readBackward(long long wanted); // the shift of positions it made
    void reseatAt(Read how, const std::vector<Value>& key, long long limit = kFirstRows);
    void buildSelect();
    void orderKeyInto(const Row& r, std::vector<Value>& key) const;
    void clearWindow();
    void dropIfLoose(Row* row);
    void eraseRow(Row* row);
    Row* rowAt(long long& position);
    long long indexOfCurrent();
    void setCurrent(Row* row, long long position);
    // A move of the current row: the pending row written first, the move then announced.
    void moveCurrent(Row* row, long long position);
    const Value& valueOf(const Row* row, int field) const;
    long long storedShown() const { return static_cast<long long>(order_.size()) - appendedShown_; }
    std::vector<Value> orderKeyOf(const Row& row) const;
    bool rowChanged(const Row& row) const;
    void touch(Row& row);
    void afterMove(const Row* before);
    void requeryLines();
    void commitPending(); // row buffering: writes the pending row before a move
    std::int64_t writeChanges(CommitMode mode);
    void acceptChanges();
    [[noreturn]] void conflict(const Row& row) const;

    Connection& c_;
    ViewDef def_;
    const TableDef& table_;
    Buffering buffering_;
    View* header_ = nullptr;
    std::vector<View*> lines_;
    SaveTransaction* save_ = nullptr; // the save this view's written changes wait for

    Value parameter_ = std::string();
    int parentFieldInHeader_ = -1;
    int filterField_ = -1;
    struct Fixed {
        int field;
        std::string op;
        Value value;
    };
    std::vector<Fixed> fixed_; // the view's fixed conditions, joined with AND
    std::vector<int> keys_;
    std::vector<bool> updatable_;
    std::unique_ptr<RowWriter> writer_;
    std::string selectHead_;               // SELECT <fields>, <row identity> FROM <table>
    std::vector<int> read_;                // the fields selected, empty: every field
    std::vector<int> orderFields_;         // the view's order
    std::vector<std::string> orderExprs_;  // ... as SQL, the row identity last
    std::vector<std::string> orderParams_; // ... the matching bound values
    std::string orderBy_;
    std::string orderByDesc_;
    std::string where_; // of the current result
    std::vector<Value> queryParams_;
    bool noQuery_ = true;       // the current result has no row without asking
    bool keyCondition_ = false; // the current result is found by its filter field

    // The rows held (the window, changed rows, appended rows, the current row) live in
    // blocks of slots that never move, so a Row* stays good while its row lives; the slot of
    // a row that goes is used again, with the room its values had, so a page read into a
    // view that has read before allocates nothing per row.
    static constexpr std::size_t kSlab = 128;
    std::vector<std::unique_ptr<Row[]>> slabs_;
    std::vector<Row*> spare_;
    std::size_t held_ = 0;
    Row& takeRow();
    void releaseRow(Row* row);
    void releaseAll();
    // The rows held that were read, by their identityText, in one open-addressed table of
    // row pointers (a key lives as long as its row is in the index: it is taken out before
    // the row goes or its identity changes).
    class IdentityIndex {
    public:
        bool empty() const { return count_ == 0; }
        std::size_t size() const { return count_; }
        void clear();
        void reserve(std::size_t rows);
        Row* find(std::string_view identity) const;
        void insert(Row* row); // no change when a row of that identity is held
        void assign(Row* row); // the row stands for its identity, in place of any other
        void erase(std::string_view identity);

    private:
        std::size_t slotOf(std::string_view identity) const;
        std::vector<Row*> slots_; // a power of two in size, at most half full
        std::size_t count_ = 0;
    };
    IdentityIndex byIdentity_;
    std::vector<Row*> order_;     // the window: rows read in order, then rows appended
    int appendedShown_ = 0;       // rows appended at the end of order_
    std::vector<Row*> dirty_;     // rows that were touched since the last commit
    std::vector<Value> front_;    // order key of the first row of the window, to read before
    std::vector<Value> boundary_; // order key of the last row read, to resume after
    std::unordered_map<std::string, Row*> written_; // keys this view stored, and their buffers
    long long base_ = 0;                            // position of the first row of the window
    bool baseKnown_ = true;                         // base_ counts from the first row
    bool atStart_ = true;                           // no row before the window
    bool complete_ = true;                          // no row after the window
    Row* cur_ = nullptr;
    long long curPos_ = -1;
    std::vector<Value> empty_; // the empty value of each field
};

// A document's save: one transaction around the commits of a header view and its line
// views (and whatever else the save writes through the connection). The views' buffers
// become the new originals only when it commits; if it is rolled back or destroyed
// uncommitted, every table is unchanged and every buffer is kept.
class SaveTransaction {
public:
    explicit SaveTransaction(Connection& connection);
    ~SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    Connection& connection() const { return c_; }
    void commit();
    void rollback();
    // The commit's answer was lost (CommitUnknown) and the store was found to hold the
    // save: the views take their buffers as their originals, as after a commit.
    void committedAfterAll();

private:
    friend class View;
    void forget(View* view);

    Connection& c_;
    Transaction tx_;
    std::vector<View*> views_;
    bool done_ = false;
};

} // namespace memberpos::db
