// The flavour picker driven through its flavour buttons over seeded tastes and flavour
// sets: on the embedded store, on the shared store and with the tastes and sets on the
// central server's twins through psqlODBC (the sets' limits always the store's own).
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "framework/stextbox.h"
#include "ordering/flavorform.h"
#include "ordering/gflavbtn.h"
#include "ordering/look.h"
#include "ordering/ts_tables.h"
#include "ordering/ts_twins.h"
#include "platform/odbc/link.h"
#include "support/forms.h"
#include "test_tsorder2_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::ordering;

namespace {

using test::Path;

QString codes(std::initializer_list<const char*> list)
{
    QString out;
    for (const char* c : list)
        out += u',' + tasteCode(QString::fromLatin1(c));
    return out;
}

class FlavorformTest : public test::SimpleOrderingTest {
protected:
    void SetUp() override
    {
        SimpleOrderingTest::SetUp();
        if (IsSkipped())
            return;
        registerFlavorform();
        // Tastes A (+10), A1 (0), A10 (-5), B (+5), C (+2.5); two flavour sets of item M/3.
        taste("B", "Spicy", "5");
        taste("A", "Mild", "10");
        taste("A10", "Salty", "-5");
        taste("A1", "Plain", "0");
        taste("C", "Sour", "2.5");
        for (const char* set : {"S2", "S1"})
            row("tsfset", {{"tsmno", "M"}, {"pkno", 3}, {"fsetno", set}});
    }

    void taste(const char* code, const char* name, const char* price)
    {
        row("taste", {{"tasteno", code}, {"taname", QString::fromUtf8(name)}, {"taprice", price}});
    }
    // The limits are the store's own on every path.
    void limits(const char* set, int most, int fewest)
    {
        row("flavor", {{"fsetno", set}, {"maxqty", most}, {"minqty", fewest}}, true);
    }
    void noSets()
    {
        store->conn->exec("DELETE FROM tsfset");
        if (server)
            server->exec(QStringLiteral("DELETE FROM ") +
                         QString::fromStdString(*twinName("tsfset")));
    }

    // The picker as the item touch opens it.
    std::unique_ptr<Flavorform> open(const QString& given = {}, const QString& names = {})
    {
        if (onServer() && !core::globals()._xconnectionid)
            core::globals()._xconnectionid = odbc::openLink(server->params());
        EXPECT_TRUE(writeOrderingSettings(store->work.path(), settings));
        const auto factory = framework::registeredFactory(QString::fromLatin1(kFlavourPicker));
        EXPECT_TRUE(factory);
        std::unique_ptr<Flavorform> f(qobject_cast<Flavorform*>(
            factory(nullptr, {QVariant::fromValue(&choice), 38, 98, QStringLiteral("M"), 3, given,
                              QStringLiteral("Noodles"), names})));
        EXPECT_NE(f, nullptr);
        if (f)
            f->show();
        return f;
    }

    static Gflavbtn* button(const Flavorform& f, const char* code)
    {
        for (Gflavbtn* b : f.flavourButtons())
            if (b->isVisible() && b->ptasteno == QString::fromLatin1(code))
                return b;
        ADD_FAILURE() << "no flavour " << code;
        return f.flavourButtons().front();
    }
    static void touch(const Flavorform& f, const char* code)
    {
        test::click(button(f, code)->shape3());
    }
    static QStringList chosen(const Flavorform& f)
    {
        QStringList out;
        for (const Gflavbtn* b : f.flavourButtons())
            if (b->isVisible() && b->pselect)
                out << b->ptasteno;
        return out;
    }

