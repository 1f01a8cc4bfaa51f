#pragma once
// What the picture tiles' tests add to the tiles' fixture: the tiles' goods fields of the
// picture tiles, goods-master fields, set goods, combination promotions, and a scale on a
// socat pty pair that answers each ENQ with the frame the case gives, beside an
// eight-digit display on a second pair.
#include "tiles_fixture.h"

#include "framework/screenshots.h"
#include "support/picker_driver.h"
#include "support/ptypair.h"
#include "support/scalesim.h"
#include "tiles/bomadd.h"
#include "tiles/mnobjps.h"
#include "tiles/peopleadd.h"
#include "tiles/thobjps.h"
#include "tiles/thobjps_settings.h"

#include <QApplication>
#include <QFile>
#include <QTableWidget>

namespace memberpos::test {

namespace pm = tiles::marks::pics;

class PicTilesTest : public TilesTest {
protected:
    void SetUp() override
    {
        TilesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tiles::ensureTilesDatabase(*store->conn);
    }

    // The tiles' fields of a goods item ("weightmk" → "1" …), replacing its goodsext row.
    void ext(const std::string& goodno, const std::map<std::string, std::string>& fields) const
    {
        store->conn->exec("DELETE FROM goodsext WHERE goodno = ?", {goodno});
        std::string cols = "goodno", marks = "?";
        std::vector<db::Value> values{goodno};
        const db::TableDef* def = store->conn->table("goodsext");
        for (const auto& [name, value] : fields) {
            cols += ", " + name;
            marks += ", ?";
            bool text = false;
            for (const auto& f : def->fields)
                if (f.name == name)
                    text = f.type == db::FieldType::Char || f.type == db::FieldType::Date;
            if (text)
                values.emplace_back(value);
            else
                values.emplace_back(*db::Decimal::parse(value));
        }
        store->conn->exec("INSERT INTO goodsext (" + cols + ") VALUES (" + marks + ")", values);
    }
    // Fields of the goods master (numbers: "quantity", "safeqty", "gw", "cost" …).
    void goodsField(const std::string& goodno, const std::string& field,
                    const std::string& value) const
    {
        const db::Value v =
            field == "unit" ? db::Value{value} : db::Value{*db::Decimal::parse(value)};
        store->conn->exec("UPDATE goods SET " + field + " = ? WHERE goodno = ?", {v, goodno});
    }
    void component(const std::string& prodno, const std::string& goodno, const char* qty,
                   int line) const
    {
        if (!store->conn->scalar("SELECT prodno FROM bom WHERE prodno = ?", {prodno}))
            store->conn->exec("INSERT INTO bom (prodno) VALUES (?)", {prodno});
        store->conn->exec(
            "INSERT INTO bitem (prodno, goodno, bomqty, line_no) VALUES (?, ?, ?, ?)",
            {prodno, goodno, *db::Decimal::parse(qty), *db::Decimal::parse(std::to_string(line))});
    }
    void promotion(const std::string& promono, const std::string& goodno,
                   const std::string& goodno2, const std::string& pbdate, const std::string& pedate,
                   const std::string& pbtime, const std::string& petime, int promt2,
                   const char* mprice, const char* mdis) const
    {
        store->conn->exec("INSERT INTO tile_promo (promono, goodno, goodno2, pbdate, pedate, "
                          "pbtime, petime, promtype, promt2, mprice, mdis) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, 2, ?, ?, ?)",
                          {promono, goodno, goodno2, pbdate, pedate, pbtime, petime,
                           std::int64_t{promt2}, *db::Decimal::parse(mprice),
                           *db::Decimal::parse(mdis)});
    }

    // The scale on port 4 of the port map, answering each ENQ with `frame`; the
    // eight-digit display on port 5.
    bool scale(const QByteArray& frame)
    {
        if (!scalePair) {
            scalePair = std::make_unique<PtyPair>();
            disp8Pair = std::make_unique<PtyPair>();
            if (!scalePair->ready() || !disp8Pair->ready())
                return false;
            QFile ini(store->work.file(QStringLiteral("install.ini")));
            if (!ini.open(QIODevice::WriteOnly))
                return false;
            ini.write("[serial]\n4=" + scalePair->a().toUtf8() + "\n5=" + disp8Pair->a().toUtf8() +
                      "\n[scale]\nwait_ms=800\n");
            ini.close();
            tileSet(pm::scale_port, "4");
            tiles::tileHostValues().disp8port = 5;
        }
        scaleSim.reset();
        scaleSim = std::make_unique<ScaleSim>(scalePair->b(), QList<QByteArray>{frame + "\r\n"});
        if (!disp8Peer)
            disp8Peer = std::make_unique<Peer>(disp8Pair->b(), QByteArray(), QByteArray());
        tileSet(pm::scale_wizard, "1");
        tileSet(pm::scale_manual, "0");
        tileSet(pm::scale_off, "0");
        tileSet(pm::scale_retries, " 1");
        return scaleSim->open() && disp8Peer->open();
    }
    void TearDown() override
    {
        scaleSim.reset();
        disp8Peer.reset();
        TilesTest::TearDown();
    }

    // A form opened by name during the case answers with `act` (and is shot once).
    void answer(const char* form, std::function<void(framework::Stdforms&)> act)
    {
        drivers[QString::fromLatin1(form)] = [act = std::move(act), form](framework::Stdforms& f) {
            static std::set<std::string> shot;
            if (shot.insert(form).second)
                framework::takeShots(&f, QString::fromLatin1(form));
            act(f);
        };
    }
    // The counter at each layout's size, out of its maximised state.
    void shootHost(tiles::Tilehost& host, const char* name) const
    {
        if (GetParam() != db::Engine::Sqlite)
            return;
        framework::takeShots(&host, QString::fromLatin1(name), [&host](int w, int h) {
            host.setWindowState(Qt::WindowNoState);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            host.resize(w, h);
        });
        // A look at the screen on a real display: MEMBERPOS_TILEHOST_LOOK_MS holds it there.
        if (const int look = qEnvironmentVariableIntValue("MEMBERPOS_TILEHOST_LOOK_MS")) {
            host.setWindowState(Qt::WindowMaximized);
            QTest::qWait(look);
        }
    }
    // A count of the openings of a form.
    std::function<void(framework::Stdforms&)>
    counting(int& n, std::function<void(framework::Stdforms&)> then)
    {
        return [&n, then = std::move(then)](framework::Stdforms& f) {
            ++n;
            then(f);
        };
    }
    static void typePad(framework::Stdforms& f, const QString& digits)
    {
        for (const QChar c : digits) {
            const QString key = c == u'.' ? QStringLiteral("keyPoint") : QStringLiteral("key") + c;
            auto* b = f.findChild<QPushButton*>(key);
            ASSERT_NE(b, nullptr) << key.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("keyOk")), Qt::LeftButton);
    }
    static void pickRow(framework::Stdforms& f, int row)
    {
        auto* p = qobject_cast<framework::Pickerform*>(&f);
        ASSERT_NE(p, nullptr) << f.formName().toStdString();
        pickerAct(*p, PickAct::TapCell, row, 0);
    }
    static int pickerRows(framework::Stdforms& f)
    {
        auto* p = qobject_cast<framework::Pickerform*>(&f);
        return p ? p->showgrid1()->model()->rowCount() : -1;
    }

    std::unique_ptr<PtyPair> scalePair, disp8Pair;
    std::unique_ptr<ScaleSim> scaleSim;
    std::unique_ptr<Peer> disp8Peer;
};

} // namespace memberpos::test
