#include "reports/pointlists.h"

#include "framework/showgrid.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QLineEdit>

namespace memberpos::reports {

void pickMemberKind(framework::Stdforms* form, QLineEdit* field)
{
    const auto kind = framework::pickDistinctValue(form->session(), QStringLiteral("ctm"),
                                                   QStringLiteral("ctmkname"),
                                                   QStringLiteral("lookctmkname"), form);
    if (!kind)
        return;
    QString k = *kind;
    while (k.endsWith(u' '))
        k.chop(1);
    field->setText(k);
    field->setFocus(Qt::OtherFocusReason);
}

void writeMovements(db::Connection& c, const std::string& table,
                    const std::vector<BalancedMovement>& rows, bool withItem)
{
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
    const QDate d = QDate::fromString(QString::fromStdString(isoDate), Qt::ISODate);
    return d.isValid() ? d.addDays(-1).toString(Qt::ISODate).toStdString() : std::string();
}

} // namespace memberpos::reports
