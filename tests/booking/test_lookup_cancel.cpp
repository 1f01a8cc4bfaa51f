// The look-up fields of the peak-period, booking, booking-report, door-visit and card-points
// report screens on both engines:
// a code typed, F2, and the picker left by its cancel picture (which answers the empty
// text) or by the list's own cancel key: the field keeps what was typed. A pick still
// writes the picked code.
#include "rsalc_fixture.h"

#include "booking/pdaymin.h"
#include "booking/pdaypoint.h"
#include "booking/pdayrsalc.h"
#include "booking/rhtime_form.h"
#include "booking/rhtime_pickers.h"
#include "booking/rsalc_form.h"
#include "booking/rsalc_pickers.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "input/touchbars.h"
#include "support/picker_driver.h"

#include <functional>

using namespace memberpos;
using namespace memberpos::test;
using framework::LookupBox;
using framework::Stdforms;

namespace {

// Drives the look-up fields through real key presses: each table row names a screen, a box on it,
// the picker F2 should open and a text to type. The fixture seeds the rows the pickers list, and
// the template builds and shows the screen. The test then puts a callback into the shared drivers
// map under the picker's form name before it presses F2, and the callback works the picker and
// records its answer. Both cancels run first on a screen and the real pick last, on the same box.
class LookupCancel : public BookingTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below go through its store.
        BookingTest::SetUp();
        // A skip raised in the base only leaves the base's function, so without this check the
        // inserts would still run on an engine that is not there.
        if (IsSkipped())
            return;
        store->conn->exec("INSERT INTO rhtime (monthno, day, imaxno) VALUES ('201711', 30, 0)");
        addBooking("R00001", "2024-05-20", "A1", "G1", "01", "02");
        fiveSlots();
        // C1 is also the beginning of C10, as A1 is of A10, so a typed C1 matches one card exactly
        // and another by prefix.
        store->conn->exec(
            "INSERT INTO vipcnast (vipno, ctmno) VALUES ('C1', 'A1'), ('C10', 'A10')");
    }
};

// A screen, shown and ready for typing (a record form is adding).
template <class Form> std::unique_ptr<Stdforms> screen(bool adding = false)
{
    // Every Form used here must be constructible from a null parent and an empty argument list.
    // With no parent, the returned pointer is the sole owner.
    auto f = std::make_unique<Form>(nullptr, QVariantList{});
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and will not
    // compile in a function that returns the form.
    EXPECT_TRUE(showAndActivate(*f));
    // The test is made at compile time, so query and report screens without a toolbar1 compile
    // too; for those, adding has no effect.
    if constexpr (requires { f->toolbar1; }) {
        if (adding)
            click(f->toolbar1->newbtn);
    }
    return f;
}

