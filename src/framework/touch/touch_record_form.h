#pragma once
// The base of the touch maintenance forms over one record toolbar.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "framework/touch/touchform.h"

#include <QString>

namespace memberpos::framework {

// A touch maintenance form: its bars, in the members takeTouchBars fills and the layouts
// read (the title where the form shows one), and what every such form does with its rows.
class TouchRecordForm : public framework::Stdforms {
public:
    using Stdforms::Stdforms;

    framework::Cmdmenu* cmd = nullptr;
    framework::Fpointer* nav = nullptr;
    input::Toolbar1* toolbar1 = nullptr;
    input::Funbar* funbar = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* funLabel = nullptr;

    // Moves the focus off the inputs (after save, undo and delete).
    void leaveInputs() { leaveTouchInputs(this); }
    // Makes current the first row of `rows` whose `field` holds `key` (the first row when
    // none) and shows it.
    void showByKey(db::View& rows, const char* field, const QString& key);
};

} // namespace memberpos::framework