    FlavourChoice choice;
};

// The list in code order on the 35 buttons with their price texts; codes in the order
// chosen, names in code order; A1 is not taken for A10; 確定 hands back the one result.
TEST_P(FlavorformTest, ChoosesInOrderAndHandsBackTheChoice)
{
    auto f = open();
    ASSERT_EQ(f->flavourButtons().size(), std::size_t{35});
    QStringList shown, prices;
    for (const Gflavbtn* b : f->flavourButtons())
        if (b->isVisible()) {
            shown << b->caption();
            prices << b->gprice()->text();
        }
    EXPECT_EQ(shown, (QStringList{"Mild", "Plain", "Salty", "Spicy", "Sour"}));
    // At 0 price decimals: 2.5 shows rounded.
    EXPECT_EQ(prices, (QStringList{"+10", "", "-5", "+5", "+3"}));
    EXPECT_TRUE(chosen(*f).isEmpty());

    touch(*f, "B");
    touch(*f, "A10");
    touch(*f, "A");
    EXPECT_EQ(f->pmemo, codes({"B", "A10", "A"}));
    EXPECT_EQ(f->prem, QStringLiteral("Mild,Salty,Spicy"));
    EXPECT_EQ(f->paddprice, text::Decimal(10));
    EXPECT_EQ(f->stextbox2->text(), QStringLiteral("Mild,Salty,Spicy"));
    EXPECT_EQ(chosen(*f), (QStringList{"A", "A10", "B"}));
    EXPECT_TRUE(button(*f, "A")->selimg()->isVisibleTo(button(*f, "A")));
    EXPECT_FALSE(button(*f, "A1")->selimg()->isVisibleTo(button(*f, "A1")));

    // Dropping B leaves the others, in their order.
    touch(*f, "B");
    EXPECT_EQ(f->pmemo, codes({"A10", "A"}));
    EXPECT_EQ(f->prem, QStringLiteral("Mild,Salty"));
    EXPECT_EQ(f->paddprice, text::Decimal(5));
    EXPECT_FALSE(choice.lTastemark);

    test::click(f->okButton);
    EXPECT_TRUE(choice.lTastemark);
    EXPECT_EQ(choice.lcTemp_memo, codes({"A10", "A"}));
    EXPECT_EQ(choice.lcTemp_memon, QStringLiteral("Mild,Salty"));
    EXPECT_EQ(choice.lnTemp_oaddprice, text::Decimal(5));
    EXPECT_TRUE(messages->empty());
}

// The picker starts from what the item brings; 取消 hands nothing back.
TEST_P(FlavorformTest, StartsFromTheItemsValuesAndCancelKeepsThem)
{
    auto f = open(codes({"C", "A1"}), QStringLiteral("Plain,Sour"));
    EXPECT_EQ(chosen(*f), (QStringList{"A1", "C"}));
    EXPECT_EQ(f->stextbox2->text(), QStringLiteral("Plain,Sour"));
    EXPECT_EQ(f->paddprice, *text::Decimal::parse("2.5"));
    touch(*f, "A1");
    EXPECT_EQ(f->pmemo, codes({"C"}));
    test::click(f->cancelButton);
    EXPECT_FALSE(choice.lTastemark);
    EXPECT_TRUE(choice.lcTemp_memo.isEmpty());
    EXPECT_TRUE(choice.lcTemp_memon.isEmpty());
    EXPECT_EQ(choice.lnTemp_oaddprice, text::Decimal());
}

// The item's sets in set order, each with its own limits; the set shown decides.
TEST_P(FlavorformTest, StepsThroughTheItemsSetsWithTheirLimits)
{
    limits("S1", 1, 1);
    limits("S2", 3, 1);
    auto f = open();
    ASSERT_EQ(f->flavourSets(), (std::vector<QString>{"S1", "S2"}));
    EXPECT_EQ(f->pnowthno, QStringLiteral("S1"));
    EXPECT_FALSE(f->previousSetButton->isEnabled());
    EXPECT_TRUE(f->setCaption->text().contains(QStringLiteral("(1/2)")));
    touch(*f, "A");
    touch(*f, "B"); // the most of S1 is 1
    EXPECT_EQ(chosen(*f), QStringList{"A"});
    ASSERT_EQ(messages->shown().size(), std::size_t{1});
    test::click(f->nextSetButton);
    EXPECT_EQ(f->pnowthno, QStringLiteral("S2"));
    EXPECT_FALSE(f->nextSetButton->isEnabled());
    touch(*f, "B"); // S2 takes three
    EXPECT_EQ(chosen(*f), (QStringList{"A", "B"}));
    EXPECT_EQ(messages->shown().size(), std::size_t{1});
    test::click(f->nextSetButton); // stays on the last set
    EXPECT_EQ(f->pnowthno, QStringLiteral("S2"));
    test::click(f->previousSetButton);
    EXPECT_EQ(f->pnowthno, QStringLiteral("S1"));
}

// The limits of a set, on every path: a touch meets at most one of them, and a refusal
// keeps the flavour as it was.
TEST_P(FlavorformTest, TheSetsLimits)
{
    const char* most2 = "本調味組合最多複選2項,目前已選擇2項,請確認!";
    const char* fewest1 = "本調味組合最少複選1項,目前已選擇1項,請確認!";
    const char* fewest2 = "本調味組合最少複選2項,目前已選擇2項,請確認!";
    const struct Case {
        int most, fewest;
        const char* touch;
        const char* message; // nullptr: none
        std::vector<const char*> after;
    } cases[] = {
        // Two of at most 2, at least 1 chosen (A and B).
        {2, 1, "C", most2, {"A", "B"}},
        {2, 1, "A", nullptr, {"B"}},
        // Two of exactly 2: a third gives only the message on the most.
        {2, 2, "C", most2, {"A", "B"}},
        {2, 2, "A", fewest2, {"A", "B"}},
        // A limit of 0 on either side: no limits at all.
        {2, 0, "C", nullptr, {"A", "B", "C"}},
        {0, 1, "C", nullptr, {"A", "B", "C"}},
        {2, 0, "A", nullptr, {"B"}},
    };
    int set = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.most << "/" << c.fewest << " touch " << c.touch);
        const QString name = QStringLiteral("L%1").arg(++set);
        noSets();
        row("tsfset", {{"tsmno", "M"}, {"pkno", 3}, {"fsetno", name}});
        limits(name.toLatin1().constData(), c.most, c.fewest);
        const std::size_t before = messages->shown().size();
        auto f = open(codes({"A", "B"}), QStringLiteral("Mild,Spicy"));
        touch(*f, c.touch);
        QStringList after;
        QString expected;
        for (const char* a : c.after) {
            after << QString::fromLatin1(a);
            expected += u',' + tasteCode(QString::fromLatin1(a));
        }
        EXPECT_EQ(chosen(*f), after);
        EXPECT_EQ(f->pmemo, expected);
        if (c.message) {
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_EQ(messages->last().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(messages->shown().size(), before);
        }
    }
    // The last flavour of at least 1 stays.
    noSets();
    row("tsfset", {{"tsmno", "M"}, {"pkno", 3}, {"fsetno", "L1"}});
    auto f = open(codes({"A", "B"}), QStringLiteral("Mild,Spicy"));
    touch(*f, "A");
    touch(*f, "B");
    EXPECT_EQ(chosen(*f), QStringList{"B"});
    EXPECT_EQ(f->pmemo, codes({"B"}));
    EXPECT_EQ(messages->last().text, QString::fromUtf8(fewest1));
}

