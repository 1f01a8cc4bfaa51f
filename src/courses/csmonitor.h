#pragma once
// The class check-in kiosk `csmonitor` ("排課前台"): a full-screen touch screen at which
// members check in to the day's lessons. A card is read into the card box (a keyboard-
// wedge reader types the number and Enter), lessons are picked from the course-kind tabs
// and 扣點 saves them as one attendance bill; the remaining points then show for ten
// seconds in `dispretp`. No other screen opens it: the installation file starts it in
// place of the login, and leaving it needs a staff confirmation and ends the program.
//
// Refusals of the card read and of 扣點 go to the status line; a failed save says
// "S課程處理失敗!" before the next bill starts, so nobody leaves believing a lesson paid.
#include "courses/attendance.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "sync/cloudlink.h"

#include <QVariantList>

#include <array>
#include <optional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace memberpos::courses {

inline constexpr int kKioskWidth = 1024;
inline constexpr int kKioskHeight = 768;

class Csmonitor : public framework::Stdforms {
    Q_OBJECT

public:
    // args: two placement values, not used.
    Csmonitor(QWidget* parent, const QVariantList& args);

    bool pconnectpmk() const { return links_.points.isUp(); }
    const AttendanceBill& bill() const { return bill_; }
    const QStringList& kindSlots() const { return kinds_; }
    // The points left after a deduction, as its popup read them (nullopt: not readable, or
    // no card): the balance box shows them.
    void showPointsLeft(const std::optional<text::Decimal>& balance);

    QLineEdit* billNo;
    QLineEdit* dateBox;
    QLineEdit* timeBox;
    QLineEdit* vipnoBox;
    QLineEdit* ctmnoBox;
    QLineEdit* nameBox;
    QLineEdit* balanceBox;
    QLabel* photo;
    QLabel* statusLine;
    QLineEdit* cardBox;
    std::array<QPushButton*, 5> tabs{};
    QPushButton* previousKinds;
    QPushButton* nextKinds;
    QTableWidget* lessonList;
    QTableWidget* lineList;
    QPushButton* firstButton;
    QPushButton* pageUpButton;
    QPushButton* pageDownButton;
    QPushButton* lastButton;
    QPushButton* deleteButton;
    QPushButton* deductButton;
    QPushButton* cancelButton;
    QPushButton* clearButton;
    QPushButton* balanceButton;
    QPushButton* leaveButton;

signals:
    // Leaving was confirmed: the program ends.
    void programEnded();

protected:
    void reject() override; // Escape does not leave the kiosk
    void resizeEvent(QResizeEvent* e) override;

private:
    // The kiosk's parts, made in the order they are read and tabbed through: the bill and
    // the member with the card box, the photo, the keys, the status line, the course-kind
    // tabs, the lessons and the bill's lines; then what the keys do and the screen taken.
    QGridLayout* placeBillAndMember();
    QVBoxLayout* placePhoto();
    QGridLayout* placeKeys();
    QLabel* makeStatusLine();
    QHBoxLayout* placeKindTabs();
    QVBoxLayout* placeLessons();
    QVBoxLayout* placeLines();
    void connectKeys();
    void takeScreen();

    void newBill();
    void readCard();
    void showTab(int slot);
    // The next or previous page of course kinds (`turn`), its note told.
    void turnKinds(KindPage (*turn)(const QStringList& kinds, const QStringList& shown));
    void showKinds(const KindPage& page);
    void pickLesson(int row);
    void deleteLine();
    void deduct();
    void clearMember();
    void lookBalances();
    void leave();
    void showLines();
    void showPhoto(const QString& picture);
    void showBalance(const text::Decimal& balance);
    void setStatus(const QString& text);
    void leaveCardBox();
    std::optional<text::Decimal> cardBalance(const QString& card);

    sync::CounterLinks links_;
    AttendanceBill bill_;
    // The bill's last save, whose answer was not known yet (looked up by the next 扣點).
    std::optional<SavedAttendance> unconfirmed_;
    QStringList kinds_;
    std::vector<Lesson> lessons_;
    text::Decimal shownBalance_;
    QString cardKind_;
    bool reading_ = false;
};

// The remaining-points popup `dispretp` ("點數餘額提示視窗"): the stored bill's card and its
// balance (local, or the central card balance while the link was up; "—" when that cannot
// be read); closes at OK or after ten seconds.
class Dispretp : public framework::Stdforms {
    Q_OBJECT

public:
    static constexpr int kCloseMs = 10000;
    // args: the bill number, the connected flag.
    Dispretp(QWidget* parent, const QVariantList& args);

    QLineEdit* balance;
    QPushButton* okButton;
    class QTimer* closeTimer;
};

void registerAttendanceForms();

} // namespace memberpos::courses
