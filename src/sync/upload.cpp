#include "sync/upload.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "platform/odbc/link.h"
#include "platform/text/blanks.h"
#include "sync/messages.h"
#include "sync/servertables.h"
#include "sync/settings_positions.h"

#include <QSet>
#include <QVariantList>
#include <algorithm>
#include <unordered_map>

namespace memberpos::sync {

namespace {

// Local rows are read this many at a time.
constexpr int kPageRows = 2000;

// One local row: the values of the fields a section reads, by name.
class LocalRow {
public:
    explicit LocalRow(const std::unordered_map<std::string, int>* index) : index_(index) {}
    const db::Value& get(const std::string& field) const
    {
        static const db::Value none;
        const auto it = index_->find(field);
        return it == index_->end() ? none : values[static_cast<std::size_t>(it->second)];
    }
    QString text(const std::string& field) const
    {
        return QString::fromStdString(db::asText(get(field)));
    }
    std::vector<db::Value> values;

private:
    const std::unordered_map<std::string, int>* index_;
};

// Reads the rows of a local table that a condition selects, in the order of its key, a
// page at a time: each page starts after the key of the last row read, so the table is
// never held in memory whole and each page is a keyed read.
class PageReader {
public:
    PageReader(db::Connection& c, std::string table, std::vector<std::string> fields,
               std::vector<std::string> key, std::string where = {},
               std::vector<db::Value> params = {})
        : c_(c), table_(std::move(table)), fields_(std::move(fields)), key_(std::move(key)),
          where_(std::move(where)), params_(std::move(params))
    {
        for (const std::string& k : key_)
            if (std::find(fields_.begin(), fields_.end(), k) == fields_.end())
                fields_.push_back(k);
        for (std::size_t i = 0; i < fields_.size(); ++i)
            index_[fields_[i]] = static_cast<int>(i);
    }

    bool next(LocalRow& row)
    {
        if (pos_ >= page_.size()) {
            if (done_)
                return false;
            fetch();
            if (page_.empty())
                return false;
        }
        row = LocalRow(&index_);
        row.values = std::move(page_[pos_++]);
        return true;
    }
    const std::unordered_map<std::string, int>* index() const { return &index_; }

private:
    void fetch()
    {
        page_.clear();
        pos_ = 0;
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < fields_.size(); ++i)
            sql += (i ? ", " : "") + fields_[i];
        sql += " FROM " + table_;
        std::vector<std::string> conds;
        std::vector<db::Value> params;
        if (!where_.empty()) {
            conds.push_back("(" + where_ + ")");
            params = params_;
        }
        if (!last_.empty()) {
            // (k1 > a) OR (k1 = a AND k2 > b) ...
            std::string after;
            for (std::size_t i = 0; i < key_.size(); ++i) {
                std::string part;
                for (std::size_t j = 0; j < i; ++j) {
                    part += key_[j] + " = ? AND ";
                    params.push_back(last_[j]);
                }
                part += key_[i] + " > ?";
                params.push_back(last_[i]);
                after += (i ? " OR (" : "(") + part + ")";
            }
            conds.push_back("(" + after + ")");
        }
        for (std::size_t i = 0; i < conds.size(); ++i)
            sql += (i ? " AND " : " WHERE ") + conds[i];
        sql += " ORDER BY ";
        for (std::size_t i = 0; i < key_.size(); ++i)
            sql += (i ? ", " : "") + key_[i];
        sql += " LIMIT " + std::to_string(kPageRows);
        auto cur = c_.query(sql, params);
        while (cur->next()) {
            std::vector<db::Value> v;
            v.reserve(fields_.size());
            for (std::size_t i = 0; i < fields_.size(); ++i)
                v.push_back(cur->value(static_cast<int>(i)));
            page_.push_back(std::move(v));
        }
        if (static_cast<int>(page_.size()) < kPageRows)
            done_ = true;
        if (!page_.empty()) {
            last_.clear();
            for (const std::string& k : key_)
                last_.push_back(page_.back()[static_cast<std::size_t>(index_.at(k))]);
        }
    }

    db::Connection& c_;
    std::string table_;
    std::vector<std::string> fields_;
    std::vector<std::string> key_;
    std::string where_;
    std::vector<db::Value> params_;
    std::unordered_map<std::string, int> index_;
    std::vector<std::vector<db::Value>> page_;
    std::size_t pos_ = 0;
    std::vector<db::Value> last_;
    bool done_ = false;
};

// The local fields that fill the written columns of a server table.
std::vector<std::string> sourceFields(const ServerTable& t)
{
    std::vector<std::string> out;
    for (const ServerColumn& c : t.columns)
        if (c.written && !c.source.empty() &&
            std::find(out.begin(), out.end(), c.source) == out.end())
            out.push_back(c.source);
    return out;
}

std::string rangeCondition(const std::string& field)
{
    return field + " >= ? AND " + field + " <= ?";
}

std::vector<db::Value> rangeParams(const DateRange& r)
{
    return {db::Value{r.from.trimmed().toStdString()}, db::Value{r.to.trimmed().toStdString()}};
}

bool isKey(const ServerTable& t, const std::string& column)
{
    return std::find(t.key.begin(), t.key.end(), column) != t.key.end();
}

// The statements of one server table: the existence test, the insert and the update.
struct Statements {
    const ServerTable* table = nullptr;
    std::vector<const ServerColumn*> insertColumns;
    std::vector<const ServerColumn*> updateColumns;
    QString exists;
    QString insert;
    QString update;

