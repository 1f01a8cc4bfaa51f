#pragma once
// The schedule print `pschclass` ("排課資料列印"): one stored schedule with its lessons,
// in lesson-date order (one date's lessons by their number), through the layout
// rpschclass. It reads the stored tables afresh at every output, never the schedule
// form's buffers; its adjust window is scr_pschclass.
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

namespace memberpos::courses {

inline constexpr char kScheduleLayout[] = "rpschclass";

class Pschclass : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the schedule number.
    Pschclass(QWidget* parent, const QVariantList& args);

    QLineEdit* tradeno; // 排課單號, shown only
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

void registerPschclass();

} // namespace memberpos::courses
