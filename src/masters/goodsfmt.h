#pragma once
// The goods query window `goodsfmt` ("貨品查詢視窗"): a goods code, or parts of the name,
// specification, barcode and maker's code. OK answers the code typed, or the one item
// that meets every filled box, or the item chosen in `lookgood` when several do; with no
// match, or on cancel, it answers what the caller gave it (argument 0).
#include "framework/stdforms.h"

#include <QString>
#include <QVariantList>

namespace memberpos::framework {
class Fgetkey;
class Getkey;
} // namespace memberpos::framework

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::masters {

// The boxes of the query; a blank box sets no condition. Each trimmed box is found
// anywhere in its field, letters compared exactly.
struct GoodsQuery {
    QString goodname;
    QString spec;
    QString gbarcode;
    QString sgoodno;
};

// The codes of the goods meeting every criterion (stopped items too), in code order.
// The typed texts reach the store as bound values only. Throws db::DbError.
QStringList goodsMatching(db::Connection& connection, const GoodsQuery& query);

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
