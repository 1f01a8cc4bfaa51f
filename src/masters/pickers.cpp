/*
 * Supplies the picker windows for goods, categories and course categories, and the code field that
 * leads into one of them. Each spec function fills a fresh PickerSpec and returns it by value, so
 * calls share nothing. goodsCodeField and pickGoodsCode both reach seekgood by its registered
 * name, which has to match the name seekgoodSpec gives.
 */
#include "masters/pickers.h"

#include "core/numberpictures.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/picking.h"
#include "masters/list_pickers.h"
#include "platform/db/connection.h"

namespace memberpos::masters {

using namespace framework::picking;

QString getptypename(int pointtype)
{
    switch (pointtype) {
    case 1:
        return QStringLiteral("不計點數");
    case 2:
        return QStringLiteral("加贈點數");
    case 3:
        return QStringLiteral("扣抵點數");
    default:
        return {};
    }
}

// Type 1 and unknown types both give a null text, so the sign alone cannot tell them apart;
// getptypename can.
QString pointSign(int pointtype)
{
    return pointtype == 2 ? QStringLiteral("+") : pointtype == 3 ? QStringLiteral("-") : QString();
}

PickerSpec seekgoodSpec()
{
    // The setting is a character: '2' gives two decimals, while a blank or a letter gives 0.
    const QChar digit = core::markChar(core::marks::amount_decimals);
    const int amountDecimals = digit.isDigit() ? digit.digitValue() : 0;
    PickerSpec s = framework::pickerSpec(QStringLiteral("seekgood"), QStringLiteral("品項選擇視窗"),
                                         QStringLiteral("品項資料選擇視窗"), PickerFamily::Seek,
                                         PickerChoice::Tap);
    s.viewName = QStringLiteral("goods_sv");
    PickColumn code{QStringLiteral("goodno"), QStringLiteral("品項代號"), 150};
    PickColumn name{QStringLiteral("goodname"), QStringLiteral("品項名稱"), 220};
    name.forwards = true;
    PickColumn unit{QStringLiteral("unit"), QStringLiteral("單位"), 50};
    unit.forwards = true;
    // The sign is worked out for each row, never stored.
    PickColumn sign{QString(), QStringLiteral("+/-"), 40};
    // pointtype is read from the row though no column shows it, so goods_sv has to supply it.
    sign.compute = [](const PickRow& row) {
        return pointSign(int(db::asInt(row.value("pointtype"))));
    };
    PickColumn points{QStringLiteral("pointqty"), QStringLiteral("點數"), 90};
    points.picture = QStringLiteral("9999999.9");
    PickColumn amount{QStringLiteral("listprice"), QStringLiteral("金額"), 130};
    amount.picture = core::getpiccomma(14, amountDecimals);
    s.columns = {code, name, unit, sign, points, amount};
    s.size = QSize(760, 520);
    return s;
}

PickerSpec lookkindSpec()
{
    PickColumn kind{QStringLiteral("kindno"), QStringLiteral("品項類別"), 0};
    PickColumn price{QStringLiteral("listprice"), QStringLiteral("價格"), 0};
    price.hidden = true;
    PickerSpec s = valueListSpec(QStringLiteral("lookkind"), QStringLiteral("商品單位選擇視窗"),
                                 QStringLiteral("品項類別選擇視窗"), {kind, price}, kKindnoWidth,
                                 QSize(460, 480));
    // Cancel answers 20 blanks although a category is 25 wide, so a caller has to test for blank
    // text, not for a full-width blank code.
    s.buttonCancelValue = QString(kLookkindButtonCancelBlanks, QLatin1Char(' '));
    return s;
}

PickerSpec lookckindSpec()
{
    PickerSpec s =
        valueListSpec(QStringLiteral("lookckind"), QStringLiteral("商品單位選擇視窗"),
                      QStringLiteral("課程類別選擇視窗"),
                      {PickColumn{QStringLiteral("ckindno"), QStringLiteral("課程類別"), 0}},
                      kCkindnoWidth, QSize(460, 480));
    // Unlike lookkind, the blanks here are as many as the category is wide, 30.
    s.buttonCancelValue = QString(kCkindnoWidth, QLatin1Char(' '));
    return s;
}

PickerSpec lookgoodSpec()
{
    // No view is named here, unlike seekgood: the rows are those of the caller's list.
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("lookgood"), QStringLiteral("客戶資料瀏覽視窗"),
        QStringLiteral("品項資料選擇視窗"), PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {{QStringLiteral("goodno"), QStringLiteral("產品代號"), 150},
                 {QStringLiteral("goodname"), QStringLiteral("產品名稱"), 200},
                 {QStringLiteral("spec"), QStringLiteral("規格"), 140},
                 {QStringLiteral("sgoodno"), QStringLiteral("原廠貨號"), 120},
                 {QStringLiteral("gbarcode"), QStringLiteral("條碼編號"), 0}};
    s.moveButtons = true;
    s.resultWidth = kGoodnoWidth;
    s.size = QSize(800, 540);
    return s;
}

framework::Fgetkey* goodsCodeField(QWidget* parent, const QString& objectName,
                                   const QString& caption)
{
    // The parent deletes the field; with a null parent the caller has to.
    auto* field = new framework::Fgetkey(parent);
    field->setObjectName(objectName);
    field->setCaption(caption);
    field->setLookup(QStringLiteral("goods"), QStringLiteral("goodno"), QStringLiteral("goodn"),
                     QStringLiteral("seekgood"));
    field->text1()->setMaxLength(kGoodnoWidth);
    return field;
}

void pickGoodsCode(framework::Fgetkey* field, QWidget* parent)
{
    const std::optional<QString> answer = framework::openForm(
        QStringLiteral("seekgood"), {QString(kGoodnoWidth, QLatin1Char(' ')), 5, 20}, parent);
    // Three answers leave the field as it was: none at all, blanks, and kNoShow. Others go in
    // trimmed, so "A01" followed by 17 blanks becomes "A01".
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != framework::kNoShow)
        field->setText(answer->trimmed());
    field->text1()->setFocus(Qt::OtherFocusReason);
}

} // namespace memberpos::masters
