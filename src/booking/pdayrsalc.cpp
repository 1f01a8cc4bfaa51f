/*
 * Collects the conditions of a booking report, has bookingReportRows gather the rows and sends
 * them to the layout. The constructor makes the period, three code ranges and the check-in choice,
 * gives them their start values and opens the report last. Each output reads the fields anew
 * through conditions(), so nothing is carried over from one run to the next. The ids of the
 * check-in buttons are the CheckinState values themselves, which lets conditions() cast the
 * checked id straight back.
 */
#include "booking/pdayrsalc.h"

#include "booking/messages.h"
#include "booking/rsalc_messages.h"
#include "booking/rsalc_rules.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "input/keyboardtarget.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/rocdate.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <tuple>

namespace memberpos::booking {

namespace marks = core::marks;

namespace {

constexpr int kRightsRow = 35;
constexpr char kLayout[] = "rpdayrsalc";

} // namespace

Pdayrsalc::Pdayrsalc(QWidget* parent, const QVariantList& args)
    : TouchReport(QStringLiteral("pdayrsalc"), core::text(msg::pdayrsalcCaption),
                  core::text(msg::pdayrsalcTitle), parent)
{
    constexpr int width = kWidth;

    // Makes one code range and limits both of its fields to the key's width. The pickers further
    // down are given the same width, so a changed width has to be changed in both places.
    const auto range = [this](const char* name, const QString& caption, const char* table,
                              const char* key, const char* tag, const char* picker, int keyWidth) {
        auto* r = framework::codeRange(this, name, caption, table, key, tag, picker, 0, 2);
        for (framework::Bgetkey* f : {r->xbeginno(), r->xendno()})
            f->setMaxLength(keyWidth);
        return r;
    };
    makePeriod(QStringLiteral("預約日期 從"));
    goods = range("pchoice_w1", QStringLiteral("品項代號 從"), "goods", "goodno", "goodn",
                  "seekgood", kGoodsWidth);
    members = range("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn", "seekctm",
                    kMemberWidth);
    slotRange = range("pchoice_w3", QStringLiteral("時段代號 從"), "mttime", "rtno", "mttimen",
                      "seekmttime", kSlotCodeWidth);
    auto* stateLabel = new QLabel(QStringLiteral("報到狀態"), this);
    checkedIn = new QRadioButton(core::text(msg::checkedIn), this);
    checkedIn->setObjectName(QStringLiteral("opkey1"));
    notCheckedIn = new QRadioButton(core::text(msg::notCheckedIn), this);
    notCheckedIn->setObjectName(QStringLiteral("opkey2"));
    all = new QRadioButton(core::text(msg::allStates), this);
    all->setObjectName(QStringLiteral("opkey3"));
    state_ = new QButtonGroup(this);
    state_->addButton(checkedIn, int(CheckinState::CheckedIn));
    state_->addButton(notCheckedIn, int(CheckinState::NotCheckedIn));
    state_->addButton(all, int(CheckinState::All));
    // One button is checked from the start. QButtonGroup answers -1 when none is, and that would
    // be cast to a state that does not exist.
    checkedIn->setChecked(true);
    makeKeyboard(input::KeyboardTarget::Entry::Text);

    makePeriodPicks(msg::calendar);
    std::tie(goodsFromPick, goodsToPick) =
        input::rangePickers(this, goods, "goodfrom", "goodto", msg::pick, "seekgood", kGoodsWidth);
    std::tie(memberFromPick, memberToPick) =
        input::rangePickers(this, members, "ctmfrom", "ctmto", msg::pick, "seekctm", kMemberWidth);
    std::tie(slotFromPick, slotToPick) = input::rangePickers(
        this, slotRange, "rtfrom", "rtto", msg::pick, "seekmttime", kSlotCodeWidth);
    makeFoot(kLayout, msg::keyboard);

    constexpr int x = 16;
    int y = 64;
    // Rows are placed in the order listed, and y comes back as the place for the check-in buttons.
    y = touchkit::placeRangeRows({{dates, dateFromPick, dateToPick},
                                  {goods, goodsFromPick, goodsToPick},
                                  {members, memberFromPick, memberToPick},
                                  {slotRange, slotFromPick, slotToPick}},
                                 x, y, width);
    stateLabel->setGeometry(x, y, 96, 44);
    checkedIn->setGeometry(x + 100, y, 140, 44);
    notCheckedIn->setGeometry(x + 250, y, 140, 44);
    all->setGeometry(x + 400, y, 140, 44);
    y += 56;
    placeFoot(x, y);
    framework::startRanges({goods, members, slotRange});
    // Has to follow startRanges: whatever that put into the lower fields is replaced by empty
    // text, while the upper fields keep what it set.
    for (framework::Pchoice_w* r : {goods, members, slotRange})
        r->xbeginno()->setText(QString());
    periodToday();
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);
    openReport(args, kRightsRow);
}

// Codes are passed on as typed, without trimming or padding. The dates may be invalid when the
// text cannot be read.
BookingReportQuery Pdayrsalc::conditions() const
{
    BookingReportQuery q;
    q.from = framework::typedDate(dates->xbeginno()->text());
    q.to = framework::typedDate(dates->xendno()->text());
    q.goodsFrom = goods->xbeginno()->text();
    q.goodsTo = goods->xendno()->text();
    q.membersFrom = members->xbeginno()->text();
    q.membersTo = members->xendno()->text();
    q.slotsFrom = slotRange->xbeginno()->text();
    q.slotsTo = slotRange->xendno()->text();
    q.state = CheckinState(state_->checkedId());
    return q;
}

void Pdayrsalc::report(const framework::ReportRequest& request)
{
    // Checks the lookup field that still has the focus, so that no unconfirmed code reaches the
    // query.
    if (!framework::checkFocusedLookup())
        return;
    // Read once, so that the rows and the printed dates come from the same conditions.
    const BookingReportQuery q = conditions();
    // An empty selection still goes to the output.
    report::VectorRows out = bookingReportRows(session().connection(), q);
    QVariantMap values;
    const auto value = [&values](const char* name, const QVariant& v) {
        values.insert(QLatin1String(name), v);
    };
    // An invalid date prints as empty text; a valid one follows the date type of the settings.
    const auto shown = [](const QDate& d) {
        return d.isValid() ? text::formatDate(d, core::markChar(marks::date_type)) : QString();
    };
    value("ldBdate", shown(q.from));
    value("ldEdate", shown(q.to));
    // The heading takes the caption of the checked button, so a changed caption changes the
    // printed report too.
    value("lcState", state_->checkedButton() ? state_->checkedButton()->text() : QString());
    touchkit::outputReport(this, request, kLayout, out, touchkit::addDecimals(values));
}

// Makes the form known by name; the same name goes to the base class in the constructor.
void registerPdayrsalc()
{
    framework::registerFormClass<Pdayrsalc>(QStringLiteral("pdayrsalc"));
}

} // namespace memberpos::booking
