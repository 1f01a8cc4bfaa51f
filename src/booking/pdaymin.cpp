/*
 * Builds a report of card visits from a form of filters: entry dates, a time window, card and
 * member ranges, and the card kind. The constructor lays the fields out and opens the form through
 * the shared card-report parts. report() checks the times, turns the fields into one query on
 * mindata, copies the answer into a row source and hands it to outputReport() with the criteria.
 * The query's columns, the names in cursorFields() and the column indexes in the copying loop are
 * tied together by position alone.
 */
#include "booking/pdaymin.h"

#include "booking/messages.h"
#include "booking/timeofday.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/keyboardtarget.h"
#include "input/rangepictures.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "touchkit/dialog_parts.h"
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

constexpr int kRightsRow = 43;
// The same name serves the pictures, the output and the adjust window registered below; all three
// have to mean one layout.
constexpr char kLayout[] = "rpdaymin";

// Names the columns of the SELECT in report(), in the same order. A field added or moved here
// needs the same change there, and in the loop's count and its numeric indexes.
QStringList cursorFields()
{
    return {QStringLiteral("vipno"),   QStringLiteral("ctmno"),   QStringLiteral("indate"),
            QStringLiteral("mtime"),   QStringLiteral("outdate"), QStringLiteral("mltime"),
            QStringLiteral("tradeno"), QStringLiteral("useqty"),  QStringLiteral("useqty2"),
            QStringLiteral("vipkind"), QStringLiteral("tvipno"),  QStringLiteral("usepoint"),
            QStringLiteral("fstatus"), QStringLiteral("ctmname")};
}

} // namespace

Pdaymin::Pdaymin(QWidget* parent, const QVariantList& args)
    : CardReport(QStringLiteral("pdaymin"), core::text(msg::pdayminTitle),
                 core::text(msg::pdayminTitle), parent)
{
    constexpr int width = kWidth;
    makePeriod(QStringLiteral("入場期間 從"));
    auto* timeLabel = new QLabel(QStringLiteral("時段起始"), this);
    fromTime = new QLineEdit(this);
    fromTime->setObjectName(QStringLiteral("bmtime"));
    auto* toLabel = new QLabel(QStringLiteral("止時"), this);
    toTime = new QLineEdit(this);
    toTime->setObjectName(QStringLiteral("emtime"));
    // Five characters leave room for a time written with a colon, such as 09:30.
    for (QLineEdit* t : {fromTime, toTime})
        t->setMaxLength(5);
    makeCardRanges(QStringLiteral("卡　　號 從"));
    makeKind();
    auto* orderLabel = new QLabel(QStringLiteral("排序方式"), this);
    byDate = new QRadioButton(QStringLiteral("入場日期+卡號"), this);
    byCard = new QRadioButton(QStringLiteral("卡號+入場日期"), this);
    order_ = new QButtonGroup(this);
    // The ids matter beyond this group: report() sorts by card first when the id is 2, and passes
    // the id on to the layout as lnType.
    order_->addButton(byDate, 1);
    order_->addButton(byCard, 2);
    byDate->setChecked(true);
    makeCardPictures(kLayout);

    constexpr int x = 16;
    int y = 64;
    y = touchkit::placeRangeRows({{dates, dateFromPick, dateToPick}}, x, y, width);
    touchkit::placeRow(y, 44,
                       {{timeLabel, x, 96},
                        {fromTime, x + 100, 120},
                        {toLabel, x + 236, 60},
                        {toTime, x + 300, 120}});
    y += 50;
    y = touchkit::placeRangeRows(
        {{cards, cardFromPick, cardToPick}, {members, memberFromPick, memberToPick}}, x, y, width);
    placeKind(x, y);
    y += 50;
    touchkit::placeRow(y, 44,
                       {{orderLabel, x, 96}, {byDate, x + 100, 200}, {byCard, x + 310, 200}});
    y += 56;
    placeFootAndStart(x, y);
    // Preset to the end of the day. Emptying the field has the same reach, since report() then
    // takes 1440, which is 24 times 60 minutes.
    toTime->setText(QStringLiteral("2400"));
    // The pickers answer the empty text from their cancel picture: what was typed stays.
    framework::blankAnswersAreNoChoice(this);

    openReport(args, kRightsRow);
}

