/*
 * Shows the rows of one base table through a bounded window of pages, buffers edits to them, and
 * writes those edits back in one transaction. The constructors only prepare the SQL pieces;
 * requery builds the condition from the filter and reads the first page, and later moves read
 * further pages through readPage, each continuing from the order key at an edge of the window.
 * order_ holds the rows shown, stored rows first and rows appended here after them, while dirty_,
 * byIdentity_ and written_ find rows that must keep their buffer outside the window. A header view
 * requeries its line views when its current row changes. Commits write first and call
 * acceptChanges only after the transaction has gone through, so the change marks outlive a failed
 * save.
 */
#include "platform/db/view.h"

#include "platform/text/blanks.h"

#include <algorithm>
#include <array>
#include <limits>

namespace memberpos::db {

namespace {

// Throws instead of returning null, because the View constructor binds the result while its
// members are initialised and has no way to go on without a table.
const TableDef& baseTableOf(Connection& c, const ViewDef& def)
{
    const TableDef* t = c.table(def.baseTable);
    if (!t)
        throw DbError(DbError::Kind::NotFound,
                      "view " + def.name + ": unknown base table " + def.baseTable);
    return *t;
}

const ViewDef& viewNamed(Connection& c, std::string_view name)
{
    const ViewDef* v = c.view(name);
    if (!v)
        throw DbError(DbError::Kind::NotFound, "unknown view " + std::string(name));
    return *v;
}

// Compares names without regard to ASCII letter case and returns the position in t.fields, or -1.
// The cast to unsigned char is needed because std::tolower is undefined for negative char values.
int indexOf(const TableDef& t, std::string_view name)
{
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        const std::string& f = t.fields[i].name;
        if (f.size() == name.size() &&
            std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

// For names that come from a view definition: a misspelt one stops the view with an error naming
// both view and table, where indexOf would hand on -1 as an index.
int requireField(const ViewDef& def, const TableDef& t, const std::string& name)
{
    const int i = indexOf(t, name);
    if (i < 0)
        throw DbError(DbError::Kind::NotFound,
                      "view " + def.name + ": table " + t.name + " has no field " + name);
    return i;
}

// Dates count as text here. This decides which columns are ordered and compared through
// machineOrder, and which empty start keys lift the condition in buildQuery.
bool isText(FieldType t)
{
    return t == FieldType::Char || t == FieldType::Memo || t == FieldType::Date ||
           t == FieldType::DateTime;
}

// The engine's identity of a stored row; the last term of every order, so that a
// continued read resumes exactly after the last row it delivered even where the view's
// own order has ties.
struct RowIdentity {
    std::string select; // as a result column
    std::string order;  // in ORDER BY and in the continuation
    std::string param;  // a bound value compared with it
};

// On PostgreSQL the identity travels as text but is compared as a tid, which matters for the
// order: as text (0,10) sorts before (0,9), as a tid after it. The bound parameter is therefore
// cast back before a comparison.
RowIdentity rowIdentity(Engine engine)
{
    // The result column is named apart: ORDER BY would take a bare "ctid" for the text
    // column of that name and sort the identities as text.
    if (engine == Engine::Postgres)
        return {"CAST(ctid AS text) AS mp_row_identity", "ctid", "CAST(? AS tid)"};
    return {"rowid AS mp_row_identity", "rowid", "?"};
}

bool isEmptyValue(const FieldDef& f, const Value& v)
{
    return sameValue(f.type, v, emptyValue(f.type));
}

// Joins the key fields into one lookup text for written_, texts without their trailing blanks. The
// separator after each part keeps different keys apart: "ab","c" and "a","bc" would otherwise both
// read "abc". A null adds only its separator.
std::string keyText(const std::vector<Value>& values, const std::vector<int>& keys)
{
    std::string s;
    for (int k : keys) {
        const Value& v = values[static_cast<std::size_t>(k)];
        if (const auto* t = std::get_if<std::string>(&v))
            s.append(text::rightTrimmed(*t));
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            s += std::to_string(*i);
        else if (const auto* d = std::get_if<Decimal>(&v))
            s += d->toString();
        s += '\x1f';
    }
    return s;
}

} // namespace

// The header may be null; a line view then selects no rows until it has one. All checks of the
// definition happen in init, so a bad definition throws from the constructor.
View::View(Connection& connection, const ViewDef& def, View* header, Buffering buffering)
    : c_(connection), def_(def), table_(baseTableOf(connection, def)), buffering_(buffering)
{
    init(header);
}

View::View(Connection& connection, std::string_view viewName, View* header, Buffering buffering)
    : View(connection, viewNamed(connection, viewName), header, buffering)
{
}

// Opens the view under its definition's name in the session, which then owns it. A line view needs
// its header opened earlier in the same session, since the header is looked up here and linked for
// good in the constructor.
View& View::open(Session& session, std::string_view viewName, Buffering buffering)
{
    Connection& c = session.connection();
    const ViewDef& def = viewNamed(c, viewName);
    View* header = nullptr;
    if (def.filter == ViewFilter::EqualsParent) {
        header = session.get<View>(def.parentView);
        if (!header)
            throw DbError(DbError::Kind::NotFound, "view " + def.name + " needs its header view " +
                                                       def.parentView + " open in the same form");
    }
    return session.add(def.name, std::make_unique<View>(c, def, header, buffering));
}

// Turns the names of the definition into field indexes and the fixed parts of the SQL, once per
// view. It reads no rows. Everything that can be wrong in a definition is reported here instead of
// at the first read.
void View::init(View* header)
{
    const std::size_t n = table_.fields.size();
    empty_.reserve(n);
    for (const auto& f : table_.fields)
        empty_.push_back(emptyValue(f.type));

    if (!def_.filterField.empty())
        filterField_ = requireField(def_, table_, def_.filterField);
    // These filters build their condition on filterField_, which buildQuery uses as an index
    // without checking it again.
    if ((def_.filter == ViewFilter::AtOrAfterKey || def_.filter == ViewFilter::EqualsParent ||
         def_.filter == ViewFilter::EqualsParam) &&
        filterField_ < 0)
        throw DbError(DbError::Kind::Other, "view " + def_.name + " names no filter field");
    std::vector<const FixedCondition*> conditions;
    if (!def_.fixed.field.empty())
        conditions.push_back(&def_.fixed);
    for (const auto& more : def_.moreFixed)
        if (!more.field.empty())
            conditions.push_back(&more);
    for (const FixedCondition* c : conditions) {
        // The operator goes into the SQL as text, not as a bound parameter, so only the
        // comparisons of this list are let through.
        static constexpr std::array<std::string_view, 7> ops = {"=",  "<>", "!=", "<",
                                                                "<=", ">",  ">="};
        if (std::find(ops.begin(), ops.end(), c->op) == ops.end())
            throw DbError(DbError::Kind::Other,
                          "view " + def_.name + ": unknown comparison " + c->op);
        const int field = requireField(def_, table_, c->field);
        // The constant is converted once to the form in which the field stores it, so that the
        // comparison is between like values; != is written as <>.
        fixed_.push_back(
            {field, c->op == "!=" ? "<>" : c->op,
             toStored(table_.name, table_.fields[std::size_t(field)], Value{c->value}, Fit::Cut)});
    }
    for (const auto& k : def_.keyFields)
        keys_.push_back(requireField(def_, table_, k));
    // An empty list of updatable fields means that all of them are; a list that names some makes
    // the others not updatable.
    updatable_.assign(n, def_.updatableFields.empty());
    for (const auto& u : def_.updatableFields)
        updatable_[std::size_t(requireField(def_, table_, u))] = true;

    const Dialect& d = c_.dialect();
    const RowIdentity id = rowIdentity(c_.engine());
    buildSelect();

    // orderExprs_ and orderParams_ run in parallel: the same index gives the column side and the
    // parameter side of one term. Texts go through machineOrder on both sides, so that a continued
    // read compares exactly as ORDER BY sorts.
    for (const auto& o : def_.order) {
        const int i = requireField(def_, table_, o);
        const FieldDef& f = table_.fields[std::size_t(i)];
        orderFields_.push_back(i);
        orderExprs_.push_back(isText(f.type) ? d.machineOrder(d.quoteIdent(f.name))
                                             : d.quoteIdent(f.name));
        orderParams_.push_back(isText(f.type) ? d.machineOrder("?") : "?");
    }
    // With the identity as last term no two rows share an order key. Without it, a page ending
    // between two rows of the same date, say, would skip or repeat one of them on the next read.
    orderExprs_.push_back(id.order);
    orderParams_.push_back(id.param);
    // Each term gets its own DESC, as the word applies to one term only. An order by docno becomes
    // "docno, rowid" forwards and "docno DESC, rowid DESC" backwards, which is the exact reverse.
    for (std::size_t i = 0; i < orderExprs_.size(); ++i) {
        orderBy_ += (i ? ", " : " ORDER BY ") + orderExprs_[i];
        orderByDesc_ += (i ? ", " : " ORDER BY ") + orderExprs_[i] + " DESC";
    }

    if (def_.filter == ViewFilter::EqualsParent && header) {
        if (!def_.parentView.empty() && header->def_.name != def_.parentView)
            throw DbError(DbError::Kind::Other, "view " + def_.name + " is a line view of " +
                                                    def_.parentView + ", not of " +
                                                    header->def_.name);
        // Without a parent field of its own, the line view takes the header field that has the
        // same name as its filter field.
        parentFieldInHeader_ =
            header->fieldIndex(def_.parentField.empty() ? def_.filterField : def_.parentField);
        if (parentFieldInHeader_ < 0)
            throw DbError(DbError::Kind::NotFound,
                          "view " + header->def_.name + " has no field " + def_.parentField);
        header_ = header;
        // Registered after the last check that throws: an object whose constructor fails gets no
        // destructor call, and the header would keep a pointer to it.
        header_->lines_.push_back(this);
    }
}

// The identity is the last column, behind all fields or behind those listed in read_. readPage
// relies on that place to find it, so both must change together.
void View::buildSelect()
{
    const Dialect& d = c_.dialect();
    const RowIdentity id = rowIdentity(c_.engine());
    const std::string db = c_.databaseOf(table_.name);
    selectHead_ = "SELECT ";
    if (read_.empty()) {
        for (const FieldDef& f : table_.fields)
            selectHead_ += d.quoteIdent(f.name) + ", ";
    } else {
        for (int i : read_)
            selectHead_ += d.quoteIdent(table_.fields[std::size_t(i)].name) + ", ";
    }
    selectHead_ += id.select + " FROM " +
                   (db.empty() ? d.quoteIdent(table_.name) : d.qualifiedName(db, table_.name));
}

// Limits the columns read for a view that is only looked at. Returns false, and goes back to all
// columns, for a view that sends updates. Only the SELECT list changes: rows already held keep the
// fields they were read with, and unread fields show as empty values.
bool View::readOnly(const std::vector<std::string>& fields)
{
    if (def_.sendUpdates) {
        read_.clear();
        buildSelect();
        return false;
    }
    std::vector<bool> wanted(table_.fields.size(), fields.empty());
    for (const auto& f : fields)
        wanted[std::size_t(requireField(def_, table_, f))] = true;
    // Order fields are read even when not asked for, because orderKeyOf takes the edge of a page
    // from the row's values; the key fields below are needed by keyText.
    for (int i : orderFields_)
        wanted[std::size_t(i)] = true;
    for (int i : keys_)
        wanted[std::size_t(i)] = true;
    read_.clear();
    // read_ stays empty when every field is wanted, which means "all" to buildSelect and readPage.
    // Filled, its indexes ascend, so read_.back() is the highest one.
    if (std::find(wanted.begin(), wanted.end(), false) != wanted.end()) {
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (wanted[i])
                read_.push_back(static_cast<int>(i));
    }
    buildSelect();
    return true;
}

// Unlinks the view on all sides, since save, header and lines hold plain pointers to each other. A
// line view that outlives its header stays usable and selects no rows at its next requery.
View::~View()
{
    if (save_)
        save_->forget(this);
    if (header_) {
        auto& l = header_->lines_;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    for (View* line : lines_)
        line->header_ = nullptr;
}

int View::fieldIndex(std::string_view name) const
{
    return indexOf(table_, name);
}

// The condition of the current result; false when it selects no row without asking.
bool View::buildQuery()
{
    const Dialect& d = c_.dialect();
    where_.clear();
    queryParams_.clear();
    keyCondition_ = false;
    // Each condition is added together with its parameter, as the question marks are filled by
    // position. A new condition must push its value at the same point.
    auto add = [&](const std::string& cond) {
        where_ += (where_.empty() ? " WHERE " : " AND ") + cond;
    };
    switch (def_.filter) {
    case ViewFilter::None:
        break;
    case ViewFilter::NoRows:
        return false;
    // A list from a start key onwards: key "B" shows B, C and so on. Only an empty text key lifts
    // the condition; an empty value of another type is still compared.
    case ViewFilter::AtOrAfterKey: {
        const FieldDef& f = table_.fields[std::size_t(filterField_)];
        const Value key = fromEngine(f, parameter_);
        if (isEmptyValue(f, key) && isText(f.type))
            break; // an empty start key lists every row
        keyCondition_ = true;
        if (isText(f.type)) {
            add(d.machineOrder(d.quoteIdent(f.name)) + " >= " + d.machineOrder("?"));
            queryParams_.emplace_back(std::string(text::rightTrimmed(asText(key))));
        } else {
            add(d.quoteIdent(f.name) + " >= ?");
            queryParams_.push_back(key);
        }
        break;
    }
    case ViewFilter::EqualsParent:
    case ViewFilter::EqualsParam: {
        const FieldDef& f = table_.fields[std::size_t(filterField_)];
        Value key;
        if (def_.filter == ViewFilter::EqualsParent) {
            // No header row, or a header row without its key yet (a new document): no
            // line is stored under an empty key, so there is nothing to read.
            if (!header_ || !header_->hasRow())
                return false;
            key = fromEngine(f, header_->value(parentFieldInHeader_));
            if (isEmptyValue(f, key))
                return false;
        } else {
            key = fromEngine(f, parameter_);
        }
        if (const auto* s = std::get_if<std::string>(&key))
            key = std::string(text::rightTrimmed(*s));
        add(d.quoteIdent(f.name) + " = ?");
        queryParams_.push_back(std::move(key));
        // Tells plannedReads that even the first page enters the table by a key.
        keyCondition_ = true;
        break;
    }
    }
    for (const Fixed& c : fixed_) {
        const FieldDef& f = table_.fields[std::size_t(c.field)];
        if (isText(f.type))
            add(d.machineOrder(d.quoteIdent(f.name)) + " " + c.op + " " + d.machineOrder("?"));
        else
            add(d.quoteIdent(f.name) + " " + c.op + " ?");
        queryParams_.push_back(c.value);
    }
    return true;
}

// Empties the window but for the appended rows, which are in no page and could not be read back
// into their place. Both edges are cleared too, so a caller that still needs front_ or boundary_
// must copy it beforehand.
void View::clearWindow()
{
    // The flags are cleared before anything is dropped, because dropIfLoose spares rows that are
    // marked as in the window.
    for (Row* r : order_)
        r->inWindow = false;
    std::vector<Row*> shown;
    shown.swap(order_);
    // Appended rows stay shown after the rows read; the rows read go unless they carry
    // a change or are the current row.
    for (Row* r : shown)
        if (r->tail && !r->gone) {
            r->inWindow = true;
            order_.push_back(r);
        }
    for (Row* r : shown)
        if (!r->tail)
            dropIfLoose(r);
    front_.clear();
    boundary_.clear();
}

// Gives a row's slot back only when nothing refers to it: neither the window, nor dirty_ (listed),
// nor the current row, and it is not an appended one. Call it after the flags are up to date.
void View::dropIfLoose(Row* r)
{
    if (r->inWindow || r->listed || r == cur_ || r->tail)
        return;
    eraseRow(r); // read from the store again when met
}

// Takes the row out of both indexes before its slot is reused. Each entry is checked to point to
// this row, since another row may have taken over the same identity or key since.
void View::eraseRow(Row* r)
{
    if (!r->identityText.empty() && byIdentity_.find(r->identityText) == r)
        byIdentity_.erase(r->identityText);
    if (!r->writtenKey.empty()) {
        auto it = written_.find(r->writtenKey);
        if (it != written_.end() && it->second == r)
            written_.erase(it);
    }
    releaseRow(r);
}

// Hands out a slot from the free list, adding a slab when it is empty. Slabs are separate arrays,
// so adding one moves no row, and the Row pointers in the window, the lists and the indexes stay
// valid.
View::Row& View::takeRow()
{
    if (spare_.empty()) {
        slabs_.push_back(std::make_unique<Row[]>(kSlab));
        Row* slab = slabs_.back().get();
        spare_.reserve(spare_.size() + kSlab);
        // Filled from the end, so that pop_back hands the slots out in ascending order and rows
        // read together lie together.
        for (std::size_t i = kSlab; i-- > 0;)
            spare_.push_back(&slab[i]);
    }
    Row* r = spare_.back();
    spare_.pop_back();
    r->used = true;
    ++held_;
    return *r;
}

// The caller must have removed the row from the window, the lists and the indexes; eraseRow sees
// to the indexes. Every flag is reset here because takeRow sets only used.
void View::releaseRow(Row* r)
{
    // The row's values keep their room for the next row read into the slot.
    r->values.clear();
    r->original.clear();
    r->identity = Value{};
    r->identityText.clear();
    r->writtenKey.clear();
    r->used = r->added = r->deleted = r->gone = r->listed = r->tail = r->inWindow = false;
    --held_;
    spare_.push_back(r);
}

// Frees all rows at once. The window, dirty_, byIdentity_ and cur_ must have been emptied before,
// as requery does, because their pointers end here.
void View::releaseAll()
{
    // A view that held many rows once (a long edit) gives their room back.
    if (slabs_.size() * kSlab > 2 * static_cast<std::size_t>(kWindow)) {
        slabs_.clear();
        spare_.clear();
        held_ = 0;
        return;
    }
    // In the usual case the slabs stay and only used slots go back, so that a requery can reuse
    // the room of the rows before it.
    for (const auto& slab : slabs_)
        for (std::size_t i = 0; i < kSlab; ++i)
            if (slab[i].used)
                releaseRow(&slab[i]);
}

void View::IdentityIndex::clear()
{
    std::fill(slots_.begin(), slots_.end(), nullptr);
    count_ = 0;
}

// Keeps the table at most half full, which also guarantees that the search in slotOf meets an
// empty slot and ends. The size is a power of two because the mask needs it: 32 rows fit in 64
// slots, 33 make it 128.
void View::IdentityIndex::reserve(std::size_t rows)
{
    std::size_t size = slots_.empty() ? 64 : slots_.size();
    while (size < 2 * rows)
        size *= 2;
    if (size == slots_.size())
        return;
    std::vector<Row*> old(size, nullptr);
    // Every row is placed anew, since its home slot depends on the table size.
    old.swap(slots_);
    for (Row* r : old)
        if (r)
            slots_[slotOf(r->identityText)] = r;
}

// Needs a table with at least one empty slot. Colliding rows sit in the following slots, wrapping
// round at the end.
std::size_t View::IdentityIndex::slotOf(std::string_view identity) const
{
    // The first slot that holds this identity or none.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::hash<std::string_view>{}(identity)&mask;
    while (slots_[i] && slots_[i]->identityText != identity)
        i = (i + 1) & mask;
    return i;
}

View::Row* View::IdentityIndex::find(std::string_view identity) const
{
    return slots_.empty() ? nullptr : slots_[slotOf(identity)];
}

// Leaves an existing entry for the same identity in place; assign is the one that replaces it.
void View::IdentityIndex::insert(Row* row)
{
    reserve(count_ + 1);
    Row*& slot = slots_[slotOf(row->identityText)];
    if (!slot) {
        slot = row;
        ++count_;
    }
}

void View::IdentityIndex::assign(Row* row)
{
    reserve(count_ + 1);
    Row*& slot = slots_[slotOf(row->identityText)];
    count_ += slot ? 0 : 1;
    slot = row;
}

// Closes the gap instead of leaving a mark: slotOf stops at the first empty slot, so a hole in the
// middle of a run would hide the rows behind it.
void View::IdentityIndex::erase(std::string_view identity)
{
    if (slots_.empty())
        return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = slotOf(identity);
    if (!slots_[hole])
        return;
    slots_[hole] = nullptr;
    --count_;
    // The rows after the hole that were placed past it move back into it, so that every
    // row stays reachable from its home slot without a gap.
    for (std::size_t i = (hole + 1) & mask; slots_[i]; i = (i + 1) & mask) {
        const std::size_t home = std::hash<std::string_view>{}(slots_[i]->identityText) & mask;
        // Both distances are taken round the table. With the hole at 5, a row in slot 6 whose home
        // is 5 moves back (1 >= 1), while one whose home is 6 stays (0 >= 1 fails), as slot 5 lies
        // before the place where its search starts.
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            slots_[hole] = slots_[i];
            slots_[i] = nullptr;
            hole = i;
        }
    }
}

// Starts afresh from the store and drops unsaved changes without asking. The pointers are cleared
// before releaseAll frees the rows, and cur_ is null by then, so setCurrent has no old row to
// drop. Line views follow, and theirs in turn.
void View::requery()
{
    if (save_) {
        // The changes written under the open save lose their buffers here, so the save must not
        // call acceptChanges on this view later.
        save_->forget(this);
        save_ = nullptr;
    }
    order_.clear();
    dirty_.clear();
    byIdentity_.clear();
    cur_ = nullptr;
    releaseAll();
    written_.clear();
    boundary_.clear();
    front_.clear();
    appendedShown_ = 0;
    base_ = 0;
    baseKnown_ = true;
    atStart_ = true;
    noQuery_ = !buildQuery();
    complete_ = noQuery_;
    if (!complete_)
        readForward(kFirstRows);
    // Uses setCurrent and not moveCurrent: there is nothing pending to commit, and the lines are
    // requeried below in any case, also when no row was found.
    if (!order_.empty())
        setCurrent(order_.front(), base_);
    requeryLines();
}

// Builds the place of a row in the view's order: its order fields, texts without trailing blanks,
// then its identity, such as ("INV7", 42). Values as read are used, not edited ones, because the
// store still sorts the row by them.
void View::orderKeyInto(const Row& r, std::vector<Value>& key) const
{
    // In place: the edge of a page is kept for every row read, so its room is reused.
    const std::vector<Value>& read = r.original.empty() ? r.values : r.original;
    key.resize(orderFields_.size() + 1);
    for (std::size_t i = 0; i < orderFields_.size(); ++i) {
        const Value& v = read[std::size_t(orderFields_[i])];
        if (const auto* s = std::get_if<std::string>(&v)) {
            const std::string_view t = text::rightTrimmed(*s);
            if (auto* into = std::get_if<std::string>(&key[i]))
                into->assign(t.data(), t.size());
            else
                key[i] = std::string(t);
        } else {
            key[i] = v;
        }
    }
    key.back() = r.identity;
}

// The same key as orderKeyInto builds, as a new vector for callers that keep no buffer.
std::vector<Value> View::orderKeyOf(const Row& r) const
{
    const std::vector<Value>& read = r.original.empty() ? r.values : r.original;
    std::vector<Value> key;
    key.reserve(orderFields_.size() + 1);
    for (int f : orderFields_) {
        Value v = read[std::size_t(f)];
        if (const auto* s = std::get_if<std::string>(&v))
            v = std::string(text::rightTrimmed(*s));
        key.push_back(std::move(v));
    }
    key.push_back(r.identity);
    return key;
}

// Puts one page query together. keyParts is the number of leading order terms compared: all of
// them when a page continues, fewer for a seek, none for the first and last page. Ordered by
// docno, a continued read asks for docno >= ? AND (docno, rowid) > (?, ?).
std::string View::pageSql(Read how, std::size_t keyParts, long long limit) const
{
    std::string sql = selectHead_ + where_;
    bool hasWhere = !where_.empty();
    auto add = [&](const std::string& c) {
        sql += (hasWhere ? " AND " : " WHERE ") + c;
        hasWhere = true;
    };
    if (how == Read::After || how == Read::Before || how == Read::AtOrAfter) {
        const char* op = how == Read::After ? " > " : how == Read::Before ? " < " : " >= ";
        if (keyParts > 1) {
            // The first column on its own as well: a row value alone lets the engine read
            // the index from its start instead of entering it at the key.
            add(orderExprs_[0] + (how == Read::Before ? " <= " : " >= ") + orderParams_[0]);
            std::string lhs, rhs;
            for (std::size_t i = 0; i < keyParts; ++i) {
                lhs += (i ? ", " : "") + orderExprs_[i];
                rhs += (i ? ", " : "") + orderParams_[i];
            }
            add("(" + lhs + ")" + op + "(" + rhs + ")");
        } else {
            add(orderExprs_[0] + op + orderParams_[0]);
        }
    }
    const bool desc = how == Read::Before || how == Read::Last;
    sql += desc ? orderByDesc_ : orderBy_;
    return sql + " LIMIT " + std::to_string(limit);
}

// Must match the question marks of pageSql one for one. With more than one key part the first is
// bound twice, once for its own condition and once for the row value: key (A, 7) gives A, A, 7
// after the query's own parameters.
std::vector<Value> View::pageParams(Read how, const std::vector<Value>& key) const
{
    std::vector<Value> params = queryParams_;
    if (how == Read::After || how == Read::Before || how == Read::AtOrAfter) {
        if (key.size() > 1)
            params.push_back(key.front());
        params.insert(params.end(), key.begin(), key.end());
    }
    return params;
}

// Runs one page query and returns the rows to show, in the order read. got counts what the store
// delivered, including rows left out because they are deleted here or already shown, so callers
// compare got and not the size of the result with the limit. nearEdge and farEdge are the keys of
// the first and last row delivered, and stay untouched when there is none.
std::vector<View::Row*> View::readPage(Read how, const std::vector<Value>& key, long long limit,
                                       long long& got, std::vector<Value>& farEdge,
                                       std::vector<Value>& nearEdge)
{
    auto cursor = c_.query(pageSql(how, key.size(), limit), pageParams(how, key));
    const std::size_t n = table_.fields.size();
    // In a partial read the identity follows the chosen columns, not all fields of the table.
    const int identityColumn = static_cast<int>(read_.empty() ? n : read_.size());
    std::vector<Row*> rows;
    rows.reserve(std::size_t(std::max<long long>(0, std::min<long long>(limit, kWindow))));
    // The page's rows go in as they come; what a page needs once (room in the identity
    // index, its far edge) is done once, after the last row.
    byIdentity_.reserve(byIdentity_.size() + rows.capacity());
    got = 0;
    const Row* farRow = nullptr; // the last row read, when the view holds it
    // A view that holds no row yet (a fresh query) meets none of its own again.
    const bool holdsRows = !byIdentity_.empty();
    while (cursor->next()) {
        ++got;
        Row& row = takeRow();
        if (read_.empty()) {
            row.values.reserve(n);
            for (std::size_t i = 0; i < n; ++i)
                row.values.push_back(
                    fromEngine(table_.fields[i], cursor->value(static_cast<int>(i))));
        } else {
            // Room up to the last field read; the rest, and the fields between, read as
            // their empty values (null here).
            row.values.resize(std::size_t(read_.back()) + 1);
            for (std::size_t j = 0; j < read_.size(); ++j) {
                const auto i = std::size_t(read_[j]);
                row.values[i] = fromEngine(table_.fields[i], cursor->value(static_cast<int>(j)));
            }
        }
        row.identity = cursor->value(identityColumn);
        if (const auto* s = std::get_if<std::string>(&row.identity))
            row.identityText = *s;
        else
            row.identityText = std::to_string(asInt(row.identity));
        // Taken from the row as read, before a held buffer may stand in for it.
        if (got == 1)
            nearEdge = orderKeyOf(row);
        Row* held = holdsRows ? byIdentity_.find(row.identityText) : nullptr;
        if (held) {
            // A row this view holds already (changed, deleted or the current row): its
            // buffer stands for it.
            if (!held->deleted && !held->gone && !held->inWindow)
                rows.push_back(held);
        } else if (!written_.empty()) {
            // A row this view stored itself (added, or changed so that the engine gave
            // it a new identity): its buffer stands for it.
            if (auto w = written_.find(keyText(row.values, keys_)); w != written_.end()) {
                held = w->second;
                // An appended row that has been saved is found here by its key when a page reaches
                // it. It keeps its place at the end, so the copy just read is dropped and the row
                // is not shown twice.
                if (!held->tail && !held->inWindow && !held->gone) {
                    // The buffer moves to the identity just read, so the entry under its old one
                    // goes first.
                    if (!held->identityText.empty())
                        byIdentity_.erase(held->identityText);
                    held->identity = row.identity;
                    held->identityText = row.identityText;
                    byIdentity_.assign(held);
                    rows.push_back(held);
                }
            }
        }
        if (held) {
            // The edge is the row as read, not its buffer: taken now, before it goes.
            orderKeyInto(row, farEdge);
            farRow = nullptr;
            releaseRow(&row);
            continue;
        }
        // The row enters the index as soon as it is kept; its far edge is worked out once after
        // the loop through farRow.
        byIdentity_.insert(&row);
        rows.push_back(&row);
        farRow = &row;
    }
    if (farRow)
        orderKeyInto(*farRow, farEdge);
    for (Row* r : rows)
        r->inWindow = true;
    return rows;
}

// Gives the SQL and parameters that readPage would send for each way of reading, without running
// them, using a sample row of empty values as page edge. Each entry also tells whether the read is
// narrowed by a key and whether the view has no order fields. The list is empty when buildQuery
// selects no rows.
std::vector<View::PlannedRead> View::plannedReads()
{
    std::vector<PlannedRead> out;
    if (!buildQuery())
        return out;
    Row sample;
    sample.values = empty_;
    sample.identity =
        c_.engine() == Engine::Postgres ? Value{std::string("(0,1)")} : Value{std::int64_t{0}};
    const std::vector<Value> key = orderKeyOf(sample);
    // A picker ordered by another field than its start key reads in its order.
    const bool filtered =
        keyCondition_ && (def_.filter != ViewFilter::AtOrAfterKey ||
                          (!orderFields_.empty() && orderFields_.front() == filterField_));
    for (Read how : {Read::First, Read::After, Read::Before, Read::Last, Read::AtOrAfter}) {
        std::vector<Value> k;
        if (how == Read::After || how == Read::Before)
            k = key;
        else if (how == Read::AtOrAfter) {
            if (orderFields_.empty())
                continue;
            k.assign(key.begin(), key.begin() + 1);
        }
        const bool keyed = filtered || !k.empty();
        out.push_back(
            {pageSql(how, k.size(), kFirstRows), pageParams(how, k), keyed, orderFields_.empty()});
        // seek takes any leading part of the order, so the key made of all order fields is listed
        // beside the one made of the first.
        if (how == Read::AtOrAfter && orderFields_.size() > 1) {
            k.assign(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(orderFields_.size()));
            out.push_back({pageSql(how, k.size(), kFirstRows), pageParams(how, k), true, false});
        }
    }
    return out;
}

// Even a step of one row reads a page of kFirstRows, and no single read asks for more than the
// window can hold.
long long View::limitFor(long long wanted)
{
    return std::clamp<long long>(wanted, kFirstRows, kWindow);
}

// Adds the next page behind the stored rows; does nothing once the end is known. The new edges go
// into vectors of their own, because boundary_ is still in use as the key of the running read.
void View::readForward(long long wanted)
{
    if (complete_)
        return;
    const long long limit = limitFor(wanted);
    long long got = 0;
    std::vector<Value> far, near;
    const bool first = boundary_.empty();
    std::vector<Row*> rows =
        readPage(first ? Read::First : Read::After, boundary_, limit, got, far, near);
    // Fewer rows than asked for mean that the store has no more. A page that is exactly full
    // leaves this open, and the next read then finds nothing.
    if (got < limit)
        complete_ = true;
    if (got > 0) {
        boundary_ = far;
        if (front_.empty())
            front_ = near;
    }
    // New stored rows go in front of the appended ones, so the positions of those move up by as
    // many, and with them that of a current appended row.
    const auto at = static_cast<std::ptrdiff_t>(order_.size()) - appendedShown_;
    order_.insert(order_.begin() + at, rows.begin(), rows.end());
    if (cur_ && cur_->tail)
        curPos_ += static_cast<long long>(rows.size());
    // Keep a bounded window: the rows far behind go (a changed or current row lives on
    // outside the window and is found again by its identity).
    const long long stored = storedShown();
    if (stored > kWindow) {
        const long long drop = stored - kWindow;
        for (long long i = 0; i < drop; ++i)
            order_[std::size_t(i)]->inWindow = false;
        std::vector<Row*> gone(order_.begin(), order_.begin() + drop);
        order_.erase(order_.begin(), order_.begin() + drop);
        // The rows dropped still count: base_ grows by their number, so each remaining row keeps
        // its position.
        base_ += drop;
        atStart_ = false;
        front_ = orderKeyOf(*order_.front());
        for (Row* r : gone)
            dropIfLoose(r);
    }
}

// Adds the page before the window. The result is what the caller must add to its positions: 0,
// unless the first row was reached and the count turned out different from what base_ said.
long long View::readBackward(long long wanted)
{
    if (atStart_ || noQuery_)
        return 0;
    const long long limit = limitFor(wanted);
    long long got = 0;
    std::vector<Value> far, near;
    std::vector<Row*> rows =
        readPage(front_.empty() ? Read::Last : Read::Before, front_, limit, got, far, near);
    if (got > 0) {
        front_ = far;
        if (boundary_.empty())
            boundary_ = near;
    }
    // The page was read in descending order and is shown ascending.
    std::reverse(rows.begin(), rows.end());
    order_.insert(order_.begin(), rows.begin(), rows.end());
    base_ -= static_cast<long long>(rows.size());
    long long shift = 0;
    // Example: the window was thought to start at 10, but only 8 rows came before it. base_ falls
    // to 2 and is set to 0, shift is -2, and what was position 12 is now 10.
    if (got < limit) {
        atStart_ = true;
        // The first row is now known: positions count from it again.
        shift = -base_;
        base_ = 0;
        baseKnown_ = true;
        if (cur_)
            curPos_ += shift;
    }
    const long long stored = storedShown();
    if (stored > kWindow) {
        const long long drop = stored - kWindow;
        const auto end = order_.begin() + static_cast<std::ptrdiff_t>(stored);
        std::vector<Row*> gone(end - drop, end);
        for (Row* r : gone)
            r->inWindow = false;
        order_.erase(end - drop, end);
        // Rows were cut off at the far end, so there is more to read again after the last stored
        // row kept, whose key becomes the boundary.
        complete_ = false;
        boundary_ = orderKeyOf(*order_[std::size_t(kWindow - 1)]);
        for (Row* r : gone)
            dropIfLoose(r);
    }
    return shift;
}

// Throws the window away and fills it from another place. Positions count from the first row only
// when that row is in the new window; otherwise base_ starts at kUnknownBase. key must not refer
// to front_ or boundary_, which clearWindow empties first.
void View::reseatAt(Read how, const std::vector<Value>& key, long long limit)
{
    clearWindow();
    if (noQuery_) {
        complete_ = atStart_ = baseKnown_ = true;
        base_ = 0;
        return;
    }
    long long got = 0;
    std::vector<Value> far, near;
    std::vector<Row*> rows = readPage(how, key, limit, got, far, near);
    if (how == Read::Last) {
        std::reverse(rows.begin(), rows.end());
        complete_ = true;
        // Coming from the end, the start is in the window only if the whole result was shorter
        // than the page.
        atStart_ = got < limit;
        if (got > 0) {
            boundary_ = near;
            front_ = far;
        }
    } else {
        complete_ = got < limit;
        atStart_ = how == Read::First;
        if (got > 0) {
            front_ = near;
            boundary_ = far;
        }
    }
    order_.insert(order_.begin(), rows.begin(), rows.end());
    baseKnown_ = atStart_;
    base_ = atStart_ ? 0 : kUnknownBase;
    // Appended rows survived the reseating at a new index, so a current one gets its position
    // worked out anew.
    if (cur_ && cur_->tail) {
        const auto it = std::find(order_.begin(), order_.end(), cur_);
        curPos_ = base_ + (it - order_.begin());
    }
}

// Reads pages until the position lies inside the window, or returns null when it is beyond either
// end. position is changed when reading backwards corrects the count, so callers go on with the
// value they get back.
View::Row* View::rowAt(long long& position)
{
    for (;;) {
        const long long i = position - base_;
        if (i >= storedShown() && !complete_) {
            // Appended rows come after every stored row.
            readForward(i - storedShown() + 1);
            continue;
        }
        if (i >= 0 && i < static_cast<long long>(order_.size()))
            return order_[std::size_t(i)];
        if (i < 0) {
            if (atStart_)
                return nullptr;
            // With a window starting at 500, position 20 is 480 rows before it but only 20 from
            // the start, so the start is read. Position 400 is 100 rows before it and is reached
            // backwards.
            if (baseKnown_ && position < -i) {
                // Nearer the first row than the window: read from the start.
                reseatAt(Read::First, {});
                continue;
            }
            position += readBackward(-i);
            continue;
        }
        if (complete_)
            return nullptr;
        readForward(i - static_cast<long long>(order_.size()) + 1);
    }
}

// Returns the index in order_, not the position, or -1 without a current row. It may read from the
// store and replace the window, so an index taken earlier is void after it.
long long View::indexOfCurrent()
{
    if (!cur_)
        return -1;
    if (!cur_->inWindow) {
        // The window was moved away from the current row: read again from it, keeping
        // the positions as they were.
        const long long pos = curPos_;
        const bool known = baseKnown_;
        reseatAt(Read::AtOrAfter, orderKeyOf(*cur_), kSeekRows);
        // The page can miss the row, for instance when another workstation deleted it; its buffer
        // then goes in front so that stepping on from it still works.
        if (!cur_->inWindow) {
            order_.insert(order_.begin(), cur_);
            cur_->inWindow = true;
        }
        base_ = pos - (std::find(order_.begin(), order_.end(), cur_) - order_.begin());
        baseKnown_ = known;
        atStart_ = known && base_ == 0;
    }
    return std::find(order_.begin(), order_.end(), cur_) - order_.begin();
}

// Pending changes are committed before the row changes: if that throws, the old row is still the
// current one. before is only compared afterwards and never read through, as setCurrent may
// already have released that row.
void View::moveCurrent(Row* row, long long position)
{
    commitPending();
    const Row* before = cur_;
    setCurrent(row, position);
    afterMove(before);
}

// cur_ is changed first because dropIfLoose spares the current row; the old one could not go
// otherwise.
void View::setCurrent(Row* row, long long position)
{
    Row* old = cur_;
    cur_ = row;
    curPos_ = row ? position : -1;
    if (old && old != row)
        dropIfLoose(old);
}

// Asks the store for nothing: it counts the rows known up to the end of the window, or just those
// in the window when its start position is unknown.
int View::fetchedRows() const
{
    return static_cast<int>((baseKnown_ ? base_ : 0) + static_cast<long long>(order_.size()));
}

int View::position() const
{
    return cur_ ? static_cast<int>(curPos_) : -1;
}

// Exact when the window holds the whole result; otherwise the store counts and the unsaved rows
// are added or taken off. A count of 1200 with two new rows and one deletion gives 1201.
int View::rowCount()
{
    if (atStart_ && complete_)
        return static_cast<int>(order_.size());
    // Counted by the store: no row is held for it.
    long long n = 0;
    const std::string db = c_.databaseOf(table_.name);
    const Dialect& d = c_.dialect();
    if (auto v = c_.scalar(
            "SELECT count(*) FROM " +
                (db.empty() ? d.quoteIdent(table_.name) : d.qualifiedName(db, table_.name)) +
                where_,
            queryParams_))
        n = asInt(*v);
    for (const Row* r : dirty_) {
        // An added row that was removed again was never stored and must not change the count.
        if (r->gone)
            continue;
        if (r->added)
            ++n;
        else if (r->deleted)
            --n;
    }
    return static_cast<int>(std::max<long long>(n, 0));
}

// An empty window proves nothing while one of its ends is open, so the first page is read again
// before the answer is given.
bool View::empty()
{
    if (!order_.empty())
        return false;
    if (atStart_ && complete_)
        return true;
    reseatAt(Read::First, {});
    return order_.empty();
}

// Positions start at 0. Returns false and keeps the current row when there is no row at that
// position.
bool View::moveTo(int position)
{
    if (position < 0)
        return false;
    long long p = position;
    if (cur_ && p == curPos_ && cur_->inWindow)
        return true;
    Row* r = nullptr;
    // indexOfCurrent may rebuild the window round the current row, so the target is worked out
    // from its index there and turned back into a position.
    if (cur_ && (p == curPos_ + 1 || p == curPos_ - 1)) {
        // A step from the current row: from wherever the window has been moved to.
        const long long i = indexOfCurrent() + (p - curPos_);
        p = base_ + i;
    }
    r = rowAt(p);
    if (!r)
        return false;
    if (r == cur_)
        return true;
    moveCurrent(r, p);
    return true;
}

// With an unknown base, position 0 does not mean the first row, so the window is read from the
// start before moving.
bool View::first()
{
    if (!baseKnown_)
        reseatAt(Read::First, {});
    return moveTo(0);
}

bool View::next()
{
    return cur_ ? moveTo(position() + 1) : moveTo(0);
}

bool View::previous()
{
    return cur_ && moveTo(position() - 1);
}

// Reads the last page directly instead of paging through everything between. Afterwards positions
// may not count from the first row. With appended rows present, the last of them is the one
// reached.
bool View::last()
{
    if (!complete_)
        reseatAt(Read::Last, {}, kSeekRows);
    if (order_.empty())
        return false;
    Row* r = order_.back();
    const long long p = base_ + static_cast<long long>(order_.size()) - 1;
    if (r == cur_) {
        curPos_ = p;
        return true;
    }
    moveCurrent(r, p);
    return true;
}

// The current row may end the window without ending the result, so one more page is read before
// answering. That read can trim the window, hence the index is asked for a second time.
bool View::isLast()
{
    if (!cur_)
        return false;
    const long long i = indexOfCurrent();
    if (i >= storedShown() - 1 && !complete_ && !cur_->tail)
        readForward(kFirstRows);
    return indexOfCurrent() == static_cast<long long>(order_.size()) - 1 &&
           (complete_ || cur_->tail);
}

// Goes to the first row at or after the values, not only to an equal one: with A and C stored, a
// seek for B lands on C and returns true. When no stored row follows, there is no current row and
// the result is false. Values may be given for just the leading order fields.
bool View::seek(const std::vector<Value>& orderValues)
{
    if (orderValues.empty() || orderValues.size() > orderFields_.size())
        throw DbError(DbError::Kind::Other,
                      "view " + def_.name + ": a seek takes one value per field of its order");
    std::vector<Value> key;
    for (std::size_t i = 0; i < orderValues.size(); ++i) {
        Value v = fromEngine(table_.fields[std::size_t(orderFields_[i])], orderValues[i]);
        if (const auto* s = std::get_if<std::string>(&v))
            v = std::string(text::rightTrimmed(*s));
        key.push_back(std::move(v));
    }
    reseatAt(Read::AtOrAfter, key, kSeekRows);
    const long long stored = storedShown();
    if (stored == 0) {
        const Row* before = cur_;
        setCurrent(nullptr, -1);
        afterMove(before);
        return false;
    }
    moveCurrent(order_.front(), base_);
    return true;
}

const Value& View::value(int field) const
{
    return valueOf(currentRow(), field);
}

// Callers never see a null: no row, an unread field and a stored null all give the empty value of
// the field's type. An index beyond the table's fields throws std::out_of_range.
const Value& View::valueOf(const Row* r, int field) const
{
    if (!r)
        return empty_.at(std::size_t(field));
    const auto i = std::size_t(field);
    // A field the view did not read holds no value at all.
    if (i >= r->values.size() && i < empty_.size())
        return empty_[i];
    const Value& v = r->values.at(i);
    return isNull(v) ? empty_[i] : v;
}

const Value& View::value(std::string_view field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(DbError::Kind::NotFound,
                      "view " + def_.name + " has no field " + std::string(field));
    return value(i);
}

// Reads a cell without moving the current row, though it may fetch pages and shift the window. The
// reference points into a row buffer, so use it before the next read.
const Value& View::valueAt(int position, int field)
{
    if (position < 0)
        return empty_.at(std::size_t(field));
    long long p = position;
    return valueOf(rowAt(p), field);
}

// Compares by value, so a field changed and set back does not count. An empty original means that
// the row was never edited, or is an added one.
bool View::rowChanged(const Row& r) const
{
    if (r.original.empty())
        return false;
    for (std::size_t i = 0; i < r.values.size(); ++i)
        if (!sameValue(table_.fields[i].type, r.original[i], r.values[i]))
            return true;
    return false;
}

RowState View::state() const
{
    const Row* r = currentRow();
    if (!r)
        return RowState::Clean;
    if (r->added)
        return RowState::Added;
    return rowChanged(*r) ? RowState::Changed : RowState::Clean;
}

// Lists the row once for the next save. Being listed also keeps its buffer alive when the window
// moves away.
void View::touch(Row& row)
{
    if (!row.listed) {
        row.listed = true;
        dirty_.push_back(&row);
    }
}

// Changes the buffer only; the store sees it at commit. Setting the value a field already has
// leaves the row unmarked.
void View::setValue(int field, const Value& value, Fit fit)
{
    Row* r = currentRow();
    if (!r)
        throw DbError(DbError::Kind::Other, "view " + def_.name + ": no current row to change");
    const FieldDef& f = table_.fields.at(std::size_t(field));
    Value stored = toStored(table_.name, f, value, fit);
    if (r->values.size() < table_.fields.size())
        r->values.resize(table_.fields.size()); // a row read in part gets room for all
    // original and values are compared index by index in rowChanged, so both must have the same
    // length.
    if (!r->original.empty() && r->original.size() < table_.fields.size())
        r->original.resize(table_.fields.size());
    Value& slot = r->values[std::size_t(field)];
    if (sameValue(f.type, slot, stored))
        return;
    // The copy is taken before the first change and left alone by later ones: the save compares it
    // with the new values, and the order key is built from it. Added rows need none, being written
    // whole.
    if (!r->added && r->original.empty())
        r->original = r->values;
    slot = std::move(stored);
    touch(*r);
}

void View::setValue(std::string_view field, const Value& value, Fit fit)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(DbError::Kind::NotFound,
                      "view " + def_.name + " has no field " + std::string(field));
    setValue(i, value, fit);
}

// Adds a row of empty values at the end of the window and makes it current. Its position is
// counted from the rows read so far, so it moves up when readForward later brings in more stored
// rows.
int View::append()
{
    commitPending();
    const Row* before = currentRow();
    std::vector<Value> values = empty_;
    if (filterField_ >= 0) {
        // A line belongs to the document it was added to; a row added to a list of one
        // parameter value carries that value.
        const FieldDef& f = table_.fields[std::size_t(filterField_)];
        if (def_.filter == ViewFilter::EqualsParent && header_ && header_->hasRow())
            values[std::size_t(filterField_)] =
                toStored(table_.name, f, header_->value(parentFieldInHeader_), Fit::Cut);
        else if (def_.filter == ViewFilter::EqualsParam)
            values[std::size_t(filterField_)] = toStored(table_.name, f, parameter_, Fit::Cut);
    }
    Row& added = takeRow();
    added.values = std::move(values);
    added.added = true;
    added.tail = true;
    added.inWindow = true;
    touch(added);
    order_.push_back(&added);
    ++appendedShown_;
    setCurrent(&added, base_ + static_cast<long long>(order_.size()) - 1);
    afterMove(before);
    return position();
}

// Takes the row out of sight at once, but the store keeps it until the save. A row added here and
// not yet saved is marked gone instead, so the save skips it.
void View::remove()
{
    Row* r = currentRow();
    if (!r)
        throw DbError(DbError::Kind::Other, "view " + def_.name + ": no current row to delete");
    long long i = indexOfCurrent();
    const bool wasAppended = r->tail;
    if (r->added)
        r->gone = true;
    else
        r->deleted = true;
    touch(*r);
    if (wasAppended)
        --appendedShown_;
    r->inWindow = false;
    order_.erase(order_.begin() + i);
    // Deleting the last stored row read would seem to end the list, so the next page is fetched to
    // show what follows.
    if (i >= static_cast<long long>(order_.size()) - appendedShown_ && !complete_ && !wasAppended)
        readForward(1);
    // The row that followed now has the same index and becomes current. After deleting the last
    // row the one before takes over: of five rows, deleting index 4 leaves 3. An empty window
    // gives -1 and no current row.
    if (i >= static_cast<long long>(order_.size()))
        i = static_cast<long long>(order_.size()) - 1;
    setCurrent(i >= 0 ? order_[std::size_t(i)] : nullptr, base_ + i);
    afterMove(r);
}

// Undoes the edits of the current row only. The lines are requeried even though the row stays the
// same, because its key field may have changed back.
void View::revertRow()
{
    Row* r = currentRow();
    if (!r)
        return;
    if (r->added) {
        remove();
        return;
    }
    if (!r->original.empty()) {
        r->values = std::move(r->original);
        // A moved-from vector has no guaranteed content, and an empty original is the mark of an
        // unedited row.
        r->original.clear();
    }
    requeryLines();
}

// Undoes all edits, additions and deletions since the last save. Marks are cleared before any
// reading, because readPage leaves out rows that are still marked as deleted.
void View::revertAll()
{
    const Row* before = currentRow();
    long long at = cur_ ? indexOfCurrent() : 0;
    bool restored = false;
    for (Row* r : dirty_) {
        r->listed = false;
        if (r->added) {
            r->gone = true;
            continue;
        }
        restored = restored || r->deleted;
        r->deleted = false;
        if (!r->original.empty()) {
            r->values = std::move(r->original);
            r->original.clear();
        }
    }
    dirty_.clear();
    // Appended rows go; deleted rows come back in their places, read again in order
    // from the first row of the window.
    std::vector<Row*> shown;
    for (Row* r : order_)
        if (!r->gone)
            shown.push_back(r);
        else
            r->inWindow = false;
    order_.swap(shown);
    appendedShown_ = 0;
    for (Row* r : order_)
        appendedShown_ += r->tail ? 1 : 0;
    if (restored && !noQuery_) {
        // Copied before clearWindow, which empties front_; base and the flags are kept so that the
        // window returns to the same positions.
        const std::vector<Value> from = front_;
        const long long base = base_;
        const bool known = baseKnown_, start = atStart_;
        const long long count = storedShown();
        clearWindow();
        if (from.empty()) {
            reseatAt(Read::First, {});
        } else {
            long long got = 0;
            std::vector<Value> far, near;
            std::vector<Row*> rows =
                readPage(Read::AtOrAfter, from, std::max<long long>(count + 1, kFirstRows) + 1, got,
                         far, near);
            // The limit is always larger than count + 1, so getting no more than that means that
            // the store has run out. With count 10 and a small kFirstRows, 12 are asked for, and
            // 11 coming back is the end.
            complete_ = got <= count + 1;
            if (got > 0) {
                front_ = near;
                boundary_ = far;
            }
            order_.insert(order_.begin(), rows.begin(), rows.end());
            base_ = base;
            baseKnown_ = known;
            atStart_ = start;
        }
    }
    Row* now = nullptr;
    auto it = std::find(order_.begin(), order_.end(), before);
    if (before && it != order_.end()) {
        at = it - order_.begin();
        now = *it;
    } else if (!order_.empty()) {
        at = std::clamp<long long>(at, 0, static_cast<long long>(order_.size()) - 1);
        now = order_[std::size_t(at)];
    }
    setCurrent(now, base_ + at);
    // Added rows are in no list any more, so they are found by walking the slabs. This waits until
    // setCurrent has moved off them.
    for (const auto& slab : slabs_)
        for (std::size_t i = 0; i < kSlab; ++i)
            if (slab[i].used && slab[i].gone && &slab[i] != cur_)
                eraseRow(&slab[i]);
    requeryLines();
}

// Being listed in dirty_ is not enough: a row can have been set back to its old values, or added
// and removed again.
bool View::modified() const
{
    for (const Row* r : dirty_) {
        if (r->gone)
            continue;
        if (r->added || r->deleted || rowChanged(*r))
            return true;
    }
    return false;
}

void View::afterMove(const Row* before)
{
    if (currentRow() != before)
        requeryLines();
}

void View::requeryLines()
{
    for (View* line : lines_)
        line->requery();
}

// With row buffering, leaving a row saves it. A failed save throws here and so stops the move that
// called it.
void View::commitPending()
{
    if (buffering_ == Buffering::Row && !dirty_.empty() && modified())
        commit();
}

// Does not return. The key is described as it was read, since an edited key would name a row the
// store does not know. writer_ must exist, so it is called from writeChanges only.
void View::conflict(const Row& row) const
{
    const std::vector<Value>& read = row.original.empty() ? row.values : row.original;
    throw DbError(DbError::Kind::Conflict,
                  "update conflict in " + table_.name + ": the row " + writer_->describeKey(read) +
                      " was changed or deleted by another workstation since it was read");
}

// Writes to the store inside the caller's transaction and returns the number of rows written. It
// leaves the marks on the rows alone: acceptChanges clears them after the commit, so a save that
// failed can be tried again. A change or deletion that meets no stored row throws a conflict.
std::int64_t View::writeChanges(CommitMode mode)
{
    if (!def_.sendUpdates)
        return 0;
    if (keys_.empty())
        throw DbError(DbError::Kind::Other,
                      "view " + def_.name + " sends updates but names no key field");
    if (!writer_)
        writer_ = std::make_unique<RowWriter>(c_, table_, keys_, updatable_);
    std::int64_t written = 0;
    // Deletions first, then changes, then new rows, so that a key freed by a deletion or
    // a change can be taken by a new row of the same save.
    for (Row* r : dirty_) {
        if (!r->deleted || r->gone)
            continue;
        const std::vector<Value>& read = r->original.empty() ? r->values : r->original;
        if (writer_->remove(read, r->values) == 0)
            conflict(*r);
        ++written;
    }
    for (Row* r : dirty_) {
        if (r->deleted || r->added || r->gone || r->original.empty() ||
            !writer_->hasChanges(r->original, r->values))
            continue;
        if (writer_->update(r->original, r->values) == 0)
            conflict(*r);
        ++written;
    }
    for (Row* r : dirty_) {
        if (!r->added || r->gone)
            continue;
        if (mode == CommitMode::ForceAdded)
            writer_->overwrite(r->values);
        else
            writer_->insert(r->values);
        ++written;
    }
    return written;
}

// Makes the buffered values the new clean state; call it only once the store has them for good, or
// when nothing is to be stored. Rows no longer needed are collected first and released after the
// loop, so that dirty_ never holds a released row while it is being walked.
void View::acceptChanges()
{
    std::vector<Row*> loose;
    for (Row* r : dirty_) {
        r->listed = false;
        if (r->gone)
            continue;
        if (r->deleted) {
            r->gone = true;
            loose.push_back(r);
            continue;
        }
        // Must come before added and original are cleared, as both decide whether the row was
        // written. When a key changes from A to B, the entry for A goes, but only if it still
        // points to this row, and B is entered.
        if (!keys_.empty() && (r->added || rowChanged(*r))) {
            if (!r->writtenKey.empty() && written_.count(r->writtenKey) &&
                written_[r->writtenKey] == r)
                written_.erase(r->writtenKey);
            r->writtenKey = keyText(r->values, keys_);
            written_[r->writtenKey] = r;
        }
        r->added = false;
        r->original.clear();
        if (!r->inWindow)
            loose.push_back(r);
    }
    dirty_.clear();
    // Rows added and now stored stay where they are shown, at the end.
    for (Row* r : loose) {
        if (r == cur_)
            continue;
        if (r->gone)
            eraseRow(r);
        else
            dropIfLoose(r);
    }
}

// Saves in a transaction of its own. A view that sends no updates just takes its edits as clean
// and returns 0.
std::int64_t View::commit(CommitMode mode)
{
    if (!modified()) {
        acceptChanges();
        return 0;
    }
    if (!def_.sendUpdates) {
        acceptChanges();
        return 0;
    }
    // Marks cleared here could not be brought back if the outer transaction were rolled back
    // later, so such a save must go through the other commit.
    if (c_.transactionDepth() > 0)
        throw DbError(DbError::Kind::Other,
                      "view " + def_.name +
                          ": a commit inside an open transaction belongs to its SaveTransaction");
    Transaction tx(c_);
    const std::int64_t n = writeChanges(mode);
    tx.commit();
    acceptChanges();
    return n;
}

// Writes now but keeps the rows marked; the SaveTransaction calls acceptChanges on each registered
// view after its own commit. A view belongs to one save at a time and is registered in it once.
std::int64_t View::commit(SaveTransaction& save, CommitMode mode)
{
    const std::int64_t n = writeChanges(mode);
    if (save_ != &save) {
        if (save_)
            save_->forget(this);
        save_ = &save;
        save.views_.push_back(this);
    }
    return n;
}

SaveTransaction::SaveTransaction(Connection& connection) : c_(connection), tx_(connection) {}

// Views outlive the save, so their pointer back to it is cleared. Without a commit their rows
// remain marked as changed.
SaveTransaction::~SaveTransaction()
{
    for (View* v : views_)
        v->save_ = nullptr;
}

void SaveTransaction::commit()
{
    tx_.commit();
    committedAfterAll();
}

// Marks the save as done and accepts the rows of the views still registered. A view that was
// requeried or closed in the meantime has taken itself out through forget.
void SaveTransaction::committedAfterAll()
{
    tx_.ended();
    done_ = true;
    std::vector<View*> views;
    views.swap(views_);
    for (View* v : views) {
        v->save_ = nullptr;
        v->acceptChanges();
    }
}

// The views keep their edits and marks, so the same changes can be corrected and written in a new
// save.
void SaveTransaction::rollback()
{
    tx_.rollback();
    done_ = true;
    for (View* v : views_)
        v->save_ = nullptr;
    views_.clear();
}

// Called by a view that requeries, closes or joins another save. Its writes stay in the
// transaction; only acceptChanges is no longer called for it.
void SaveTransaction::forget(View* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

} // namespace memberpos::db
