/*
 * Builds a touch dialog of fixed size around a member range and runs the balance recomputation
 * over that range. The constructor creates the controls, lays them out from top to bottom and
 * connects the pictures; the layout of the range must be settled before the picker pictures can be
 * placed. The OK picture leads to recompute(), which reads both fields, hands them to
 * recomputeBalances() and shows the outcome as a message.
 */
#include "points/chkctmpoint.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/msgbox.h"
#include "framework/cmdmenu.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "points/balances.h"
#include "points/messages.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLayout>

namespace memberpos::points {

namespace {

// The recomputation's row of the login rights in the per-function mode.
constexpr int kChkctmpointRightsRow = 24;

} // namespace

Chkctmpoint::Chkctmpoint(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("chkpreout"), parent)
{
    setWindowTitle(core::text(msg::chkctmpointCaption));
    pxytype = 5;
    // The range fields and the keyboard take input all the time.
    setPcondflag(framework::kEditing);
    constexpr int width = 640;
    touchkit::touchDialogTitle(this, core::text(msg::chkctmpointTitle), width - 32);

    range = new framework::Pchoice_w(this);
    range->setObjectName(QStringLiteral("pchoice_w1"));
    range->setCaption(QStringLiteral("會員代號 從"));
    range->setLookup(QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ctmn"),
                     QStringLiteral("seekctm"));
    for (framework::Bgetkey* f : {range->xbeginno(), range->xendno()})
        f->setMatch(framework::KeyMatch::Exact);
    range->xendno()->pdispvalue = 2;
    fromSearch = touchkit::image(this, "fromsearch", "search2.png", msg::pick);
    toSearch = touchkit::image(this, "tosearch", "search2.png", msg::pick);
    okImage = touchkit::image(this, "Image2", "okbtn.jpg", msg::ok);
    cancelImage = touchkit::image(this, "Image3", "exitbtn.jpg", msg::cancel);

    // The function bar offers the keyboard, the manual and the teaching page only.
    cmd_ = new framework::Cmdmenu(this);
    // The function bar needs a command menu to be built on; this one serves that purpose and stays
    // hidden.
    cmd_->setObjectName(QStringLiteral("cmdmenu1"));
    cmd_->hide();
    funbar = new input::Funbar(cmd_, this);
    for (input::PictureButton* p : {funbar->prnbtn, funbar->adjbtn, funbar->closebtn})
        touchkit::dropPicture(funbar, p);

    constexpr int x = 16;
    int y = 64;
    range->setGeometry(x, y, width - 32, 44);
    // Qt puts off laying out the children of a widget not yet shown. Without this call the field
    // positions read below would still be the old ones.
    if (range->layout())
        range->layout()->activate();
    range->applyStartValues();
    // Each field's picker picture right under it.
    const auto under = [this](QLineEdit* field, input::PictureButton* picture, int top) {
        // The fields sit inside the range control, so their position is translated to the form's
        // coordinates. The picture ends at the field's right edge: a field at 100 and 200 wide
        // puts it at 236, up to 300.
        const QPoint at = field->mapTo(this, QPoint(0, 0));
        picture->setGeometry(at.x() + field->width() - 64, top, 64, 40);
    };
    y += 48;
    under(range->beginField(), fromSearch, y);
    under(range->endField(), toSearch, y);
    y += 56;
    // With a width of 640, OK spans 456 to 536 and cancel 544 to 624, which leaves a gap of 8 and
    // a margin of 16.
    okImage->setGeometry(width - 16 - 2 * 80 - 8, y, 80, 56);
    cancelImage->setGeometry(width - 16 - 80, y, 80, 56);
    funbar->setGeometry(x, y, funbar->sizeHint().width(), 56);
    // y has gone 64, 112, 168 and now becomes 240, the form's height, 16 below the buttons that
    // end at 224.
    y += 72;

    const auto pick = [this](QLineEdit* field) {
        const QString answer = framework::answerOf(
            framework::openForm(QStringLiteral("seekctm"), {QString(20, QLatin1Char(' '))}, this));
        // An empty answer keeps the number already in the field; the focus returns there either
        // way.
        if (!answer.isEmpty())
            field->setText(answer);
        field->setFocus(Qt::OtherFocusReason);
    };
    // The lambda takes its own copy of pick, which is a local and would be gone once the
    // constructor returns.
    connect(fromSearch, &QToolButton::clicked, this, [=, this] { pick(range->xbeginno()); });
    connect(toSearch, &QToolButton::clicked, this, [=, this] { pick(range->xendno()); });
    connect(okImage, &QToolButton::clicked, this, &Chkctmpoint::recompute);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(width, y);
    start(args);
    pUserright = core::formOwnRights({kChkctmpointRightsRow, args.size() >= 2, false});
    funbar->sync();
}

void Chkctmpoint::recompute()
{
    // Stops before anything is read or written when the lookup field in focus does not pass its
    // check.
    if (!framework::checkFocusedLookup())
        return;
    MemberRange r;
    r.from = core::storedText(range->xbeginno()->text());
    r.to = core::storedText(range->xendno()->text());
    // A database error that escapes the recomputation is reported like a failure at the cards.
    RecomputeOutcome outcome = RecomputeOutcome::CardsFailed;
    try {
        outcome = recomputeBalances(session().connection(), r, perItemBalances());
    } catch (const db::DbError&) {
        outcome = RecomputeOutcome::CardsFailed;
    }
    switch (outcome) {
    case RecomputeOutcome::Done:
        core::msgbox(core::text(msg::recomputeDone));
        break;
    case RecomputeOutcome::CardsFailed:
        // The digit in the message tells the stage that failed: 0 for the cards, 1 for the
        // per-item balances.
        core::msgbox(core::text(msg::recomputeFailed).arg(QLatin1Char('0')));
        break;
    case RecomputeOutcome::ItemsFailed:
        core::msgbox(core::text(msg::recomputeFailed).arg(QLatin1Char('1')));
        break;
    }
}

void registerChkctmpoint()
{
    framework::registerFormClass<Chkctmpoint>(QStringLiteral("chkctmpoint"));
}

} // namespace memberpos::points