TEST_P(LookupCancel, ACancelledPickerLeavesTheFieldAsTyped)
{
    using booking::CardReport;
    using booking::Pdaymin;
    using booking::Pdaypoint;
    using booking::Pdayrsalc;
    using booking::RhtimeForm;
    using booking::Rhtimesfmt;
    using booking::Rsalc;
    using booking::Rsalcsfmt;
    // The open and box members of a row must agree: box downcasts with static_cast, unchecked, to
    // the class that open built or to a base of it, as CardReport serves for both Pdaypoint and
    // Pdaymin.
    struct Field {
        const char* name;
        std::function<std::unique_ptr<Stdforms>()> open;
        std::function<LookupBox*(Stdforms&)> box;
        // The key into drivers. With a wrong name the callback never runs and the answer keeps its
        // marker text.
        const char* picker;
        // What must survive the cancel. It need not match a seeded row: 2018 is typed although the
        // seeded month is 201711.
        const char* typed;
    };
    const Field fields[] = {
        {"peak periods: 月份", [] { return screen<RhtimeForm>(true); },
         [](Stdforms& f) -> LookupBox* { return static_cast<RhtimeForm&>(f).monthno->text1(); },
         "seekrhtime", "2018"},
        {"peak-period search: 月份", [] { return screen<Rhtimesfmt>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Rhtimesfmt&>(f).monthno->text1(); },
         "seekrhtime", "2017"},
        {"bookings: 預約單號",
         [] {
             // Typed numbers: a serial number is the counter's and only shown.
             core::setMark(core::marks::booking_no_mode, QStringLiteral("1"));
             // The mark is set before the form is built, and nothing in this loop sets it back for
             // later rows.
             return screen<Rsalc>(true);
         },
         [](Stdforms& f) -> LookupBox* { return static_cast<Rsalc&>(f).tradeno->text1(); },
         "seekrsalc", "R9"},
        {"bookings: 會員代號", [] { return screen<Rsalc>(true); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Rsalc&>(f).ctmno->text1(); }, "seekctm",
         "A1"},
        {"bookings: 品項代號", [] { return screen<Rsalc>(true); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Rsalc&>(f).goodno->text1(); },
         "seekgood", "G1"},
        {"booking query: 預約單號", [] { return screen<Rsalcsfmt>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Rsalcsfmt&>(f).tradeno->text1(); },
         "seekrsalc", "R00001"},
        {"booking query: 會員代號", [] { return screen<Rsalcsfmt>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Rsalcsfmt&>(f).ctmno->text1(); },
         "seekctm", "A10"},
        {"booking query: 品項代號", [] { return screen<Rsalcsfmt>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Rsalcsfmt&>(f).goodno->text1(); },
         "seekgood", "G"},
        {"booking report: 品項代號 從", [] { return screen<Pdayrsalc>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Pdayrsalc&>(f).goods->xbeginno(); },
         "seekgood", "G1"},
        {"booking report: 品項代號 至", [] { return screen<Pdayrsalc>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Pdayrsalc&>(f).goods->xendno(); },
         "seekgood", "G9"},
        {"booking report: 會員代號 從", [] { return screen<Pdayrsalc>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Pdayrsalc&>(f).members->xbeginno(); },
         "seekctm", "A"},
        {"booking report: 會員代號 至", [] { return screen<Pdayrsalc>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Pdayrsalc&>(f).members->xendno(); },
         "seekctm", "A2"},
        {"booking report: 時段代號 從", [] { return screen<Pdayrsalc>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Pdayrsalc&>(f).slotRange->xbeginno(); },
         "seekmttime", "02"},
        {"booking report: 時段代號 至", [] { return screen<Pdayrsalc>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<Pdayrsalc&>(f).slotRange->xendno(); },
         "seekmttime", "04"},
        {"card points report: 卡號 從", [] { return screen<Pdaypoint>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).cards->xbeginno(); },
         "seekvipcnast", "C1"},
        {"card points report: 卡號 至", [] { return screen<Pdaypoint>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).cards->xendno(); },
         "seekvipcnast", "C2"},
        {"card points report: 會員代號 從", [] { return screen<Pdaypoint>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).members->xbeginno(); },
         "seekctm", "A"},
        {"card points report: 會員代號 至", [] { return screen<Pdaypoint>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).members->xendno(); },
         "seekctm", "A2"},
        {"door visit report: 卡號 從", [] { return screen<Pdaymin>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).cards->xbeginno(); },
         "seekvipcnast", "C"},
        {"door visit report: 卡號 至", [] { return screen<Pdaymin>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).cards->xendno(); },
         "seekvipcnast", "C10"},
        {"door visit report: 會員代號 從", [] { return screen<Pdaymin>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).members->xbeginno(); },
         "seekctm", "A1"},
        {"door visit report: 會員代號 至", [] { return screen<Pdaymin>(); },
         [](Stdforms& f) -> LookupBox* { return static_cast<CardReport&>(f).members->xendno(); },
         "seekctm", "A9"},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        // A fresh screen for each row; box points into it and is valid only until the end of this
        // pass.
        const std::unique_ptr<Stdforms> form = field.open();
        LookupBox* box = field.box(*form);
        // The second cancel reuses the screen the first one left, so the text is typed again at
        // the start of each round.
        for (const PickAct act : {PickAct::CancelImage, PickAct::CancelButton}) {
            SCOPED_TRACE(act == PickAct::CancelImage ? "the cancel picture" : "the list's cancel");
            typeInto(box, QString::fromUtf8(field.typed));
            // The marker tells an unopened picker from one that answered empty. Without it, an F2
            // that did nothing would pass, as the field would be unchanged anyway.
            QString answered = QStringLiteral("(not opened)");
            // The callback writes to a local by reference, so it has to run while the key press
            // below is still being handled.
            drivers[QString::fromLatin1(field.picker)] = [&answered, act](Stdforms& s) {
                auto& p = static_cast<framework::Pickerform&>(s);
                pickerAct(p, act, 0, 0);
                answered = p.result();
            };
            QTest::keyClick(box, Qt::Key_F2);
            EXPECT_NE(answered, QStringLiteral("(not opened)"));
            // Two answers count as cancelled: a blank text, or the kNoShow value.
            EXPECT_TRUE(framework::trimBlanks(answered).isEmpty() || answered == framework::kNoShow)
                << answered.toStdString();
            EXPECT_EQ(box->text(), QString::fromUtf8(field.typed));
        }
        // A row picked is written, as before.
        QString picked;
        // Takes the place of the cancelling callback under the same key.
        drivers[QString::fromLatin1(field.picker)] = [&picked](Stdforms& s) {
            auto& p = static_cast<framework::Pickerform&>(s);
            pickerAct(p, PickAct::OkImage, 0, 0);
            picked = p.result();
        };
        // Emptied first so that the typed text cannot pass for a pick: with A1 left in the box and
        // A1 picked, the last check would hold even if nothing was written.
        typeInto(box, QString());
        QTest::keyClick(box, Qt::Key_F2);
        // Guards the comparison below: if no picker opened, picked and the box would both be empty
        // and would compare equal.
        EXPECT_FALSE(framework::trimBlanks(picked).isEmpty());
        // Trimmed on both sides, so blanks padding a code do not count as a difference.
        EXPECT_EQ(box->text().trimmed(), picked.trimmed());
    }
}

} // namespace

// A TEST_P body runs only once its suite is instantiated with parameters; here those are the
// engines.
MEMBERPOS_BOTH_ENGINES(LookupCancel);