    Statements(const ServerTable& t, const std::vector<std::string>& updated = {},
               const std::vector<std::string>& notUpdated = {})
        : table(&t)
    {
        for (const ServerColumn& c : t.columns) {
            if (!c.written)
                continue;
            insertColumns.push_back(&c);
            const bool wanted = updated.empty() ? !isKey(t, c.name)
                                                : std::find(updated.begin(), updated.end(),
                                                            c.name) != updated.end();
            if (wanted &&
                std::find(notUpdated.begin(), notUpdated.end(), c.name) == notUpdated.end())
                updateColumns.push_back(&c);
        }
        const QString name = QString::fromStdString(t.name);
        QStringList where;
        for (const std::string& k : t.key)
            where << QString::fromStdString(k) + QStringLiteral(" = ?");
        exists = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                     .arg(QString::fromStdString(t.key.front()), name,
                          where.join(QStringLiteral(" AND ")));
        QStringList cols;
        QStringList marks;
        for (const ServerColumn* c : insertColumns) {
            cols << QString::fromStdString(c->name);
            marks << QStringLiteral("?");
        }
        insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QStringList sets;
        for (const ServerColumn* c : updateColumns)
            sets << QString::fromStdString(c->name) + QStringLiteral(" = ?");
        update =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(name, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    }
};

QString statusCode(const bool* flags, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += flags[i] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The statements of one document's server transaction: a statement that fails turns its
// flag off; each one that lands is told to `after` with its count in the document.
struct DocumentStep {
    int handle;
    const QString& tradeno;
    bool* flags;
    const std::function<void(const QString&, int)>& after;
    int n = 0;

    bool operator()(const QString& sql, const QVariantList& params, int flag)
    {
        if (!odbc::runStatement(handle, sql, params).ok) {
            flags[flag] = false;
            return false;
        }
        if (after)
            after(tradeno, ++n);
        return true;
    }
};

// What a row section sends and says.
struct RowSection {
    UploadSection section;
    const char* server;
    const char* dateField; // nullptr: every row
    const char* tag;
    const core::Message* failed;
    bool withCode;     // the failure message ends with (0)
    bool alwaysUpdate; // found rows are updated in both modes
    const char* start;
    const char* failedMark;
    const char* doneMark;
};

const RowSection kRowSections[] = {
    {UploadSection::Members, "st_ctm", "datadate", "CTM", &msg::membersFailed, false, false,
     "整批客戶上傳_開始", "整批客戶上傳_失敗", "整批客戶上傳_成功"},
    {UploadSection::Cards, "st_vipcnast", "datadate", "st_vipcnast", &msg::cardsFailed, false,
     false, "整批開卡上傳_開始", "整批開卡上傳_失敗", "整批開卡上傳_成功"},
    {UploadSection::Goods, "st_goods", "datadate", "GOODS", &msg::goodsFailed, false, false,
     "整批貨品上傳_開始", "整批貨品上傳_失敗", "整批貨品上傳_成功"},
    {UploadSection::Staff, "st_sales", nullptr, "Sales", &msg::staffFailed, true, false,
     "整批員工上傳_開始", "整批員工上傳_失敗", "整批員工上傳_成功"},
    {UploadSection::PointChanges, "st_adpoint", "datadate", "st_adpoint", &msg::pointChangesFailed,
     true, true, "整批點數異動上傳_開始", "點數異動上傳_失敗", "點數異動上傳_成功"},
};

// Ends the server transaction of a document without keeping anything of it (and
// returns the link to automatic mode).
void giveUp(int handle)
{
    odbc::setManualTransactions(handle, false);
}

} // namespace

// The rules of the writer for a column whose value is not its source field's as
// serverValue gives it: the origin columns, the warehouse, the sign split of point changes
// and the forms that differ between an insert and an update.
enum class Rule {
    None,
    Department,
    StaffDepartment,
    Title,
    Warehouse,
    IdNo,
    PointSplit,
    WholePoints,
    StaffName,
    MemberNo,
    NoPrepay,
    NoSource,
};

static Rule ruleOf(const ServerTable& t, const ServerColumn& c, const UploadSettings& s,
                   bool insert)
{
    const std::string& table = t.name;
    const std::string& name = c.name;
    if (name == "deptno")
        return table == "st_sales" ? Rule::StaffDepartment : Rule::Department;
    if (name == "titleno" && c.form == ValueForm::Trimmed && c.source.empty())
        return Rule::Title;
    if (table == "st_outp") {
        if (name == "stno" && !s.warehouseCode.isEmpty())
            return Rule::Warehouse;
        if (name == "idno")
            return Rule::IdNo;
    }
    if (table == "st_adpoint" && (name == "addpoint" || name == "usepoint"))
        return Rule::PointSplit;
    if (table == "st_goods" && name == "pointqty" && !insert)
        return Rule::WholePoints;
    if (table == "st_sales" && name == "salesname" && insert)
        return Rule::StaffName;
    if (table == "mp_ctmdata") {
        if (name == "ctmno")
            return Rule::MemberNo;
        if (name == "prepay")
            return Rule::NoPrepay;
    }
    if (c.source.empty())
        return Rule::NoSource;
    return Rule::None;
}

static QVariant ruledValue(Rule rule, const ServerTable& t, const ServerColumn& c,
                           const LocalRow& row, const UploadSettings& s)
{
    switch (rule) {
    case Rule::Department:
        return s.deptCode;
    case Rule::StaffDepartment: {
        const QString own = row.text("deptno").trimmed();
        return own.isEmpty() ? s.deptCode : serverValue(t, c, row.get("deptno"));
    }
    case Rule::Title:
        return s.titleno;
    case Rule::Warehouse:
        return s.warehouseCode.leftJustified(c.width, u' ');
    case Rule::IdNo:
        return serverValue(t, c, row.get("idno")).toString().left(8);
    case Rule::PointSplit: {
        const text::Decimal q = db::asDecimal(row.get("pointqty"));
        const bool above = q > text::Decimal();
        const text::Decimal v = (c.name == "addpoint") == above ? q : text::Decimal();
        return QString::fromStdString(v.toString(0));
    }
    case Rule::WholePoints:
        return QString::fromStdString(db::asDecimal(row.get("pointqty")).toString(0));
    case Rule::StaffName:
        return row.text("salesname").trimmed();
    case Rule::MemberNo:
        return row.text("ctmno").trimmed();
    case Rule::NoPrepay:
        return QStringLiteral("0");
    case Rule::NoSource:
        return serverValue(t, c, db::Value{});
    case Rule::None:
        break;
    }
    return serverValue(t, c, row.get(c.source));
}

// The value one column receives from a local row.
static QVariant columnValue(const ServerTable& t, const ServerColumn& c, const LocalRow& row,
                            const UploadSettings& s, bool insert)
{
    return ruledValue(ruleOf(t, c, s, insert), t, c, row, s);
}

static QVariantList values(const std::vector<const ServerColumn*>& columns, const ServerTable& t,
                           const LocalRow& row, const UploadSettings& s, bool insert)
{
    QVariantList out;
    out.reserve(static_cast<qsizetype>(columns.size()));
    for (const ServerColumn* c : columns)
        out.push_back(columnValue(t, *c, row, s, insert));
    return out;
}

namespace {

// The values of one statement's columns for many rows of a section: the rule of each
// column and where its source field lies in the rows read are worked out once, not at
// every value.
class ColumnPlan {
public:
    ColumnPlan(const std::vector<const ServerColumn*>& columns, const ServerTable& t,
               const UploadSettings& s, bool insert,
               const std::unordered_map<std::string, int>* index)
        : t_(t), s_(s)
    {
        for (const ServerColumn* c : columns) {
            const auto it = index->find(c->source);
            cells_.push_back({c, ruleOf(t, *c, s, insert), it == index->end() ? -1 : it->second});
        }
    }

