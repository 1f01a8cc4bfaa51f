#pragma once
// Finding an instalment plan: the plan picker `seekinst` (plans from a start number on),
// the found-plans list `lookinst` and the plan search `instpaysfmt`.
//
// The search: a typed plan number wins unsearched; otherwise the plans whose goods code,
// member code and card number meet every criterion given, each compared over the length
// of the shorter of the stored and the entered value (a code typed short also finds the
// codes that begin with it; a code chosen from a list carries its field's width and finds
// that code alone). The card numbers are compared in clear, opened one plan at a time
// among the plans the other criteria leave. One plan found is answered, several go
// through `lookinst`, none says so. Card numbers are shown masked in every list.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::instalments {

// The criteria of a plan search, as entered (a value chosen from a list keeps the blanks
// that fill it to its field's width).
struct PlanCriteria {
    QString goodno;
    QString ctmno;
    QString cardno;
};

// The numbers of the plans meeting the criteria, in number order.
QStringList findPlans(db::Connection& connection, const PlanCriteria& criteria);

// Whether a stored value meets an entered one by the shorter-length rule, the stored
// value filled with blanks to `width` characters.
bool meetsEntered(const QString& stored, const QString& entered, int width);

framework::PickerSpec seekinstSpec();
framework::PickerSpec lookinstSpec();

class Instpaysfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Instpaysfmt(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* tradeno; // 分期單號
    framework::Fgetkey* goodno;  // 品項代號
    framework::Fgetkey* ctmno;   // 會員代號
    framework::Getkey* cardno;   // 卡    號
    input::PictureButton* tradenoSearch;
    input::PictureButton* goodnoSearch;
    input::PictureButton* ctmnoSearch;
    input::PictureButton* keyboardImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // OK: the plan number chosen becomes the answer (empty when none) and the dialog
    // closes.
    void search();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pickInto(framework::Fgetkey* field, const QString& form, const QVariantList& args);
    QPointer<QLineEdit> lastInput_;
};

void registerInstpaySearch();

} // namespace memberpos::instalments
