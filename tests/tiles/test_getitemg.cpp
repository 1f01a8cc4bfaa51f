// The add-on picker of the quantity promotions, driven through its keys: what it shows,
// the quantity bounded by the most earned, the answer on 確定 and the presets left on
// 取消, the ways out, the opening by name, and the rule for the most add-on units.
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"
#include "support/forms.h"
#include "tiles/getitemg.h"
#include "tiles/messages.h"
#include "tiles/tilehost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace memberpos::test {
namespace {

using text::Decimal;
using tiles::Getitemg;
using tiles::GetitemgVars;

Decimal dec(const char* s)
{
    return *Decimal::parse(s);
}

// Three bought, one add-on earned: the touch's values as a promotion tile hands them over.
GetitemgVars earned(const char* maxqty = "1")
{
    GetitemgVars v;
    v.lcMgoodname = QStringLiteral("礦泉水600ml");
    v.lcRet_goodno = QStringLiteral("A01");
    v.lcRet_goodname = QStringLiteral("紙杯");
    v.lnRet_gcost = dec("3");
    v.lnRet_listprice = dec("10");
    v.lnTot_tsqty = dec("3");
    v.lnSelqty = dec("3");
    v.lnSelqty2 = dec("1");
    v.lnPromprice = dec("5");
    v.lnMaxqty = dec(maxqty);
    return v;
}

class GetitemgTest : public ::testing::Test {
protected:
    void SetUp() override { core::setMark(core::marks::english_ui, QStringLiteral("0")); }
    void TearDown() override
    {
        framework::setOpenObserver({});
        pad.reset();
        core::setMark(core::marks::english_ui, QStringLiteral("0"));
    }
    Getitemg& open()
    {
        pad = std::make_unique<Getitemg>(QVariantList{QVariant::fromValue(&vars)});
        showAndActivate(*pad);
        return *pad;
    }
    void keys(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            QPushButton* k = pad->key(QString::fromLatin1(n));
            ASSERT_NE(k, nullptr) << n;
            QTest::mouseClick(k, Qt::LeftButton);
        }
    }
    QString shownText(const char* name) const
    {
        auto* l = pad->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }

    GetitemgVars vars;
    std::unique_ptr<Getitemg> pad;
    core::ScopedScriptedMessages messages;
};

TEST_F(GetitemgTest, ShowsThePromotedGoodsTheAddOnWithItsPriceAndTheCountedQuantity)
{
    struct Case {
        const char* promprice;
        const char* promdis;
        const char* price; // as shown
    };
    const Case cases[] = {
        {"5", "0", "5.00"},        // the promotion price
        {"5", "50", "5.00"},       // the price wins over the discount
        {"0", "85", "8.50"},       // 85 % of the list price 10
        {"0", "33", "3.30"},       // rounded to the price decimals
        {"0", "0", "0.00 (贈品)"}, // neither: a gift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.promprice) + "/" + c.promdis);
        vars = earned("2");
        vars.lnTot_tsqty = dec("7");
        vars.lnSelqty2 = dec("1");
        vars.lnPromprice = dec(c.promprice);
        vars.lnPromdis = dec(c.promdis);
        open();
        EXPECT_EQ(shownText("lblMgoodname"), QStringLiteral("礦泉水600ml"));
        EXPECT_EQ(shownText("lblAddon"), QStringLiteral("A01 紙杯"));
        EXPECT_EQ(shownText("lblPrice"), QString::fromUtf8(c.price));
        EXPECT_EQ(shownText("lblListprice"), QStringLiteral("10.00"));
        EXPECT_EQ(shownText("lblCounted"), QStringLiteral("7"));
        EXPECT_EQ(shownText("lblRule"), QStringLiteral("每購買 3 可加購 1"));
        EXPECT_EQ(shownText("lblMaxqty"), QStringLiteral("2"));
        // The preset quantity, all of it selected.
        EXPECT_EQ(pad->box()->text(), QStringLiteral("1"));
        EXPECT_EQ(pad->box()->selectedText(), QStringLiteral("1"));
        keys({"keyCancel"});
    }
}