    // Adds the row's values to `out`, column by column.
    void append(const LocalRow& row, QVariantList& out) const
    {
        static const db::Value none;
        for (const Cell& cell : cells_) {
            if (cell.rule != Rule::None)
                out.push_back(ruledValue(cell.rule, t_, *cell.column, row, s_));
            else
                out.push_back(serverValue(
                    t_, *cell.column,
                    cell.field < 0 ? none : row.values[static_cast<std::size_t>(cell.field)]));
        }
    }

private:
    struct Cell {
        const ServerColumn* column;
        Rule rule;
        int field; // in the rows read; -1: not read
    };
    const ServerTable& t_;
    const UploadSettings& s_;
    std::vector<Cell> cells_;
};

} // namespace

static QVariantList keyValues(const ServerTable& t, const LocalRow& row, const UploadSettings& s)
{
    QVariantList out;
    for (const std::string& k : t.key)
        out.push_back(columnValue(t, *t.column(k), row, s, true));
    return out;
}

namespace {

enum class Put { Done, Left, Failed, Unreachable };

// Puts one local row on the server: updated where its key is there already (when
// `update`, else left as the server has it), inserted where not. A refused insert looks
// once more, since another workstation may have inserted the key meanwhile; a row still
// missing is a real failure.
Put putRow(int handle, const ServerTable& t, const Statements& st, const LocalRow& row,
           const UploadSettings& s, bool update)
{
    const QVariantList key = keyValues(t, row, s);
    for (bool retried = false;; retried = true) {
        const auto found = odbc::runStatement(handle, st.exists, key, 1);
        if (!found.ok)
            return Put::Unreachable;
        if (!found.rows.empty()) {
            if (!update)
                return Put::Left;
            QVariantList p = values(st.updateColumns, t, row, s, false);
            p << key;
            return odbc::runStatement(handle, st.update, p).ok ? Put::Done : Put::Failed;
        }
        if (odbc::runStatement(handle, st.insert, values(st.insertColumns, t, row, s, true)).ok)
            return Put::Done;
        if (retried)
            return Put::Failed;
    }
}

// A row section's rows go to the server in batches. One query finds which keys of a batch
// the server has; then the batch is written a part at a time, each part one transaction
// that updates its found rows (when `update`) and inserts the others with one statement.
// Every statement stays within the 2100 parameters a server statement may carry. A part
// the server refuses in any way is rolled back and sent again a row at a time, so the
// rows before a refused row land, the rows after it are not sent, and an insert that
// meets a key another workstation has just inserted is looked up again, exactly as when
// each row goes by itself.
constexpr int kStatementParams = 2000;

class BatchSender {
public:
    BatchSender(int handle, const ServerTable& t, const Statements& st, const UploadSettings& s,
                bool update, const std::unordered_map<std::string, int>* index)
        : handle_(handle), t_(t), st_(st), s_(s), update_(update),
          inserts_(st.insertColumns, t, s, true, index),
          updates_(st.updateColumns, t, s, false, index)
    {
        // Only a key of one column that the server enforces: a row the key query missed
        // then fails its insert rather than making a second row.
        const int columns = std::max(static_cast<int>(st.insertColumns.size()), 1);
        if (t.uniqueKey && t.key.size() == 1) {
            capacity_ = kStatementParams;
            part_ = std::max(kStatementParams / columns, 1);
        }
    }

