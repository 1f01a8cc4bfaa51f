#pragma once
// The voucher search `cashsfmt` ("收支帳款查詢處理"): a voucher number, or a range of voucher
// dates whose lines are listed in `lookcash` to choose from. Its result is `lcTradeno`: a
// voucher number padded to ten characters, ten blanks when nothing was chosen, or "NOSHOW"
// and four blanks when the search was cancelled.
//
// The date search is one bound statement: the vouchers of the range with their lines and
// each line's member (left outer joins, so a voucher without lines is listed once), in
// number order, into a temporary cursor that lives while the list is open.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::input {
class KeyboardTarget;
} // namespace memberpos::input

namespace memberpos::cash {

// The answer of a cancelled search.
inline const QString kSearchCancelled = QStringLiteral("NOSHOW    ");

class Cashsfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Cashsfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* number; // 收支單號
    framework::Stextbox* dateFrom;
    framework::Stextbox* dateTo;
    QToolButton* calendarFrom;
    QToolButton* calendarTo;
    input::PictureButton* searchImage;
    input::PictureButton* keyboardImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    void confirm();
    void cancel();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pickDate(framework::Stextbox* box);
    void pickVoucher();
    // The date search; the number chosen in the list, or ten blanks.
    QString searchByDate();
    input::KeyboardTarget* keyboard_;
};

void registerCashsfmt();

} // namespace memberpos::cash
