#pragma once
// Pieces the settings forms build their pages from alike.
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace memberpos::settings {

// A label in the bold face of the page's font.
QLabel* boldLabel(const QString& text, QWidget* parent);

// The form's title across its top ("Slabel1"), large and bold.
QLabel* formHeading(const QString& caption, QWidget* parent);

// The headings of a numbering grid (name, mode, prefix, current number) in row 0.
void addCounterHeadings(QGridLayout* grid, QWidget* parent);

} // namespace memberpos::settings