    // Takes a row; when the batch is full, or already holds the row's key, the batch is
    // sent first. What happened to each row sent is added to `out` in row order; a row
    // that failed or found the server unreachable is the last one there, and the rows
    // after it are not taken.
    void add(LocalRow&& row, std::vector<Put>& out)
    {
        QVariantList key = keyValues(t_, row, s_);
        QString text = keyText(key);
        if (static_cast<int>(rows_.size()) >= capacity_ || held_.contains(text))
            flush(out);
        if (!out.empty() && (out.back() == Put::Failed || out.back() == Put::Unreachable))
            return;
        held_.insert(text);
        rows_.push_back(std::move(row));
        keys_.push_back(std::move(key));
        texts_.push_back(std::move(text));
    }

    void flush(std::vector<Put>& out)
    {
        if (rows_.size() == 1)
            sendEach(0, 1, out);
        else if (!rows_.empty())
            sendBatch(out);
        rows_.clear();
        keys_.clear();
        texts_.clear();
        held_.clear();
    }

private:
    // The key as the server compares it: trailing blanks do not count.
    static QString keyText(const QVariantList& key)
    {
        QString out;
        for (const QVariant& v : key)
            out += text::rightTrimmed(v.toString()) + QChar(0);
        return out;
    }

    // False when a row failed or the server was unreachable.
    bool sendEach(std::size_t from, std::size_t to, std::vector<Put>& out)
    {
        for (std::size_t i = from; i < to; ++i) {
            const Put put = putRow(handle_, t_, st_, rows_[i], s_, update_);
            out.push_back(put);
            if (put == Put::Failed || put == Put::Unreachable)
                return false;
        }
        return true;
    }

    void sendBatch(std::vector<Put>& out)
    {
        // Rows the server has none of between the batch's lowest and highest key need
        // no key query. (Should the server order keys otherwise than we do, a key this
        // misses fails its insert, and its part goes again a row at a time.)
        QVariant low = keys_.front().front();
        QVariant high = low;
        for (const QVariantList& k : keys_) {
            if (k.front().toString() < low.toString())
                low = k.front();
            if (k.front().toString() > high.toString())
                high = k.front();
        }
        const QString column = QString::fromStdString(t_.key.front());
        const QString table = QString::fromStdString(t_.name);
        const auto between = odbc::runStatement(
            handle_,
            QStringLiteral("SELECT count(*) FROM %2 WHERE %1 >= ? AND %1 <= ?").arg(column, table),
            {low, high});
        if (!between.ok || between.rows.empty()) {
            out.push_back(Put::Unreachable); // as the first row's own query would
            return;
        }
        QSet<QString> present;
        if (between.rows.front().value(0).toLongLong() > 0 && !findPresent(present)) {
            out.push_back(Put::Unreachable);
            return;
        }
        for (std::size_t from = 0; from < rows_.size(); from += static_cast<std::size_t>(part_)) {
            const std::size_t to = std::min(rows_.size(), from + static_cast<std::size_t>(part_));
            if (!sendPart(from, to, present, out) && !sendEach(from, to, out))
                return;
        }
    }

    // The keys of the batch the server has; false when the query failed.
    bool findPresent(QSet<QString>& present)
    {
        QStringList marks;
        QVariantList keys;
        for (const QVariantList& k : keys_) {
            marks << QStringLiteral("?");
            keys << k.front();
        }
        const auto found = odbc::runStatement(handle_,
                                              QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)")
                                                  .arg(QString::fromStdString(t_.key.front()),
                                                       QString::fromStdString(t_.name),
                                                       marks.join(QStringLiteral(", "))),
                                              keys);
        if (!found.ok)
            return false;
        for (const QVariantList& r : found.rows)
            present.insert(keyText({r.value(0)}));
        return true;
    }

