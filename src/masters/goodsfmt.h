#pragma once
// The goods query window `goodsfmt` ("貨品查詢視窗"): a goods code, or parts of the name,
// spec text (規格), barcode and maker's code. OK answers the code typed, or the one item
// that meets every filled box, or the item chosen in `lookgood` when several do; with no
// match, or on cancel, it answers what the caller gave it (argument 0).
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QString>
#include <QVariantList>

namespace memberpos::masters {

class Goodsfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Goodsfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* goodno;
    framework::Getkey* goodname;
    framework::Getkey* spec;
    framework::Getkey* gbarcode;
    framework::Getkey* sgoodno;
    input::PictureButton* searchImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK image: the search, then the window closes.
    void search();
    // The search image: seekgood from 20 blanks.
    void seek();
};

} // namespace memberpos::masters
