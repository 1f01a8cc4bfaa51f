#pragma once
// The popups the counter shows once a sale is stored: `dispret` ("找零金額顯示視窗") with
// the change, the points of the sale and the card's remaining points; `dispret2`
// ("點數餘額提示視窗") after a store-value or deduct-points bill, which has no change; and
// `dispreto`, the change alone. Each takes the bill number (and, but `dispreto`, the
// cloud-points link flag at the save), reads the stored bill, and closes at OK or after
// ten seconds, so an unattended counter is never left blocked.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

class QTimer;

namespace memberpos::counter {

inline constexpr int kDispretCloseMs = 10000;

class Dispret : public framework::Stdforms {
    Q_OBJECT

public:
    enum class Kind { Change, Balance, ChangeOnly };
    // `args`: the bill number, then (Change and Balance) the cloud-connected flag.
    Dispret(Kind kind, const QVariantList& args, QWidget* parent = nullptr);

    QLineEdit* changeField() const { return change_; }   // 找零金額 (none in Balance)
    QLineEdit* pointsField() const { return points_; }   // 本次加/扣點 (none in ChangeOnly)
    QLineEdit* balanceField() const { return balance_; } // 剩餘點數 (none in ChangeOnly)
    QPushButton* okButton() const { return ok_; }
    QTimer* closeTimer() const { return timer_; }

private:
    void fill(Kind kind, const QString& tradeno, bool linkUp);

    QLineEdit* change_ = nullptr;
    QLineEdit* points_ = nullptr;
    QLineEdit* balance_ = nullptr;
    QPushButton* ok_ = nullptr;
    QTimer* timer_ = nullptr;
};

// Registers `dispret`, `dispret2` and `dispreto`.
void registerDispret();

} // namespace memberpos::counter
