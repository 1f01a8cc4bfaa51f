#pragma once
// The goods and goods-category pickers, as specs of the one picker of the framework:
//   seekgood   the active goods from a start code (tap on the code, name or unit chooses)
//   lookkind   the categories of the caller's scratch list (tap on the category chooses)
//   lookgood   the goods of the caller's scratch list (double-click or Enter chooses)
#include "framework/control_fwd.h"
#include "framework/showgrid.h"

#include <QString>

namespace memberpos::masters {

// The display name of a point type: "不計點數", "加贈點數", "扣抵點數" for 1, 2, 3, the
// empty text for any other.
QString getptypename(int pointtype);
// The point sign of the goods picker: "+" for type 2 (adds points), "-" for 3 (deducts),
// blank otherwise.
QString pointSign(int pointtype);

// The specs, made with the settings in force (the amount column follows amount_decimals).
framework::PickerSpec seekgoodSpec();
framework::PickerSpec lookkindSpec();
framework::PickerSpec lookckindSpec();
framework::PickerSpec lookgoodSpec();

// Widths of the goods code and the goods category (goods.goodno, goods.kindno).
inline constexpr int kGoodnoWidth = 20;
inline constexpr int kKindnoWidth = 25;

// A goods code field: its caption, goods.goodno's width and seekgood as its picker (the
// field checks a code against the goods when it is left).
framework::Fgetkey* goodsCodeField(QWidget* parent, const QString& objectName,
                                   const QString& caption);
// The search image beside a goods code field: seekgood from a blank start key; a code
// chosen goes into the field, which gets the focus either way.
void pickGoodsCode(framework::Fgetkey* field, QWidget* parent);

// The grid's cancel button of lookkind answers this many blanks.
inline constexpr int kLookkindButtonCancelBlanks = 20;
// The course category (goods.ckindno): its width, which the grid's cancel button of
// lookckind answers in blanks.
inline constexpr int kCkindnoWidth = 30;

} // namespace memberpos::masters
