#pragma once
// The year list of the calendar (`lookyear`): the years of the selected table's field
// `yearno` in the table's order, starting at its current row. One tap, Enter or OK
// chooses a year (the form result is the year); cancel answers the empty text.
#include "input/picklist.h"

namespace memberpos::input {

class Yearpicker : public Picklist {
    Q_OBJECT

public:
    explicit Yearpicker(db::TableSet* areas, QWidget* parent = nullptr);

    // The chosen year, 0 when none was chosen (the caller's `lnYearno`).
    int lnYearno() const { return pkeyvalue.toInt(); }
};

} // namespace memberpos::input
