// The member picker and the member query driven through their widgets on both engines:
// where the picker's list starts and what its controls answer; which members the query
// finds (a number wins, phones in any of three fields, letters as typed, a birth date
// alone), one hit answered at once, several through the result list, and each cancel.
#include "core/msgbox.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "members/ctm_pickers.h"
#include "members/lookups.h"
#include "platform/db/search.h"
#include "support/ctm_fixture.h"
#include "support/picker_driver.h"

#include <QTableView>

using namespace memberpos;
using namespace memberpos::test;

namespace {

class MemberQuery : public CtmFixture {
public:
    void threeMembers()
    {
        addMember("A1", "王大明", "02-111", "", "", "1990-01-01");
        addMember("A2", "ABC公司", "", "03-0223", "", "1985-05-05");
        addMember("A3", "李小華", "", "", "0912-999", "1990-01-01");
    }
};

QString padded(const char* number)
{
    return QString::fromLatin1(number).leftJustified(10, u' ');
}

} // namespace

TEST_P(MemberQuery, PickerListsFromTheStartNumberAndAnswersItsControls)
{
    threeMembers();
    struct Case {
        const char* name;
        const char* start;
        QStringList listed;
        PickAct act;
        int row;
        int column;
        QString answer;
    };
    const Case cases[] = {
        {"blank_start_lists_all_tap_number",
         "",
         {"A1", "A2", "A3"},
         PickAct::TapCell,
         1,
         0,
         padded("A2")},
        {"start_between_tap_name", "A15", {"A2", "A3"}, PickAct::TapCell, 1, 1, padded("A3")},
        {"ok_current_row", " ", {"A1", "A2", "A3"}, PickAct::OkImage, 2, 0, padded("A3")},
        {"beyond_the_last_ok", "B", {}, PickAct::OkImage, 0, 0, QString()},
        {"cancel_image", "", {"A1", "A2", "A3"}, PickAct::CancelImage, 0, 0, QString()},
        {"cancel_button", "", {"A1", "A2", "A3"}, PickAct::CancelButton, 0, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        drivers["seekctm"] = [&](framework::Stdforms& s) {
            auto& p = static_cast<framework::Pickerform&>(s);
            for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
                listed << p.showgrid1()->model()->cellText(r, 0).trimmed();
            pickerAct(p, c.act, c.row, c.column);
        };
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("seekctm"), {QString::fromLatin1(c.start), 5, 20});
        ASSERT_TRUE(answer);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(*answer, c.answer);
    }
}

TEST_P(MemberQuery, QueryFindsMembersAndAnswersThroughCctmno)
{
    struct Case {
        const char* name;
        std::function<void(MemberQuery&)> members;
        std::function<void(members::Ctmsfmt&)> fill;
        // The result list: nothing (it must not open), a row to double-tap, -1 to cancel.
        std::optional<int> pick;
        QStringList listed;
        QString answer;
    };
    const auto type = [](framework::Getkey* g, const char* text) {
        typeInto(g->text1(), QString::fromUtf8(text));
    };
    const Case cases[] = {
        {"number_wins_over_name",
         &MemberQuery::threeMembers,
         [&](members::Ctmsfmt& q) {
             typeInto(q.ctmno->text1(), QStringLiteral("A2"));
             type(q.ctmname, "王");
         },
         std::nullopt,
         {},
         QStringLiteral("A2")},
        {"phone_only_in_fax",
         &MemberQuery::threeMembers,
         [&](members::Ctmsfmt& q) { type(q.tel, "0223"); },
         std::nullopt,
         {},
         padded("A2")},
        {"phone_only_in_mobile",
         &MemberQuery::threeMembers,
         [&](members::Ctmsfmt& q) { type(q.tel, "999"); },
         std::nullopt,
         {},
         padded("A3")},
        {"letters_as_typed",
         &MemberQuery::threeMembers,
         [&](members::Ctmsfmt& q) { type(q.ctmname, "abc"); },
         std::nullopt,
         {},
         QStringLiteral("caller")},
        {"birth_date_alone_several",
         &MemberQuery::threeMembers,
         [&](members::Ctmsfmt& q) { type(q.birthdate, "1990-01-01"); },
         1,
         {"A1", "A3"},
         padded("A3")},
        {"all_blank_several_cancelled",
         &MemberQuery::threeMembers,
         [](members::Ctmsfmt&) {},
         -1,
         {"A1", "A2", "A3"},
         QString()},
        {"all_blank_one_member_directly",
         [](MemberQuery& t) { t.addMember("Z9", "唯一"); },
         [](members::Ctmsfmt&) {},
         std::nullopt,
         {},
         padded("Z9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.members(*this);
        QStringList listed;
        drivers["lookctm"] = [&](framework::Stdforms& s) {
            auto& p = static_cast<framework::Pickerform&>(s);
            for (int r = 0; r < p.showgrid1()->model()->rowCount(); ++r)
                listed << p.showgrid1()->model()->cellText(r, 0).trimmed();
            if (c.pick && *c.pick >= 0)
                pickerAct(p, PickAct::DoubleClickCell, *c.pick, 2);
            else
                pickerAct(p, PickAct::CancelImage, 0, 0);
        };
        drivers["ctmsfmt"] = [&](framework::Stdforms& s) {
            auto& q = static_cast<members::Ctmsfmt&>(s);
            c.fill(q);
            QTest::mouseClick(q.okImage, Qt::LeftButton);
        };
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("ctmsfmt"), {QStringLiteral("caller")});
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.answer);
        EXPECT_EQ(opened.contains(QStringLiteral("lookctm")), c.pick.has_value());
        EXPECT_EQ(listed, c.listed);
    }
}

