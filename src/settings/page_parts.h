#pragma once
// Pieces the settings forms build their pages from alike.
#include "framework/control_fwd.h"

#include <QString>

#include <optional>

class QGridLayout;

namespace memberpos::db {
class Connection;
}

namespace memberpos::settings {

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

} // namespace memberpos::settings
