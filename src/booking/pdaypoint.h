#pragma once
// The card points movement report `pdaypoint` ("儲值扣款明細表"): for every card of a range
// of cards, members and one card kind, the points of each bill line of the period on a
// bill carrying the card and each point-change note of the card, after an opening line
// "前期" with the card's points before the period, and the card's balance after every
// line; printed, previewed, filed or exported with the layout rpdaypoint. Voided bills
// are left out everywhere (a void takes the bill's points back off the card), so each
// card's last balance agrees with the card. Card numbers compare at their full width.
// Its adjust window is scr_pdaypoint.
#include "booking/card_report.h"
#include "platform/db/db_fwd.h"
#include "platform/report/rowsource.h"

#include <QDate>
#include <QVariantList>

#include <memory>

class QLineEdit;

namespace memberpos::booking {

// The conditions of one run: the period, the card and member bounds as typed, the kind.
struct PointMovementFilters {
    QDate from;
    QDate to;
    QString cardFrom;
    QString cardTo;
    QString memberFrom;
    QString memberTo;
    QString kind;
};

// The report's rows in their order, with the balance after each row in pointqty (fields
// vipno, datadate, ctmno, tradeno, goodno, pointqty, gamount, addpoint, usepoint, ctmname,
// goodname, vipkind). Gathered by a few grouped statements into a work table.
std::unique_ptr<report::VectorRows> pointMovementRows(db::Connection& c,
                                                      const PointMovementFilters& filters);

class Pdaypoint : public CardReport {
    Q_OBJECT

public:
    // args: none, or two numbers (the rights row 44 in per-function rights).
    Pdaypoint(QWidget* parent, const QVariantList& args);

private:
    void report(const framework::ReportRequest& request) override;
};

void registerPdaypoint();

} // namespace memberpos::booking
