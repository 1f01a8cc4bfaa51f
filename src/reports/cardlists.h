#pragma once
// The two card lists over the card table, one line per card in card-number order with its
// owner's name (none when no member has the card's number):
//
//   pvipcnast    the card issue report ("開卡資料列印"): the cards of a member range, a
//                validity-end range and a card range, of the kinds that begin with a
//                typed kind, with the owner's telephone; layout rpvipcnast. Nothing in
//                the program opens it, but it is there to be opened by name.
//   pdayvexpire  the card expiry report ("卡號到期資料列印"): the cards of a card range, a
//                member range and an expiry range, each with the days it has left counted
//                from the computer's date (reportToday()); layout rpdayvexpire.
//
// Lost cards and cards not yet issued are listed like the others.
#include "reports/reportscreen.h"

#include <QDate>

#include <functional>

namespace memberpos::reports {

// The computer's date as the reports read it; a test may set the clock (an empty one is
// the computer's own again). Returns the clock that was in force.
using ReportClock = std::function<QDate()>;
QDate reportToday();
ReportClock setReportClock(ReportClock clock);

class Pvipcnast : public ReportScreen {
    Q_OBJECT

public:
    Pvipcnast(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* members;
    framework::Pchoice_x* dates;
    framework::Pchoice_w* cards;
    QLineEdit* kind;
    input::PictureButton* kindPick = nullptr;

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    core::Message noRowsMessage() const override;
    QVariantMap outputValues() const override;
};

class Pdayvexpire : public ReportScreen {
    Q_OBJECT

public:
    Pdayvexpire(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* cards;
    framework::Pchoice_w* members;
    framework::Pchoice_x* dates;

protected:
    void fill(db::Connection& connection, const std::string& table) override;
    QVariantMap outputValues() const override;
};

void registerCardLists();

} // namespace memberpos::reports