    // One part of the batch in one transaction; false when nothing of it was kept.
    bool sendPart(std::size_t from, std::size_t to, const QSet<QString>& present,
                  std::vector<Put>& out)
    {
        std::vector<Put> puts;
        QVariantList inserted;
        inserted.reserve(static_cast<qsizetype>((to - from) * st_.insertColumns.size()));
        int insertRows = 0;
        std::vector<std::size_t> updated;
        for (std::size_t i = from; i < to; ++i) {
            if (!present.contains(texts_[i])) {
                inserts_.append(rows_[i], inserted);
                ++insertRows;
                puts.push_back(Put::Done);
            } else if (update_) {
                updated.push_back(i);
                puts.push_back(Put::Done);
            } else {
                puts.push_back(Put::Left);
            }
        }
        // One statement lands whole or not at all by itself; more than one need their
        // own transaction.
        const bool transaction = !updated.empty();
        if (insertRows > 0 || !updated.empty()) {
            if (transaction && !odbc::setManualTransactions(handle_, true))
                return false;
            bool ok = true;
            for (std::size_t i : updated) {
                QVariantList p;
                updates_.append(rows_[i], p);
                p << keys_[i];
                if (!odbc::runStatement(handle_, st_.update, p).ok) {
                    ok = false;
                    break;
                }
            }
            // A full part always has the same insert: it is prepared once for the run.
            // (Only an insert: a query planned once would keep the plan made for the
            // server table as it was then.)
            if (ok && insertRows == part_) {
                if (!insertQuery_)
                    insertQuery_ =
                        std::make_unique<odbc::PreparedStatement>(handle_, insertSql(insertRows));
                ok = insertQuery_->run(inserted).ok;
            } else if (ok && insertRows > 0) {
                ok = odbc::runStatement(handle_, insertSql(insertRows), inserted).ok;
            }
            if (transaction) {
                ok = ok && odbc::commitLink(handle_);
                giveUp(handle_);
            }
            if (!ok)
                return false;
        }
        out.insert(out.end(), puts.begin(), puts.end());
        return true;
    }

    QString insertSql(int rows) const
    {
        QStringList cols;
        QStringList marks;
        for (const ServerColumn* c : st_.insertColumns) {
            cols << QString::fromStdString(c->name);
            marks << QStringLiteral("?");
        }
        const QString one = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + u')';
        QStringList all;
        for (int i = 0; i < rows; ++i)
            all << one;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(QString::fromStdString(t_.name), cols.join(QStringLiteral(", ")),
                 all.join(QStringLiteral(", ")));
    }

