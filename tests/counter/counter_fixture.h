#pragma once
// What the counter's tests stand on: a started store of either engine with the sales and
// membership databases, the settings of a fresh installation, a fixed clock, scripted
// message boxes, and the counter opened and driven through its widgets.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "counter/output4.h"
#include "database/definitions.h"
#include "framework/formregistry.h"
#include "input/tiles.h"
#include "platform/db/view.h"
#include "sale/salerules.h"
#include "support/form_driver.h"
#include "support/forms.h"
#include "support/goods_fixture.h"
#include "support/store.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace memberpos::text {
// Decimals in test failures as their figures.
inline void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toString();
}
} // namespace memberpos::text

namespace memberpos::test {

namespace marks = core::marks;

inline const QDateTime kNoon{QDate(2024, 5, 20), QTime(12, 0)};

class CounterTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "cn");
        store->start({database::stDatabase(), database::mpDatabase()});
        auto& g = core::globals();
        g._xnowuser = QStringLiteral("U01");
        g._xschno = QStringLiteral("A");
        g._xtoday = kNoon.date();
        g._xtodayudf = QDate();
        g._checkmode = 1;
        setClock(kNoon);
    }
    void TearDown() override
    {
        form.reset();
        sale::setCounterClock({});
        store.reset();
    }

    void setClock(const QDateTime& at)
    {
        sale::setCounterClock([at] { return at; });
    }
    void set(core::MarkPos at, const char* value) { core::setMark(at, QString::fromUtf8(value)); }

    counter::Output4& open()
    {
        form.reset(counter::Output4::create());
        return *form;
    }

    void addGoods(const GoodsItem& item) { test::addGoods(*store->conn, item); }
    void addPage(const std::string& thno, const std::string& tindex, const std::string& thname,
                 const std::vector<std::string>& codes = {})
    {
        std::string fields = "thno, tindex, thname";
        std::string marksText = "?, ?, ?";
        std::vector<db::Value> values{thno, tindex, thname};
        for (std::size_t i = 0; i < codes.size(); ++i) {
            fields += ", goodno" + std::to_string(i + 1);
            marksText += ", ?";
            values.emplace_back(codes[i]);
        }
        store->conn->exec("INSERT INTO posgset (" + fields + ") VALUES (" + marksText + ")",
                          values);
    }

    QAbstractButton* key(const char* name) const
    {
        auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    void press(const char* name) const { QTest::mouseClick(key(name), Qt::LeftButton); }
    void touchTile(int n) const { QTest::mouseClick(form->tile(n)->touchArea(), Qt::LeftButton); }
    QString box(const char* name) const
    {
        auto* b = form->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b ? b->text() : QString();
    }
    QString caption(int tab) const
    {
        return form->findChild<QLabel*>(QStringLiteral("ML%1").arg(tab))->text();
    }
    // The texts the message boxes showed, without their kind letters.
    std::vector<QString> shown()
    {
        std::vector<QString> out;
        const auto& all = messages->shown();
        for (std::size_t i = seen_; i < all.size(); ++i)
            out.push_back(all[i].text);
        return out;
    }
    // Later calls of shown() list only the boxes after this one.
    void forget() { seen_ = messages->shown().size(); }

    // A text field of the open sale's header or of a line.
    std::string head(const char* f) const { return form->header().text(f); }
    std::string decimalText(db::View& v, const char* f, int decimals = 3) const
    {
        return db::asDecimal(v.value(f)).toString(decimals);
    }

    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages messages;
    std::unique_ptr<counter::Output4> form;
    std::size_t seen_ = 0;
};

} // namespace memberpos::test
