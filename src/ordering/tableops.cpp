/*
 * Reads and changes dining tables through a `TableStore`, which runs either on the local database
 * connection or on the server twins of the same tables over an ODBC link. A change describes its
 * rows as `TableWrite` values; `writeStatement` turns them into SQL with bound values, and
 * `inTransaction` keeps the writes of one change together. The first layout has a row per table in
 * `tstable`, the second a row per area in `tstable2` with numbered columns per table. The marks
 * that reserve a table for one workstation are taken by a conditional update, so no lock is held
 * between a read and a write. The rest turns a row into what the button paints, and starts the
 * second-screen program when it is asked for.
 */
#include "ordering/tableops.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/globals.h"
#include "core/settings_strings.h"
#include "ordering/helpers.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "platform/db/schema_registry.h"
#include "platform/device/secondscreen.h"
#include "platform/odbc/link.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QSysInfo>
#include <set>

namespace memberpos::ordering {

namespace {

// Names go into the SQL text itself because a placeholder can stand only for a value, so each one
// must be a plain identifier. Throws on the first that is not. The free text of `extra` is not
// covered: its writer must keep values out of it and bind them through `extraValues`.
void checkNames(const TableWrite& w)
{
    auto check = [](const std::string& f) {
        if (!db::isPlainIdentifier(f))
            throw db::DbError(db::DbError::Kind::NotFound, "not a field name: " + f);
    };
    check(w.table);
    for (const auto& c : w.set)
        check(c.first);
    for (const auto& c : w.where)
        check(c.first);
    for (const auto& c : w.extraValues)
        check(c.first);
}

class LocalTableStore final : public TableStore {
public:
    // The connection is kept by reference and must outlive the store.
    explicit LocalTableStore(db::Connection& c) : c_(c), reads_(localRepository(c)) {}

    ReadResult read(const ListQuery& query) override
    {
        try {
            return reads_->read(query);
        } catch (const std::exception& e) {
            ReadResult r;
            r.ok = false;
            r.error = QString::fromUtf8(e.what());
            return r;
        }
    }

    // Never throws: a failed statement, like a refused name, comes back as `ok` false with its
    // text, so `inTransaction` can roll back on a plain return value.
    WriteResult write(const TableWrite& w) override
    {
        WriteResult r;
        try {
            // Works on a copy, since the caller's write is const. Trailing blanks are dropped from
            // keys as well as from new values, so a code that `tableKey` filled to 20 characters
            // is bound here without its filling; on the server `serverValue` fills it again.
            TableWrite local = w;
            for (Cells* cells : {&local.set, &local.where, &local.extraValues})
                for (auto& [field, value] : *cells)
                    if (const auto* s = std::get_if<std::string>(&value))
                        value = core::rightTrimmed(*s);
            const Statement st = writeStatement(local, QString::fromStdString(w.table));
            r.changed = c_.exec(st.sql.toStdString(), st.values);
        } catch (const std::exception& e) {
            r.ok = false;
            r.error = QString::fromUtf8(e.what());
        }
        return r;
    }

