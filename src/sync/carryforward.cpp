#include "sync/carryforward.h"

#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/sqlite_engine.h"
#include "platform/db/view.h"
#include "platform/settings/private_files.h"
#include "sync/messages.h"
#include "sync/settings_positions.h"
#include "sync/snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace memberpos::sync {

namespace marks = core::marks;

// The points of every group up to the carry date, in card (and goods) order: bills (or
// their lines) before notes, each group's member taken from its first record. A bill is
// worth what the balance recomputation counts for it (its points less the points spent),
// so the opening note replaces it exactly.
std::vector<OpeningNote> openingNotes(db::Connection& c, const std::string& date, bool perItem)
{
    const db::Dialect& d = c.dialect();
    const std::string records =
        perItem ? "SELECT 0 AS src, i.tradeno AS tradeno, o.vipno AS vipno, "
                  "i.pointqty * i.tradeqty AS q, i.ctmno AS ctmno, i.goodno2 AS g "
                  "FROM opitem i JOIN outp o ON o.tradeno = i.tradeno "
                  "WHERE o.tradedate <= ? AND o.outmark <> 1 AND i.goodno2 <> '' "
                  "UNION ALL SELECT 1, tradeno, vipno, pointqty, ctmno, pgoodno FROM chgpoint "
                  "WHERE datadate <= ? AND pgoodno <> ''"
                : "SELECT 0 AS src, tradeno, vipno, addpoint - usepoint AS q, ctmno, '' AS g "
                  "FROM outp "
                  "WHERE tradedate <= ? AND outmark <> 1 "
                  "UNION ALL SELECT 1, tradeno, vipno, pointqty, ctmno, '' FROM chgpoint "
                  "WHERE datadate <= ?";
    const std::string sql =
        "WITH r AS (" + records +
        "), n AS (SELECT vipno, g, ctmno, ROW_NUMBER() OVER (PARTITION BY vipno, g ORDER BY "
        "src, tradeno) AS k, SUM(q) OVER (PARTITION BY vipno, g) AS total FROM r) "
        "SELECT vipno, g, total, ctmno FROM n WHERE k = 1 ORDER BY " +
        d.machineOrder("vipno") + ", " + d.machineOrder("g");
    std::vector<OpeningNote> out;
    auto cur = c.query(sql, {db::Value{date}, db::Value{date}});
    while (cur->next()) {
        OpeningNote t;
        t.vipno = db::asText(cur->value(0));
        t.goodno = db::asText(cur->value(1));
        t.points = db::asDecimal(cur->value(2)).round(3);
        t.ctmno = db::asText(cur->value(3));
        out.push_back(std::move(t));
    }
    return out;
}

core::NumberRun numberOpeningNotes(db::Connection& c, std::vector<OpeningNote>& notes)
{
    core::NumberRun run = core::getseqnos(c, QStringLiteral("Z"), std::int64_t(notes.size()));
    if (run.status == core::NumberRun::Status::Taken) {
        for (std::size_t i = 0; i < notes.size(); ++i)
            notes[i].tradeno = run.number(std::int64_t(i)).toStdString();
    }
    return run;
}

void writeOpeningNotes(db::Connection& c, const std::vector<OpeningNote>& notes,
                       const std::string& date)
{
    if (notes.empty())
        return;
    const db::Value at{date};
    // Opening notes carry the balance of the carry date, so they are dated at it.
    auto insert = c.prepare("INSERT INTO chgpoint (tradeno, datadate, vipno, ctmno, "
                            "pointqty, pgoodno) VALUES (?, ?, ?, ?, ?, ?)");
    for (const OpeningNote& t : notes) {
        // A note is never stored without its number.
        if (t.tradeno.empty())
            throw std::logic_error("an opening note without its number");
        insert->exec({db::Value{t.tradeno}, at, db::Value{t.vipno}, db::Value{t.ctmno},
                      db::Value{t.points}, db::Value{t.goodno}});
    }
}

CarryOptions CarryOptions::fromSettings()
{
    const auto is1 = [](const core::MarkPos& p) { return core::markChar(p) == QLatin1Char('1'); };
    CarryOptions o;
    o.perItem = core::markChar(marks::point_balance_by) != QLatin1Char('0');
    o.carryBalances = core::markChar(marks::carry_forward_mode) == QLatin1Char('0');
    o.deleteMembers = is1(marks::carry_delete_members);
    o.deleteCards = is1(marks::carry_delete_cards);
    o.deleteSales = is1(marks::carry_delete_sales);
    o.deleteChanges = is1(marks::carry_delete_changes);
    return o;
}

CarryForward::CarryForward(db::Connection& connection, db::LockManager& locks, QString workDir)
    : connection_(connection), locks_(locks), workDir_(std::move(workDir)), use_(locks)
{
}

QString CarryForward::bakDir() const
{
    return QDir(workDir_).filePath(QStringLiteral("bak"));
}

void CarryForward::log(const QString& detail) const
{
    core::insertlog(core::text(msg::clstranCaption), QString(), QStringLiteral("CLSTRAN"),
                    QStringLiteral("FAIL"), detail.left(200), QString(), core::logBackEnd());
}

void CarryForward::show(const QString& text) const
{
    if (status)
        status(text);
}

void CarryForward::tell(const QString& message) const
{
    // The run is over: its wait text goes, so the screen never says it is still working.
    show(QString());
    core::msgbox(message);
}

