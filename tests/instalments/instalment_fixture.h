/*
 * Gives each instalment test a store of its own and a fixed program state, on the engine named by
 * the test parameter. SetUp works in order: the key file, the store, the globals and marks, the
 * form registrations, the form drivers, and last the members and goods. Tests then add plans and
 * lines straight through SQL, work the forms, and compare the stored rows as text. TearDown stops
 * the drivers before it drops the store.
 */
#pragma once
// A store with members, goods and instalment plans on either engine, the instalment forms
// registered, the program's own pickers of other folders left at once, and helpers that type into
// the plan form's grid and read back what was stored.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "input/register.h"
#include "instalments/card_data.h"
#include "instalments/register.h"
#include "instalments/settings_positions.h"
#include "masters/register.h"
#include "members/ctm_pickers.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/grid_cells.h"
#include "support/store.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

namespace marks = core::marks;

class InstalmentFixture : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        opened.clear();
        drivers.clear();
        // Set before any card number is protected. The variable belongs to the whole process, so
        // TearDown removes it again.
        qputenv("MEMBERPOS_KEY_FILE", keyDir.file("install.key").toUtf8());
        store = std::make_unique<TestStore>(GetParam(), "inst");
        store->start({database::stDatabase(), database::mpDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
        core::globals()._xnowuser = QStringLiteral("U01       ");
        // A fixed working date keeps results that depend on today the same on every run.
        core::globals()._xtoday = QDate(2024, 5, 20);
        QDir().mkpath(store->work.file(QStringLiteral("temp")));
        // Ends in a slash, so a file name can be appended directly.
        core::globals()._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        core::setMark(marks::installment_wizard, QStringLiteral("1"));
        // Mode 0 lets the program number the plans itself, with the prefix below in front, as in
        // 700001; mode 1 stands for numbers typed by hand.
        core::setMark(marks::installment_no_mode, QStringLiteral("0"));
        core::setMark(marks::installment_no_prefix, QStringLiteral("7"));
        core::setMark(marks::installment_single_item, QStringLiteral("0"));
        instalments::registerInstalmentForms();
        masters::registerMastersForms();
        members::registerMemberPickers();
        input::registerInputForms();
        // The program's own pickers, calendar and plan print, left at once unless a test
        // drives them; their openings are recorded.
        for (const char* name : {"seekgood", "seekctm", "ctmsfmt", "calendar", "pinstpay"})
            leaveAtOnce(QString::fromLatin1(name));
        driveForms();
        // C1 is also the beginning of C10, so a match on the whole code and a match on its
        // beginning give different members.
        for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
                 {"C1", "王小明"}, {"C10", "李大同"}, {"C2", "陳美玲"}})
            exec("INSERT INTO ctm (ctmno, ctmname) VALUES (?, ?)", {code, name});
        for (const auto& [code, name] :
             std::vector<std::pair<std::string, std::string>>{{"G1", "跑步機"}, {"G2", "按摩椅"}})
            exec("INSERT INTO goods (goodno, goodname) VALUES (?, ?)", {code, name});
    }
    void TearDown() override
    {
        // The drivers go first, so no form is driven once the store is gone.
        stopDrivingForms();
        store.reset();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }

    void exec(const std::string& sql, const std::vector<db::Value>& params = {})
    {
        store->conn->exec(sql, params);
    }
    std::vector<std::string> column(const std::string& sql) const { return store->column(sql); }

    // A stored plan; `card` in clear (stored encrypted).
    void addPlan(const std::string& tradeno, const std::string& ctmno, const std::string& goodno,
                 int imaxno, const QString& card = {}, const char* total = "0")
    {
        // The total must be a valid decimal text, because the parse result is dereferenced
        // directly. The card goes through protectCardData even when it is empty.
        exec("INSERT INTO instpay (tradeno, ctmno, goodno, imaxno, cardno, tamount) VALUES (?, ?, "
             "?, ?, ?, ?)",
             {tradeno, ctmno, goodno, std::int64_t{imaxno},
              instalments::protectCardData(card).toStdString(), *text::Decimal::parse(total)});
    }
    // Writes the line only and leaves the plan's own row as it is. By default the line is unpaid:
    // paymark 0 and an empty paydate. The amount must parse as a decimal.
    void addLine(const std::string& tradeno, const std::string& due, const std::string& month,
                 const char* amount, int pkno, int paymark = 0, const std::string& paydate = {},
                 const std::string& goodno = "G1")
    {
        exec("INSERT INTO instpitem (tradeno, tradedate, month, goodno, amount, pkno, paymark, "
             "paydate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {tradeno, due, month, goodno, *text::Decimal::parse(amount), std::int64_t{pkno},
              std::int64_t{paymark}, paydate});
    }
    // "pkno:due:amount:paymark:paydate:goodno" of every line of a plan, in key order.
    std::vector<std::string> lines(const std::string& tradeno) const
    {
        // The third value is the month; the amount is not part of the text. A line with key 1, due
        // 2024-01-31, month 01, unpaid, for G1 reads "1:2024-01-31:01:0::G1". A NULL in any column
        // would make the whole text NULL, so an unpaid line needs an empty paydate.
        return column("SELECT pkno || ':' || tradedate || ':' || month || ':' || paymark || ':' || "
                      "paydate || ':' || goodno FROM instpitem WHERE tradeno = '" +
                      tradeno + "' ORDER BY pkno");
    }

    // No file of the working folder or of the program's temporary folder holds any of
    // `secrets`.
    void expectNoClearText(const std::vector<QByteArray>& secrets) const
    {
        // SetUp puts the temporary folder inside the working folder, so its files are normally
        // read twice; the second root matters when a test points the setting elsewhere.
        for (const QString& root : {store->work.path(), core::globals()._xtemppath}) {
            if (root.isEmpty())
                continue;
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile f(path);
                // Files above 64 MiB and files that cannot be opened are passed over without a
                // failure, so the check speaks only for the files it read.
                if (f.size() > 64 * 1024 * 1024 || !f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = f.readAll();
                // The search compares raw bytes, so a secret must be given in the encoding it
                // would have in the file.
                for (const QByteArray& s : secrets)
                    EXPECT_FALSE(bytes.contains(s)) << path.toStdString() << " holds " << s.data();
            }
        }
    }

    // Separate from the store's working folder, and declared before the store so that it is
    // destroyed after it.
    TempWorkdir keyDir;
    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test
