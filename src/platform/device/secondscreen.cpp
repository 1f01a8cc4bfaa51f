/*
 * Keeps an SQLite file in the working folder that carries the open sale to a second screen. Each
 * writing method makes a local File, whose constructor opens the database, begins a transaction
 * and creates what is missing; the method then runs its statements, commits, and copies the
 * outcome into error_. A File destroyed without a commit leaves the stored data as it was.
 * autoexit takes the same route although it only asks for a value, while read opens the file
 * read-only by itself and never creates it. Nothing stays open between calls.
 */
#include "platform/device/secondscreen.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <set>
#include <string>

namespace memberpos::device {

namespace {

// Three statements in one text, so it has to go through run: exec would prepare just the first.
// The last one adds a summary row only to an empty table, which lets the UPDATE statements below
// count on a row being there.
const char* const kCreate =
    "CREATE TABLE IF NOT EXISTS scr2_data (datadate TEXT NOT NULL DEFAULT '', "
    "scr_line1 TEXT NOT NULL DEFAULT '', scr_line2 TEXT NOT NULL DEFAULT '', "
    "scr_line3 TEXT NOT NULL DEFAULT '', itemcount INTEGER NOT NULL DEFAULT 0, "
    "tamount NUMERIC NOT NULL DEFAULT 0, cashpay NUMERIC NOT NULL DEFAULT 0, "
    "retcash NUMERIC NOT NULL DEFAULT 0, autoexit INTEGER NOT NULL DEFAULT 0, "
    "ctmno TEXT NOT NULL DEFAULT '', vipno TEXT NOT NULL DEFAULT '', "
    "mobtel TEXT NOT NULL DEFAULT '', enddate TEXT NOT NULL DEFAULT '', "
    "ctmname TEXT NOT NULL DEFAULT '', attention TEXT NOT NULL DEFAULT '', "
    "prepay NUMERIC NOT NULL DEFAULT 0, photopath TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS scr2_datai (pkno INTEGER NOT NULL DEFAULT 0, "
    "goodname2 TEXT NOT NULL DEFAULT '', okind TEXT NOT NULL DEFAULT '', "
    "gnote2 TEXT NOT NULL DEFAULT '', rem TEXT NOT NULL DEFAULT '', "
    "tradeqty NUMERIC NOT NULL DEFAULT 0, saleprice NUMERIC NOT NULL DEFAULT 0, "
    "prtmark INTEGER NOT NULL DEFAULT 0, bpkno INTEGER NOT NULL DEFAULT 0, "
    "tunitqty NUMERIC NOT NULL DEFAULT 0, delmark INTEGER NOT NULL DEFAULT 0);"
    "INSERT INTO scr2_data (autoexit) SELECT -1 WHERE NOT EXISTS (SELECT 1 FROM scr2_data);";

// One open of the file for one write.
class File {
public:
    explicit File(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when the open fails, so the reason can be
            // read from it and the destructor still has to close it.
            fail();
            return;
        }
        // Set before BEGIN IMMEDIATE, which takes the write lock at once: while another program
        // holds the lock, the call waits up to 2000 ms rather than failing immediately.
        sqlite3_busy_timeout(db_, 2000);
        // The tables are made inside the transaction, so they too vanish if the method does not
        // reach commit.
        ok_ = run("BEGIN IMMEDIATE") && run(kCreate);
    }
    ~File()
    {
        // After a failed statement ok_ is false and this is skipped; closing the connection then
        // rolls back whatever is still open.
        if (db_ && ok_ && !committed_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool ok() const { return ok_; }
    QString error() const { return error_; }

    bool run(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail();
        return true;
    }
    bool commit()
    {
        if (!run("COMMIT"))
            return false;
        committed_ = true;
        return true;
    }

    // A statement with its parameters bound by a binder; `row` sees each result row.
    bool exec(const char* sql, const std::function<void(sqlite3_stmt*)>& bind,
              const std::function<void(sqlite3_stmt*)>& row = {})
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            return fail();
        if (bind)
            bind(st);
        int rc = 0;
        // A statement without result rows goes straight to SQLITE_DONE. An UPDATE that matches no
        // row ends there too and counts as success.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (row)
                row(st);
        sqlite3_finalize(st);
        return rc == SQLITE_DONE || fail();
    }

private:
    bool fail()
    {
        error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("cannot open");
        ok_ = false;
        return false;
    }

    sqlite3* db_ = nullptr;
    bool ok_ = false;
    bool committed_ = false;
    QString error_;
};

void bindText(sqlite3_stmt* st, int at, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; utf8 is gone before the
    // statement runs.
    sqlite3_bind_text(st, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Goes in as text, so no double is involved on this side; the NUMERIC affinity of the columns then
// stores it as a number. The text 12.50 becomes 12.5, for instance.
void bindNumber(sqlite3_stmt* st, int at, text::Decimal value)
{
    const std::string t = value.toString();
    sqlite3_bind_text(st, at, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
}

} // namespace

SecondScreen::SecondScreen(QString workDir) : workDir_(std::move(workDir)) {}

QString SecondScreen::path() const
{
    return QDir(workDir_.isEmpty() ? QStringLiteral(".") : workDir_)
        .filePath(QStringLiteral("scr2.db"));
}

bool SecondScreen::writeSummary(const Summary& s)
{
    File f(path());
    // Without a WHERE clause all summary rows change. The binder's numbers follow the order of the
    // question marks, so a new column has to be added in both places.
    bool ok = f.ok() && f.exec("UPDATE scr2_data SET scr_line1 = ?, scr_line2 = ?, scr_line3 = ?, "
                               "itemcount = ?, tamount = ?, cashpay = ?, retcash = ?",
                               [&](sqlite3_stmt* st) {
                                   bindText(st, 1, s.line1);
                                   bindText(st, 2, s.line2);
                                   bindText(st, 3, s.line3);
                                   sqlite3_bind_int(st, 4, s.itemcount);
                                   bindNumber(st, 5, s.tamount);
                                   bindNumber(st, 6, s.cashpay);
                                   bindNumber(st, 7, s.retcash);
                               });
    // Same transaction as the first update, so a reader gets the amounts and the member together.
    // Without withMember the member's columns keep their former values.
    if (ok && s.withMember) {
        const Member& m = s.member;
        ok = f.exec("UPDATE scr2_data SET ctmno = ?, vipno = ?, mobtel = ?, enddate = ?, "
                    "ctmname = ?, attention = ?, prepay = ?, photopath = ?",
                    [&](sqlite3_stmt* st) {
                        bindText(st, 1, m.ctmno);
                        bindText(st, 2, m.vipno);
                        bindText(st, 3, m.mobtel);
                        bindText(st, 4, m.enddate);
                        bindText(st, 5, m.ctmname);
                        bindText(st, 6, m.attention);
                        bindNumber(st, 7, m.prepay);
                        bindText(st, 8, m.photopath);
                    });
    }
    ok = ok && f.commit();
    error_ = ok ? QString() : f.error();
    return ok;
}

namespace {

// Needs an open File and leaves the commit to the caller, so mirrorLines can store many rows in
// one transaction. Nothing here checks whether pkno is already in the table.
bool insertLine(File& f, const SecondScreen::Line& l)
{
    return f.exec("INSERT INTO scr2_datai (pkno, goodname2, okind, gnote2, rem, tradeqty, "
                  "saleprice, prtmark, bpkno, tunitqty, delmark) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                  [&](sqlite3_stmt* st) {
                      sqlite3_bind_int64(st, 1, l.pkno);
                      bindText(st, 2, l.goodname2);
                      bindText(st, 3, l.okind);
                      bindText(st, 4, l.gnote2);
                      bindText(st, 5, l.rem);
                      bindNumber(st, 6, l.tradeqty);
                      bindNumber(st, 7, l.saleprice);
                      sqlite3_bind_int(st, 8, l.prtmark);
                      sqlite3_bind_int64(st, 9, l.bpkno);
                      bindNumber(st, 10, l.tunitqty);
                  });
}

} // namespace

// Goes through a File, so even this question waits for the write lock like a write does.
std::optional<int> SecondScreen::autoexit()
{
    File f(path());
    std::optional<int> value;
    const bool ok = f.ok() &&
                    f.exec("SELECT autoexit FROM scr2_data LIMIT 1", {},
                           [&](sqlite3_stmt* st) { value = sqlite3_column_int(st, 0); }) &&
                    f.commit();
    error_ = ok ? QString() : f.error();
    return ok ? value : std::nullopt;
}

bool SecondScreen::markStarting()
{
    File f(path());
    // The member's columns are not named here and keep what was written last.
    const bool ok = f.ok() &&
                    f.run("UPDATE scr2_data SET autoexit = 1, scr_line1 = '', scr_line2 = '', "
                          "scr_line3 = '', itemcount = 0, tamount = 0, cashpay = 0, retcash = 0") &&
                    f.commit();
    error_ = ok ? QString() : f.error();
    return ok;
}

bool SecondScreen::appendLine(const Line& line)
{
    File f(path());
    const bool ok = f.ok() && insertLine(f, line) && f.commit();
    error_ = ok ? QString() : f.error();
    return ok;
}

// Returns true when no row has the key, so the caller does not learn whether anything changed.
// Columns not named in the statement, such as rem and tunitqty, stay as stored.
bool SecondScreen::updateLine(const Line& l)
{
    File f(path());
    const bool ok =
        f.ok() &&
        f.exec("UPDATE scr2_datai SET goodname2 = ?, okind = ?, tradeqty = ?, saleprice = ? "
               "WHERE pkno = ?",
               [&](sqlite3_stmt* st) {
                   bindText(st, 1, l.goodname2);
                   bindText(st, 2, l.okind);
                   bindNumber(st, 3, l.tradeqty);
                   bindNumber(st, 4, l.saleprice);
                   sqlite3_bind_int64(st, 5, l.pkno);
               }) &&
        f.commit();
    error_ = ok ? QString() : f.error();
    return ok;
}

bool SecondScreen::mirrorLines(const std::vector<Line>& lines, bool withKind)
{
    File f(path());
    bool ok = f.ok();
    std::set<std::int64_t> stored;
    ok = ok && f.exec("SELECT pkno FROM scr2_datai", {},
                      [&](sqlite3_stmt* st) { stored.insert(sqlite3_column_int64(st, 0)); });
    for (const Line& l : lines) {
        if (!ok)
            break;
        if (!stored.count(l.pkno)) {
            ok = insertLine(f, l);
            // A key that occurs twice in lines is inserted once and updated by its second
            // occurrence, instead of getting two rows.
            stored.insert(l.pkno);
            continue;
        }
        // gnote2 and bpkno are not part of either update; they keep the values from the insertion.
        ok = f.exec("UPDATE scr2_datai SET goodname2 = ?, rem = ?, tradeqty = ?, saleprice = ?, "
                    "tunitqty = ? WHERE pkno = ?",
                    [&](sqlite3_stmt* st) {
                        bindText(st, 1, l.goodname2);
                        bindText(st, 2, l.rem);
                        bindNumber(st, 3, l.tradeqty);
                        bindNumber(st, 4, l.saleprice);
                        bindNumber(st, 5, l.tunitqty);
                        sqlite3_bind_int64(st, 6, l.pkno);
                    });
        if (ok && withKind)
            ok = f.exec("UPDATE scr2_datai SET okind = ?, prtmark = ? WHERE pkno = ?",
                        [&](sqlite3_stmt* st) {
                            bindText(st, 1, l.okind);
                            sqlite3_bind_int(st, 2, l.prtmark);
                            sqlite3_bind_int64(st, 3, l.pkno);
                        });
    }
    // For a moment every row counts as gone, which readers cannot see because it happens inside
    // the transaction.
    ok = ok && f.run("UPDATE scr2_datai SET delmark = 1");
    for (const Line& l : lines) {
        if (!ok)
            break;
        ok = f.exec("UPDATE scr2_datai SET delmark = 0 WHERE pkno = ?",
                    [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, l.pkno); });
    }
    ok = ok && f.commit();
    error_ = ok ? QString() : f.error();
    return ok;
}

SecondScreen::Shown SecondScreen::read() const
{
    Shown out;
    if (!QFile::exists(path()))
        return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path()).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return out;
    }
    sqlite3_busy_timeout(db, 2000);
    const auto text = [](sqlite3_stmt* st, int col) {
        // The pointer from sqlite3_column_text lasts only until the next step or conversion, so
        // the text is copied into a QString.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
    };
    const auto number = [&](sqlite3_stmt* st, int col) {
        // Before :: the compiler looks only for namespaces and types, so the lambda named text
        // does not hide text::Decimal. A value that does not parse becomes a default Decimal.
        return text::Decimal::parse(text(st, col).toStdString()).value_or(text::Decimal());
    };
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT scr_line1, scr_line2, scr_line3, itemcount, tamount, cashpay, "
                           "retcash, ctmno, ctmname FROM scr2_data LIMIT 1",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        // Of the member only ctmno and ctmname are read, and withMember stays false, so passing
        // this summary to writeSummary leaves the member's columns alone.
        out.summary.line1 = text(st, 0);
        out.summary.line2 = text(st, 1);
        out.summary.line3 = text(st, 2);
        out.summary.itemcount = sqlite3_column_int(st, 3);
        out.summary.tamount = number(st, 4);
        out.summary.cashpay = number(st, 5);
        out.summary.retcash = number(st, 6);
        out.summary.member.ctmno = text(st, 7);
        out.summary.member.ctmname = text(st, 8);
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT pkno, goodname2, okind, rem, tradeqty, saleprice, tunitqty, "
                           "delmark FROM scr2_datai ORDER BY rowid",
                           -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Line l;
            l.pkno = sqlite3_column_int64(st, 0);
            l.goodname2 = text(st, 1);
            l.okind = text(st, 2);
            l.rem = text(st, 3);
            l.tradeqty = number(st, 4);
            l.saleprice = number(st, 5);
            l.tunitqty = number(st, 6);
            out.lines.emplace_back(l, sqlite3_column_int(st, 7));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return out;
}

} // namespace memberpos::device
