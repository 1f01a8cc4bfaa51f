/*
 * Describes the two staff pickers as data for the framework's picker: one browses the staff by
 * number, the other shows a prepared list. Both answer a number at the full width of
 * kSalesnoWidth.
 */
#include "masters/sales_pickers.h"

#include "framework/picking.h"
namespace memberpos::masters {

using namespace framework::picking;

PickerSpec seeksalesSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seeksales"), QStringLiteral("員工選擇視窗"),
        QStringLiteral("員工資料選擇視窗"), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("sales_sv");
    PickColumn no{QStringLiteral("salesno"), QStringLiteral("員工代號"), 130};
    PickColumn name{QStringLiteral("salesname"), QStringLiteral("員工名稱"), 170};
    // Name and hire date forward their taps to the number, so a tap on either answers the staff
    // number and not the text tapped.
    name.forwards = true;
    PickColumn hired{QStringLiteral("startdate"), QStringLiteral("到職日期"), 0};
    hired.forwards = true;
    s.columns = {no, name, hired};
    s.resultWidth = kSalesnoWidth;
    s.size = QSize(520, 480);
    return s;
}

PickerSpec looksalesSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("looksales"), QStringLiteral("客戶資料瀏覽視窗"),
        QStringLiteral("人員資料選擇視窗"), PickerFamily::Look, PickerChoice::DoubleClick);
    // These fields must exist in the caller's list. chooseAmongRows copies all fields of the
    // table, so they do there.
    s.columns = {{QStringLiteral("salesno"), QStringLiteral("人員代號"), 110},
                 {QStringLiteral("salesname"), QStringLiteral("人員名稱"), 130},
                 {QStringLiteral("tel"), QStringLiteral("電話"), 150},
                 {QStringLiteral("saddr"), QStringLiteral("地址"), 0}};
    s.moveButtons = true;
    s.resultWidth = kSalesnoWidth;
    s.size = QSize(800, 540);
    return s;
}

void registerSalesPickers()
{
    framework::registerPickerForm(seeksalesSpec());
    framework::registerPickerForm(looksalesSpec());
}

} // namespace memberpos::masters
