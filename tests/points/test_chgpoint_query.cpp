// The point-change query and pickers driven through their widgets on both engines: the
// default dates, a card that begins another card's number, one hit answered at once,
// several through the result list, an empty result, the note number filling the query,
// and the pickers' start key and cancels.
#include "points_fixture.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/screenshots.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "points/chgpoint_form.h"
#include "points/chgpoint_pickers.h"
#include "points/messages.h"

using namespace memberpos;
using namespace memberpos::test;
using points::Chgpoint;
using points::Chgpointsfmt;

namespace {

// Cards A12 and A123 belong to one member and share a beginning, and the five notes differ in
// card, date and member, so each search can be told by the notes it lists. N3 has no date, N5
// falls on the query's default end date and N4 after it.
class NoteQuery : public PointsFixture {
public:
    void SetUp() override
    {
        PointsFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is asked for here
        // before any data is added.
        if (IsSkipped())
            return;
        for (const char* n : {"A12", "A123"})
            addCard(n, "M1");
        addNote("N1", "A12", 1, "", "2024-01-05", "M1");
        addNote("N2", "A123", 2, "", "2024-03-10", "M1");
        addNote("N3", "B", 3, "", "", "M2");
        addNote("N4", "A12", 4, "", "2024-06-01", "M1");
        addNote("N5", "B", 5, "", "2024-05-20", "M2");
    }
    std::unique_ptr<Chgpoint> openNotes()
    {
        auto f = std::make_unique<Chgpoint>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }
};

// The query through the form's query button: the note it answers is shown; nothing
// found, or cancelled, leaves the form on the note it showed.
TEST_P(NoteQuery, QueryByNumberCardAndDates)
{
    // With the default end date 2024-05-20, N4 of 2024-06-01 stays out. Card A12 then leaves N1
    // alone, as N2 is on A123, and no list opens. The rows ending on N3 are those whose search
    // gave no note: the form keeps the one it had.
    const NoteSearch<Chgpointsfmt> cases[] = {
        {"as opened: up to today, undated notes too",
         [](Chgpointsfmt&) {},
         true,
         PickAct::DoubleClickCell,
         {"N1", "N2", "N3", "N5"},
         "N2"},
        {"a card that begins another's number",
         [](Chgpointsfmt& q) { typeAndEnter(q.vipno->text1(), "A12"); },
         true,
         PickAct::None,
         {},
         "N1"},
        {"a card and dates, several found, the list cancelled",
         [](Chgpointsfmt& q) {
             typeAndEnter(q.vipno->text1(), "A12");
             // An end date past 2024-06-01 brings in N4 beside N1. Two hits are needed here, since
             // a single one would be answered without a list to cancel.
             typeInto(q.toDate->text1(), "2024-12-31");
         },
         true,
         PickAct::CancelButton,
         {"N1", "N4"},
         "N3"},
        {"typed note number",
         [](Chgpointsfmt& q) {
             typeAndEnter(q.tradeno->text1(), "N4");
             // Leaving the field looks the note up.
             q.tradeno->text1()->clearFocus();
             // The look-up locks the card field and sets both dates to the note's own day. N4 lies
             // after the default end date, so the search finds it only with the dates moved.
             EXPECT_FALSE(q.vipno->isEnabled());
             EXPECT_EQ(q.vipno->text().trimmed(), QStringLiteral("A12"));
             EXPECT_EQ(q.fromDate->text().trimmed(), QStringLiteral("2024-06-01"));
             EXPECT_EQ(q.toDate->text().trimmed(), QStringLiteral("2024-06-01"));
         },
         true,
         PickAct::None,
         {},
         "N4"},
        {"from after to",
         [](Chgpointsfmt& q) {
             typeInto(q.fromDate->text1(), "2024-04-01");
             typeInto(q.toDate->text1(), "2024-03-01");
         },
         true,
         PickAct::None,
         {},
         "N3",
         true},
        {"cancel",
         [](Chgpointsfmt& q) { typeAndEnter(q.vipno->text1(), "A123"); },
         false,
         PickAct::None,
         {},
         "N3"},
    };
    runNoteSearches(
        cases, [this] { return openNotes(); }, QStringLiteral("chgpointsfmt"),
        QStringLiteral("lookchgpoint"), 2, points::msg::noData,
        [](Chgpointsfmt& q) {
            // Focus moves only in the active window.
            EXPECT_TRUE(showAndActivate(q));
            // An empty start date sets no lower bound, which is how the undated N3 gets into the
            // first case's list.
            EXPECT_TRUE(q.fromDate->text().trimmed().isEmpty());
            EXPECT_EQ(q.toDate->text().trimmed(), QStringLiteral("2024-05-20"));
        });
}

// The note picker lists from its start number and answers the row tapped in any column;
// both cancels, and a start beyond the last note, answer the empty text.
TEST_P(NoteQuery, NotePickerStartAndCancel)
{
    struct Case {
        const char* start;
        PickAct act;
        int column;
        QStringList listed;
        QString answer;
    };
    // A start number that exists is itself listed first: N3 gives N3, N4, N5. The empty start
    // lists all five notes, and N9 sorts after the last one and lists none.
    const Case cases[] = {
        {"N3", PickAct::TapCell, 3, {"N3", "N4", "N5"}, QStringLiteral("N3").leftJustified(15)},
        {"",
         PickAct::TapCell,
         1,
         {"N1", "N2", "N3", "N4", "N5"},
         QStringLiteral("N1").leftJustified(15)},
        {"N2", PickAct::CancelImage, 0, {"N2", "N3", "N4", "N5"}, QString()},
        {"N2", PickAct::CancelButton, 0, {"N2", "N3", "N4", "N5"}, QString()},
        {"N9", PickAct::OkImage, 0, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + std::to_string(int(c.act)));
        QStringList listed;
        QStringList names;
        // The driver has to be in place before openForm, which comes back only with the picker's
        // answer.
        drivePicker(QStringLiteral("seekchgpoint"), c.act, 0, c.column,
                    [&](framework::Pickerform& p) {
                        listed = firstColumn(p);
                        // An empty list has no row 0 to read a name from.
                        if (!listed.isEmpty())
                            names << p.showgrid1()->model()->cellText(0, 3).trimmed();
                    });
        const auto answer = framework::openForm(QStringLiteral("seekchgpoint"),
                                                {QString::fromLatin1(c.start).leftJustified(15)});
        // A cancelled picker still returns a value, an empty text, so a missing value means that
        // the form did not run.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->trimmed(), c.answer.trimmed());
        EXPECT_EQ(listed, c.listed);
        if (!listed.isEmpty()) {
            // Notes N3 and N5 are member M2's, the others M1's; the name column must follow the
            // note's own member.
            const bool second = listed.first() == u"N3" || listed.first() == u"N5";
            EXPECT_EQ(names.value(0), second ? QStringLiteral("李大華") : QStringLiteral("王小明"));
        }
    }
}

TEST_P(NoteQuery, Screenshots)
{
    // Pictures are taken on one engine only, and only when a folder for them is set.
    if (framework::shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    Chgpointsfmt q(nullptr, {QString(15, ' ')});
    framework::takeShots(&q, QStringLiteral("chgpointsfmt"));
    framework::Pickerform seek(points::seekchgpointSpec(), {QString(15, ' '), 5, 5});
    framework::takeShots(&seek, QStringLiteral("seekchgpoint"));
    db::Session scratch;
    auto fields = store->conn->table("chgpoint")->fields;
    // The extra column starts as a copy of an existing definition, then gets its own name, type
    // and width. It holds the member name that the INSERT below takes from ctm.
    db::FieldDef name = fields[1];
    name.name = "ctmname";
    name.type = db::FieldType::Char;
    name.width = 60;
    fields.push_back(name);
    const std::string list = scratch.createTempCursor("shotnotes", fields);
    store->conn->exec("INSERT INTO " + list +
                      " (tradeno, datadate, vipno, ctmno, pointqty, ctmname) SELECT n.tradeno, "
                      "n.datadate, n.vipno, n.ctmno, n.pointqty, m.ctmname FROM chgpoint n JOIN "
                      "ctm m ON m.ctmno = n.ctmno ORDER BY n.tradeno");
    framework::Pickerform look(points::lookchgpointSpec(), {QString::fromStdString(list)});
    framework::takeShots(&look, QStringLiteral("lookchgpoint"));
}

MEMBERPOS_BOTH_ENGINES(NoteQuery);

} // namespace
