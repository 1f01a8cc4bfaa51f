#pragma once
// The balance recomputation `chkctmpoint` ("客戶點數檢核計算"): a member range, from empty
// to the largest member number at opening, and an OK picture that sets the balances of
// the range's cards from their live bills and notes (balances.h). The form stays open for
// another run.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::framework {
class Cmdmenu;
class Pchoice_w;
} // namespace memberpos::framework

namespace memberpos::points {

class Chkctmpoint : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the menu's function and row in the per-function rights mode.
    Chkctmpoint(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* range;
    input::PictureButton* fromSearch;
    input::PictureButton* toSearch;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;
    input::Funbar* funbar;

    // The OK picture.
    void recompute();

private:
    framework::Cmdmenu* cmd_;
};

void registerChkctmpoint();

} // namespace memberpos::points
