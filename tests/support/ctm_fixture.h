/*
 * Runs each member-form test on the database engine given as its parameter, from a started store
 * through to the forms' widgets. SetUp fills the process globals and the form registry, then lets
 * the inherited FormDriver answer whatever opens by name; TearDown undoes the registrations and
 * drops the store. Tests write rows with the insert helper, work the form by keyboard, and read
 * the result back as plain text.
 */
#pragma once
// A store with the member and card tables, the member forms registered, and the program's
// own screens they open by name recorded and left at once.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "input/register.h"
#include "masters/register.h"
#include "members/ctm_form.h"
#include "members/register.h"
#include "reports/label_forms.h"
#include "reports/register.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/store.h"

#include <QHash>
#include <QTimer>

#include <functional>
#include <map>

namespace memberpos::test {

// TearDown unregisters these by name, because stopDrivingForms() removes only the names held in
// standIns.
inline const char* const kMemberForms[] = {"ctm",     "ctmcopy", "scr_ctm",    "seekctm",
                                           "ctmsfmt", "lookctm", "lookeundem", "lookctmkname"};

class CtmFixture : public ::testing::TestWithParam<db::Engine>, protected FormDriver {
public:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        opened.clear();
        drivers.clear();
        qputenv("MEMBERPOS_KEY_FILE", keyDir.file("install.key").toUtf8());
        store = std::make_unique<TestStore>(GetParam(), "ctm");
        store->start({database::stDatabase(), database::mpDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
        // Padded with blanks to ten characters.
        core::globals()._xnowuser = QStringLiteral("U01       ");
        core::globals()._xtoday = QDate(2024, 5, 20);
        // The screens the member forms open, registered as the program registers them;
        // those a test does not look into are left as soon as they show.
        input::registerInputForms();
        masters::registerMastersForms();
        members::registerMembersForms();
        reports::registerReportsForms();
        reports::registerLabelForms();
        // Has to follow the register calls above: leaveAtOnce() wraps the factory already
        // registered under the name and reports a test failure if there is none.
        for (const char* name : {"getaddr", "calendar", "seeksales", "seekgood", "vipcnast",
                                 "vipset", "pctm", "plabelctm", "ctmexcode", "getcam"})
            leaveAtOnce(QString::fromLatin1(name));
        // The observer keeps a reference to `drivers`, so a test body can still add or replace a
        // driver. With the default argument, a form its driver leaves open stays up until the 5000
        // ms limit rejects it.
        driveForms();
    }
    // GoogleTest calls this even when SetUp ended early, so each step must also work with `store`
    // still null.
    void TearDown() override
    {
        stopDrivingForms();
        for (const char* n : kMemberForms)
            framework::unregisterForm(QString::fromLatin1(n));
        store.reset();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }

    // Fields left out are bound as empty strings, not as NULL.
    void addMember(const std::string& no, const std::string& name, const std::string& tel = {},
                   const std::string& fax = {}, const std::string& mob = {},
                   const std::string& birth = {}, const std::string& kind = {},
                   const std::string& eundem = {})
    {
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, tel1, fax1, mobtel, birthdate, "
                          "ctmkname, eundem) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                          {no, name, tel, fax, mob, birth, kind, eundem});
    }
    std::vector<std::string> column(const std::string& sql) const { return store->column(sql); }
    // The fields of the rows a query gives, '|' between fields, ';' between rows.
    std::string rows(const std::string& sql) const
    {
        auto r = store->conn->query(sql);
        std::string out;
        while (r->next()) {
            if (!out.empty())
                out += ";";
            for (int i = 0; i < r->columnCount(); ++i) {
                const db::Value v = r->value(i);
                std::string t = db::asText(v);
                if (const auto* d = std::get_if<text::Decimal>(&v))
                    t = d->toString();
                else if (const auto* n = std::get_if<std::int64_t>(&v))
                    t = std::to_string(*n);
                out += (i ? "|" : "") + t;
            }
        }
        return out;
    }

    // The caller owns the form, which has no parent. A failed activation is recorded but the form
    // is still returned.
    std::unique_ptr<members::Ctm> openCtm(const QVariantList& args = {})
    {
        auto f = std::make_unique<members::Ctm>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    TempWorkdir keyDir;
    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

// Replaces what the box held; Return goes to the box itself, wherever the focus is by then.
inline void typeAndEnter(QLineEdit* box, const QString& text)
{
    typeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace memberpos::test
