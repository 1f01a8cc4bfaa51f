#pragma once
// The table maps over real rows: the embedded store, the shared store, or the central
// server's twins through psqlODBC. Rows are written and read back through the map's own
// store of the path, so one test runs on all three; the map is opened by its name.
#include "core/globals.h"
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/registered_factory.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input/keypad.h"
#include "ordering/helpers.h"
#include "ordering/kvtablebtn.h"
#include "ordering/look.h"
#include "ordering/register.h"
#include "ordering/tablebtn.h"
#include "ordering/tableops.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "ordering/tsmap.h"
#include "platform/db/connection.h"
#include "platform/odbc/link.h"
#include "support/cloud_server.h"
#include "support/forms.h"
#include "support/store.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace memberpos::test {

enum class MapPath { Sqlite, Postgres, Server };

inline std::string mapPathName(const ::testing::TestParamInfo<MapPath>& info)
{
    return info.param == MapPath::Sqlite     ? "Sqlite"
           : info.param == MapPath::Postgres ? "Postgres"
                                             : "Server";
}

inline db::Value txt(const QString& s)
{
    return db::Value{s.toStdString()};
}
inline db::Value num(long long v)
{
    return db::Value{std::int64_t{v}};
}
inline db::Value dec(const char* v)
{
    return db::Value{*db::Decimal::parse(v)};
}

class TableMapTest : public ::testing::TestWithParam<MapPath> {
protected:
    void SetUp() override
    {
        if (GetParam() == MapPath::Postgres)
            MEMBERPOS_REQUIRE_PG();
        if (GetParam() == MapPath::Server)
            MEMBERPOS_REQUIRE_ODBC();
        store = std::make_unique<TestStore>(
            GetParam() == MapPath::Postgres ? db::Engine::Postgres : db::Engine::Sqlite, "tmap");
        store->start({database::stDatabase(), database::mpDatabase()});
        ordering::ensureTsDatabase(*store->conn);
        if (onServer()) {
            server = std::make_unique<CloudServer>();
            for (const db::TableDef& t : ordering::tsDatabase().tables)
                if (t.name == "tstable" || t.name == "tstable2" || t.name == "tsarea" ||
                    t.name == "toutp" || t.name == "topitem" || t.name == "tsseqno" ||
                    t.name == "psusermark")
                    for (const QString& sql : ordering::twinDdl(t, odbc::ServerKind::PostgreSql))
                        server->exec(sql);
            settings[QStringLiteral("psqlquery")] = true;
            core::globals()._xconnectionid = odbc::openLink(server->params());
        }
        auto& g = core::globals();
        g._xnowuser = QStringLiteral("M01");
        g._xsysrunid = QStringLiteral("RUN1");
        g.camodec = 0;
        // Opening asks nobody: the logged-in account's staff number is the operator.
        settings[QStringLiteral("table_open_confirm")] = QStringLiteral("1");
        setClock(13, 30);
        ordering::registerOrderingForms();
        input::registerKeypads();
        write(insert("psusermark", {{"logno", txt("M01")}, {"salesno", txt("S01")}}));
        // The ordering form closes as soon as it runs; the test sees what opened.
        framework::setOpenObserver([this](framework::Stdforms& f) {
            // The guests keypad of a seating is counted apart from the screens.
            const bool keypad = dynamic_cast<input::KeypadForm*>(&f) != nullptr;
            (keypad ? keypads : opened) << (keypad ? QStringLiteral("keypad") : f.formName());
            if (onOpen)
                onOpen(f);
            QTimer::singleShot(0, &f, [this, &f, keypad] {
                const QString name = keypad ? QStringLiteral("keypad") : f.formName();
                if (drive.count(name))
                    drive[name](f);
                else if (keypad)
                    click(f.findChild<QAbstractButton*>(QStringLiteral("keyCancel")));
                else
                    f.reject();
            });
        });
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        ordering::setTableMapClock({});
        other.reset();
        if (core::globals()._xconnectionid)
            odbc::closeLink(*core::globals()._xconnectionid);
        core::globals()._xconnectionid.reset();
        if (store && store->config.engine == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "ts\" CASCADE");
        store.reset();
    }

    bool onServer() const { return GetParam() == MapPath::Server; }

    void setClock(int h, int m)
    {
        const QDateTime at(QDate(2026, 12, 31), QTime(h, m));
        ordering::setTableMapClock([at] { return QDateTime(at); });
    }

