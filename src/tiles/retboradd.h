#pragma once
// `retboradd`, the return form of the lending board: opened with the goods code, the
// member code and the loan number the tile holds, it shows the loan and on 確定 clears the
// goods' loan fields, but only while they still hold that loan. Its answer is the tile's
// `lChkmark`: "T" once the return is recorded, "F" when it closes without one.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::tiles {

class Retboradd : public framework::Stdforms {
    Q_OBJECT

public:
    Retboradd(QWidget* parent, const QVariantList& args);

    framework::Getkey* goodno = nullptr;
    framework::Getkey* goodname = nullptr;
    framework::Getkey* ctmno = nullptr;
    framework::Getkey* ctmname = nullptr;
    framework::Getkey* btradeno = nullptr;
    framework::Getkey* bedate = nullptr;
    input::PictureButton* okImage = nullptr;
    input::PictureButton* cancelImage = nullptr;

private:
    void ok();
};

} // namespace memberpos::tiles
