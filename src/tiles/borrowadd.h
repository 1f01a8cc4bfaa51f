#pragma once
// `borrowadd`, the loan form of the lending board: opened with the goods code and the
// member code the tile holds, it takes the member through its code field (picker
// `seekctm`) and the expected return date through the calendar, and on 確定 writes the
// goods' loan fields with a new loan number in one transaction. Its answer is the tile's
// `lChkmark`: "F" once a loan is recorded, "T" when it closes without one.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::tiles {

class Borrowadd : public framework::Stdforms {
    Q_OBJECT

public:
    // The loan period a new loan starts with; the date field changes it.
    static constexpr int kLoanDays = 7;

    Borrowadd(QWidget* parent, const QVariantList& args);

    framework::Getkey* goodno = nullptr;
    framework::Getkey* goodname = nullptr;
    framework::Fgetkey* ctmno = nullptr;
    framework::Getkey* ctmname = nullptr;
    framework::Getkey* bedate = nullptr;
    input::PictureButton* searchImage = nullptr;
    input::PictureButton* calendarImage = nullptr;
    input::PictureButton* okImage = nullptr;
    input::PictureButton* cancelImage = nullptr;

private:
    void seek();
    void showMemberName();
    void ok();
};

} // namespace memberpos::tiles
