#pragma once
// The month fill `rhtimein` ("尖峰時段整批代入"): one peak window written into every day
// of the month the peak-period form shows. It works on that form's own buffers (its month
// and line views, handed over when it opens): nothing is stored until the month is saved,
// and undoing the month undoes the fill.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::booking {

class Rhtimein : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the month key (lcMonthno), the month view and the line view (db::View*).
    Rhtimein(QWidget* parent, const QVariantList& args);

    framework::Stextbox* btime; // 時段起時
    framework::Stextbox* etime; // 迄時
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK image: the month's lines replaced by one line a day.
    void fill();

private:
    QString monthno_;
    db::View* head_ = nullptr;
    db::View* lines_ = nullptr;
};

void registerRhtimein();

} // namespace memberpos::booking
