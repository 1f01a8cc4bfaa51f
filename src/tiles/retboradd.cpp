/*
 * Shows one loan and records its return when the user confirms. The constructor fills the boxes
 * from the arguments and the goods record, and ok reads the goods code and loan number back from
 * them. The answer starts as not returned and changes only after the return is recorded.
 */
#include "tiles/retboradd.h"

#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "framework/inputfields.h"
#include "framework/rangepicks.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "tiles/messages.h"
#include "tiles/mgobj.h"
#include "tiles/mgobj_loans.h"
#include "touchkit/form_parts.h"

namespace memberpos::tiles {

using touchkit::shownBox;

Retboradd::Retboradd(QWidget* parent, const QVariantList& args)
    : LoanForm(QStringLiteral("retboradd"), msg::returnTitle, kChkmarkFalse,
               parent) // nothing returned yet
{
    db::Connection& c = session().connection();
    // QVariantList::value gives an empty value past the end, so a missing argument leads to an
    // empty text.
    const QString member = core::storedNumber(args.value(1).toString());
    const auto item = showGoods(core::storedNumber(args.value(0).toString()));
    ctmno = shownBox(this, "ctmno", core::text(msg::loanMember));
    ctmno->setText(member);
    ctmname = shownBox(this, "ctmname", core::text(msg::loanMemberName));
    ctmname->setText(memberName(c, member));
    btradeno = shownBox(this, "btradeno", core::text(msg::loanNumber));
    btradeno->setText(args.value(2).toString().trimmed());
    bedate = shownBox(this, "bedate", core::text(msg::loanDate));
    // The date box stays empty when the goods are not found or hold no valid loan date.
    if (item && item->bedate.isValid())
        bedate->setText(framework::shownDate(item->bedate));
    makeKeys();

    constexpr int x = 16;
    int y = 70;
    for (framework::Getkey* g : {goodno, goodname, ctmno, ctmname, btradeno, bedate}) {
        g->setGeometry(x, y, 96 + 6 + 300, 44);
        y += 50;
    }
    // Six boxes 50 apart from 70 leave y at 370, so the keys go at 382.
    placeKeys(y + 12);
    start();
}

void Retboradd::ok()
{
    LoanResult r;
    try {
        r = recordReturn(session().connection(), goodno->text(), btradeno->text());
    } catch (const db::DbError& e) {
        // A database error leaves the form open, so the user can confirm again or cancel.
        core::msgbox(core::text(msg::loanFailed) + QString::fromUtf8(e.what()));
        return;
    }
    if (r.outcome != LoanOutcome::Recorded) {
        core::msgbox(core::text(msg::loanChanged));
        reject();
        return;
    }
    pkeyvalue = kChkmarkTrue;
    accept();
}

} // namespace memberpos::tiles
