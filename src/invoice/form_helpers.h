#pragma once
// Small pieces the invoice screens share: their title label, their command buttons and
// the date and amount forms of their query fields and grids.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/rangepicks.h"
#include "framework/showgrid.h"

#include <QDate>
#include <QEvent>
#include <QMargins>
#include <QString>

class QAbstractItemModel;
class QHBoxLayout;
class QVBoxLayout;

namespace memberpos::framework {
class Stdforms;
}

namespace memberpos::invoice::forms {

// The screen's centred bold title ("Slabel1").
QLabel* titleLabel(const core::Message& caption, QWidget* parent);
// The start of an invoice screen: the window's caption, the touch placement, the editing
// state its fields take input in, and the outer layout with the title on top.
QVBoxLayout* titledLayout(framework::Stdforms* screen, const core::Message& title,
                          const QMargins& margins = {12, 8, 12, 8});
// A touch button that takes no focus, so the field being typed in keeps it.
QPushButton* picture(const char* name, const core::Message& caption, QWidget* parent);
// 14 positions with the amount decimals of the settings.
QString amountPicture();
// A date typed in ISO form or in the form of the date-type setting; invalid when neither.
inline QDate dateOf(const QString& text)
{
    return framework::typedDate(text);
}
using framework::isoText;

// The period and shift filters of the invoice query screens, added to `row`: two date
// fields ("xbeginno", "xendno") whose typing `filter` watches, each with its calendar
// (the date in ISO form), and the shift's name ("schname", read-only, `shiftWidth` wide)
// with its search, the shift picker: a cancel clears it, and the query then spans every
// shift.
struct PeriodShiftFilters {
    framework::Getkey* from;
    framework::Getkey* to;
    QLineEdit* shift;
};
PeriodShiftFilters periodShiftFilters(QWidget* parent, QHBoxLayout* row, QObject* filter,
                                      int shiftWidth);

// The valid or voided choice of the invoice lists, after its caption, added to `row`:
// "option1" (valid, checked) and "option2" (voided) in one group, then a stretch.
struct StateOptions {
    QRadioButton* valid;
    QRadioButton* voided;
};
StateOptions stateOptions(QWidget* parent, QHBoxLayout* row);

// The screen's list ("grid1"): read-only, one whole row chosen at a time, rows sized for touch.
QTableView* listGrid(QWidget* parent);
// The lists' invoice date (`tradedate` in the form of the date-type setting, 110 wide) and
// invoice amount (`taxamount` in the amount picture) columns.
framework::PickColumn invoiceDateColumn();
framework::PickColumn amountColumn(const QString& caption, int width);
// The form's push button named `objectName`, or null.
QPushButton* namedButton(const QWidget* form, const char* objectName);
// Keeps in `last` the field of type T that focus entered last, so the keyboard key types
// into it.
template <typename T> void noteFocusIn(QObject* watched, const QEvent* e, T*& last)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<T*>(watched))
            last = w;
}

} // namespace memberpos::invoice::forms