// A failed read of the tastes on the server: the message, and the picker's choice and
// marks as they were.
TEST_P(FlavorformTest, AServerFailureKeepsTheChoice)
{
    if (!onServer())
        GTEST_SKIP() << "the server path only";
    auto f = open();
    touch(*f, "A");
    ASSERT_EQ(f->pmemo, codes({"A"}));
    odbc::closeLink(*core::globals()._xconnectionid);
    touch(*f, "B");
    EXPECT_EQ(messages->last().text, QStringLiteral("無法建立通道,請重新進入系統F"));
    EXPECT_EQ(f->pmemo, codes({"A"}));
    EXPECT_EQ(f->prem, QStringLiteral("Mild"));
    EXPECT_EQ(chosen(*f), QStringList{"A"});
    core::globals()._xconnectionid.reset();
}

// The picker at the three touch layouts, some flavours chosen.
TEST_P(FlavorformTest, Screenshots)
{
    if (GetParam() != Path::Sqlite)
        GTEST_SKIP() << "one run of pictures";
    for (int i = 0; i < 24; ++i)
        taste(qPrintable(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))),
              QStringLiteral("調味%1").arg(i + 1).toUtf8().constData(), i % 3 == 0 ? "10" : "0");
    limits("S1", 3, 1);
    auto f = open(codes({"A", "T03"}), QStringLiteral("Mild,調味4"));
    framework::takeShots(f.get(), QStringLiteral("flavorform"));
}

INSTANTIATE_TEST_SUITE_P(Paths, FlavorformTest,
                         ::testing::Values(Path::Sqlite, Path::Postgres, Path::Server),
                         test::pathName);

} // namespace
