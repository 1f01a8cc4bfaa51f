/*
 * Tests the begin and end boxes of report ranges: the values they start with, the copy made by a
 * right click and the codes they accept. A sample form holds a date range and a member range, and
 * a LookupStore supplies the table rows behind them. Presets go into the boxes before the form is
 * shown, because the start values are filled in by then. Key strokes and context menu events are
 * sent directly to the widgets, and refused input is recognised by the messages it raises.
 */
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "lookup_fixture.h"
#include "platform/text/rocdate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
using memberpos::test::LookupStore;

namespace {

// A report form with a period and a member range, as the report forms lay them out.
class ReportForm : public Stdforms {
public:
    Pchoice_x* period;
    Pchoice_w* members;
    QLineEdit* other;

    ReportForm() : Stdforms(QStringLiteral("rptsample"))
    {
        setWindowTitle(QStringLiteral("會員消費明細表"));
        resize(620, 200);
        period = new Pchoice_x(this);
        period->setObjectName("pchoice_x1");
        period->setCaption(QStringLiteral("交易日期 從"));
        period->setGeometry(20, 20, 560, 34);
        members = new Pchoice_w(this);
        members->setObjectName("pchoice_w1");
        members->setCaption(QStringLiteral("會員代號 從"));
        members->setGeometry(20, 64, 560, 34);
        other = new QLineEdit(this);
        other->setGeometry(20, 108, 200, 34);
        setPcondflag(kEditing);
    }
};

// sendEvent delivers the event before it returns and does not take ownership, so the event can
// live on the stack. It needs both the local point and the same point in screen coordinates.
void rightClick(QWidget* w)
{
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(3, 3), w->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(w, &ev);
}

// Reports whether a menu below this widget was showing and closes them all as it goes, so an open
// menu cannot be counted again in the next case.
bool menuOpen(QWidget* w)
{
    bool open = false;
    for (QMenu* m : w->findChildren<QMenu*>()) {
        open = open || m->isVisible();
        m->close();
    }
    return open;
}

} // namespace