// Nothing is queried until both times are valid, and nothing is output when no visit matches.
void Pdaymin::report(const framework::ReportRequest& request)
{
    if (!framework::checkFocusedLookup())
        return;
    // The time window: times of day in either form; an empty start admits from midnight,
    // an empty end up to the end of the day.
    const auto bound = [](QLineEdit* field, int empty) -> std::optional<int> {
        if (field->text().trimmed().isEmpty())
            return empty;
        // An unreadable time gives the message, puts the cursor in that field and answers nothing,
        // which ends the report. The end time is checked after the start, so two bad fields bring
        // one message at a time.
        const auto m = minuteOfDay(field->text());
        if (!m) {
            core::msgbox(core::text(msg::badTime));
            field->setFocus(Qt::OtherFocusReason);
        }
        return m;
    };
    const auto from = bound(fromTime, 0);
    if (!from)
        return;
    const auto to = bound(toTime, 1440);
    if (!to)
        return;
    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    const QString kindText = kind->text().trimmed();
    // The order must follow the question marks in the condition: dates, times, members, then
    // cards. Both times pass through minutes and clockText(), so whichever way they were typed,
    // mtime is compared with one form.
    std::vector<db::Value> params{framework::isoDate(dates->xbeginno()->text()),
                                  framework::isoDate(dates->xendno()->text()),
                                  clockText(*from).toStdString(),
                                  clockText(*to).toStdString(),
                                  framework::paddedKey(members->xbeginno()->text(), kMemberWidth),
                                  framework::paddedKey(members->xendno()->text(), kMemberWidth),
                                  framework::paddedKey(cards->xbeginno()->text(), kCardWidth),
                                  framework::paddedKey(cards->xendno()->text(), kCardWidth)};
    std::string where = "v.indate BETWEEN ? AND ? AND v.mtime BETWEEN ? AND ? AND " +
                        framework::keyWithin(d, "v.ctmno", kMemberWidth) + " AND " +
                        framework::keyWithin(d, "v.vipno", kCardWidth);
    // An empty kind adds no condition and so admits every kind. Its parameter goes last, matching
    // the condition appended at the end.
    if (!kindText.isEmpty()) {
        where += " AND v.vipkind = ?";
        // The width is measured in Big5 bytes, where a Chinese character takes two, so cutting by
        // QString length would not fit the column.
        params.emplace_back(text::big5Cut(kindText.toStdString(), kKindWidth));
    }
    const bool cardFirst = order_->checkedId() == 2;
    // The entry time last, so that one card's visits of a day come in their order.
    const std::string orderBy = (cardFirst ? d.machineOrder("v.vipno") + ", v.indate"
                                           : "v.indate, " + d.machineOrder("v.vipno")) +
                                ", v.mtime";
    // The left join keeps visits whose member number has no row in ctm; coalesce gives those an
    // empty name.
    auto r = c.query("SELECT v.vipno, v.ctmno, v.indate, v.mtime, v.outdate, v.mltime, v.tradeno, "
                     "v.useqty, v.useqty2, v.vipkind, v.tvipno, v.usepoint, v.fstatus, "
                     "coalesce(m.ctmname, '') FROM mindata v LEFT JOIN ctm m ON m.ctmno = "
                     "v.ctmno WHERE " +
                         where + " ORDER BY " + orderBy,
                     params);
    report::VectorRows out(cursorFields());
    while (r->next()) {
        QVariantList row;
        for (int i = 0; i < 14; ++i) {
            const db::Value v = r->value(i);
            // Columns 7, 8 and 11 are useqty, useqty2 and usepoint. They go out as whole numbers,
            // so 2.6 becomes 3; the other columns are trimmed text.
            if (i == 7 || i == 8 || i == 11)
                row << qlonglong(db::asDecimal(v).round(0).toInt());
            else
                row << QString::fromStdString(db::asText(v)).trimmed();
        }
        out.append(row);
    }
    if (out.rowCount() == 0) {
        core::msgbox(core::text(msg::noData));
        return;
    }
    QVariantMap values;
    const auto value = [&values](const char* name, const QVariant& v) {
        values.insert(QLatin1String(name), v);
    };
    value("ldBindate", QString::fromStdString(framework::isoDate(dates->xbeginno()->text())));
    value("ldEindate", QString::fromStdString(framework::isoDate(dates->xendno()->text())));
    // The times go to the layout as typed, so a start left empty stays empty there although the
    // query used midnight.
    value("lcBmtime", fromTime->text().trimmed());
    value("lcEmtime", toTime->text().trimmed());
    value("lcBvipno", cards->xbeginno()->text().trimmed());
    value("lcEvipno", cards->xendno()->text().trimmed());
    value("lcBctmno", members->xbeginno()->text().trimmed());
    value("lcEctmno", members->xendno()->text().trimmed());
    value("lcVipkind", kindText);
    value("lnType", order_->checkedId());
    touchkit::outputReport(this, request, kLayout, out, touchkit::addDecimals(values));
}

void registerPdaymin()
{
    framework::registerFormClass<Pdaymin>(QStringLiteral("pdaymin"));
    // Registered under its own window name but with kLayout, so adjusting works on the layout the
    // report prints with.
    input::registerAdjustWindow({QStringLiteral("scr_pdaymin"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::booking
