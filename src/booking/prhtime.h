#pragma once
// The print of one month of peak periods `prhtime` ("尖峰時段列印"): the stored lines of
// the month in number order, each with its month row's key and line count, through the
// layout rprhtime. It reads the stored tables afresh at every output, never the
// peak-period form's buffers; its adjust window is scr_prhtime.
#include "framework/stdforms.h"

#include <QVariantList>

class QLineEdit;

namespace memberpos::framework {
class Prtseter;
struct ReportRequest;
} // namespace memberpos::framework

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::booking {

inline constexpr char kPeakLayout[] = "rprhtime";

class Prhtime : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the month key (lcTradeno).
    Prhtime(QWidget* parent, const QVariantList& args);

    QLineEdit* monthno; // 月    份, shown only
    framework::Prtseter* toolbar;
    input::PictureButton* printImage;
    input::PictureButton* previewImage;
    input::PictureButton* fileImage;
    input::PictureButton* setupImage;
    input::PictureButton* exportImage;
    input::PictureButton* quitImage;
    input::PictureButton* adjustImage;

private:
    void report(const framework::ReportRequest& request);
};

void registerPrhtime();

} // namespace memberpos::booking