QString CarryForward::backup()
{
    const QDir bak(bakDir());
    if (!QDir().mkpath(bak.path()))
        return QStringLiteral("cannot make ") + bak.path();
    for (const QFileInfo& f : bak.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(f.absoluteFilePath()))
            return QStringLiteral("cannot remove ") + f.absoluteFilePath();
    }
    show(core::text(msg::clstranBackingUp));
    const QString dated = maintenance::datedBackupFolder(bak.path(), now());
    // A run of the same second left its copy here: this one is made anew, never mixed in.
    if (!discardCopy(dated))
        return QStringLiteral("cannot remove ") + dated;
    // The copy holds the store's content: the owner's alone, as every other copy.
    QString failed;
    if (!settings::makePrivateFolder(dated, workDir_, &failed))
        return QStringLiteral("cannot make ") + dated + QStringLiteral(": ") + failed;
    // Nobody else has a database open now, and this workstation writes nothing meanwhile.
    failed = writeSnapshot(connection_, dated);
    // Marked last, as every backup is: a copy broken off is never taken for one, and it goes,
    // so that it does not keep a full disk full.
    if (failed.isEmpty())
        failed = markComplete(dated);
    if (!failed.isEmpty())
        discardCopy(dated);
    return failed;
}

CarryEnd CarryForward::run(const QString& carryDate, const CarryOptions& o)
{
    code_.clear();
    inUse_.clear();
    show(core::text(msg::clstranChecking));
    const std::vector<maintenance::DatabaseTables> databases{
        {"st", {}}, {"ga", {}}, {"mp", {}}, {"oi", {}}};
    const std::string refused = use_.acquire(databases);
    if (!refused.empty()) {
        inUse_ = QString::fromStdString(refused);
        tell(core::text(msg::clstranInUse).arg(inUse_));
        return CarryEnd::InUse;
    }
    db::Connection& c = connection_;
    const std::string date = carryDate.toStdString();
    std::vector<OpeningNote> totals;
    if (o.carryBalances) {
        show(core::text(msg::clstranTotalling));
        // Every number the run needs is taken in one step under the counter's lock, before
        // anything is written, backup included: a counter that cannot number every note
        // leaves the run undone. The numbers are committed with the take, so a failed save
        // leaves them used, as every other taken number. A take the store cannot write (a
        // full disk) changed nothing either, and says so as the run's own failure.
        core::NumberRun numbers;
        try {
            totals = openingNotes(c, date, o.perItem);
            numbers = numberOpeningNotes(c, totals);
        } catch (const db::DbError& e) {
            const QString error = QString::fromUtf8(e.what());
            log(error);
            tell(core::text(msg::clstranBackupFailed).arg(error));
            return CarryEnd::BackupFailed;
        }
        if (numbers.status == core::NumberRun::Status::TooFew) {
            tell(core::text(msg::clstranTooFewNumbers)
                     .arg(qlonglong(totals.size()))
                     .arg(qlonglong(numbers.left)));
            return CarryEnd::NoNumbers;
        }
        if (numbers.status == core::NumberRun::Status::Locked) {
            show(QString());
            return CarryEnd::NoNumbers;
        }
    }
    if (const QString error = backup(); !error.isEmpty()) {
        log(error);
        tell(core::text(msg::clstranBackupFailed).arg(error));
        return CarryEnd::BackupFailed;
    }

    const bool sales = o.carryBalances || o.deleteSales;
    const bool changes = o.carryBalances || o.deleteChanges;
    const db::Value at{date};

    // The seven tables in the order of their code.
    const std::array<std::function<void()>, 7> steps{
        [&] {
            if (sales)
                c.exec("DELETE FROM outp WHERE tradedate <= ?", {at});
        },
        [&] {
            if (sales)
                c.exec("DELETE FROM opitem WHERE tradedate <= ?", {at});
        },
        [&] {
            if (sales)
                c.exec("DELETE FROM opitems WHERE tradeno IN (SELECT tradeno FROM outp WHERE "
                       "tradedate <= ?)",
                       {at});
        },
        [&] {
            if (changes)
                c.exec("DELETE FROM chgpoint WHERE datadate <= ?", {at});
            writeOpeningNotes(c, totals, date);
        },
        [&] {
            if (o.deleteCards)
                c.exec("DELETE FROM vipcnast");
        },
        [&] {
            if (o.deleteCards)
                c.exec("DELETE FROM goodpoint");
        },
        [&] {
            if (o.deleteMembers)
                c.exec("DELETE FROM ctm");
        },
    };
    // The staff shares go while their bills can still be found.
    constexpr std::array<int, 7> order{2, 0, 1, 3, 4, 5, 6};
    QString code(7, QLatin1Char('1'));
    db::SaveTransaction save(c);
    for (const int i : order) {
        try {
            db::Transaction part(c);
            steps[std::size_t(i)]();
            part.commit();
        } catch (const db::DbError& e) {
            code[i] = QLatin1Char('0');
            log(QString::fromUtf8(e.what()));
        }
    }
    if (code.contains(QLatin1Char('0'))) {
        save.rollback();
        code_ = code;
        tell(core::text(msg::clstranFailed).arg(code));
        return CarryEnd::Failed;
    }
    try {
        save.commit();
    } catch (const db::DbError& e) {
        log(QString::fromUtf8(e.what()));
        code_ = QString(7, QLatin1Char('0'));
        tell(core::text(msg::clstranFailed).arg(code_));
        return CarryEnd::Failed;
    }
    tell(core::text(msg::clstranDone));
    return CarryEnd::Done;
}

} // namespace memberpos::sync
