/*
 * Runs a sale from an open header to a stored number on the engine given by the test parameter.
 * SetUp starts the store and pins the user, the date and the clock; a test then calls openSale,
 * adds lines with appendGoods and ends with save. A new openSale drops the previous sale and
 * session first. After a save that throws, the sale is put back as it was before preparation and
 * the reason is in `why`.
 */
#pragma once
// The open sale without any screen: a started store of either engine, a session on a
// connection to it, the sale's three views in that session and a Sale over them, and
// the save run as the counter runs it (preparation, locks, one transaction).
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "database/sys_tables.h"
#include "invoice/settings_positions.h"
#include "ledger/settings_positions.h"
#include "masters/goods.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "sale/sale.h"
#include "sale/sale_save.h"
#include "sale/salerules.h"
#include "support/goods_fixture.h"
#include "support/store.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace memberpos::test {

namespace marks = core::marks;

class SaleTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "sl");
        store->start({database::stDatabase(), database::mpDatabase()});
        // These settings must follow start(), which resets every settings string to '0': a prefix
        // "A" set earlier would be lost.
        auto& g = core::globals();
        g._xnowuser = QStringLiteral("U01");
        g._xtoday = QDate(2024, 5, 20);
        sale::setCounterClock([] { return QDateTime(QDate(2024, 5, 20), QTime(12, 0)); });
        set(marks::sale_no_mode, "0");
        set(marks::sale_no_prefix, "A");
    }
    // GoogleTest runs this even when SetUp returned early, so each step has to work with no store,
    // session or sale. The session goes before the store whose connection it was built on.
    void TearDown() override
    {
        sale::setSaveStepObserver({});
        closeSale();
        sale::setCounterClock({});
        store.reset();
    }

    void set(core::MarkPos at, const char* value) { core::setMark(at, QString::fromUtf8(value)); }
    void addGoods(const GoodsItem& item) { test::addGoods(*store->conn, item); }

    // A new open sale on `connection` (the store's own when none).
    sale::Sale& openSale(db::Connection* connection = nullptr)
    {
        closeSale();
        session = std::make_unique<db::Session>(connection ? *connection : *store->conn);
        db::View& h = db::View::open(*session, "outp_v", db::Buffering::Row);
        db::View& l = db::View::open(*session, "opitem_v", db::Buffering::Table);
        db::View& s = db::View::open(*session, "opitems_v", db::Buffering::Table);
        h.requery();
        h.append();
        l.requery();
        s.requery();
        sale = std::make_unique<sale::Sale>(h, l, s);
        sale->setHeader("salesno", std::string("U01"));
        sale->setHeader("taxrate", text::Decimal(5));
        sale->setBillDate(QDate(2024, 5, 20));
        return *sale;
    }
    void closeSale()
    {
        sale.reset();
        session.reset();
    }

    // A code that is not found fails the assertion and leaves only this function; the test body
    // goes on without the line. A null price keeps what appendGoodsLine put there. Both texts must
    // parse as decimals.
    void appendGoods(const char* code, const char* qty = "1", const char* price = nullptr)
    {
        const masters::GoodsLookup g =
            masters::goodsByCode(*store->conn, QString::fromLatin1(code));
        ASSERT_EQ(g.status, masters::GoodsFound::Found) << code;
        sale->appendGoodsLine(g.row);
        sale->lines().setValue("tradeqty", *text::Decimal::parse(qty));
        if (price)
            sale->lines().setValue("saleprice", *text::Decimal::parse(price));
    }

    // The counter's save of the open sale; its number, or nullopt when it was refused or
    // failed (`why` then holds the refusal's message or the store's reason).
    std::optional<QString> save(const sale::CheckoutDecision& decision = {})
    {
        // Caches lookups by trimmed code, misses included, so "G1" and "G1 " cost one query. The
        // lookup hands out references into the map, which stay valid because std::map never moves
        // its nodes on insertion.
        std::map<QString, std::optional<masters::GoodsRow>> goods;
        db::Connection& c = sale->header().connection();
        // Taken before prepareForSave, so a restore also undoes what preparation changed.
        const auto snapshot = sale->snapshot();
        try {
            sale->prepareForSave(
                [&](const QString& code) -> const std::optional<masters::GoodsRow>& {
                    auto it = goods.find(code.trimmed());
                    if (it == goods.end()) {
                        const auto l = masters::goodsByCode(c, code.trimmed());
                        it = goods
                                 .emplace(code.trimmed(),
                                          l.status == masters::GoodsFound::Found
                                              ? std::optional<masters::GoodsRow>(l.row)
                                              : std::nullopt)
                                 .first;
                    }
                    return it->second;
                });
            database::ensureSysTables(c);
            // Declared before the transaction, so on any exit the transaction is destroyed first
            // and the locks after it.
            const sale::SaleLocks locks(c, decision);
            db::SaveTransaction tx(c);
            const QString number = sale::saveSale(tx, *sale, decision, locks);
            tx.commit();
            return number;
        } catch (const sale::SaleRefused& e) {
            why = e.message ? QString::fromUtf8(e.message->zh) : QStringLiteral("refused");
        } catch (const std::exception& e) {
            why = QString::fromUtf8(e.what());
        }
        // Reached only after one of the handlers above; a successful save returns earlier and
        // leaves `why` untouched.
        sale->restore(snapshot);
        return std::nullopt;
    }

    std::vector<std::string> rows(const std::string& sql) { return store->column(sql); }
    // The first row's text; a query without rows gives an empty string.
    std::string one(const std::string& sql)
    {
        const auto r = rows(sql);
        return r.empty() ? std::string() : r.front();
    }

    // Members are destroyed from last to first, so this order also takes down the sale before its
    // session and the session before the store.
    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages messages;
    std::unique_ptr<db::Session> session;
    std::unique_ptr<sale::Sale> sale;
    QString why;
};

} // namespace memberpos::test
