// The look-up fields of the schedule form, its lesson editor and the attendance report on
// both engines: a code typed, F2, and the picker left by its cancel picture (which answers
// the empty text) or by the list's own cancel key: the field keeps what was typed. A pick
// still writes the picked code.
#include "courses/editdetail.h"
#include "courses/pdschclass.h"
#include "courses/schclass_form.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "schedule_fixture.h"
#include "support/picker_driver.h"

#include <functional>

using namespace memberpos;
using namespace memberpos::test;
using framework::LookupBox;
using framework::Stdforms;

namespace {

class CoursesLookupCancel : public ScheduleTest {
protected:
    void SetUp() override
    {
        ScheduleTest::SetUp();
        if (IsSkipped())
            return;
        addSchedule("S00001", 0);
        addSchedule("S00002", 0);
    }
};

// Runs `check` on a look-up field of a screen shown and ready for typing.
using Check = std::function<void(LookupBox*)>;

// The schedule form adding a schedule under a typed number.
void onScheduleNumber(const Check& check)
{
    core::setMark(core::marks::schedule_no_mode, QStringLiteral("1"));
    courses::SchclassForm f;
    ASSERT_TRUE(showAndActivate(f));
    click(f.toolbar1->newbtn);
    check(f.tradeno->text1());
}

// The lesson editor, opened from the schedule form being edited, on its goods or staff code.
void onLessonCode(FormDrivers& drivers, bool goods, const Check& check)
{
    courses::SchclassForm f;
    ASSERT_TRUE(showAndActivate(f));
    click(f.toolbar1->editbtn);
    bool ran = false;
    drivers["editdetail"] = [&ran, goods, &check](Stdforms& s) {
        ran = true;
        auto& e = static_cast<courses::Editdetail&>(s);
        check(goods ? e.goodno->text1() : e.salesno->text1());
    };
    click(f.detailbtn);
    EXPECT_TRUE(ran) << "the editor did not open";
}

// The attendance report's goods field or a bound of its staff range.
void onReportField(const std::function<LookupBox*(courses::Pdschclass&)>& box, const Check& check)
{
    courses::Pdschclass f(nullptr, QVariantList{});
    ASSERT_TRUE(showAndActivate(f));
    check(box(f));
}

TEST_P(CoursesLookupCancel, ACancelledPickerLeavesTheFieldAsTyped)
{
    using courses::Pdschclass;
    struct Field {
        const char* name;
        std::function<void(const Check&)> on;
        const char* picker;
        const char* typed;
    };
    const Field fields[] = {
        {"schedules: 排課單號", [](const Check& c) { onScheduleNumber(c); }, "seekschclass", "S9"},
        {"lesson editor: 貨品代號", [this](const Check& c) { onLessonCode(drivers, true, c); },
         "seekgood", "C0"},
        {"lesson editor: 員工代號", [this](const Check& c) { onLessonCode(drivers, false, c); },
         "seeksales", "T09"},
        {"attendance report: 品項代號",
         [](const Check& c) {
             onReportField([](Pdschclass& f) -> LookupBox* { return f.goods->text1(); }, c);
         },
         "seekgood", "C02"},
        {"attendance report: 員工代號 從",
         [](const Check& c) {
             onReportField([](Pdschclass& f) -> LookupBox* { return f.teachers->xbeginno(); }, c);
         },
         "seeksales", "T"},
        {"attendance report: 員工代號 至",
         [](const Check& c) {
             onReportField([](Pdschclass& f) -> LookupBox* { return f.teachers->xendno(); }, c);
         },
         "seeksales", "T05"},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        const QString picker = QString::fromLatin1(field.picker);
        const QString typed = QString::fromUtf8(field.typed);
        field.on([this, &picker, &typed](LookupBox* box) {
            for (const PickAct act : {PickAct::CancelImage, PickAct::CancelButton}) {
                SCOPED_TRACE(act == PickAct::CancelImage ? "the cancel picture"
                                                         : "the list's cancel");
                typeInto(box, typed);
                QString answered = QStringLiteral("(not opened)");
                drivers[picker] = [&answered, act](Stdforms& s) {
                    auto& p = static_cast<framework::Pickerform&>(s);
                    pickerAct(p, act, 0, 0);
                    answered = p.result();
                };
                QTest::keyClick(box, Qt::Key_F2);
                EXPECT_NE(answered, QStringLiteral("(not opened)"));
                EXPECT_TRUE(framework::trimBlanks(answered).isEmpty() ||
                            answered == framework::kNoShow)
                    << answered.toStdString();
                EXPECT_EQ(box->text(), typed);
            }
            // A row picked is written, as before.
            QString picked;
            drivers[picker] = [&picked](Stdforms& s) {
                auto& p = static_cast<framework::Pickerform&>(s);
                pickerAct(p, PickAct::OkImage, 0, 0);
                picked = p.result();
            };
            typeInto(box, QString());
            QTest::keyClick(box, Qt::Key_F2);
            EXPECT_FALSE(framework::trimBlanks(picked).isEmpty());
            EXPECT_EQ(box->text().trimmed(), picked.trimmed());
        });
    }
}

} // namespace

MEMBERPOS_BOTH_ENGINES(CoursesLookupCancel);
