#pragma once
// Rows of the ordering tables where a path reads them: the local table of the store, or
// its twin on the central server (codes of up to 20 characters filled to their width, as
// the server's fixed-width columns hold them).
#include "ordering/ts_twins.h"
#include "support/cloud_server.h"
#include "support/store.h"

#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace memberpos::test {

struct TsCell {
    const char* column;
    QVariant value;
};

// `server` null: the row goes into the store's local table.
inline void tsRow(TestStore& store, CloudServer* server, const std::string& table,
                  const std::vector<TsCell>& cells)
{
    const db::TableDef* def = store.conn->table(table);
    ASSERT_NE(def, nullptr) << table;
    QStringList names, marks;
    std::vector<db::Value> local;
    QVariantList remote;
    for (const TsCell& c : cells) {
        names << QString::fromLatin1(c.column);
        marks << QStringLiteral("?");
        const db::FieldDef* f = nullptr;
        for (const auto& field : def->fields)
            if (field.name == c.column)
                f = &field;
        ASSERT_NE(f, nullptr) << c.column;
        if (f->type == db::FieldType::Char) {
            local.emplace_back(c.value.toString().toStdString());
            remote << (f->width <= 20 ? c.value.toString().leftJustified(f->width, u' ')
                                      : c.value.toString());
        } else if (f->type == db::FieldType::Numeric) {
            local.emplace_back(*db::Decimal::parse(c.value.toString().toStdString()));
            remote << c.value.toDouble();
        } else {
            local.emplace_back(std::int64_t{c.value.toLongLong()});
            remote << c.value.toLongLong();
        }
    }
    if (server)
        server->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QString::fromStdString(*ordering::twinName(table)), names.join(u','),
                              marks.join(u',')),
                     remote);
    else
        store.conn->exec("INSERT INTO " + table + " (" + names.join(u',').toStdString() +
                             ") VALUES (" + marks.join(u',').toStdString() + ")",
                         local);
}

} // namespace memberpos::test
