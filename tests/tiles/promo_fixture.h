#pragma once
// What the promotion and process tiles' tests add to the tiles' fixture: rows written into
// the goods master and the tiles' tables by column, the tiles' clock and business date
// set, a touch on the tile of a goods code, the sale's lines as one readable text, and the
// add-on and process pickers answered through their keys.
#include "core/globals.h"
#include "tiles/getitemg.h"
#include "tiles/prbom1.h"
#include "tiles/thobj.h"
#include "tiles_fixture.h"

#include <QTableWidget>

#include <utility>
#include <vector>

namespace memberpos::test {

using Columns = std::vector<std::pair<std::string, db::Value>>;

inline db::Value num(const char* s)
{
    return *db::Decimal::parse(s);
}

class PromoTest : public TilesTest {
protected:
    void SetUp() override
    {
        TilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tiles::ensureTilesDatabase(*store->conn);
        // A Wednesday morning, business date and clock alike.
        setNow(QDateTime(QDate(2026, 12, 30), QTime(10, 0)));
    }
    void TearDown() override
    {
        tiles::setTileClock({});
        core::globals()._xtoday = QDate();
        TilesTest::TearDown();
    }
    void setNow(const QDateTime& now)
    {
        tiles::setTileClock([now] { return now; });
        core::globals()._xtoday = now.date();
    }

    // A row of `table` with the columns given (the others at their empty values).
    void insert(const char* table, const Columns& cols) const
    {
        std::string names, marks;
        std::vector<db::Value> values;
        for (const auto& [n, v] : cols) {
            names += (names.empty() ? "" : ", ") + n;
            marks += marks.empty() ? "?" : ", ?";
            values.push_back(v);
        }
        store->conn->exec(std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" +
                              marks + ")",
                          values);
    }
    // A goods item with its name and list price and further goods columns.
    void goods(const char* goodno, const char* name, const char* listprice, Columns more = {}) const
    {
        Columns cols{{"goodno", std::string(goodno)},
                     {"goodname", std::string(name)},
                     {"listprice", num(listprice)}};
        for (auto& c : more)
            cols.push_back(std::move(c));
        insert("goods", cols);
    }

    // A touch on the tile that stands for `code`.
    static void touchCode(tiles::Tilehost& host, const char* code)
    {
        for (int n = 1; n <= tiles::Tilehost::kTiles; ++n)
            if (host.tile(n)->pgoodno.trimmed() == QString::fromUtf8(code)) {
                touch(host, n);
                return;
            }
        ADD_FAILURE() << "no tile for " << code;
    }
    static void chooseTiles(tiles::Tilehost& host, tiles::TileClass c) { chooseClass(host, c); }

    // The lines as "line_no goodno qty price kind note" joined by " | " (the kind and the
    // note only when set).
    static std::string linesText(db::View& v, int decimals = 0)
    {
        std::string out;
        for (int i = 0; i < v.rowCount(); ++i) {
            std::string l =
                db::asDecimal(v.valueAt(i, v.fieldIndex("line_no"))).toString() + " " +
                lineText(v, i, "goodno") + " " +
                db::asDecimal(v.valueAt(i, v.fieldIndex("tradeqty"))).toString() + " " +
                db::asDecimal(v.valueAt(i, v.fieldIndex("saleprice"))).toString(decimals);
            for (const char* f : {"okind", "gnote15"})
                if (const std::string s =
                        QString::fromStdString(lineText(v, i, f)).trimmed().toStdString();
                    !s.empty())
                    l += " " + s;
            out += (out.empty() ? "" : " | ") + l;
        }
        return out;
    }

    // The add-on picker answers `qty` through its keys (0: 取消), noting what it was given.
    void answerAddon(int qty)
    {
        drivers[QStringLiteral("getitemg")] = [this, qty](framework::Stdforms& f) {
            auto& g = static_cast<tiles::Getitemg&>(f);
            addonSeen.push_back(g.vars());
            if (qty == 0) {
                QTest::mouseClick(g.key(QStringLiteral("keyCancel")), Qt::LeftButton);
                return;
            }
            QTest::mouseClick(g.key(QStringLiteral("keyClear")), Qt::LeftButton);
            for (const QChar d : QString::number(qty))
                QTest::mouseClick(g.key(QStringLiteral("key") + d), Qt::LeftButton);
            QTest::mouseClick(g.key(QStringLiteral("keyOk")), Qt::LeftButton);
            if (g.isVisible()) // refused: leave by the cancel key
                QTest::mouseClick(g.key(QStringLiteral("keyCancel")), Qt::LeftButton);
        };
    }

    std::vector<tiles::GetitemgVars> addonSeen;
};

} // namespace memberpos::test
