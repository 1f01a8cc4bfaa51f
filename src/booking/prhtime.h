#pragma once
// The print of one month of peak periods `prhtime` ("尖峰時段列印"): the stored lines of
// the month in number order, each with its month row's key and line count, through the
// layout rprhtime. It reads the stored tables afresh at every output, never the
// peak-period form's buffers; its adjust window is scr_prhtime.
#include "touchkit/touch_report.h"

#include <QVariantList>

namespace memberpos::booking {

inline constexpr char kPeakLayout[] = "rprhtime";

class Prhtime : public touchkit::KeyReport {
    Q_OBJECT

public:
    // args: the month key (lcTradeno).
    Prhtime(QWidget* parent, const QVariantList& args);

    QLineEdit* monthno; // 月    份, shown only

private:
    void report(const framework::ReportRequest& request) override;
};

void registerPrhtime();

} // namespace memberpos::booking
