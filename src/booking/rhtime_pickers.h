#pragma once
// Finding a month of peak periods: the month picker `seekrhtime` (the months from a start
// key on), the list of the months a search found `lookrhtime`, and the search
// `rhtimesfmt` (a month key, or every month of a given line count) that hands one month's
// key back to the peak-period form.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::booking {

framework::PickerSpec seekrhtimeSpec();
framework::PickerSpec lookrhtimeSpec();

class Rhtimesfmt : public framework::Stdforms {
    Q_OBJECT

public:
    // args: lcMonthno ('' from the peak-period form); the result is the chosen month key
    // in six characters, blank when nothing was chosen.
    Rhtimesfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* monthno; // 月    份
    framework::Getkey* day;      // 天    數
    input::PictureButton* searchImage;
    input::PictureButton* keyboardImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK image: the typed key, or the month chosen from the list.
    void runSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pickMonth();
    void keyboard();
    void monthLeft();

    QWidget* lastInput_ = nullptr;
};

void registerRhtimePickers();

} // namespace memberpos::booking
