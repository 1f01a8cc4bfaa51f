#pragma once
// The troubleshooting window `errorhint` of the roll invoice printer: shown when the
// printer did not answer ready at checkout, it lists what the cashier can do before the
// sale is checked out again. It has no parameters and no result; its OK picture button
// closes it.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

namespace memberpos::counter {

class Errorhint : public framework::Stdforms {
    Q_OBJECT

public:
    explicit Errorhint(QWidget* parent = nullptr);
    input::PictureButton* okButton() const { return ok_; }

private:
    input::PictureButton* ok_ = nullptr;
};

// Registers `errorhint` under its name.
void registerErrorhint();

} // namespace memberpos::counter