    int handle_;
    const ServerTable& t_;
    const Statements& st_;
    const UploadSettings& s_;
    bool update_;
    ColumnPlan inserts_;
    ColumnPlan updates_;
    int capacity_ = 1; // rows of a batch (one key query)
    int part_ = 1;     // rows of a part (one transaction)
    std::vector<LocalRow> rows_;
    std::vector<QVariantList> keys_;
    std::vector<QString> texts_;
    QSet<QString> held_;
    std::unique_ptr<odbc::PreparedStatement> insertQuery_;
};

} // namespace

UploadSettings UploadSettings::current(db::Connection& local)
{
    using namespace core::marks;
    UploadSettings s;
    s.replace = core::mark(upload_mode) == QLatin1String("0");
    s.deptCode = core::mark(dept_code).trimmed();
    s.warehouseCode = core::mark(warehouse_code).trimmed();
    s.scheduleWizard = core::mark(schedule_wizard) == QLatin1String("1");
    s.cloudPoints = core::mark(cloud_point_wizard) == QLatin1String("1");
    s.goodsPoints = core::mark(upload_goods_points) == QLatin1String("1");
    s.voidsDelete = core::mark(void_upload_mode) != QLatin1String("0");
    if (local.table("company")) {
        const auto first = local.scalar("SELECT titleno FROM company ORDER BY titleno LIMIT 1");
        if (first)
            s.titleno = QString::fromStdString(db::asText(*first)).trimmed();
    }
    return s;
}

void Upload::say(const QString& text) const
{
    if (show)
        show(text);
    else
        core::msgbox(text);
}

void Upload::mark(const QString& text) const
{
    if (log)
        log(text);
}

QString Upload::salesCode() const
{
    return statusCode(salesFlags_.data(), 5);
}

QString Upload::closing(const UploadRequest& request) const
{
    if (sent_ > 0)
        return core::text(msg::uploadDone);
    const core::Message* why = &msg::uploadNoneTicked;
    if (sectionFailed_)
        why = &msg::uploadSectionsFailed;
    else if (selected_ > 0)
        why = &msg::uploadNothingNew;
    else if (sectionRan_)
        why = &msg::uploadNoRows;
    else if (schedulesSkipped_)
        why = &msg::uploadNeedsSchedules;
    else if (std::none_of(request.allowed.begin(), request.allowed.end(),
                          [](bool allowed) { return allowed; }))
        why = &msg::uploadNoneAllowed;
    return core::text(msg::uploadNothingSent).arg(core::text(*why));
}

bool Upload::run(const UploadRequest& request, const UploadSettings& settings)
{
    settings_ = settings;
    salesFlags_ = {true, true, true, true, true};
    salesRan_ = false;
    selected_ = 0;
    sent_ = 0;
    sectionRan_ = false;
    sectionFailed_ = false;
    schedulesSkipped_ = false;
    const auto ticked = [&](UploadSection s) { return request.ticked[static_cast<int>(s)]; };
    const auto range = [&](UploadSection s) { return request.ranges[static_cast<int>(s)]; };
    const UploadSection order[] = {UploadSection::Sales, UploadSection::Members,
                                   UploadSection::Cards, UploadSection::Goods,
                                   UploadSection::Staff, UploadSection::Schedules,
                                   UploadSection::Voids, UploadSection::PointChanges};
    for (UploadSection s : order) {
        if (!ticked(s))
            continue;
        Step step = Step::Done;
        switch (s) {
        case UploadSection::Sales:
            step = salesSection(range(s), request.salesByChangeDate);
            break;
        case UploadSection::Schedules:
            if (!settings_.scheduleWizard) {
                schedulesSkipped_ = true;
                continue;
            }
            step = scheduleSection(range(s));
            break;
        case UploadSection::Voids:
            step = voidSection(range(s));
            break;
        default:
            step = rowSection(s, range(s));
            break;
        }
        if (step == Step::EndRun)
            return false;
        sectionRan_ = true;
        sectionFailed_ = sectionFailed_ || step == Step::Failed;
    }
    say(closing(request));
    return true;
}

Upload::Step Upload::goodsBalances(bool& failed)
{
    const ServerTable& t = serverTable("mp_ctmdata");
    const Statements st(t, {"pointqty", "ctmno", "titleno", "deptno", "psalesno"});
    const QString tag = QStringLiteral("mp_ctmdata");
    // Each balance with the member of its card (empty when the card is missing).
    PageReader rows(local_,
                    "(SELECT g.vipno AS vipno, g.goodno AS goodno, g.pointqty AS pointqty, "
                    "coalesce(v.ctmno, '') AS ctmno FROM goodpoint g LEFT JOIN vipcnast v "
                    "ON v.vipno = g.vipno) gp",
                    {"vipno", "goodno", "pointqty", "ctmno"}, {"vipno", "goodno"});
    LocalRow row(rows.index());
    while (rows.next(row)) {
        const Put put = putRow(handle_, t, st, row, settings_, true);
        if (put == Put::Unreachable) {
            say(core::text(msg::channelFailed) + tag);
            return Step::EndRun;
        }
        if (put == Put::Failed) {
            failed = true;
            return Step::Failed;
        }
        ++selected_;
        if (put == Put::Done)
            ++sent_;
    }
    return Step::Done;
}

Upload::Step Upload::rowSection(UploadSection section, const DateRange& range)
{
    const RowSection* def = nullptr;
    for (const RowSection& r : kRowSections)
        if (r.section == section)
            def = &r;
    if (!def)
        return Step::Done;
    const ServerTable& t = serverTable(def->server);
    const QString tag = QString::fromLatin1(def->tag);

    bool failed = false;
    if (section == UploadSection::Cards && !settings_.cloudPoints && settings_.goodsPoints) {
        bool balancesFailed = false;
        if (goodsBalances(balancesFailed) == Step::EndRun)
            return Step::EndRun;
        failed = balancesFailed;
    }

    // The card's department stays what the server has once it was inserted.
    const Statements st(t, {},
                        t.name == "st_vipcnast" ? std::vector<std::string>{"deptno"}
                                                : std::vector<std::string>{});
    std::string where;
    std::vector<db::Value> params;
    if (def->dateField) {
        where = rangeCondition(def->dateField);
        params = rangeParams(range);
    }
    PageReader rows(local_, t.localTable, sourceFields(t), {t.key.front()}, where, params);
    mark(QString::fromUtf8(def->start));
    const bool update = settings_.replace || def->alwaysUpdate;
    BatchSender sender(handle_, t, st, settings_, update, rows.index());
    std::vector<Put> puts;
    bool stopped = false;
    bool unreachable = false;
    // What happened to the rows sent so far.
    const auto count = [&] {
        for (const Put put : puts) {
            if (put == Put::Unreachable) {
                unreachable = true;
                break;
            }
            stopped = stopped || put == Put::Failed;
            ++selected_;
            if (put == Put::Done)
                ++sent_;
        }
        puts.clear();
    };
    LocalRow row(rows.index());
    while (!stopped && !unreachable && rows.next(row)) {
        sender.add(std::move(row), puts);
        count();
    }
    if (!stopped && !unreachable) {
        sender.flush(puts);
        count();
    }
    if (unreachable) {
        say(core::text(msg::channelFailed) + tag);
        return Step::EndRun;
    }
    if (stopped || failed) {
        mark(QString::fromUtf8(def->failedMark));
        QString text = core::text(*def->failed);
        if (def->withCode)
            text = text.arg(QLatin1Char('0'));
        say(text);
        return Step::Failed;
    }
    mark(QString::fromUtf8(def->doneMark));
    return Step::Done;
}

Upload::Step Upload::salesSection(const DateRange& range, bool byChangeDate)
{
    salesRan_ = true;
    const ServerTable& head = serverTable("st_outp");
    const ServerTable& line = serverTable("st_opitem");
    const ServerTable& share = serverTable("st_opitems");
    const Statements hs(head);
    const Statements ls(line);
    const Statements ss(share);
    const std::vector<std::string> lineFields = sourceFields(line);
    const std::vector<std::string> shareFields = sourceFields(share);

    PageReader bills(local_, "outp", sourceFields(head), {"tradeno"},
                     rangeCondition(byChangeDate ? "editdate" : "tradedate"), rangeParams(range));
    mark(QStringLiteral("整批銷貨上傳_開始"));
    QStringList others;
    bool* flags = salesFlags_.data();
    LocalRow bill(bills.index());
    bool stopped = false;
    while (!stopped && bills.next(bill)) {
        const QString tradeno = bill.text("tradeno");
        ++selected_;
        if (progress)
            progress(core::text(msg::salesProgress).arg(tradeno.trimmed()));
        const QVariantList key = keyValues(head, bill, settings_);

        // The bill's lines and shares, in stored order.
        std::vector<LocalRow> lines;
        std::vector<LocalRow> shares;
        PageReader lr(local_, "opitem", lineFields, {"tradeno", "line_no"}, "tradeno = ?",
                      {bill.get("tradeno")});
        for (LocalRow r(lr.index()); lr.next(r);)
            lines.push_back(r);
        PageReader sr(local_, "opitems", shareFields, {"tradeno", "pkno"}, "tradeno = ?",
                      {bill.get("tradeno")});
        for (LocalRow r(sr.index()); sr.next(r);)
            shares.push_back(r);

        bool retried = false;
        for (;;) {
            const auto found = odbc::runStatement(
                handle_, QStringLiteral("SELECT tradeno, deptno FROM st_outp WHERE tradeno = ?"),
                key);
            if (!found.ok) {
                say(core::text(msg::channelFailed) + QStringLiteral("outp"));
                return Step::EndRun;
            }
            bool exists = !found.rows.empty();
            bool foreign = false;
            for (const QVariantList& r : found.rows) {
                const QString dept = r.value(1).toString().trimmed();
                if (!dept.isEmpty() && dept != settings_.deptCode)
                    foreign = true;
            }
            if (foreign) {
                others << tradeno.trimmed();
                break;
            }
            if (exists && !settings_.replace)
                break;

            // One server transaction: the old copy goes only when the new one lands whole.
            DocumentStep step{handle_, tradeno, flags, afterDocumentStatement};
            if (!odbc::setManualTransactions(handle_, true)) {
                flags[2] = false;
                stopped = true;
                break;
            }
            bool ok = true;
            if (exists) {
                ok = step(QStringLiteral("DELETE FROM st_outp WHERE tradeno = ?"), key, 0) &&
                     step(QStringLiteral("DELETE FROM st_opitem WHERE tradeno = ?"), key, 1) &&
                     step(QStringLiteral("DELETE FROM st_opitems WHERE tradeno = ?"), key, 4);
            }
            if (ok && !step(hs.insert, values(hs.insertColumns, head, bill, settings_, true), 2)) {
                ok = false;
                giveUp(handle_);
                if (!exists && !retried) {
                    // Another workstation sent the bill meanwhile: look again.
                    flags[2] = true;
                    retried = true;
                    continue;
                }
            }
            for (const LocalRow& l : lines) {
                if (!ok)
                    break;
                ok = step(ls.insert, values(ls.insertColumns, line, l, settings_, true), 3);
            }
            int pkno = 0;
            for (const LocalRow& s : shares) {
                if (!ok)
                    break;
                QVariantList p = values(ss.insertColumns, share, s, settings_, true);
                for (std::size_t i = 0; i < ss.insertColumns.size(); ++i)
                    if (ss.insertColumns[i]->name == "pkno")
                        p[static_cast<qsizetype>(i)] = ++pkno;
                ok = step(ss.insert, p, 4);
            }
            if (ok && !odbc::commitLink(handle_)) {
                flags[2] = false;
                ok = false;
            }
            giveUp(handle_);
            if (ok)
                ++sent_;
            else
                stopped = true;
            break;
        }
    }
    if (!others.isEmpty())
        say(core::text(msg::otherDepartment).arg(others.join(QStringLiteral(", "))));
    if (stopped) {
        mark(QStringLiteral("整批銷貨上傳_失敗"));
        say(core::text(msg::salesFailed).arg(salesCode()));
        return Step::Failed;
    }
    mark(QStringLiteral("整批銷貨上傳_成功"));
    return Step::Done;
}

Upload::Step Upload::scheduleSection(const DateRange& range)
{
    const ServerTable& head = serverTable("mp_schclass");
    const ServerTable& line = serverTable("mp_schclassi");
    const Statements hs(head);
    const Statements ls(line);
    const std::vector<std::string> lineFields = sourceFields(line);
    bool flags[4] = {true, true, true, true};

    PageReader schedules(local_, "schclass", sourceFields(head), {"tradeno"},
                         rangeCondition("tradedate"), rangeParams(range));
    mark(QStringLiteral("整批排課上傳_開始"));
    LocalRow sch(schedules.index());
    bool stopped = false;
    while (!stopped && schedules.next(sch)) {
        const QString tradeno = sch.text("tradeno");
        ++selected_;
        if (progress)
            progress(core::text(msg::schedulesProgress).arg(tradeno.trimmed()));
        const QVariantList key = keyValues(head, sch, settings_);
        std::vector<LocalRow> lessons;
        PageReader lr(local_, "schclassi", lineFields, {"tradeno", "line_no", "pkno"},
                      "tradeno = ?", {sch.get("tradeno")});
        for (LocalRow r(lr.index()); lr.next(r);)
            lessons.push_back(r);

        const auto found = odbc::runStatement(handle_, hs.exists, key, 1);
        if (!found.ok) {
            say(core::text(msg::channelFailed) + QStringLiteral("mp_schclass"));
            return Step::EndRun;
        }
        if (!found.rows.empty() && !settings_.replace)
            continue;
        DocumentStep step{handle_, tradeno, flags, afterDocumentStatement};
        if (!odbc::setManualTransactions(handle_, true)) {
            flags[2] = false;
            break;
        }
        bool ok = step(QStringLiteral("DELETE FROM mp_schclassi WHERE tradeno = ?"), key, 0) &&
                  step(QStringLiteral("DELETE FROM mp_schclass WHERE tradeno = ?"), key, 1) &&
                  step(hs.insert, values(hs.insertColumns, head, sch, settings_, true), 2);
        if (!ok) {
            giveUp(handle_);
            stopped = true;
            break;
        }
        bool lessonFailed = false;
        for (const LocalRow& l : lessons) {
            if (!step(ls.insert, values(ls.insertColumns, line, l, settings_, true), 3)) {
                lessonFailed = true;
                break;
            }
        }
        // A schedule whose lesson failed keeps the server's earlier copy; the next
        // schedule is still sent.
        if (!lessonFailed) {
            if (odbc::commitLink(handle_)) {
                ++sent_;
            } else {
                flags[2] = false;
                stopped = true;
            }
        }
        giveUp(handle_);
    }
    if (!flags[0] || !flags[1] || !flags[2] || !flags[3]) {
        mark(QStringLiteral("整批排課上傳_失敗"));
        say(core::text(msg::schedulesFailed).arg(statusCode(flags, 4)));
        return Step::Failed;
    }
    mark(QStringLiteral("整批排課上傳_成功"));
    return Step::Done;
}

Upload::Step Upload::voidSection(const DateRange& range)
{
    if (salesRan_ && salesCode() != QLatin1String("11111")) {
        say(core::text(msg::voidsRefused));
        return Step::EndRun;
    }
    const auto count = odbc::runStatement(handle_, QStringLiteral("SELECT count(*) FROM st_outp"));
    if (!count.ok || count.rows.empty()) {
        say(core::text(msg::channelFailed) + QStringLiteral("st_outp"));
        return Step::EndRun;
    }
    if (count.rows.front().value(0).toLongLong() == 0) {
        say(core::text(msg::voidsNoBills));
        return Step::EndRun;
    }
    bool flags[3] = {true, true, true};
    PageReader bills(local_, "outp", {"tradeno"}, {"tradeno"},
                     "outmark = 1 AND " + rangeCondition("tradedate"), rangeParams(range));
    mark(QStringLiteral("整批作廢上傳_開始"));
    const ServerTable& head = serverTable("st_outp");
    QStringList others;
    LocalRow bill(bills.index());
    bool stopped = false;
    while (!stopped && bills.next(bill)) {
        ++selected_;
        const QVariantList key = keyValues(head, bill, settings_);
        const auto found = odbc::runStatement(
            handle_, QStringLiteral("SELECT deptno FROM st_outp WHERE tradeno = ?"), key);
        if (!found.ok) {
            say(core::text(msg::channelFailed) + QStringLiteral("st_outp"));
            return Step::EndRun;
        }
        if (found.rows.empty())
            continue; // a bill the server lacks stays as it is
        bool foreign = false;
        for (const QVariantList& r : found.rows) {
            const QString dept = r.value(0).toString().trimmed();
            if (!dept.isEmpty() && dept != settings_.deptCode)
                foreign = true;
        }
        if (foreign) {
            others << bill.text("tradeno").trimmed();
            continue;
        }
        if (!settings_.voidsDelete) {
            if (!odbc::runStatement(
                     handle_, QStringLiteral("UPDATE st_outp SET outmark = 1 WHERE tradeno = ?"),
                     key)
                     .ok) {
                flags[0] = false;
                stopped = true;
            } else {
                ++sent_;
            }
            continue;
        }
        if (!odbc::setManualTransactions(handle_, true)) {
            flags[0] = false;
            stopped = true;
            break;
        }
        const char* statements[] = {"DELETE FROM st_outp WHERE tradeno = ?",
                                    "DELETE FROM st_opitem WHERE tradeno = ?",
                                    "DELETE FROM st_opitems WHERE tradeno = ?"};
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            if (!odbc::runStatement(handle_, QString::fromLatin1(statements[i]), key).ok) {
                flags[i] = false;
                ok = false;
            }
        }
        if (ok && !odbc::commitLink(handle_)) {
            flags[0] = false;
            ok = false;
        }
        giveUp(handle_);
        stopped = !ok;
        if (ok)
            ++sent_;
    }
    if (!others.isEmpty())
        say(core::text(msg::otherDepartment).arg(others.join(QStringLiteral(", "))));
    if (stopped) {
        mark(QStringLiteral("整批作廢上傳_失敗"));
        say(core::text(msg::voidsFailed).arg(statusCode(flags, 3)));
        return Step::Failed;
    }
    mark(QStringLiteral("整批作廢上傳_成功"));
    return Step::Done;
}

} // namespace memberpos::sync
