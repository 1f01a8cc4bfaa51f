// The change and balance popups after a sale on both engines: the values they read from
// the stored bill and the card per cloud mode and link state, an unknown bill, OK and
// the ten-second close, and each name opening its popup.
#include "counter/counter_fixture.h"
#include "counter/dispret.h"
#include "framework/formregistry.h"
#include "framework/screenshots.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace memberpos::test {
namespace {

using Kind = counter::Dispret::Kind;

// One card and three bills feed the popups: A1 is a sale with a card, A2 has no card, A3 takes
// points off. The popup gets only the bill number and the link flag and reads the rest from these
// rows.
class Dispret : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        if (IsSkipped())
            return;
        // Ties the popup names to their forms; openForm in the modal test depends on it.
        counter::registerDispret();
        auto& g = core::globals();
        // The pictures shape the expected texts: 1500 becomes 1,500, and points get one decimal,
        // so 12 becomes 12.0.
        g.camopic = QStringLiteral("99,999,999,999");
        g.cqtypic = QStringLiteral("9999999999.9");
        // The balance shown is this stored 250 itself; the 12 points of A1 are not added again.
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, pointqty) VALUES ('V1', 'C1', 250)");
        store->conn->exec("INSERT INTO outp (tradeno, vipno, retcash, addpoint) VALUES "
                          "('A1', 'V1', 1500, 12), ('A2', '', 30, 0), ('A3', 'V1', 0, -40)");
    }
    // TearDown also runs after a skipped SetUp. The pictures are global, so they are reset here to
    // keep them out of later tests.
    void TearDown() override
    {
        auto& g = core::globals();
        g.camopic.reset();
        g.cqtypic.reset();
        CounterTest::TearDown();
    }
    static QString text(QLineEdit* e) { return e ? e->text() : QStringLiteral("<none>"); }
};

TEST_P(Dispret, ValuesPerPopupCloudModeAndLink)
{
    struct Case {
        const char* what;
        Kind kind;
        const char* tradeno;
        const char* cloud; // cloud_point_wizard
        // Handed to the popup as its second argument, after the bill number.
        bool linkUp;
        const char* change;
        const char* points;
        const char* balance;
    };
    // The same state, cloud on and link down, gives 0.0 in the Change popup but the local 250.0 in
    // the Balance popup, so the two kinds must not share one rule.
    const Case cases[] = {
        {"sale with card, cloud off", Kind::Change, "A1", "0", false, "1,500", "12.0", "250.0"},
        {"the flag alone does not matter with cloud off", Kind::Change, "A1", "0", true, "1,500",
         "12.0", "250.0"},
        {"cloud on, counter offline: 0 whatever the card holds", Kind::Change, "A1", "1", false,
         "1,500", "12.0", "0.0"},
        {"no card: no balance", Kind::Change, "A2", "0", false, "30", "0.0", ""},
        {"unknown bill: all empty", Kind::Change, "ZZ", "0", false, "", "", ""},
        {"deduct bill, cloud off, flag off: local", Kind::Balance, "A3", "0", false, "<none>",
         "-40.0", "250.0"},
        {"deduct bill, link up, cloud off: the local table", Kind::Balance, "A3", "0", true,
         "<none>", "-40.0", "250.0"},
        {"offline with cloud on: the local table", Kind::Balance, "A3", "1", false, "<none>",
         "-40.0", "250.0"},
        {"change only", Kind::ChangeOnly, "A1", "0", false, "1,500", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(marks::cloud_point_wizard, c.cloud);
        // Built after the mark is set, so each case reads its values under its own cloud mode.
        counter::Dispret d(c.kind, {QString::fromLatin1(c.tradeno), c.linkUp});
        showAndActivate(d);
        EXPECT_EQ(text(d.changeField()), QString::fromUtf8(c.change));
        EXPECT_EQ(text(d.pointsField()), QString::fromUtf8(c.points));
        EXPECT_EQ(text(d.balanceField()), QString::fromUtf8(c.balance));
        // ChangeOnly has no balance field, so the pointer may be null here.
        if (d.balanceField()) {
            EXPECT_TRUE(d.balanceField()->isReadOnly());
        }
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible()) << "OK closes at once";
    }
    set(marks::cloud_point_wizard, "0");
}

TEST_P(Dispret, ClosesByItselfAfterTenSeconds)
{
    counter::Dispret d(Kind::Change, {QStringLiteral("A1"), false});
    showAndActivate(d);
    QTimer* t = d.closeTimer();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(t->isSingleShot());
    // Checked before the interval is shortened below, which would otherwise hide a wrong delay.
    EXPECT_EQ(t->interval(), 10000);
    // Fired now instead of waited for: the popup closes on its first tick.
    t->setInterval(0);
    // The wait ends after 5 seconds, less than the real delay, so a popup still on its ten seconds
    // fails the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 5000));
    // Closing by timeout counts as accepted, not as cancelled.
    EXPECT_EQ(static_cast<QDialog&>(d).result(), int(QDialog::Accepted));
}

TEST_P(Dispret, EachNameOpensItsPopupModally)
{
    const struct {
        const char* name;
        const char* title;
        // dispret and dispreto share a title, so these flags tell them apart.
        bool change, balance;
    } names[] = {{"dispret", "找零金額顯示視窗", true, true},
                 {"dispret2", "點數餘額提示視窗", false, true},
                 {"dispreto", "找零金額顯示視窗", true, false}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        QString title;
        bool change = false, balance = false;
        // openForm does not return until the popup closes, so this timer, started beforehand,
        // ticks inside the popup's event loop and presses OK. If no popup opens, title stays empty
        // and the first check fails.
        QTimer ok;
        ok.setInterval(10);
        QObject::connect(&ok, &QTimer::timeout, [&] {
            auto* d = qobject_cast<counter::Dispret*>(QApplication::activeModalWidget());
            if (!d)
                return;
            // Stopped before the click so that no further tick handles the same popup.
            ok.stop();
            // Copied out while the popup is open, for the checks after openForm returns.
            title = d->windowTitle();
            change = d->changeField() != nullptr;
            balance = d->balanceField() != nullptr;
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        ok.start();
        framework::openForm(QString::fromLatin1(n.name), {QStringLiteral("A1"), false});
        EXPECT_EQ(title, QString::fromUtf8(n.title));
        EXPECT_EQ(change, n.change);
        EXPECT_EQ(balance, n.balance);
    }
}

TEST_P(Dispret, Screenshots)
{
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    const std::pair<Kind, const char*> shots[] = {
        {Kind::Change, "dispret"}, {Kind::Balance, "dispret2"}, {Kind::ChangeOnly, "dispreto"}};
    for (const auto& [kind, name] : shots) {
        // The Balance popup is shown with A3, the bill that takes points off.
        counter::Dispret d(kind, {QString::fromLatin1(kind == Kind::Balance ? "A3" : "A1"), false});
        showAndActivate(d);
        EXPECT_TRUE(framework::takeShot(&d, QString::fromLatin1(name)));
        // Closes this popup before the next is built.
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    }
}

MEMBERPOS_BOTH_ENGINES(Dispret);

} // namespace
} // namespace memberpos::test
