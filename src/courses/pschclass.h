#pragma once
// The schedule print `pschclass` ("排課資料列印"): one stored schedule with its lessons,
// in lesson-date order (one date's lessons by their number), through the layout
// rpschclass. It reads the stored tables afresh at every output, never the schedule
// form's buffers; its adjust window is scr_pschclass.
#include "touchkit/touch_report.h"

#include <QVariantList>

namespace memberpos::courses {

inline constexpr char kScheduleLayout[] = "rpschclass";

class Pschclass : public touchkit::KeyReport {
    Q_OBJECT

public:
    // args: the schedule number.
    Pschclass(QWidget* parent, const QVariantList& args);

    QLineEdit* tradeno; // 排課單號, shown only

private:
    void report(const framework::ReportRequest& request) override;
};

void registerPschclass();

} // namespace memberpos::courses
