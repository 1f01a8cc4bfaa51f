#pragma once
// The account form's small windows:
//   seekusermark  the account picker ("員工帳號選擇視窗"): every account by number with
//                 the staff member's name and phone; a tap on any cell, or OK, chooses
//                 and answers the number; cancel answers ''. Its arguments are ignored.
//   usermarksfmt  the account search ("員工帳號查詢視窗"): one field that only the picker
//                 fills; OK answers the number without surrounding blanks, or blanks when
//                 the field is blank; cancel answers blanks.
//   scr_usermark  the adjust window of the account form (the start-up program only).
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::users {

framework::PickerSpec seekusermarkSpec();

class Usermarksfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Usermarksfmt(QWidget* parent, const QVariantList& args);

    framework::Stextbox* logno;
    input::PictureButton* searchImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    void seek();
    void confirm();
};

void registerUsermarkPickers();

} // namespace memberpos::users