// A preset of 1 asks for the smallest code, 2 for the largest, and 0 leaves the box alone. An
// empty table gives a single blank, not an empty text.
TEST(RangeFields, StartValuesOfCodeRanges)
{
    struct Case {
        const char* name;
        std::vector<std::string> members; // none: an empty table
        int beginPreset;
        int endPreset;
        QString expectedBegin;
        QString expectedEnd;
    };
    const Case cases[] = {
        {"smallest and largest", {"A003", "A001", "B010"}, 1, 2, "A001", "B010"},
        {"begin left to the form", {"A003", "A001", "B010"}, 0, 2, "", "B010"},
        {"empty table: a single blank", {}, 1, 2, " ", " "},
        // 乙 sorts before 丁 in the MACHINE (Big5) order though not by code point.
        {"codes in the MACHINE order", {"丁", "乙", "A9"}, 1, 2, "A9", "丁"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookupStore store;
        for (const auto& no : c.members)
            store.addCtm(no);
        store.addCtm("A000"); // a deleted member is not counted
        // A000 sorts before A001, so a deleted row that still counted would show up as the begin
        // value, and in the empty case it would displace the blank.
        store.conn->exec("DELETE FROM ctm WHERE ctmno = 'A000'");
        ReportForm form;
        form.members->xbeginno()->pdispvalue = c.beginPreset;
        form.members->xendno()->pdispvalue = c.endPreset;
        form.show();
        EXPECT_EQ(form.members->xbeginno()->text(), c.expectedBegin);
        EXPECT_EQ(form.members->xendno()->text(), c.expectedEnd);
    }
}

// Rows are stored with the larger value first, so the begin value has to come from comparing and
// not from the order of entry. No members are added, so G2 can only come from the goods table.
TEST(RangeFields, StartValuesOfPlainRangesAndOrder)
{
    LookupStore store;
    store.addBill("B1", "2024-03-05");
    store.addBill("B2", "2024-01-02");
    store.addGoods("G5");
    store.addGoods("G2");
    ReportForm form;
    form.period->xbeginno()->pdispvalue = 1;
    form.period->xendno()->pdispvalue = 2;
    // Goods over the member range's look-up set: the properties the form set count.
    form.members->setLookup("goods", "goodno", "goodn", "seekgood");
    form.members->xbeginno()->pdispvalue = 1;
    form.members->xendno()->pdispvalue = 2;
    // A form that sets values of its own after asking for the start values keeps them.
    form.members->applyStartValues();
    // G5 is the largest goods code. Finding G4 after show() proves that showing the form does not
    // fill in the start values a second time.
    form.members->xendno()->setText("G4");
    form.show();
    // The expected dates go through the same format setting as the boxes, so the comparison does
    // not depend on which date style is active.
    const QChar dateType = core::markChar(core::marks::date_type);
    EXPECT_EQ(form.period->xbeginno()->text(), text::formatDate(QDate(2024, 1, 2), dateType));
    EXPECT_EQ(form.period->xendno()->text(), text::formatDate(QDate(2024, 3, 5), dateType));
    EXPECT_EQ(form.members->xbeginno()->text(), QStringLiteral("G2"));
    EXPECT_EQ(form.members->xendno()->text(), QStringLiteral("G4"));

    // Over an empty table a plain range has no value: its boxes stay empty.
    store.conn->exec("DELETE FROM outp");
    ReportForm empty;
    empty.period->xbeginno()->pdispvalue = 1;
    empty.period->xendno()->pdispvalue = 2;
    empty.show();
    EXPECT_EQ(empty.period->xbeginno()->text(), QString());
    EXPECT_EQ(empty.period->xendno()->text(), QString());
}

TEST(RangeFields, RightClickCopiesTheBeginValue)
{
    LookupStore store;
    ReportForm form;
    ASSERT_TRUE(test::showActive(form));
    for (RangeFieldsBase* range :
         std::initializer_list<RangeFieldsBase*>{form.period, form.members}) {
        SCOPED_TRACE(range->objectName().toStdString());
        struct Case {
            QWidget* target;
            bool copies;
        };
        const Case cases[] = {{range->slabel1(), true},
                              {range->slabel2(), true},
                              {range->endField(), true},
                              {range->beginField(), false}};
        for (const Case& c : cases) {
            // Both boxes are reset for each case, since a copy leaves A001 in the end box and
            // would make the next check meaningless.
            range->beginField()->setText("A001");
            range->endField()->setText("Z999");
            rightClick(c.target);
            EXPECT_EQ(range->endField()->text(), c.copies ? "A001" : "Z999")
                << c.target->objectName().toStdString();
            // The end field's own menu gives way to the copy; only a plain begin box has one.
            const bool ownMenu = c.target == form.period->xbeginno();
            EXPECT_EQ(menuOpen(c.target), ownMenu) << c.target->objectName().toStdString();
        }
    }
}

// A typed bound passes when some stored code starts with it: "A0" fits A001 and "G1" fits G100.
// "G1001" is longer than G100 and is refused, "C" starts no code, and an empty bound is accepted.
TEST(RangeFields, CodeBoundsMayBeginAStoredCode)
{
    LookupStore store;
    store.addCtm("A001");
    store.addCtm("G100");
    core::ScopedScriptedMessages messages;
    ReportForm form;
    ASSERT_TRUE(test::showActive(form));
    struct Case {
        QString typed;
        bool accepted;
    };
    const Case cases[] = {{"A001", true},   {"A0", true}, {"G1", true},
                          {"G1001", false}, {"C", false}, {"", true}};
    for (Bgetkey* bound : {form.members->xbeginno(), form.members->xendno()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            // The scripted messages keep a running list, so a refusal shows as growth against the
            // count taken at the start of the case.
            const size_t before = messages->shown().size();
            bound->setFocus();
            bound->clear();
            QTest::keyClicks(bound, c.typed);
            QTest::keyClick(bound, Qt::Key_Return);
            EXPECT_EQ(messages->shown().size() == before, c.accepted);
            if (!c.accepted) {
                EXPECT_EQ(messages->last().text, QStringLiteral("此資料不在檔內"));
            }
            // Moving the focus away gives the next case a real entry into the box, and a message
            // raised on leaving falls before the next count is taken.
            form.other->setFocus();
        }
    }
}

// Presets on both ranges and a few stored rows make the pictures show filled boxes.
TEST(RangeFields, Screenshots)
{
    LookupStore store;
    store.addCtm("A001");
    store.addCtm("B010");
    store.addBill("B1", "2024-01-02");
    ReportForm form;
    form.members->xbeginno()->pdispvalue = 1;
    form.members->xendno()->pdispvalue = 2;
    form.period->xbeginno()->pdispvalue = 1;
    form.period->xendno()->pdispvalue = 2;
    form.show();
    takeShots(&form, QStringLiteral("rptsample"));
}
