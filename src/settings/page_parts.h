#pragma once
// Pieces the settings forms build their pages from alike.
#include "framework/control_fwd.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QEvent;
class QGridLayout;
class QObject;

namespace memberpos::framework {
class Combo;
class Opkey;
class Spin;
} // namespace memberpos::framework

namespace memberpos::settingsforms {

// A label in the bold face of the page's font.
QLabel* boldLabel(const QString& text, QWidget* parent);

// The form's title across its top ("Slabel1"), large and bold.
QLabel* formHeading(const QString& caption, QWidget* parent);

// The headings of a numbering grid (name, mode, prefix, current number) in row 0.
void addCounterHeadings(QGridLayout* grid, QWidget* parent);

// Writes the one-row counter `table`.`field` from its box when the typed value differs
// from `shown` (what the page last showed; nullopt while the table has no row): a value
// below the stored one only when the user agrees, nothing over a counter another
// workstation changed meanwhile (said so). The box and `shown` then hold the counter as it
// stands. The head and digits say which serial is compared (core::setbotno).
void writeCounterBox(db::Connection& conn, QLineEdit* box, std::optional<QString>& shown,
                     const QString& table, const QString& field, int headLength = 1,
                     int serialDigits = 5);

// An option group with one button for each of `options` (the group's own first two
// captioned anew).
framework::Opkey* optionGroup(const QStringList& options, QWidget* parent);

// The spinner of a setting of 0 to 4.
framework::Spin* smallSpin(QWidget* parent);

// The list of the serial ports COM1 to COM12, by number.
framework::Combo* portList(QWidget* parent);

// The text box the on-screen keyboard types into follows the focus.
void followFocusedBox(QObject* watched, const QEvent* e, QPointer<QLineEdit>& target);

// The control of a page's table whose entry has the name; nullptr for none.
template <class Table>
QWidget* controlNamed(const Table& table, const std::vector<QWidget*>& controls,
                      const QString& name)
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return controls[i];
    return nullptr;
}

} // namespace memberpos::settingsforms
