/*
 * Lends one item to a member: it shows the goods and member handed over by the caller, lets the
 * member and the return date be changed, and records the loan through recordLoan. The constructor
 * builds, fills and places the fields; ok then checks them in turn and acts on the outcome. The
 * answer starts as kChkmarkTrue and turns to kChkmarkFalse once a loan is recorded, so a cancelled
 * or refused loan leaves the first value standing.
 */
#include "tiles/borrowadd.h"

#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "members/form_common.h"
#include "platform/db/session.h"
#include "tiles/messages.h"
#include "tiles/mgobj.h"
#include "tiles/mgobj_loans.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QLineEdit>

namespace memberpos::tiles {

using touchkit::image;

Borrowadd::Borrowadd(QWidget* parent, const QVariantList& args)
    : LoanForm(QStringLiteral("borrowadd"), msg::borrowTitle, kChkmarkTrue,
               parent) // nothing lent yet
{
    showGoods(core::storedNumber(args.value(0).toString()));
    ctmno = touchkit::keyField(this, "fgetkey2", core::text(msg::loanMember), "ctm", "ctmno",
                               "ctmn", "seekctm", 10);
    ctmno->setText(core::storedNumber(args.value(1).toString()));
    ctmname = touchkit::shownBox(this, "ctmname", core::text(msg::loanMemberName));
    bedate = touchkit::queryBox(this, "bedate", core::text(msg::loanDate), 10, false);
    bedate->text1()->setValueKind(framework::ValueKind::Date);
    // The date is offered in ISO form because ok parses it back with Qt::ISODate; an opening on
    // the 1st offers the 8th.
    bedate->setText(members::parts::today().addDays(kLoanDays).toString(Qt::ISODate));
    searchImage = image(this, "Image1", "seekbtn.jpg", msg::loanSearch);
    calendarImage = image(this, "calimage", "calendar.png", msg::loanCalendar);
    makeKeys();

    // Rows are 44 high and 50 apart from y 70, which puts the member code at 170, its name at 220
    // and the date at 270. The two picture buttons start 6 past their shorter fields, at x 324.
    constexpr int x = 16;
    constexpr int box = 96 + 6 + 300;
    int y = 70;
    for (framework::Getkey* g : {goodno, goodname}) {
        g->setGeometry(x, y, box, 44);
        y += 50;
    }
    ctmno->setGeometry(x, y, 96 + 6 + 200, 44);
    searchImage->setGeometry(x + 96 + 6 + 200 + 6, y, 64, 44);
    y += 50;
    ctmname->setGeometry(x, y, box, 44);
    y += 50;
    bedate->setGeometry(x, y, 96 + 6 + 200, 44);
    calendarImage->setGeometry(x + 96 + 6 + 200 + 6, y, 64, 44);
    placeKeys(y + 62);

    connect(ctmno->text1(), &framework::LookupBox::checked, this, [this] { showMemberName(); });
    connect(searchImage, &QToolButton::clicked, this, &Borrowadd::seek);
    connect(calendarImage, &QToolButton::clicked, this,
            [this] { framework::pickDateInto(bedate, this); });
    // The code was filled in by the constructor, so its name is looked up once here; later changes
    // reach it through the checked signal or seek.
    showMemberName();
    start();
    ctmno->text1()->setFocus(Qt::OtherFocusReason);
}

void Borrowadd::seek()
{
    // The picker gets the typed code padded with blanks to ten characters. An empty answer means
    // nothing was picked, and the typed code then stays.
    const QString chosen = framework::answerOf(framework::openForm(
        QStringLiteral("seekctm"), {ctmno->text().leftJustified(10, u' '), 5, 20}, this));
    if (!chosen.isEmpty()) {
        ctmno->setText(chosen);
        showMemberName();
    }
    ctmno->text1()->setFocus(Qt::OtherFocusReason);
}

void Borrowadd::showMemberName()
{
    ctmname->setText(memberName(session().connection(), ctmno->text()));
}

void Borrowadd::ok()
{
    // A code typed and not yet checked is checked first, as leaving the field would.
    if (!framework::checkFocusedLookup())
        return;
    const QString member = core::storedNumber(ctmno->text());
    if (member.isEmpty()) {
        core::msgbox(core::text(msg::loanNoMember));
        ctmno->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Empty or malformed text gives an invalid date and stops here, so the comparison below works
    // on a real date.
    const QDate until = QDate::fromString(bedate->text().trimmed(), Qt::ISODate);
    if (!until.isValid()) {
        core::msgbox(core::text(msg::loanBadDate));
        bedate->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Today itself is accepted as a return date.
    if (until < members::parts::today()) {
        core::msgbox(core::text(msg::loanPastDate));
        bedate->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    LoanResult r;
    try {
        r = recordLoan(session().connection(), goodno->text(), member, until);
    } catch (const db::DbError& e) {
        // Nothing was written: the form stays open for another try.
        core::msgbox(core::text(msg::loanFailed) + QString::fromUtf8(e.what()));
        return;
    }
    // A recorded loan, an item already lent and one not on the board each close the form. The two
    // refusals go through reject and leave the answer unchanged, while the remaining outcomes keep
    // the form open.
    switch (r.outcome) {
    case LoanOutcome::Recorded:
        pkeyvalue = kChkmarkFalse;
        accept();
        return;
    case LoanOutcome::AlreadyLent:
        core::msgbox(core::text(msg::loanAlreadyLent));
        reject();
        return;
    case LoanOutcome::NotOnBoard:
        core::msgbox(core::text(msg::loanNotOnBoard));
        reject();
        return;
    case LoanOutcome::Changed:
    case LoanOutcome::NoNumber:
        // The counter said why; the loan can be tried again.
        return;
    }
}

} // namespace memberpos::tiles
