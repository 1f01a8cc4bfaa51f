#pragma once
// The copy-source window `goodref` ("會員資料拷貝視窗"): names the goods item whose data the
// goods form copies into the record being entered. OK answers the code padded or cut to 20
// characters, cancel the empty text.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::masters {

class Goodref : public framework::Stdforms {
    Q_OBJECT

public:
    Goodref(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* goodno;
    input::PictureButton* searchImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The search image: the query window, its code into the field.
    void search();
    void ok();
    void cancel();
};

} // namespace memberpos::masters