TEST_F(GetitemgTest, ConfirmAnswersAQuantityFromOneUpToTheMost)
{
    // Each row: the most earned, the keys pressed before 確定, the messages shown, whether
    // the picker closed, and the answer then.
    struct Case {
        const char* maxqty;
        std::vector<const char*> keys;
        std::vector<QString> shown;
        bool closed;
        const char* qty;
        int ok;
    };
    const QString tooMany = QStringLiteral("加購數量不可超過 ");
    const QString none = QStringLiteral("請輸入加購數量");
    const std::vector<Case> cases = {
        {"1", {}, {}, true, "1", 1},                      // the preset taken as it is
        {"4", {"key3"}, {}, true, "3", 1},                // the first digit replaces it
        {"4", {"key4"}, {}, true, "4", 1},                // the most itself
        {"4", {"key5"}, {tooMany + u'4'}, false, "1", 0}, // above the most
        {"12", {"key1", "key2"}, {}, true, "12", 1},      // two digits
        {"12", {"key1", "key3"}, {tooMany + "12"}, false, "1", 0},
        {"4", {"keyClear"}, {none}, false, "1", 0},           // nothing typed
        {"4", {"key0"}, {none}, false, "1", 0},               // zero is no quantity
        {"4", {"key2", "keyBack"}, {none}, false, "1", 0},    // deleted again
        {"4", {"key2", "keyBack", "key3"}, {}, true, "3", 1}, // deleted and retyped
        {"0", {}, {tooMany + u'0'}, false, "1", 0},           // nothing earned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("max " + std::string(c.maxqty) + " keys " + std::to_string(c.keys.size()));
        vars = earned(c.maxqty);
        const std::size_t before = messages->shown().size();
        open();
        for (const char* k : c.keys)
            keys({k});
        keys({"keyOk"});
        std::vector<QString> shown;
        for (std::size_t i = before; i < messages->shown().size(); ++i)
            shown.push_back(messages->shown()[i].text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(!pad->isVisible(), c.closed);
        EXPECT_EQ(vars.lnRet_gqty, dec(c.qty));
        EXPECT_EQ(vars.lnRet_ok, c.ok);
        if (pad->isVisible() && dec(c.maxqty) >= dec("1")) {
            // After the message the picker takes a right quantity.
            keys({"keyClear", "key1", "keyOk"});
            EXPECT_FALSE(pad->isVisible());
            EXPECT_EQ(vars.lnRet_ok, 1);
        } else if (pad->isVisible()) {
            // Nothing earned: only 取消 leads out.
            keys({"key1", "keyOk", "keyCancel"});
            EXPECT_FALSE(pad->isVisible());
            EXPECT_EQ(vars.lnRet_ok, 0);
        }
    }
}

TEST_F(GetitemgTest, CancelLeavesThePresetsAndTheKeysAreTheOnlyWaysOut)
{
    vars = earned("3");
    open();
    keys({"key2"});
    // Escape and the window's close go nowhere.
    QTest::keyClick(pad.get(), Qt::Key_Escape);
    EXPECT_TRUE(pad->isVisible());
    pad->close();
    EXPECT_TRUE(pad->isVisible());
    keys({"keyCancel"});
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(pad->result(), QString());
    EXPECT_EQ(vars.lnRet_gqty, dec("1"));
    EXPECT_EQ(vars.lnRet_ok, 0);
    EXPECT_TRUE(messages->empty());
}

TEST_F(GetitemgTest, OpensByNameOnTheCallersVariablesInEitherLanguage)
{
    tiles::registerTilesForms();
    ASSERT_TRUE(framework::formExists(QStringLiteral("getitemg")));
    for (const char* english : {"0", "!"}) {
        core::setMark(core::marks::english_ui, QString::fromLatin1(english));
        vars = earned("2");
        QString title, rule;
        framework::setOpenObserver([&](framework::Stdforms& f) {
            QTimer::singleShot(0, &f, [&f, &title, &rule] {
                auto& g = static_cast<Getitemg&>(f);
                title = g.windowTitle();
                rule = g.findChild<QLabel*>(QStringLiteral("lblRule"))->text();
                QTest::mouseClick(g.key(QStringLiteral("key2")), Qt::LeftButton);
                QTest::mouseClick(g.key(QStringLiteral("keyOk")), Qt::LeftButton);
            });
        });
        framework::openForm(QStringLiteral("getitemg"), {QVariant::fromValue(&vars)});
        framework::setOpenObserver({});
        EXPECT_EQ(vars.lnRet_gqty, dec("2")) << english;
        EXPECT_EQ(vars.lnRet_ok, 1) << english;
        if (*english == '!') {
            EXPECT_EQ(title, QStringLiteral("Add-on selection"));
            EXPECT_EQ(rule, QStringLiteral("Every 3 bought earns 1"));
        } else {
            EXPECT_EQ(title, QStringLiteral("加購商品選擇視窗"));
        }
    }
}

TEST_F(GetitemgTest, TheMostAddOnUnitsAreOneAddOnQuantityPerWholePromotionQuantity)
{
    struct Case {
        const char* counted;
        const char* tradeqty;
        const char* tradeqty2;
        const char* most;
    };
    const Case cases[] = {
        {"3", "3", "1", "1"},  {"5", "3", "1", "1"},     {"6", "3", "1", "2"},
        {"6", "3", "2", "4"},  {"2", "3", "1", "0"},     {"0", "3", "1", "0"},
        {"9", "0", "1", "0"},  {"7.5", "2.5", "1", "3"}, {"7.499", "2.5", "1", "2"},
        {"10", "3", "0", "0"}, {"1", "0.3", "1", "3"},   {"100", "1", "1", "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles::addonMaxqty(dec(c.counted), dec(c.tradeqty), dec(c.tradeqty2)),
                  dec(c.most))
            << c.counted << " / " << c.tradeqty << " x " << c.tradeqty2;
}

TEST_F(GetitemgTest, Screenshots)
{
    vars = earned("2");
    vars.lnTot_tsqty = dec("6");
    open();
    framework::takeShots(pad.get(), QStringLiteral("getitemg"));
    keys({"keyCancel"});
}

} // namespace
} // namespace memberpos::test
