#pragma once
// The points desk `counter` ("點數前檯管理系統"): a touch screen on which a member's card is
// typed or swiped and one of up to eight service buttons sells that button's goods item as
// a one-line bill of the item's points (servicebill.h), then prints its receipt and labels
// (deskreceipt.h). Opened by name from the counter's day panel; its end button answers "1"
// and raises the counter's quit mark, so the day panel and the counter close behind it.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"
#include "points/servicebill.h"

#include <QPushButton>
#include <QVariantList>
#include <array>
#include <map>
#include <optional>
#include <string>

class QTimer;

namespace memberpos::points {

// The points a member's live bills of a period (dates `from` to `to`, ISO) hold per goods,
// in one reading of the member's lines: goods number -> the sum of the lines' points.
std::map<QString, text::Decimal> usedPointsByGoods(db::Connection& connection, const QString& ctmno,
                                                   const std::string& from, const std::string& to);

// A service button: a framed panel with the goods name and the used-points caption; drawn
// pressed (checked) from its touch until the next screen clear.
class ServiceButton : public QPushButton {
    Q_OBJECT

public:
    explicit ServiceButton(QWidget* parent);
    QLabel* nameCaption = nullptr;
    QLabel* usedCaption = nullptr;
    QString goodno;
};

class Counter : public framework::Stdforms {
    Q_OBJECT

public:
    Counter(QWidget* parent = nullptr, const QVariantList& args = {});

    QLineEdit* entry = nullptr; // "輸入卡號"
    QLineEdit* cardField = nullptr;
    QLineEdit* nameField = nullptr;
    QLineEdit* mobileField = nullptr;
    QLineEdit* contactField = nullptr;
    QLineEdit* endField = nullptr;
    QLineEdit* pointsField = nullptr;
    QLabel* photo = nullptr;
    std::array<ServiceButton*, 8> services{};
    QPushButton* clearButton = nullptr;
    QPushButton* backButton = nullptr;
    QPushButton* quitButton = nullptr;
    QPushButton* adjustButton = nullptr;
    QTimer* clearTimer = nullptr;
    bool pshowpoint = false;

    // The remaining points the desk read for the shown card (0 in chip mode is only what
    // it shows).
    text::Decimal shownBalance() const { return balance_; }

    void lookUp();
    void clearScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Shown { Card, Stop, Keep, KeepTyped };
    Shown standardLookUp(const QString& key);
    Shown memberLookUp(const QString& key);
    // `item`: the card's balance of that points item was shown (the look-up by member
    // data); none: the card's own balance.
    Shown showCard(const QString& vipno, const QString& ctmno, const QString& eatvdate,
                   text::Decimal balance, const std::optional<QString>& item = std::nullopt);
    void showUsedPoints(const QString& ctmno);
    void service(int index);
    void back();
    void quit();
    void adjust();

    text::Decimal balance_;
    std::optional<QString> balanceItem_; // what balance_ is the balance of (see showCard)
    QString ctmno_;
    bool looking_ = false;
    // A service bill whose commit answer was not known, with the card and service it was
    // for: the next touch of that service for that card asks the store before anything is
    // saved again.
    struct Unconfirmed {
        QString card;
        QString goodno;
        ServiceBill bill;
    };
    std::optional<Unconfirmed> unconfirmed_;
};

void registerCounter();

} // namespace memberpos::points
