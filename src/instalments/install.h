#pragma once
// The split dialog `install` ("分期整批產生"): the plan form's total split into monthly
// periods by the period split, replacing the lines of the plan being added or edited in
// the plan form's own buffers (nothing is stored until the plan is saved, and its undo
// brings the old lines back). Settled periods are replaced only after the user agreed.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::instalments {

class Install : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the plan's total as text. The parent is the plan form whose views it fills.
    Install(QWidget* parent, const QVariantList& args);

    QLineEdit* total;              // 總 金 額 (read-only)
    framework::Stextbox* count;    // 期　　數
    framework::Stextbox* fromDate; // 開始日期
    input::PictureButton* calendarImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // OK: the checks, then the periods replace the plan's lines and the dialog closes.
    void confirm();

private:
    Stdforms* caller_ = nullptr;
};

void registerInstall();

} // namespace memberpos::instalments