// A text that more members hold than a list found through the index holds: the members
// entered first are listed, in number order, and the query says why the list stops. One
// member fewer and every member is listed, without a word.
TEST_P(MemberQuery, ManyMembersFoundListThoseEnteredFirstAndSaySo)
{
    const int limit = db::kSearchListLimit;
    for (const int members : {limit, limit + 1}) {
        SCOPED_TRACE(members);
        TearDown();
        SetUp();
        // Entered from the highest number down, so stored order is not number order; a
        // member whose name does not hold the other criterion is left out wherever it is.
        for (int i = members; i >= 1; --i)
            addMember(QString::asprintf("B%04d", i).toStdString(), "會員",
                      QString::asprintf("02-777-%04d", i).toStdString());
        addMember("B0000", "別人", "02-777-0000");
        QStringList listed;
        drivers["lookctm"] = [&](framework::Stdforms& s) {
            auto* model = static_cast<framework::Pickerform&>(s).showgrid1()->model();
            while (model->canFetchMore({}))
                model->fetchMore({});
            for (int r = 0; r < model->rowCount(); ++r)
                listed << model->cellText(r, 0).trimmed();
            pickerAct(static_cast<framework::Pickerform&>(s), PickAct::CancelImage, 0, 0);
        };
        drivers["ctmsfmt"] = [&](framework::Stdforms& s) {
            auto& q = static_cast<members::Ctmsfmt&>(s);
            typeInto(q.tel->text1(), QStringLiteral("777"));
            typeInto(q.ctmname->text1(), QStringLiteral("會員"));
            QTest::mouseClick(q.okImage, Qt::LeftButton);
        };
        core::ScopedScriptedMessages said;
        ASSERT_TRUE(framework::openForm(QStringLiteral("ctmsfmt"), {QStringLiteral("caller")}));
        QStringList expected;
        // Over the limit, the member entered last (B0001) is the one left out.
        for (int i = members - limit + 1; i <= members; ++i)
            expected << QString::asprintf("B%04d", i);
        EXPECT_EQ(listed, expected);
        if (members > limit) {
            ASSERT_EQ(said->shown().size(), 1U);
            EXPECT_TRUE(said->shown().back().text.contains(QString::number(limit)));
        } else {
            EXPECT_TRUE(said->shown().empty());
        }
    }
}

// Cancelling the query leaves the caller's number; the magnifier's cancelled picker leaves
// the number field as it was and focused.
TEST_P(MemberQuery, CancelsChangeNothing)
{
    threeMembers();
    drivers["seekctm"] = [](framework::Stdforms& s) {
        pickerAct(static_cast<framework::Pickerform&>(s), PickAct::CancelImage, 0, 0);
    };
    QString typedAfterCancel;
    bool focused = false;
    drivers["ctmsfmt"] = [&](framework::Stdforms& s) {
        auto& q = static_cast<members::Ctmsfmt&>(s);
        typeInto(q.ctmno->text1(), QStringLiteral("A1"));
        QTest::mouseClick(q.searchImage, Qt::LeftButton);
        typedAfterCancel = q.ctmno->text();
        focused = q.focusWidget() == q.ctmno->text1();
        QTest::mouseClick(q.cancelImage, Qt::LeftButton);
    };
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("ctmsfmt"), {QStringLiteral("caller")});
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QStringLiteral("caller"));
    EXPECT_EQ(typedAfterCancel, QStringLiteral("A1"));
    EXPECT_TRUE(focused);
}

// The card and member look-ups the card forms, the points desk and the chip-card search
// share: a generated number (" 00001", a card numbered after its member) is found typed as
// the screens show it and as stored; the rows are the stored ones.
TEST_P(MemberQuery, CardAndMemberLookUpsFindANumberTypedAsShown)
{
    addMember(" 00001", "王大明");
    store->conn->exec("INSERT INTO vipcnast (vipno, ctmno) VALUES (' 00001', ' 00001')");
    db::Connection& c = *store->conn;
    for (const QString& typed : {QStringLiteral("00001"), QStringLiteral(" 00001")}) {
        SCOPED_TRACE(typed.toStdString());
        const auto member = members::memberRow(c, typed);
        ASSERT_TRUE(member.has_value());
        EXPECT_EQ(members::rowText(*member, "ctmname"), "王大明");
        const auto card = members::cardRow(c, typed);
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(members::rowText(*card, "vipno"), " 00001");
        const members::CardAndMember both = members::cardAndMember(c, typed);
        ASSERT_TRUE(both.card && both.member);
        EXPECT_EQ(members::rowText(*both.member, "ctmno"), " 00001");
    }
    EXPECT_FALSE(members::memberRow(c, QStringLiteral("0001")).has_value());
    EXPECT_FALSE(members::cardRow(c, QStringLiteral("  00001")).has_value());
}

MEMBERPOS_BOTH_ENGINES(MemberQuery);
