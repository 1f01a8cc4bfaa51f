#pragma once
// The contract print `pinstpay` ("刷卡分期列印"): one plan's header (member, goods, total and
// the card columns masked) as values of the run and its periods in due-date order, each
// with its own goods name, printed through the report toolbar with the layout rpinstpay.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>
#include <QVariantMap>

namespace memberpos::framework {
class Prtseter;
struct ReportRequest;
} // namespace memberpos::framework
namespace memberpos::input {
class PictureButton;
}
namespace memberpos::report {
class VectorRows;
}

namespace memberpos::instalments {

// The header values of a plan (blank or 0 when there is no plan row).
QVariantMap contractValues(db::Connection& connection, const QString& tradeno);
// The plan's periods in due-date order, card numbers masked.
report::VectorRows contractRows(db::Connection& connection, const QString& tradeno);

class Pinstpay : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the plan number.
    Pinstpay(QWidget* parent, const QVariantList& args);

    QLineEdit* tradeno; // 分期單號, not editable
    input::PictureButton* keyboardImage;
    framework::Prtseter* toolbar;

private:
    void report(const framework::ReportRequest& request);
};

void registerPinstpay();

} // namespace memberpos::instalments
