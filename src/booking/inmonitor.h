#pragma once
// The door monitor `inmonitor` ("門禁接收處理"): the screen between the door controller
// and the members. In automatic mode (8/139 '0') it asks the controller's watched folder
// for one request every 8/132 seconds and answers it; in typed mode a card number is
// typed or scanned (a keyboard wedge: the number and Enter) into its card field. Each
// event goes through gateevent; the screen shows the member, the balance, the charge and
// the times of the last event.
//
// Every refusal is said on the status line with the card and its reason, in both modes;
// typed mode also shows the box of a card not found, short of points or of a kind not set
// up. A folder that cannot be listed and an answer that cannot be written show in the
// status line and the operation log, with no box (the door keeps running), and are tried
// again at the next tick. The monitor answers "1" when it was closed with 9/177 '0', so that the
// counter's day panel ends the counter as well; it always sets lcquitmk to '1'. With 9/177
// '1' the main window gets back the size it had when the monitor opened.
#include "booking/gateevent.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QRect>
#include <QVariantList>

#include <memory>

class QTimer;

namespace memberpos::device {
class FolderDoorController;
}

namespace memberpos::framework {
class Getimage;
}

namespace memberpos::booking {

class Inmonitor : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the rights row 42 and 1 from the back-office menu (not used).
    Inmonitor(QWidget* parent, const QVariantList& args);
    ~Inmonitor() override;

    bool automatic() const { return automatic_; }

    QLineEdit* timeBox;     // 時    間
    QLineEdit* dateBox;     // 今天日期
    QLineEdit* card;        // 卡    號 (Text1)
    QLineEdit* ctmno;       // 會員代號
    QLineEdit* ctmname;     // 會員名稱
    QLineEdit* balance;     // 點數餘額
    QLineEdit* charge;      // 本次扣點
    QLineEdit* entryTime;   // 進場時間
    QLineEdit* exitTime;    // 出場時間
    QLineEdit* requestName; // 讀取卡號 (hidden)
    QLineEdit* cardSource;  // 卡號資料 (hidden)
    QLineEdit* doorStatus;  // 狀    態 (hidden)
    framework::Getimage* photo;
    input::PictureButton* closeImage;
    input::PictureButton* clearImage;
    QPushButton* focusButton; // typed mode: sends the focus back to the card field
    QLabel* statusLine;
    QTimer* clock;
    QTimer* poll;

    // The last event's result, and the folder ticks run so far.
    const GateResult& lastResult() const { return last_; }
    int ticksDone() const { return ticks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override; // Escape does not close the door monitor

private:
    void tickClock();
    void pollTick();
    void typedCard();
    void showResult(const GateResult& r);
    void clearFields();
    void failure(const QString& what);
    void sayRefusal(const QString& card, const GateResult& r);
    void closeMonitor();
    QWidget* mainWindow() const;

    bool automatic_ = false;
    bool busy_ = false;
    bool failureShown_ = false; // the status line says a failure, not a refusal
    QRect mainBefore_;
    bool mainWasMaximized_ = false;
    GateResult last_;
    int ticks_ = 0;
    std::unique_ptr<device::FolderDoorController> door_;
};

void registerInmonitor();

} // namespace memberpos::booking