    bool begin(QString* error) override
    {
        try {
            c_.begin();
            // Counted only after `begin` succeeded, so a failed begin leaves nothing for
            // `rollback` to undo.
            ++open_;
            return true;
        } catch (const std::exception& e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            return false;
        }
    }
    bool commit(QString* error) override
    {
        // With no transaction open there is nothing to commit, and that counts as success.
        if (open_ == 0)
            return true;
        try {
            c_.commit();
            --open_;
            return true;
        } catch (const std::exception& e) {
            if (error)
                *error = QString::fromUtf8(e.what());
            // The count still includes this transaction because it is lowered only after a
            // successful commit; that is what lets `rollback` act here. The error text is saved
            // first, so it is the commit's own.
            rollback();
            return false;
        }
    }
    void rollback() override
    {
        if (open_ == 0)
            return;
        // Lowered before the attempt, so the count is right even when the rollback throws. That
        // exception is swallowed: the caller is already reporting the failure that led here.
        --open_;
        try {
            c_.rollback();
        } catch (...) {
        }
    }
    bool onServer() const override { return false; }

private:
    db::Connection& c_;
    std::unique_ptr<OrderingRepository> reads_;
    // Transactions begun and not yet ended; zero makes `commit` and `rollback` do nothing.
    int open_ = 0;
};

// A value as a server parameter: a code filled to its field's width, a date as 'yyyymmdd',
// a number as a number.
QVariant serverValue(const db::Value& v, const db::FieldDef* field)
{
    if (const auto* s = std::get_if<std::string>(&v)) {
        const QString t = QString::fromStdString(*s);
        // '2024-03-09' becomes '20240309', a form without separators. Text that is not an ISO date
        // gives an empty string.
        if (field && field->type == db::FieldType::Date)
            return QDate::fromString(t, Qt::ISODate).toString(QStringLiteral("yyyyMMdd"));
        // Only codes up to `kGoodsCodeWidth` are filled with blanks; wider character fields are
        // sent as they are.
        if (field && field->type == db::FieldType::Char && field->width <= kGoodsCodeWidth)
            return fixedCode(t, field->width);
        return t;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return qlonglong{*i};
    if (const auto* d = std::get_if<db::Decimal>(&v)) {
        // A whole amount goes as an integer, and one with a fraction as its decimal text, so that
        // it never passes through a binary floating-point number.
        if (d->raw() % db::Decimal::kOne == 0)
            return qlonglong{d->raw() / db::Decimal::kOne};
        return QString::fromStdString(d->toString());
    }
    // Whatever is none of the kinds above is bound as an invalid QVariant.
    return {};
}

class ServerTableStore final : public TableStore {
public:
    // Reads get the optional handle as given, while writes and transactions use a plain number,
    // with `kNoLink` standing for no handle.
    explicit ServerTableStore(std::optional<int> handle)
        : handle_(handle.value_or(odbc::kNoLink)), reads_(serverRepository(handle))
    {
    }
    // A store dropped in the middle of a transaction undoes it and puts the link back to automatic
    // commits; otherwise later users of the same handle would go on inside it.
    ~ServerTableStore() override { rollback(); }

    ReadResult read(const ListQuery& query) override { return reads_->read(query); }

    WriteResult write(const TableWrite& w) override
    {
        WriteResult r;
        // Callers name the local table. One without a server twin is refused before any SQL is
        // built.
        const auto twin = twinName(w.table);
        if (!twin) {
            r.ok = false;
            r.error = QStringLiteral("no server twin of %1").arg(QString::fromStdString(w.table));
            return r;
        }
        try {
            // `writeStatement` makes the same check but throws; doing it first inside this try
            // turns a bad name into an error result.
            checkNames(w);
        } catch (const std::exception& e) {
            r.ok = false;
            r.error = QString::fromUtf8(e.what());
            return r;
        }
        // Field definitions are looked up under the local name, while the statement is written for
        // the twin.
        const db::TableDef* t = tsTable(w.table);
        const Statement st = writeStatement(w, QString::fromStdString(*twin));
        // The values come in the order set, where, extra: their fields convert them.
        std::vector<const db::FieldDef*> fields;
        // This order must stay the one in which `writeStatement` appends its values. Swapping two
        // lists would convert a value by another field's type, for instance leaving a key without
        // its filling.
        for (const Cells* cells : {&w.set, &w.where, &w.extraValues})
            for (const auto& c : *cells)
                fields.push_back(fieldOf(t, c.first));
        QVariantList params;
        for (std::size_t i = 0; i < st.values.size(); ++i)
            params << serverValue(st.values[i], i < fields.size() ? fields[i] : nullptr);
        const odbc::StatementResult res = odbc::runStatement(handle_, st.sql, params);
        r.ok = res.ok;
        r.error = res.error;
        // ODBC may give a negative count when the number of rows is unknown. It is reported as
        // zero, because `takeMark` reads a count above zero as proof that it changed the row.
        r.changed = res.rowsAffected < 0 ? 0 : res.rowsAffected;
        return r;
    }

    bool begin(QString* error) override
    {
        // A second begin joins the transaction already open. There is no nesting: the first commit
        // ends it for both.
        if (manual_)
            return true;
        manual_ = odbc::setManualTransactions(handle_, true, error);
        return manual_;
    }
    bool commit(QString* error) override
    {
        if (!manual_)
            return true;
        const bool ok = odbc::commitLink(handle_, error);
        if (!ok) {
            rollback();
            return false;
        }
        // Back to automatic commits, so a single write made later outside a transaction takes
        // effect at once.
        odbc::setManualTransactions(handle_, false);
        manual_ = false;
        return true;
    }
    void rollback() override
    {
        if (!manual_)
            return;
        odbc::rollbackLink(handle_);
        odbc::setManualTransactions(handle_, false);
        manual_ = false;
    }
    bool onServer() const override { return true; }

private:
    int handle_;
    std::unique_ptr<OrderingRepository> reads_;
    // True while the link is switched to manual commits, that is, while a transaction of this
    // store is open.
    bool manual_ = false;
};

// The fallback serves only a missing key. A key present with an empty value gives an empty string,
// which the number settings then read as 0.
QString setting(const std::map<QString, QVariant>& s, const char* key, const QString& fallback)
{
    const auto it = s.find(QString::fromLatin1(key));
    return it == s.end() ? fallback : it->second.toString().trimmed();
}

} // namespace

// Runs `work` between begin and commit. `work` returns false and fills `error` to undo everything;
// a failed commit is undone by the store itself, so callers never roll back.
ChangeResult inTransaction(TableStore& store, const std::function<bool(QString& error)>& work)
{
    ChangeResult r;
    if (!store.begin(&r.error))
        return r;
    if (!work(r.error)) {
        store.rollback();
        return r;
    }
    r.ok = store.commit(&r.error);
    return r;
}

// Only a failed statement counts as an error. An update that matches no row still returns true, so
// a caller who cares about the number of rows must use `write` directly, as `mergeTables` does.
bool writeIn(TableStore& store, const TableWrite& write, QString& error)
{
    const WriteResult r = store.write(write);
    if (!r.ok)
        error = r.error;
    return r.ok;
}

std::unique_ptr<TableStore> localTableStore(db::Connection& connection)
{
    return std::make_unique<LocalTableStore>(connection);
}

std::unique_ptr<TableStore> serverTableStore(std::optional<int> handle)
{
    return std::make_unique<ServerTableStore>(handle);
}

// Values are appended in the order of their question marks: set, then where, then extra. Setting
// `nowcond` with key `pkno` gives 'UPDATE tstable SET nowcond = ? WHERE pkno = ?' and two values.
// With neither `where` nor `extra` the statement has no condition, so an update or delete would
// touch the whole table.
Statement writeStatement(const TableWrite& w, const QString& tableName)
{
    checkNames(w);
    Statement st;
    QStringList set, where;
    for (const auto& [field, value] : w.set) {
        set << QString::fromStdString(field);
        st.values.push_back(value);
    }
    for (const auto& [field, value] : w.where) {
        where << QString::fromStdString(field) + QStringLiteral(" = ?");
        st.values.push_back(value);
    }
    // The brackets matter because `extra` may contain OR, as in `takeMark`. AND binds tighter, so
    // without them the later alternatives would match rows outside the key.
    if (!w.extra.isEmpty()) {
        where << u'(' + w.extra + u')';
        for (const auto& c : w.extraValues)
            st.values.push_back(c.second);
    }
    const QString cond = where.isEmpty()
                             ? QString()
                             : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    switch (w.kind) {
    case TableWrite::Kind::Update: {
        QStringList assign;
        for (const QString& f : set)
            assign << f + QStringLiteral(" = ?");
        st.sql = QStringLiteral("UPDATE %1 SET %2%3")
                     .arg(tableName, assign.join(QStringLiteral(", ")), cond);
        break;
    }
    // An insert has no condition, yet values of `where` and `extra` would still be appended above;
    // an insert must leave both empty to keep the marks and values equal in number.
    case TableWrite::Kind::Insert: {
        QStringList marks;
        for (int i = 0; i < set.size(); ++i)
            marks << QStringLiteral("?");
        st.sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tableName, set.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        break;
    }
    case TableWrite::Kind::Delete:
        st.sql = QStringLiteral("DELETE FROM %1%2").arg(tableName, cond);
        break;
    }
    return st;
}

// Settings with a fixed set of choices stay text and default to '0'; the rates and percentages are
// parsed, and text that is not a number becomes 0.
TableSettings tableSettings(const std::map<QString, QVariant>& s)
{
    TableSettings t;
    t.tableServiceRate = db::Decimal::parse(setting(s, "table_service_rate", "0").toStdString())
                             .value_or(db::Decimal());
    t.tableShowAmount = setting(s, "table_show_amount", "0") == QLatin1String("1");
    t.tableWarnPercent = setting(s, "table_warn_percent", "0").toInt();
    t.tableWarn2Percent = setting(s, "table_warn2_percent", "0").toInt();
    t.splitButtonLayout = setting(s, "split_button_layout", "0");
    t.tableOpenConfirm = setting(s, "table_open_confirm", "0");
    t.tableConfirmForm = setting(s, "table_confirm_form", "0");
    t.tableHostMachineName = setting(s, "table_host_machine_name", "0");
    t.orderDisplayKind = setting(s, "order_display_kind", "0");
    t.tableHolderCheck = setting(s, "table_holder_check", "0");
    const auto& g = core::globals();
    // The program-wide number of decimals wins when it is set; otherwise it is read from the
    // settings string, where text that is not a number counts as 0.
    t.amountDecimals = g.camodec.value_or(core::getmark(252, 1).trimmed().toInt());
    return t;
}

// A table's own colour shows only when no known state overrides it. Own colour 0 means none was
// chosen, so pure black cannot be picked as one.
long long stateColour(const QString& state, long long ownColour, const OrderingLook& look)
{
    if (state == QString::fromUtf8(kDining) || state == QString::fromUtf8(kAwaiting))
        return look._xUseColor;
    if (state == QString::fromUtf8(kPaid))
        return look._xPayColor;
    if (state == QString::fromUtf8(kReserved))
        return look._xSavecolor;
    return ownColour > 0 ? ownColour : look._xEmptyColor;
}

// Adds the service charge to what is shown; the stored amount does not change. At a rate of 10,
// 250 shows as 250 * (1 + 10/100) = 275. A paid table shows its amount untouched and unrounded, as
// does any table when the rate is 0.
db::Decimal shownAmount(db::Decimal amount, const QString& state, const TableSettings& s)
{
    if (state == QString::fromUtf8(kPaid) || s.tableServiceRate == db::Decimal())
        return amount;
    return (amount * (db::Decimal(1) + s.tableServiceRate / db::Decimal(100)))
        .round(s.amountDecimals);
}

// Four guests and a shown amount of 275 with no decimals give '4人$275'. An amount of zero is left
// out even when amounts are switched on.
QString guestsText(long long guests, db::Decimal shown, const TableSettings& s)
{
    QString t = QString::number(guests) + QStringLiteral("人");
    if (s.tableShowAmount && shown != db::Decimal())
        t += u'$' + QString::fromStdString(shown.toString(s.amountDecimals));
    return t;
}

// Whole minutes since seating, from a time that starts with 'HH:MM'; later characters are ignored.
// '18:05' painted at 19:35 gives 90, and '23:50' painted at 00:20 gives 30. The row holds no date,
// so a stay of a full day or more cannot be told from a shorter one. Anything that is not a valid
// time gives nothing.
std::optional<long long> diningMinutes(const QString& intime, const QDateTime& now)
{
    if (intime.size() < 5 || intime.at(2) != u':')
        return std::nullopt;
    bool okH = false, okM = false;
    const int h = intime.left(2).toInt(&okH);
    const int m = intime.mid(3, 2).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return std::nullopt;
    const QDateTime seated(now.date(), QTime(h, m, 0));
    long long minutes = seated.secsTo(now) / 60;
    // A table seated before midnight and painted after it sat down yesterday.
    if (seated > now)
        minutes = (seated.addDays(-1).secsTo(now)) / 60;
    return minutes;
}

// 50 of 90 minutes is 500000 / 90 = 5555, a share of 0.5555. The share is not capped: 150 of 100
// minutes gives 1.5. An allowance of zero or less gives 0 and avoids the division.
db::Decimal timeShare(long long minutes, long long allowed)
{
    if (allowed <= 0)
        return {};
    const std::int64_t raw = (std::abs(minutes) * 10000) / allowed; // four decimals, cut
    return db::Decimal::fromRaw(raw * (db::Decimal::kOne / 10000));
}

TablePaint paintRow(const OrderingRow& row, const TableSettings& s, const OrderingLook& look,
                    const QDateTime& now)
{
    TablePaint p;
    p.state = row.text("nowcond").trimmed();
    p.intime = row.text("intime").trimmed();
    p.shownAmount = shownAmount(row.number("tamount"), p.state, s);
    p.guests = guestsText(row.integer("inpeople"), p.shownAmount, s);
    p.face = stateColour(p.state, row.integer("tbcolor"), look);
    const long long allowed = row.integer("usetime");
    // Without a seating time, an allowance and a readable time, the timing fields keep their
    // initial values.
    if (!p.intime.isEmpty() && allowed > 0) {
        if (const auto m = diningMinutes(p.intime, now)) {
            p.timed = true;
            p.minutes = *m;
            p.share = timeShare(*m, allowed);
            // A percentage of 0 means different things for the two lights: the first falls back to
            // a built-in threshold, the second stays off.
            const db::Decimal w1 = s.tableWarnPercent == 0
                                       ? db::Decimal::fromRaw(800000)
                                       : db::Decimal(s.tableWarnPercent) / db::Decimal(100);
            // The threshold itself does not light it. At 80 percent of 120 minutes, 96 minutes is
            // a share of exactly 0.8 and stays dark, while 100 minutes is 0.8333 and lights.
            p.light1 = p.share > w1;
            p.light2 = s.tableWarn2Percent != 0 &&
                       p.share > db::Decimal(s.tableWarn2Percent) / db::Decimal(100);
        }
    }
    p.printed = row.integer("prncond") == 1;
    return p;
}

// The session variable set by xrdp tells a remote desktop session from someone sitting at the
// machine.
bool ISTS()
{
    return !qEnvironmentVariable("XRDP_SESSION").isEmpty();
}

Workstation thisWorkstation()
{
    Workstation w;
    w.machine = QSysInfo::machineHostName().trimmed();
    w.user = qEnvironmentVariable("USER").trimmed();
    w.runId = core::globals()._xsysrunid.trimmed();
    w.remote = ISTS();
    return w;
}

// The setting '!' makes the machine name the holder, so a new run on that machine carries the same
// identity; any other value uses the run id, which ties a mark to one run.
QString firstDesignId(const Workstation& w, const TableSettings& s)
{
    return s.tableHostMachineName == QLatin1String("!") ? w.machine : w.runId;
}

// Remote sessions share one machine name, so there the user name tells them apart.
QString secondDesignId(const Workstation& w)
{
    return w.remote ? w.user : w.machine;
}

MarkColumns firstDesignMark()
{
    return {"opmark", "opuser", "opmachine", "oprunid"};
}

// The empty first name says there is no separate mark column: in this layout a table is taken when
// its holder column is not blank.
MarkColumns secondDesignMark(int slot)
{
    return {"", slotColumn("opuser", slot), slotColumn("opmach", slot), slotColumn("oprun", slot)};
}

// Tries to reserve one table for `id`. `Own` means this run already held it, `Taken` that the row
// was changed now, `Held` that another holder has it and is named in `holder`, and `NoRow` that
// the key matches nothing. A failed read or write sets `error`.
MarkResult takeMark(TableStore& store, const std::string& table, const Cells& key,
                    const MarkColumns& c, const QString& id, const Workstation& w)
{
    MarkResult r;
    ListQuery q{table, key, {}, 1};
    ReadResult before = store.read(q);
    if (!before.ok) {
        r.error = before.error;
        return r;
    }
    if (before.rows.empty()) {
        r.outcome = MarkOutcome::NoRow;
        return r;
    }
    const OrderingRow& row = before.rows.front();
    const bool marked =
        c.mark.empty() ? !row.text(c.holder).trimmed().isEmpty() : row.integer(c.mark) == 1;
    const QString holder = row.text(c.holder).trimmed();
    // A mark of this machine under another run id was left by an earlier run, so it may be taken
    // over. Remote sessions are excluded: there a different run id on the same machine may be
    // another user still at work.
    const bool staleOfThisMachine = !w.remote && row.text(c.machine).trimmed() == w.machine &&
                                    row.text(c.run).trimmed() != w.runId;
    // A mark with our id but an old run id does not stop here. It goes on to the update, which
    // writes the current run id into the row.
    if (marked && holder == id && !staleOfThisMachine) {
        r.outcome = MarkOutcome::Own;
        return r;
    }
    // One conditional update: of two workstations taking the same free table, one changes
    // the row and the other none.
    TableWrite take;
    take.table = table;
    if (!c.mark.empty())
        take.set.push_back({c.mark, numberValue(1)});
    take.set.push_back({c.holder, textValue(id)});
    take.set.push_back({c.machine, textValue(w.machine)});
    take.set.push_back({c.run, textValue(w.runId)});
    take.where = key;
    // A twin's row added by hand may hold NULLs where the local table holds empty values.
    auto col = [](const std::string& name, const char* empty) {
        return QStringLiteral("coalesce(%1, %2)")
            .arg(QString::fromStdString(name), QString::fromLatin1(empty));
    };
    const QString free = c.mark.empty() ? col(c.holder, "''") + QStringLiteral(" = ''")
                                        : col(c.mark, "0") + QStringLiteral(" <> 1");
    // Free, or already ours. The condition repeats the checks above inside the update because the
    // row may have changed since it was read.
    take.extra = free + QStringLiteral(" OR ") + col(c.holder, "''") + QStringLiteral(" = ?");
    take.extraValues.push_back({c.holder, textValue(id)});
    if (!w.remote) {
        take.extra += QStringLiteral(" OR (") + col(c.machine, "''") + QStringLiteral(" = ? AND ") +
                      col(c.run, "''") + QStringLiteral(" <> ?)");
        // Machine before run, matching the order of the question marks just added.
        take.extraValues.push_back({c.machine, textValue(w.machine)});
        take.extraValues.push_back({c.run, textValue(w.runId)});
    }
    const WriteResult wr = store.write(take);
    if (!wr.ok) {
        r.error = wr.error;
        return r;
    }
    if (wr.changed > 0) {
        r.outcome = MarkOutcome::Taken;
        return r;
    }
    // Someone else took it between the read and the update: say who.
    ReadResult after = store.read(q);
    if (!after.ok) {
        r.error = after.error;
        return r;
    }
    if (after.rows.empty()) {
        r.outcome = MarkOutcome::NoRow;
        return r;
    }
    r.outcome = MarkOutcome::Held;
    r.holder = after.rows.front().text(c.holder).trimmed();
    return r;
}

// Clears the mark only while `id` still holds it. If another holder has taken the table over, no
// row matches and the result is still `ok`, with `changed` at 0.
WriteResult releaseMark(TableStore& store, const std::string& table, const Cells& key,
                        const MarkColumns& c, const QString& id)
{
    TableWrite w;
    w.table = table;
    if (!c.mark.empty())
        w.set.push_back({c.mark, numberValue(0)});
    w.set.push_back({c.holder, textValue(QString())});
    w.set.push_back({c.machine, textValue(QString())});
    w.set.push_back({c.run, textValue(QString())});
    w.where = key;
    w.where.push_back({c.holder, textValue(id)});
    return store.write(w);
}

// A table number is unique only within its area, so both parts are needed. They are filled to the
// field widths, 20 and 10.
Cells tableKey(const QString& area, const QString& tableno)
{
    return {{"tableno", textValue(fixedCode(tableno, 20))},
            {"areano", textValue(fixedCode(area, 10))}};
}

ReadResult readTable(TableStore& store, const QString& area, const QString& tableno)
{
    return store.read({"tstable", tableKey(area, tableno), {}, 1});
}

ReadResult readArea(TableStore& store, const QString& area)
{
    return store.read(
        {"tstable", {{"areano", textValue(fixedCode(area, 10))}}, {"line_no", "pkno"}});
}

// When a table number has more than one order, the first by `tradeno` is taken.
ReadResult openOrder(TableStore& store, const QString& tableno)
{
    return store.read({"toutp", {{"deskno", textValue(fixedCode(tableno, 20))}}, {"tradeno"}, 1});
}

// Moves the order and the table's state together, or not at all. The target is overwritten without
// a look at what it holds, so its checks must be made before this call. `tablebind` is left alone
// on both sides: merging and splitting belong to the place, not to the party that moves.
ChangeResult changeTable(TableStore& store, const QString& tradeno, const QString& sourceArea,
                         const QString& source, const QString& targetArea, const QString& target)
{
    return inTransaction(store, [&](QString& error) {
        // The source is read before anything is written.
        ReadResult src = readTable(store, sourceArea, source);
        if (!src.ok) {
            error = src.error;
            return false;
        }
        OrderingRow moved;
        if (!src.rows.empty())
            moved = src.rows.front();
        TableWrite order;
        order.table = "toutp";
        order.set = {{"deskno", textValue(target)}};
        order.where = {{"tradeno", textValue(fixedCode(tradeno, 16))}};
        TableWrite empty;
        empty.table = "tstable";
        empty.set = {{"nowcond", textValue(QString())},  {"intime", textValue(QString())},
                     {"inpeople", numberValue(0)},       {"tamount", numberValue(0)},
                     {"btableno", textValue(QString())}, {"prncond", numberValue(0)},
                     {"savemark", numberValue(0)}};
        empty.where = tableKey(sourceArea, source);
        TableWrite fill;
        fill.table = "tstable";
        fill.set = {{"nowcond", textValue(moved.text("nowcond"))},
                    {"intime", textValue(moved.text("intime"))},
                    {"inpeople", numberValue(moved.integer("inpeople"))},
                    {"tamount", db::Value{moved.number("tamount")}},
                    {"btableno", textValue(moved.text("btableno"))},
                    {"prncond", numberValue(moved.integer("prncond"))},
                    {"savemark", numberValue(0)}};
        fill.where = tableKey(targetArea, target);
        // The source is emptied before the target is filled. If both were the same table, the fill
        // would come last and put its values back.
        for (const TableWrite* w : {&order, &empty, &fill}) {
            if (!writeIn(store, *w, error))
                return false;
        }
        return true;
    });
}

// Keeps the first occurrence of a key and skips what is not a number: '12, 7,12,x' gives 12 and 7.
std::vector<long long> listKeys(const QString& pklist)
{
    std::vector<long long> keys;
    std::set<long long> seen;
    for (const QString& part : pklist.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long k = part.trimmed().toLongLong(&ok);
        if (ok && seen.insert(k).second)
            keys.push_back(k);
    }
    return keys;
}

// Commas are put around both sides so that only a whole key matches: '12,7' holds 7 but not 2. It
// compares text, so the list must have no blanks beside its commas.
bool listHolds(const QString& pklist, long long key)
{
    return (u',' + pklist + u',').contains(u',' + QString::number(key) + u',');
}

namespace {

// The rows of the area whose keys the list holds, in the list's order.
bool rowsOfKeys(TableStore& store, const QString& area, const std::vector<long long>& keys,
                std::vector<OrderingRow>& rows, QString& error)
{
    const ReadResult all = readArea(store, area);
    if (!all.ok) {
        error = all.error;
        return false;
    }
    // Keys outside the area are skipped without an error. Keys on the outside of the two loops
    // give the list's order rather than the area's.
    for (long long k : keys)
        for (const OrderingRow& r : all.rows)
            if (r.integer("pkno") == k)
                rows.push_back(r);
    return true;
}

Cells rowKey(const QString& area, long long key)
{
    return {{"areano", textValue(fixedCode(area, 10))}, {"pkno", numberValue(key)}};
}

// The listed tables in one transaction: `change` gives a row its new values, or nothing
// when the row is refused (it is named then). A failed write leaves every row as it was.
ClearResult changeListed(TableStore& store, const QString& area, const std::vector<long long>& keys,
                         const std::function<std::optional<Cells>(const OrderingRow&)>& change)
{
    ClearResult out;
    std::vector<OrderingRow> rows;
    const ChangeResult r = inTransaction(store, [&](QString& error) {
        if (!rowsOfKeys(store, area, keys, rows, error))
            return false;
        for (const OrderingRow& row : rows) {
            std::optional<Cells> set = change(row);
            if (!set) {
                // A refusal does not end the change: the other tables are still written and `ok`
                // can be true with refused tables, so callers need to look at both.
                out.refused.push_back(row.text("tableno").trimmed());
                continue;
            }
            TableWrite w;
            w.table = "tstable";
            w.set = std::move(*set);
            w.where = rowKey(area, row.integer("pkno"));
            if (!writeIn(store, w, error))
                return false;
            out.cleared.push_back(row.text("tableno").trimmed());
        }
        return true;
    });
    out.ok = r.ok;
    out.error = r.error;
    // The rollback undid these rows, so none may be reported as cleared. The refused ones stay
    // listed, as they were never written.
    if (!r.ok)
        out.cleared.clear();
    return out;
}

} // namespace

// A table whose guests are dining or awaiting is refused, so only free, reserved, paid or
// otherwise marked tables are emptied.
ClearResult clearTables(TableStore& store, const QString& area, const std::vector<long long>& keys)
{
    return changeListed(store, area, keys, [](const OrderingRow& row) -> std::optional<Cells> {
        const QString state = row.text("nowcond").trimmed();
        if (state == QString::fromUtf8(kDining) || state == QString::fromUtf8(kAwaiting))
            return std::nullopt;
        return Cells{{"nowcond", textValue(QString())},
                     {"intime", textValue(QString())},
                     {"inpeople", numberValue(0)},
                     {"tamount", numberValue(0)},
                     {"prncond", numberValue(0)},
                     {"btableno", textValue(QString())},
                     {"tablebind",
                      numberValue(row.integer("tablebind") == 1 ? 0 : row.integer("tablebind"))},
                     {"savemark", numberValue(0)}};
    });
}

// Only a table with a blank state can be reserved; one already reserved is refused too. Nothing
// but the state is written.
ClearResult reserveTables(TableStore& store, const QString& area,
                          const std::vector<long long>& keys)
{
    return changeListed(store, area, keys, [](const OrderingRow& row) -> std::optional<Cells> {
        if (!row.text("nowcond").trimmed().isEmpty())
            return std::nullopt;
        return Cells{{"nowcond", textValue(QString::fromUtf8(kReserved))}};
    });
}

// Each table of the group, the main one included, gets the main table's number in `btableno`, and
// that shared number is what joins them. The main key is put first and dropped from the rest, so
// it is written and counted once.
WriteResult mergeTables(TableStore& store, const QString& area, const QString& mainNumber,
                        long long mainKey, const std::vector<long long>& keys)
{
    WriteResult out;
    std::vector<long long> all{mainKey};
    for (long long k : keys)
        if (k != mainKey)
            all.push_back(k);
    const ChangeResult r = inTransaction(store, [&](QString& error) {
        for (long long k : all) {
            TableWrite w;
            w.table = "tstable";
            w.set = {{"btableno", textValue(mainNumber)}, {"tablebind", numberValue(1)}};
            w.where = rowKey(area, k);
            const WriteResult wr = store.write(w);
            if (!wr.ok) {
                error = wr.error;
                return false;
            }
            out.changed += wr.changed;
        }
        return true;
    });
    out.ok = r.ok;
    out.error = r.error;
    return out;
}

std::string slotColumn(const char* stem, int slot)
{
    return std::string(stem) + std::to_string(slot);
}

ReadResult readAreaRow(TableStore& store, const QString& area)
{
    return store.read({"tstable2", {{"areano", textValue(fixedCode(area, 10))}}, {}, 1});
}

// Finds the numbered columns of a table in its area's row: a number found in `tabno3` gives 3, and
// then `ttime3`, `tmqty3` and `tamo3` belong to it. 0 means not found. The number must not be
// blank, since a blank one matches the first unused slot.
int slotOf(const OrderingRow& row, const QString& tableno)
{
    for (int n = 1; n <= 25; ++n)
        if (row.text(slotColumn("tabno", n)).trimmed() == tableno.trimmed())
            return n;
    return 0;
}

// The second layout's counterpart of `changeTable`. Slot 0 on either side means the table has no
// slot there, and that side's write is left out; the order itself still moves.
ChangeResult changeSlot(TableStore& store, const QString& tradeno, const QString& sourceArea,
                        int sourceSlot, const QString& target, const QString& targetArea,
                        int targetSlot)
{
    return inTransaction(store, [&](QString& error) {
        ReadResult src = readAreaRow(store, sourceArea);
        if (!src.ok) {
            error = src.error;
            return false;
        }
        QString time;
        long long guests = 0;
        db::Decimal amount;
        // Copied out before the writes, since the source's columns are blanked below. With no
        // source slot or row, the target is filled with an empty time, no guests and a zero
        // amount.
        if (!src.rows.empty() && sourceSlot > 0) {
            const OrderingRow& r = src.rows.front();
            time = r.text(slotColumn("ttime", sourceSlot));
            guests = r.integer(slotColumn("tmqty", sourceSlot));
            amount = r.number(slotColumn("tamo", sourceSlot));
        }
        std::vector<TableWrite> writes;
        TableWrite order;
        order.table = "toutp";
        order.set = {{"deskno", textValue(target)}};
        order.where = {{"tradeno", textValue(fixedCode(tradeno, 16))}};
        writes.push_back(order);
        if (sourceSlot > 0) {
            TableWrite empty;
            empty.table = "tstable2";
            empty.set = {{slotColumn("ttime", sourceSlot), textValue(QString())},
                         {slotColumn("tmqty", sourceSlot), numberValue(0)},
                         {slotColumn("tamo", sourceSlot), numberValue(0)}};
            empty.where = {{"areano", textValue(fixedCode(sourceArea, 10))}};
            writes.push_back(empty);
        }
        // Comes after the emptying, so a target equal to the source keeps its values. Two slots of
        // one area are the same row, and the two updates touch different columns of it.
        if (targetSlot > 0) {
            TableWrite fill;
            fill.table = "tstable2";
            fill.set = {{slotColumn("ttime", targetSlot), textValue(time)},
                        {slotColumn("tmqty", targetSlot), numberValue(guests)},
                        {slotColumn("tamo", targetSlot), db::Value{amount}}};
            fill.where = {{"areano", textValue(fixedCode(targetArea, 10))}};
            writes.push_back(fill);
        }
        for (const TableWrite& w : writes) {
            if (!writeIn(store, w, error))
                return false;
        }
        return true;
    });
}

QString secondScreenProgram()
{
    QSettings ini(core::installConfigPath(), QSettings::IniFormat);
    QString program = ini.value(QStringLiteral("secondscreen/program")).toString().trimmed();
    // Only a program named by its whole path is started: never one found by a search path.
    if (program.isEmpty() || !QFileInfo(program).isAbsolute())
        return {};
    return program;
}

// Starts the program only when `autoexit` is present and negative. True means that this call
// launched it; false covers both nothing to do and a failed step.
bool keepSecondScreenRunning(const QString& workDir)
{
    device::SecondScreen screen(workDir);
    const std::optional<int> autoexit = screen.autoexit();
    if (!autoexit || *autoexit >= 0)
        return false;
    const QString program = secondScreenProgram();
    if (program.isEmpty())
        return false;
    // Marked only once there is a program to start, and before the launch; if the mark cannot be
    // set, nothing is started.
    if (!screen.markStarting())
        return false;
    // Detached, so the second screen goes on running when this program ends.
    return QProcess::startDetached(program, {}, workDir);
}

} // namespace memberpos::ordering