    // The rows where the map reads them.
    ordering::TableStore& rows()
    {
        if (!rows_)
            rows_ = onServer() ? ordering::serverTableStore(core::globals()._xconnectionid)
                               : ordering::localTableStore(*store->conn);
        return *rows_;
    }
    static ordering::TableWrite insert(const std::string& table, ordering::Cells cells)
    {
        ordering::TableWrite w;
        w.kind = ordering::TableWrite::Kind::Insert;
        w.table = table;
        w.set = std::move(cells);
        return w;
    }
    void write(const ordering::TableWrite& w)
    {
        const auto r = rows().write(w);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // A table of area `area`: key, number, its place and any further values.
    void table(long long key, const QString& number, const ordering::Cells& more = {},
               const QString& area = QStringLiteral("A"))
    {
        ordering::Cells c{{"areano", txt(area)},
                          {"pkno", num(key)},
                          {"line_no", num(key)},
                          {"tableno", txt(number)},
                          {"tbtop", num(20 + 130 * ((key - 1) / 5))},
                          {"tbleft", num(20 + 150 * ((key - 1) % 5))},
                          {"tbwidth", num(130)},
                          {"tbheight", num(110)},
                          {"usetime", num(90)},
                          {"opmark", num(0)},
                          {"tablebind", num(0)},
                          {"dpmark", num(0)}};
        for (const auto& m : more) {
            bool replaced = false;
            for (auto& x : c)
                if (x.first == m.first) {
                    x.second = m.second;
                    replaced = true;
                }
            if (!replaced)
                c.push_back(m);
        }
        write(insert("tstable", c));
    }
    void order(const QString& tradeno, const QString& deskno)
    {
        write(insert("toutp", {{"tradeno", txt(tradeno)}, {"deskno", txt(deskno)}}));
    }
    ordering::OrderingRow row(long long key, const QString& area = QStringLiteral("A"))
    {
        const auto r =
            rows().read({"tstable",
                         {{"areano", txt(ordering::fixedCode(area, 10))}, {"pkno", num(key)}},
                         {},
                         1});
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rows.size(), 1u) << key;
        return r.rows.empty() ? ordering::OrderingRow{} : r.rows.front();
    }
    QString deskOf(const QString& tradeno)
    {
        const auto r =
            rows().read({"toutp", {{"tradeno", txt(ordering::fixedCode(tradeno, 16))}}, {}, 1});
        return r.rows.empty() ? QString() : r.rows.front().text("deskno").trimmed();
    }

    template <class Form>
    std::unique_ptr<Form> open(const char* name, const QString& area = QStringLiteral("A"))
    {
        EXPECT_TRUE(ordering::writeOrderingSettings(store->work.path(), settings));
        const auto factory = framework::registeredFactory(QString::fromLatin1(name));
        EXPECT_TRUE(factory);
        std::unique_ptr<Form> f(factory ? qobject_cast<Form*>(factory(nullptr, {area})) : nullptr);
        EXPECT_NE(f, nullptr);
        if (f)
            f->show();
        return f;
    }

    // One tick of the map's timer, as its interval would bring it.
    static void tick(ordering::TableMapForm& m)
    {
        QTimer* t = m.timer1();
        const int interval = t->interval();
        QSignalSpy spy(t, &QTimer::timeout);
        t->setInterval(1);
        t->start();
        EXPECT_TRUE(spy.wait(2000));
        t->setInterval(interval);
    }

    static void touch(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void touch(ordering::Tsmap& m, long long key)
    {
        ordering::Tablebtn* b = m.button(key);
        ASSERT_NE(b, nullptr) << key;
        touch(b->execbtn);
    }
    // The messages shown, each as msgbox is given it: its kind letter, then the text.
    QStringList shownTexts()
    {
        QStringList out;
        for (const auto& s : msgs->shown()) {
            const char* letter = s.kind == core::MessageKind::Info    ? "S"
                                 : s.kind == core::MessageKind::Stop  ? "W"
                                 : s.kind == core::MessageKind::YesNo ? "Y"
                                                                      : "?";
            out << QString::fromLatin1(letter) + s.text;
        }
        return out;
    }
    // A message as shownTexts gives it: the kind letter and the trimmed text.
    static QString said(const QString& message)
    {
        return message.left(1) + message.mid(1).trimmed();
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<CloudServer> server;
    std::unique_ptr<ordering::TableStore> rows_;
    std::unique_ptr<ordering::TableStore> other;
    std::map<QString, QVariant> settings;
    core::ScopedScriptedMessages msgs;
    QStringList opened, keypads;
    std::function<void(framework::Stdforms&)> onOpen;
    std::map<QString, std::function<void(framework::Stdforms&)>> drive;
};

} // namespace memberpos::test
