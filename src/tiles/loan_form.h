#pragma once
// What the loan and return forms of the lending board share: the dialog's head, the lent
// goods' code and name, the member's name, the loan date, and 確定 and 取消 under the
// rows. The form's answer (`pkeyvalue`) is the tile's `lChkmark`, set by the form.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "tiles/mgobj_loans.h"

#include <QVariantList>
#include <optional>

namespace memberpos::tiles {

class LoanForm : public framework::Stdforms {
    Q_OBJECT

public:
    framework::Getkey* goodno = nullptr;
    framework::Getkey* goodname = nullptr;
    framework::Getkey* ctmname = nullptr;
    framework::Getkey* bedate = nullptr;
    input::PictureButton* okImage = nullptr;
    input::PictureButton* cancelImage = nullptr;

protected:
    static constexpr int kWidth = 620;
    // The head under `title`, the answer `unanswered` until the form records.
    LoanForm(const QString& name, const core::Message& title, const QString& unanswered,
             QWidget* parent);
    // goodno and goodname for the goods `code`; the item as the store lends it.
    std::optional<LendItem> showGoods(const QString& code);
    // 確定 (to ok) and 取消.
    void makeKeys();
    // The two keys at `y`, right-aligned, and the form's height under them.
    void placeKeys(int y);
    virtual void ok() = 0;
};

} // namespace memberpos::tiles
