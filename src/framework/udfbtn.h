#pragma once
// A plain command button whose action is not its own: a press runs the program named
// after the button, prg/<name>_click.js, in the context of the form it sits on (the
// form's controls as `ooKey`, the settings readable). Several buttons on one form each
// run their own program; renaming a button changes the program it runs.
#include <QPushButton>

namespace memberpos::framework {

class Udfbtn : public QPushButton {
    Q_OBJECT
public:
    explicit Udfbtn(QWidget* parent = nullptr);

    // "<object name, trimmed>_click".
    QString programName() const;

    // Runs the program; a missing or failing one shows its stop message. True when it ran.
    bool runProgram();
};

} // namespace memberpos::framework
