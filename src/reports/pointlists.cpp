/*
 * Gives the card balance screens their filter widgets and turns those into an SQL condition, and
 * writes balanced movements into a work table. The condition and its values are built side by
 * side, so a caller has to bind the values in the order they were added. dayBefore supplies the
 * closing date for sums that end before a period.
 */
#include "reports/pointlists.h"

#include "core/blanks.h"
#include "core/messages.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "reports/keyrange.h"
#include "reports/messages.h"

#include <QButtonGroup>
#include <QDate>
#include <QLineEdit>

namespace memberpos::reports {

void pickMemberKind(framework::Stdforms* form, QLineEdit* field)
{
    const auto kind = framework::pickDistinctValue(form->session(), QStringLiteral("ctm"),
                                                   QStringLiteral("ctmkname"),
                                                   QStringLiteral("lookctmkname"), form);
    // Without a choice the field keeps its text and the focus stays where it is.
    if (!kind)
        return;
    QString k = core::rightTrimmed(*kind);
    field->setText(k);
    field->setFocus(Qt::OtherFocusReason);
}

CardBalanceScreen::CardBalanceScreen(const ReportSetup& setup, QWidget* parent)
    : ReportScreen(setup, parent)
{
    cards = addCodeRange("pchoice_w1", QStringLiteral("卡　　號 從"), "vipcnast", "vipno",
                         "vipcnastn", "seekvipcnast", 40);
    members = addCodeRange("pchoice_w2", QStringLiteral("會員代號 從"), "ctm", "ctmno", "ctmn",
                           "seekctm", 10);
    kind = addText("ctmkname", QStringLiteral("會員類別"), 20, &kindPick);
    sort = addOptions("opkey1", QStringLiteral("排序"),
                      {core::text(msg::byCard), core::text(msg::byMemberOnly)});
    // The button exists only once addText has set kindPick, so this must follow it. The
    // constructor does not call open.
    connect(kindPick, &QToolButton::clicked, this, [this] { pickMemberKind(this, kind); });
}

// The query that uses this condition must name the card table v and the member table m. Values are
// appended behind those already in p, so placeholders standing earlier in the statement need
// theirs added first.
std::string CardBalanceScreen::filterCondition(const db::Dialect& d, std::vector<db::Value>& p,
                                               const char* cardColumn) const
{
    // A condition that is always true lets the filters below be joined on with AND, and keeps the
    // clause valid when none applies.
    std::string where = "1 = 1";
    andRange(where, p, d, cardColumn, 40, cards);
    andRange(where, p, d, "v.ctmno", 10, members);
    // A blank kind adds nothing, so cards without a member stay in. With a kind given they drop
    // out, because a null kind equals nothing.
    if (const QString k = kind->text().trimmed(); !k.isEmpty()) {
        where += " AND trim(m.ctmkname) = ?";
        p.emplace_back(k.toStdString());
    }
    return where;
}

void writeMovements(db::Connection& c, const std::string& table,
                    const std::vector<BalancedMovement>& rows, bool withItem)
{
    // Prepared once and run for each row. The placeholders, 8 or 10 with the item, must match the
    // values assembled in the loop in number and order.
    const auto insert = c.prepare(
        "INSERT INTO " + table +
        (withItem ? " (ctmno, ctmname, vipno, datadate, tradeno, addpoint, usepoint, pointqty, "
                    "goodno, goodname) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                  : " (ctmno, ctmname, vipno, datadate, tradeno, addpoint, usepoint, pointqty) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const BalancedMovement& b : rows) {
        const Movement& m = b.row;
        std::vector<db::Value> v{m.ctmno,   m.ctmname,    m.vipno,      m.datadate,
                                 m.tradeno, m.addpoint(), m.usepoint(), b.balance};
        if (withItem) {
            v.emplace_back(m.goodno);
            v.emplace_back(m.goodname);
        }
        insert->exec(v);
    }
}

std::string dayBefore(const std::string& isoDate)
{
    // The calendar handles month and year ends: the first of a month gives the last day of the
    // month before.
    const QDate d = QDate::fromString(QString::fromStdString(isoDate), Qt::ISODate);
    return d.isValid() ? d.addDays(-1).toString(Qt::ISODate).toStdString() : std::string();
}

} // namespace memberpos::reports
