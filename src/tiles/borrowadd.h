#pragma once
// `borrowadd`, the loan form of the lending board: opened with the goods code and the
// member code the tile holds, it takes the member through its code field (picker
// `seekctm`) and the expected return date through the calendar, and on 確定 writes the
// goods' loan fields with a new loan number in one transaction. Its answer is the tile's
// `lChkmark`: "F" once a loan is recorded, "T" when it closes without one.
#include "tiles/loan_form.h"

namespace memberpos::tiles {

class Borrowadd : public LoanForm {
    Q_OBJECT

public:
    // The loan period a new loan starts with; the date field changes it.
    static constexpr int kLoanDays = 7;

    Borrowadd(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* ctmno = nullptr;
    input::PictureButton* searchImage = nullptr;
    input::PictureButton* calendarImage = nullptr;

private:
    void seek();
    void showMemberName();
    void ok() override;
};

} // namespace memberpos::tiles
