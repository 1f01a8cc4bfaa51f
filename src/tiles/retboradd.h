#pragma once
// `retboradd`, the return form of the lending board: opened with the goods code, the
// member code and the loan number the tile holds, it shows the loan and on 確定 clears the
// goods' loan fields, but only while they still hold that loan. Its answer is the tile's
// `lChkmark`: "T" once the return is recorded, "F" when it closes without one.
#include "tiles/loan_form.h"

namespace memberpos::tiles {

class Retboradd : public LoanForm {
    Q_OBJECT

public:
    Retboradd(QWidget* parent, const QVariantList& args);

    framework::Getkey* ctmno = nullptr;
    framework::Getkey* btradeno = nullptr;

private:
    void ok() override;
};

} // namespace memberpos::tiles
