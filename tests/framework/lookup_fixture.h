#pragma once
// A small store for the look-up, picker and range field tests: members, goods with a
// picker view that leaves out stopped items, staff, and dated bills; with settings of a
// fresh installation and the process connection pointed at the store.
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

inline db::DatabaseDef lookupDatabase()
{
    using db::FieldType;
    using db::ViewFilter;
    db::DatabaseDef st;
    st.name = "st";
    st.tables = {
        {"ctm",
         {{"ctmno", FieldType::Char, 10, 0}, {"ctmname", FieldType::Char, 50, 0}},
         {{"ctmn", {{"ctmno"}}, true, true}}},
        {"goods",
         {{"goodno", FieldType::Char, 20, 0},
          {"goodname", FieldType::Char, 40, 0},
          {"stopmark", FieldType::Integer, 0, 0}},
         {{"goodn", {{"goodno"}}, true, true}}},
        {"outp",
         {{"tradeno", FieldType::Char, 10, 0}, {"datadate", FieldType::Date, 0, 0}},
         {{"outpn", {{"tradeno"}}, true, true}}},
    };
    db::ViewDef ctmSv;
    ctmSv.name = "ctm_sv";
    ctmSv.baseTable = "ctm";
    ctmSv.filter = ViewFilter::AtOrAfterKey;
    ctmSv.filterField = "ctmno";
    ctmSv.order = {"ctmno"};
    db::ViewDef goodsSv;
    goodsSv.name = "goods_sv";
    goodsSv.baseTable = "goods";
    goodsSv.filter = ViewFilter::AtOrAfterKey;
    goodsSv.filterField = "goodno";
    goodsSv.fixed = {"stopmark", "<>", "1"};
    goodsSv.order = {"goodno"};
    st.views = {ctmSv, goodsSv};
    return st;
}

// Settings strings of a fresh installation (every position '0'), touch mode on.
inline void freshSettings(const QString& workdir = {})
{
    resetSettings(workdir);
    core::globals()._xtouchmode = QStringLiteral("!");
}

// The look-up tables in a fresh working folder, on either engine; the process connection
// points at them.
class LookupStore : public TestStore {
public:
    explicit LookupStore(db::Engine engine = db::Engine::Sqlite) : TestStore(engine, "lk")
    {
        start({lookupDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
    }

    void addCtm(const std::string& no, const std::string& name = {})
    {
        conn->exec("INSERT INTO ctm (ctmno, ctmname) VALUES (?, ?)", {no, name});
    }
    void addGoods(const std::string& no, const std::string& name = {}, int stop = 0)
    {
        conn->exec("INSERT INTO goods (goodno, goodname, stopmark) VALUES (?, ?, ?)",
                   {no, name, std::int64_t{stop}});
    }
    void addBill(const std::string& no, const std::string& date)
    {
        conn->exec("INSERT INTO outp (tradeno, datadate) VALUES (?, ?)", {no, date});
    }
};

// Shows the form and waits (bounded) until it is the active window, so focus moves.
inline bool showActive(QWidget& w)
{
    return showAndActivate(w);
}

// After a dialog closed: waits (bounded) until the form is active again and `w` has the
// focus; the platform hands the activation back asynchronously.
inline bool focusReturnsTo(QWidget* w)
{
    return QTest::qWaitFor([w] { return QApplication::focusWidget() == w; }, 2000);
}

} // namespace memberpos::test
