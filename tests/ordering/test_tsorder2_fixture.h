#pragma once
// The simplified ordering screen over a seeded directory, on the embedded store, on the
// shared store and on the central server's twins through psqlODBC: rows written where the
// path reads them, the screen opened by its name as the program opens it.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/detailgrid.h"
#include "framework/inputfields.h"
#include "framework/registered_factory.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "ordering/buttons.h"
#include "ordering/look.h"
#include "ordering/register.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "ordering/tsorder2.h"
#include "platform/odbc/link.h"
#include "support/cloud_server.h"
#include "support/forms.h"
#include "support/store.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace memberpos::test {

enum class Path { Sqlite, Postgres, Server };

inline std::string pathName(const ::testing::TestParamInfo<Path>& info)
{
    return info.param == Path::Sqlite     ? "Sqlite"
           : info.param == Path::Postgres ? "Postgres"
                                          : "Server";
}

struct Cell {
    const char* column;
    QVariant value;
};

class SimpleOrderingTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        if (GetParam() == Path::Postgres)
            MEMBERPOS_REQUIRE_PG();
        if (GetParam() == Path::Server)
            MEMBERPOS_REQUIRE_ODBC();
        store = std::make_unique<TestStore>(
            GetParam() == Path::Postgres ? db::Engine::Postgres : db::Engine::Sqlite, "so2");
        store->start({database::stDatabase()});
        ordering::ensureTsDatabase(*store->conn);
        if (onServer()) {
            server = std::make_unique<CloudServer>();
            server->createTables({"st_goods", "st_ctm"});
            for (const db::TableDef& t : ordering::tsDatabase().tables)
                if (const auto twin = ordering::twinName(t.name))
                    if (twin->rfind("ts_", 0) == 0)
                        for (const QString& sql :
                             ordering::twinDdl(t, odbc::ServerKind::PostgreSql, leaveOut))
                            server->exec(sql);
            settings[QStringLiteral("psqlquery")] = true;
        }
        store->conn->exec("INSERT INTO toutp (tradeno, imaxno, bmaxno) VALUES ('T1', 0, 0)");
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        if (core::globals()._xconnectionid)
            odbc::closeLink(*core::globals()._xconnectionid);
        core::globals()._xconnectionid.reset();
        if (store && store->config.engine == db::Engine::Postgres)
            store->conn->exec("DROP SCHEMA IF EXISTS \"" + store->config.schemaPrefix +
                              "ts\" CASCADE");
        store.reset();
    }

    bool onServer() const { return GetParam() == Path::Server; }

    // One row where the path reads it: the local table, or its twin with its codes filled
    // to their widths. `local` forces the store (tables the server has no twin of).
    void row(const std::string& table, const std::vector<Cell>& cells, bool local = false)
    {
        const db::TableDef* def = store->conn->table(table);
        ASSERT_NE(def, nullptr) << table;
        QStringList names, marks;
        std::vector<db::Value> values;
        QVariantList remote;
        for (const Cell& c : cells) {
            names << QString::fromLatin1(c.column);
            marks << QStringLiteral("?");
            const db::FieldDef* f = nullptr;
            for (const auto& field : def->fields)
                if (field.name == c.column)
                    f = &field;
            ASSERT_NE(f, nullptr) << c.column;
            if (f->type == db::FieldType::Char) {
                values.emplace_back(c.value.toString().toStdString());
                remote << (f->width <= 20 ? c.value.toString().leftJustified(f->width, u' ')
                                          : c.value.toString());
            } else if (f->type == db::FieldType::Date) {
                values.emplace_back(c.value.toString().toStdString());
                remote << QString(c.value.toString()).remove(u'-');
            } else if (f->type == db::FieldType::Numeric) {
                values.emplace_back(*db::Decimal::parse(c.value.toString().toStdString()));
                remote << c.value.toDouble();
            } else {
                values.emplace_back(std::int64_t{c.value.toLongLong()});
                remote << c.value.toLongLong();
            }
        }
        const auto twin = ordering::twinName(table);
        if (onServer() && !local && twin) {
            server->exec(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QString::fromStdString(*twin), names.join(u','), marks.join(u',')),
                remote);
        } else {
            store->conn->exec("INSERT INTO " + table + " (" + names.join(u',').toStdString() +
                                  ") VALUES (" + marks.join(u',').toStdString() + ")",
                              values);
        }
    }

    void directory(const QString& code, const QString& name, int tindex = 0, int showmk = 1,
                   long long colour = 0, long long back = 0, const QString& font = {})
    {
        row("tsmenu", {{"tsmno", code},
                       {"tsmname", name},
                       {"tindex", tindex},
                       {"showmk", showmk},
                       {"tsmcolor", colour},
                       {"tsmbcolor", back},
                       {"tsmfont", font}});
    }
    struct Item {
        const char* dir = "D";
        int key = 1;
        const char* name = "";
        const char* price = "0";
        int tiindex = 0;
        const char* goodno = "";
        const char* cost = "0";
        int goodtype = 0;
        const char* probdate = "";
        const char* proedate = "";
        const char* proprice = "0";
        const char* mebprice = "0";
        const char* olistprice = "0";
        int weightmk = 0;
        long long colour = 0, back = 0;
        const char* font = "";
        int nodismk = 0;
    };
    void item(const Item& i)
    {
        row("tsmenui", {{"tsmno", QString::fromLatin1(i.dir)},
                        {"pkno", i.key},
                        {"goodname", QString::fromUtf8(i.name)},
                        {"saleprice", QString::fromLatin1(i.price)},
                        {"tiindex", i.tiindex},
                        {"goodno", QString::fromLatin1(i.goodno)},
                        {"cost", QString::fromLatin1(i.cost)},
                        {"goodtype", i.goodtype},
                        {"probdate", QString::fromLatin1(i.probdate)},
                        {"proedate", QString::fromLatin1(i.proedate)},
                        {"proprice", QString::fromLatin1(i.proprice)},
                        {"mebprice", QString::fromLatin1(i.mebprice)},
                        {"olistprice", QString::fromLatin1(i.olistprice)},
                        {"weightmk", i.weightmk},
                        {"tsgcolor", i.colour},
                        {"tsgbcolor", i.back},
                        {"tsgfont", QString::fromLatin1(i.font)},
                        {"nodismk", i.nodismk}});
    }

    // The screen as the program opens it, by its name: ordering.ovl written, the server's
    // link open.
    std::unique_ptr<ordering::Tsorder2> open(const QVariantList& args = {QStringLiteral("T1")})
    {
        if (onServer() && !core::globals()._xconnectionid)
            core::globals()._xconnectionid = odbc::openLink(server->params());
        EXPECT_TRUE(ordering::writeOrderingSettings(store->work.path(), settings));
        ordering::registerOrderingForms();
        const auto factory = framework::registeredFactory(QStringLiteral("tsorder2"));
        EXPECT_TRUE(factory);
        std::unique_ptr<ordering::Tsorder2> f(
            factory ? qobject_cast<ordering::Tsorder2*>(factory(nullptr, args)) : nullptr);
        EXPECT_NE(f, nullptr);
        if (f)
            f->show();
        return f;
    }

    static QStringList captions(const ordering::Tsorder2& f, ordering::Grid g)
    {
        QStringList out;
        for (ordering::Ordbtn* b : f.buttons(g))
            if (b->isVisible())
                out << b->caption();
        return out;
    }
    static void touch(ordering::Tsorder2& f, ordering::Grid g, int number)
    {
        click(f.buttons(g)[static_cast<std::size_t>(number - 1)]->shape1());
    }
    // Touches the visible button showing `caption`.
    static void touch(ordering::Tsorder2& f, ordering::Grid g, const QString& caption)
    {
        for (ordering::Ordbtn* b : f.buttons(g))
            if (b->isVisible() && b->caption() == caption) {
                click(b->shape1());
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    static void next(ordering::Tsorder2& f, ordering::Grid g) { click(f.pager(g)->nextbtn()); }
    static void back(ordering::Tsorder2& f, ordering::Grid g) { click(f.pager(g)->backbtn()); }
    static QString cell(const ordering::Tsorder2& f, int row, const char* field)
    {
        return QString::fromStdString(
            db::asText(f.lines().valueAt(row, f.lines().fieldIndex(field))));
    }
    static db::Decimal number(const ordering::Tsorder2& f, int row, const char* field)
    {
        return db::asDecimal(f.lines().valueAt(row, f.lines().fieldIndex(field)));
    }
    static QString box(const ordering::Tsorder2& f, const char* name)
    {
        if (auto* b = f.findChild<framework::Stextbox*>(QString::fromLatin1(name)))
            return b->text();
        return f.findChild<framework::Getkey*>(QString::fromLatin1(name))->text();
    }
    static db::Decimal dec(const char* s) { return *db::Decimal::parse(s); }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<CloudServer> server;
    std::map<QString, QVariant> settings;
    std::vector<std::string> leaveOut;
    core::ScopedScriptedMessages messages;
};

} // namespace memberpos::test
