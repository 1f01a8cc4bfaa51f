/*
 * Keeps an editable, buffered window on one base table: rows are read in growing chunks, edited in
 * memory and written back on commit. The constructor turns the view definition into field indices
 * and SQL pieces; requery builds the condition and reads the first chunk, and fetchMore continues
 * after the last row delivered. Rows live in store_, while order_ (what is shown) and dirty_ (what
 * was touched) hold pointers into it, so the three are cleared together. Moving to another row of
 * a header view requeries its line views. A commit writes dirty_ in a transaction, and the buffers
 * are marked unchanged only once that transaction has been committed.
 */
#include "platform/db/view.h"

#include <algorithm>
#include <array>
#include <limits>

namespace memberpos::db {

namespace {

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

// Finds a field by name without regard to letter case and gives -1 when there is none, so callers
// must test the result before using it as an index.
int indexOf(const TableDef& t, std::string_view name)
{
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
        const std::string& f = t.fields[i].name;
        if (f.size() == name.size() &&
            std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
                // The cast is needed because tolower is undefined for negative char values, which
                // bytes above 127 can be.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

// For names that come from the view definition: an unknown one throws here, so the index returned
// can be used without a further test.
int requireField(const ViewDef& def, const TableDef& t, const std::string& name)
{
    const int i = indexOf(t, name);
    if (i < 0)
        throw DbError(DbError::Kind::NotFound,
                      "view " + def.name + ": table " + t.name + " has no field " + name);
    return i;
}

// Dates count as text here, so they are trimmed and compared in machine order like character
// fields.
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

// For PostgreSQL the identity is read as text but compared as a tid, so the bound text is cast
// back; param must always turn what select delivers into something comparable with order.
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

// Joins the key fields into one string for the written_ set. Trailing blanks are dropped so that
// padded and unpadded keys match, and the separator after each field keeps ("AB", "1") apart from
// ("A", "B1"). A value of another kind, such as null, adds only its separator.
std::string keyText(const std::vector<Value>& values, const std::vector<int>& keys)
{
    std::string s;
    for (int k : keys) {
        const Value& v = values[static_cast<std::size_t>(k)];
        if (const auto* t = std::get_if<std::string>(&v))
            s.append(trimRight(*t));
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            s += std::to_string(*i);
        else if (const auto* d = std::get_if<Decimal>(&v))
            s += d->toString();
        s += '\x1f';
    }
    return s;
}

} // namespace

View::View(Connection& connection, const ViewDef& def, View* header, Buffering buffering)
    : c_(connection), def_(def), table_(baseTableOf(connection, def)), buffering_(buffering)
{
    init(header);
}

View::View(Connection& connection, std::string_view viewName, View* header, Buffering buffering)
    : View(connection, viewNamed(connection, viewName), header, buffering)
{
}

// A line view takes its header from the same session, so the header has to be opened first; the
// new view is then added to the session under the name in its definition.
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

// Checks every name of the definition and prepares the SQL pieces once, so that later queries only
// join strings. A bad definition throws here, before any row is read.
void View::init(View* header)
{
    const std::size_t n = table_.fields.size();
    empty_.reserve(n);
    for (const auto& f : table_.fields)
        empty_.push_back(emptyValue(f.type));

    if (!def_.filterField.empty())
        filterField_ = requireField(def_, table_, def_.filterField);
    // These filters compare a field with a key, and buildQuery indexes the field list with
    // filterField_ without testing it again.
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
        // The operator is pasted into the SQL text rather than bound as a parameter, so only the
        // ones listed here may get through.
        static constexpr std::array<std::string_view, 7> ops = {"=",  "<>", "!=", "<",
                                                                "<=", ">",  ">="};
        if (std::find(ops.begin(), ops.end(), c->op) == ops.end())
            throw DbError(DbError::Kind::Other,
                          "view " + def_.name + ": unknown comparison " + c->op);
        const int field = requireField(def_, table_, c->field);
        // The constant is brought to the stored form of its field once, cut to fit if need be, and
        // "!=" becomes "<>"; buildQuery then uses both as they are.
        fixed_.push_back(
            {field, c->op == "!=" ? "<>" : c->op,
             toStored(table_.name, table_.fields[std::size_t(field)], Value{c->value}, Fit::Cut)});
    }
    for (const auto& k : def_.keyFields)
        keys_.push_back(requireField(def_, table_, k));
    // With no updatable fields named, all start as updatable; otherwise all start as false and
    // just the named ones are switched on.
    updatable_.assign(n, def_.updatableFields.empty());
    for (const auto& u : def_.updatableFields)
        updatable_[std::size_t(requireField(def_, table_, u))] = true;

    const Dialect& d = c_.dialect();
    const RowIdentity id = rowIdentity(c_.engine());
    const std::string db = c_.databaseOf(table_.name);
    selectHead_ = "SELECT ";
    for (std::size_t i = 0; i < n; ++i)
        selectHead_ += d.quoteIdent(table_.fields[i].name) + ", ";
    // The row identity follows the n fields, so it is result column n, counted from zero;
    // fetchMore reads it at that index.
    selectHead_ += id.select + " FROM " +
                   (db.empty() ? d.quoteIdent(table_.name) : d.qualifiedName(db, table_.name));

    // A text field gets the same machineOrder wrapping in the sort and around its parameter. If
    // the two differed, the continuation in fetchMore would compare by another order than the rows
    // were sorted in, and could skip or repeat rows.
    for (const auto& o : def_.order) {
        const int i = requireField(def_, table_, o);
        const FieldDef& f = table_.fields[std::size_t(i)];
        orderFields_.push_back(i);
        orderExprs_.push_back(isText(f.type) ? d.machineOrder(d.quoteIdent(f.name))
                                             : d.quoteIdent(f.name));
        orderParams_.push_back(isText(f.type) ? d.machineOrder("?") : "?");
    }
    // With the identity added, both lists have one entry more than orderFields_, which is the
    // shape boundary_ gets in fetchMore: the order values first, then the identity.
    orderExprs_.push_back(id.order);
    orderParams_.push_back(id.param);
    // Two numeric order fields a and b on SQLite give ORDER BY a, b, rowid, with the names quoted.
    for (std::size_t i = 0; i < orderExprs_.size(); ++i)
        orderBy_ += (i ? ", " : " ORDER BY ") + orderExprs_[i];

    // Without a header the view is still built, but buildQuery then finds no key and the view
    // stays empty. An empty parentField means that the header's field has the same name as the
    // filter field.
    if (def_.filter == ViewFilter::EqualsParent && header) {
        if (!def_.parentView.empty() && header->def_.name != def_.parentView)
            throw DbError(DbError::Kind::Other, "view " + def_.name + " is a line view of " +
                                                    def_.parentView + ", not of " +
                                                    header->def_.name);
        parentFieldInHeader_ =
            header->fieldIndex(def_.parentField.empty() ? def_.filterField : def_.parentField);
        if (parentFieldInHeader_ < 0)
            throw DbError(DbError::Kind::NotFound,
                          "view " + header->def_.name + " has no field " + def_.parentField);
        // Linked as the last step: an exception thrown earlier in the constructor runs no
        // destructor, and the header would be left with a pointer to a view that does not exist.
        header_ = header;
        header_->lines_.push_back(this);
    }
}

// Undoes the links in all three directions, as each is a plain pointer: the running save drops
// this view, the header drops this line, and the lines lose their header and read no rows at their
// next requery.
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
    // Each condition is added together with its parameter, because the question marks are matched
    // by position: filter first, then the fixed conditions, and last the boundary values that
    // fetchMore appends.
    const Dialect& d = c_.dialect();
    where_.clear();
    queryParams_.clear();
    auto add = [&](const std::string& cond) {
        where_ += (where_.empty() ? " WHERE " : " AND ") + cond;
    };
    switch (def_.filter) {
    case ViewFilter::None:
        break;
    case ViewFilter::NoRows:
        return false;
    case ViewFilter::AtOrAfterKey: {
        const FieldDef& f = table_.fields[std::size_t(filterField_)];
        const Value key = fromEngine(f, parameter_);
        // Only text has this exception. A numeric start key of 0 is still applied as a condition,
        // so negative values stay out of the list.
        if (isEmptyValue(f, key) && isText(f.type))
            break; // an empty start key lists every row
        if (isText(f.type)) {
            add(d.machineOrder(d.quoteIdent(f.name)) + " >= " + d.machineOrder("?"));
            queryParams_.push_back(std::string(trimRight(asText(key))));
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
            // Unlike a key taken from a header, an empty parameter is looked up as it stands.
            key = fromEngine(f, parameter_);
        }
        if (const auto* s = std::get_if<std::string>(&key))
            key = std::string(trimRight(*s));
        add(d.quoteIdent(f.name) + " = ?");
        queryParams_.push_back(std::move(key));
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

// Starts again from the store, dropping buffered changes without writing them. A save that still
// lists this view is told to forget it, since the changes it would accept are gone.
void View::requery()
{
    if (save_) {
        save_->forget(this);
        save_ = nullptr;
    }
    store_.clear();
    order_.clear();
    dirty_.clear();
    written_.clear();
    boundary_.clear();
    appendedShown_ = 0;
    pos_ = -1;
    // When the condition can select nothing, the result counts as complete at once and no query is
    // sent.
    complete_ = !buildQuery();
    if (!complete_)
        fetchMore(kFirstRows);
    if (!order_.empty())
        pos_ = 0;
    // Done after pos_ is set, because the line views read their key from this view's current row.
    requeryLines();
}

bool View::fetchMore(int wanted)
{
    if (complete_)
        return false;
    // Each chunk is at least twice the number of rows read so far, so a long list takes few
    // queries: after 500 rows, a request for one row asks for at least 1000.
    const long long limit =
        std::max<long long>({wanted, kFirstRows, static_cast<long long>(read_) * 2});
    std::string sql = selectHead_;
    std::vector<Value> params = queryParams_;
    std::string cond = where_;
    // The lists are compared as rows, term by term. With order field a and a last row of a = 5 and
    // rowid 12, the condition (a, rowid) > (5, 12) lets in (5, 13) and (6, 1) but not (5, 11).
    if (!boundary_.empty()) {
        // Resume after the last row delivered, in the view's order.
        std::string lhs, rhs;
        for (std::size_t i = 0; i < orderExprs_.size(); ++i) {
            lhs += (i ? ", " : "") + orderExprs_[i];
            rhs += (i ? ", " : "") + orderParams_[i];
        }
        cond += (cond.empty() ? " WHERE (" : " AND (") + lhs + ") > (" + rhs + ")";
        params.insert(params.end(), boundary_.begin(), boundary_.end());
    }
    sql += cond + orderBy_ + " LIMIT " + std::to_string(limit);

    auto cursor = c_.query(sql, params);
    const std::size_t n = table_.fields.size();
    std::vector<Row*> fresh;
    long long got = 0;
    Value identity;
    std::vector<Value> skipped;
    const std::vector<Value>* last = nullptr;
    while (cursor->next()) {
        ++got;
        Row row;
        row.values.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            row.values.push_back(fromEngine(table_.fields[i], cursor->value(static_cast<int>(i))));
        identity = cursor->value(static_cast<int>(n));
        // Still counts as the last row delivered, so the boundary moves past it; otherwise the
        // next chunk would begin with the same row again.
        if (!written_.empty() && written_.count(keyText(row.values, keys_))) {
            // A row this view stored itself: its buffer already shows it.
            skipped = std::move(row.values);
            last = &skipped;
            continue;
        }
        // order_, dirty_ and fresh keep the addresses of these elements, so store_ must be a
        // container whose elements stay in place when it grows.
        store_.push_back(std::move(row));
        fresh.push_back(&store_.back());
        last = &store_.back().values;
    }
    read_ += got;
    // Fewer rows than asked for means the end was reached. When the count matches the limit
    // exactly, one more query is needed, which finds nothing and sets the flag.
    if (got < limit)
        complete_ = true;
    // A chunk without rows leaves the old boundary as it was. The values are taken now, before any
    // edit of the row can alter them.
    if (got > 0) {
        boundary_.clear();
        for (int f : orderFields_) {
            Value v = (*last)[std::size_t(f)];
            if (const auto* s = std::get_if<std::string>(&v))
                v = std::string(trimRight(*s));
            boundary_.push_back(std::move(v));
        }
        boundary_.push_back(identity);
    }
    if (!fresh.empty()) {
        // Fetched rows go in before the appended ones, which stay at the end. With 50 rows shown,
        // 2 of them appended, 10 new rows go in at 48, and a current position of 49 becomes 59 so
        // that it still means the same row.
        const auto at = static_cast<std::ptrdiff_t>(order_.size()) - appendedShown_;
        order_.insert(order_.begin() + at, fresh.begin(), fresh.end());
        if (pos_ >= at)
            pos_ += static_cast<int>(fresh.size());
    }
    // False does not mean the end: a chunk can consist of skipped rows alone. Loops that need more
    // rows therefore test complete_ instead of this result.
    return !fresh.empty();
}

void View::fetchAll()
{
    // Asks for 1073741823 rows at a time, so in practice a single query reads the rest.
    while (!complete_)
        fetchMore(std::numeric_limits<int>::max() / 2);
}

// Reads the whole remaining result to count it, which can be slow on a large table. Removed rows
// are not counted, appended ones are.
int View::rowCount()
{
    fetchAll();
    return static_cast<int>(order_.size());
}

// Reads only until a first row turns up, so it is much cheaper than asking for rowCount.
bool View::empty()
{
    while (order_.empty() && !complete_)
        fetchMore(kFirstRows);
    return order_.empty();
}

// A position outside the result gives false and leaves the current row and its changes alone.
// Going to the position already held does nothing either, so it triggers no write.
bool View::moveTo(int position)
{
    if (position < 0)
        return false;
    // Asks for just the missing rows: with 40 loaded, position 100 needs 100 - 40 + 1 = 61 more.
    while (static_cast<std::size_t>(position) >= order_.size() && !complete_)
        fetchMore(position - static_cast<int>(order_.size()) + 1);
    if (static_cast<std::size_t>(position) >= order_.size())
        return false;
    if (position == pos_)
        return true;
    // Comes before pos_ changes, so when the write fails with an exception the view still stands
    // on the row that could not be stored.
    commitPending();
    // The write may have read no row, but positions are unchanged by it.
    const Row* before = currentRow();
    pos_ = position;
    afterMove(before);
    return true;
}

bool View::last()
{
    fetchAll();
    return !order_.empty() && moveTo(static_cast<int>(order_.size()) - 1);
}

// Without a current row the empty value of the field's type is returned, so callers can read a
// view that has no rows. An index out of range throws.
const Value& View::value(int field) const
{
    const Row* r = currentRow();
    if (!r)
        return empty_.at(std::size_t(field));
    return r->values.at(std::size_t(field));
}

const Value& View::value(std::string_view field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(DbError::Kind::NotFound,
                      "view " + def_.name + " has no field " + std::string(field));
    return value(i);
}

// Reads a row without making it current, so nothing is committed and no line view is requeried.
// The reference points into the view's own buffer: a requery ends its life, and an edit of that
// row changes what it shows.
const Value& View::valueAt(int position, int field)
{
    while (position >= 0 && static_cast<std::size_t>(position) >= order_.size() && !complete_)
        fetchMore(position - static_cast<int>(order_.size()) + 1);
    if (position < 0 || static_cast<std::size_t>(position) >= order_.size())
        return empty_.at(std::size_t(field));
    return order_[std::size_t(position)]->values.at(std::size_t(field));
}

// An empty original marks a row that was not edited. Otherwise the values themselves are compared,
// so a field set from 5 to 7 and back to 5 counts as unchanged.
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

// The flag keeps a row from entering dirty_ twice, which would make writeChanges send it twice in
// one pass.
void View::touch(Row& row)
{
    if (!row.listed) {
        row.listed = true;
        dirty_.push_back(&row);
    }
}

void View::setValue(int field, const Value& value, Fit fit)
{
    Row* r = currentRow();
    if (!r)
        throw DbError(DbError::Kind::Other, "view " + def_.name + ": no current row to change");
    const FieldDef& f = table_.fields.at(std::size_t(field));
    // Converted before the comparison, so a value that differs only until it takes its stored form
    // does not mark the row as changed.
    Value stored = toStored(table_.name, f, value, fit);
    Value& slot = r->values[std::size_t(field)];
    if (sameValue(f.type, slot, stored))
        return;
    // Copied only at the first change, so original keeps the row as it was read, which
    // writeChanges needs to find it and detect a conflict. An added row has no stored state to
    // keep.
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

int View::append()
{
    commitPending();
    const Row* before = currentRow();
    Row row;
    row.values = empty_;
    // added ends once the row is stored, whereas tail stays, so a saved row keeps its place at the
    // end and is still counted in appendedShown_.
    row.added = true;
    row.tail = true;
    if (filterField_ >= 0) {
        // A line belongs to the document it was added to; a row added to a list of one
        // parameter value carries that value.
        const FieldDef& f = table_.fields[std::size_t(filterField_)];
        if (def_.filter == ViewFilter::EqualsParent && header_ && header_->hasRow())
            row.values[std::size_t(filterField_)] =
                toStored(table_.name, f, header_->value(parentFieldInHeader_), Fit::Cut);
        else if (def_.filter == ViewFilter::EqualsParam)
            row.values[std::size_t(filterField_)] = toStored(table_.name, f, parameter_, Fit::Cut);
    }
    store_.push_back(std::move(row));
    Row& added = store_.back();
    touch(added);
    order_.push_back(&added);
    ++appendedShown_;
    // The position returned holds only until more rows are fetched, since those are put in before
    // the appended ones.
    pos_ = static_cast<int>(order_.size()) - 1;
    afterMove(before);
    return pos_;
}

// Takes the row out of order_ but leaves it in store_, where dirty_ still points to it. A row not
// yet stored is merely marked gone and causes no DELETE; a stored one is deleted in the table by
// the next commit.
void View::remove()
{
    Row* r = currentRow();
    if (!r)
        throw DbError(DbError::Kind::Other, "view " + def_.name + ": no current row to delete");
    const bool wasAppended = r->tail;
    if (r->added)
        r->gone = true;
    else
        r->deleted = true;
    touch(*r);
    if (wasAppended)
        --appendedShown_;
    order_.erase(order_.begin() + pos_);
    if (static_cast<std::size_t>(pos_) >= order_.size() && !complete_)
        fetchMore(1);
    // When no row is left this gives 0 - 1 = -1, the position that stands for no current row.
    if (static_cast<std::size_t>(pos_) >= order_.size())
        pos_ = static_cast<int>(order_.size()) - 1;
    afterMove(r);
}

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
        // Cleared explicitly because a moved-from vector has no guaranteed content, and an empty
        // original is what marks the row as unedited. The row may stay in dirty_, where modified
        // and writeChanges then pass over it.
        r->values = std::move(r->original);
        r->original.clear();
    }
    // The row's key may have gone back to its old value, so the lines are read anew; their own
    // unsaved changes are lost with that.
    requeryLines();
}

// Brings deleted rows back, restores edited ones and drops the rows added since the last save.
// Appended rows that were already stored are kept.
void View::revertAll()
{
    const Row* before = currentRow();
    for (Row* r : dirty_) {
        r->listed = false;
        if (r->added) {
            r->gone = true;
            continue;
        }
        r->deleted = false;
        if (!r->original.empty()) {
            r->values = std::move(r->original);
            r->original.clear();
        }
    }
    dirty_.clear();
    order_.clear();
    appendedShown_ = 0;
    // Two passes are needed because store_ holds rows in the order they arrived, where a row
    // appended early can stand before rows fetched later.
    for (Row& r : store_)
        if (!r.tail && !r.gone)
            order_.push_back(&r);
    for (Row& r : store_)
        if (r.tail && !r.gone) {
            order_.push_back(&r);
            ++appendedShown_;
        }
    // Stays on the same row where it still exists, even if its position has changed; if it was an
    // added row now gone, the old position is used, limited to the last row.
    auto it = std::find(order_.begin(), order_.end(), before);
    if (it != order_.end())
        pos_ = static_cast<int>(it - order_.begin());
    else
        pos_ = std::min(pos_, static_cast<int>(order_.size()) - 1);
    if (pos_ < 0 && !order_.empty())
        pos_ = 0;
    requeryLines();
}

// A row that was added and removed again is skipped, as it leaves nothing to write.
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

// Compares rows and not positions: after a removal the position can be the same while another row
// stands there.
void View::afterMove(const Row* before)
{
    if (currentRow() != before)
        requeryLines();
}

void View::requeryLines()
{
    // Each requery ends by requerying that view's own lines, so a change at the top passes down
    // through all levels.
    for (View* line : lines_)
        line->requery();
}

// Only row buffering writes by itself, before a move or an append. An exception from the commit
// passes through to the caller, which then neither moves nor appends.
void View::commitPending()
{
    if (buffering_ == Buffering::Row && !dirty_.empty() && modified())
        commit();
}

void View::conflict(const Row& row) const
{
    // The message names the key as it was read, since an edited key would not help to find the
    // stored row. It needs writer_, so it may be called only after writeChanges has created it.
    const std::vector<Value>& read = row.original.empty() ? row.values : row.original;
    throw DbError(DbError::Kind::Conflict,
                  "update conflict in " + table_.name + ": the row " + writer_->describeKey(read) +
                      " was changed or deleted by another workstation since it was read");
}

// Sends the buffered changes without altering any marks in the buffers. If one statement fails or
// the transaction is undone, the rows are still marked as changed and can be saved again.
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
        // A count of zero means that the row is no longer in the table as it was read, which is
        // reported as a conflict and ends the save.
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

// May run only after the writes are committed, because it discards the original values that a
// repeated save would need.
void View::acceptChanges()
{
    for (Row* r : dirty_) {
        r->listed = false;
        if (r->gone)
            continue;
        if (r->deleted) {
            r->gone = true;
            continue;
        }
        // Needed only while rows remain unread. If reading in key order has reached M and a row's
        // key is changed from B to X, a later chunk would deliver X again; the remembered key
        // makes fetchMore skip it. It must be tested before original is cleared, as rowChanged
        // relies on that.
        if (!keys_.empty() && !complete_ && (r->added || rowChanged(*r)))
            written_.insert(keyText(r->values, keys_));
        r->added = false;
        r->original.clear();
    }
    dirty_.clear();
    // Rows added and now stored stay where they are shown, at the end.
}

std::int64_t View::commit(CommitMode mode)
{
    if (!modified()) {
        // Nothing needs writing, but dirty_ can still hold rows that were reverted or added and
        // removed, and this empties it.
        acceptChanges();
        return 0;
    }
    // A view that sends no updates only takes its edits as the new unchanged state; the table is
    // not touched and the result is 0.
    if (!def_.sendUpdates) {
        acceptChanges();
        return 0;
    }
    if (c_.transactionDepth() > 0)
        throw DbError(DbError::Kind::Other,
                      "view " + def_.name +
                          ": a commit inside an open transaction belongs to its SaveTransaction");
    Transaction tx(c_);
    // An exception from here or from the commit below skips acceptChanges, so the edits stay
    // pending in the buffers.
    const std::int64_t n = writeChanges(mode);
    tx.commit();
    acceptChanges();
    return n;
}

// Writes inside the caller's transaction and leaves the buffers marked as changed;
// SaveTransaction::commit accepts them later, together with those of the other views in the save.
// The view is listed after its writes succeeded.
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

// Views still listed here belong to a save that was not finished; their changes stay pending, and
// only their pointer to this object is cleared before it dangles.
SaveTransaction::~SaveTransaction()
{
    for (View* v : views_)
        v->save_ = nullptr;
}

void SaveTransaction::commit()
{
    // If this throws, the views stay listed and none of them takes its changes as stored.
    tx_.commit();
    done_ = true;
    std::vector<View*> views;
    views.swap(views_);
    for (View* v : views) {
        v->save_ = nullptr;
        v->acceptChanges();
    }
}

// The views keep their edits and original values, so the user's work is not lost and can be
// committed again in a new save.
void SaveTransaction::rollback()
{
    tx_.rollback();
    done_ = true;
    for (View* v : views_)
        v->save_ = nullptr;
    views_.clear();
}

// Removes only the list entry; a caller that lives on must reset or replace its own save_ pointer,
// as requery and commit do.
void SaveTransaction::forget(View* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

} // namespace memberpos::db
