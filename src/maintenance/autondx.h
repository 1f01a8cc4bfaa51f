#pragma once
// The database maintenance console `autondx` ("系統資料索引管理系統"): the maintenance
// panel over the four databases ST, GA, MP and OI. 執行維護 reindexes and packs every
// listed table ('ZAP' empties them too); 結構更新 rebuilds the four databases with the
// structure of the running version and pours the old rows back ('NEW' leaves them empty).
//
// The console can empty every table, so it opens on an administrator check: an
// administrator's account and password, or the installation's first-login code while no
// account exists. Nothing of the console can be reached before it is passed.
//
// The answer (pkeyvalue) is "DONE" once the databases have the running structure (a
// completed reload or 'NEW'); anything else means they were not rebuilt. A completed
// maintain run or reload ends the program's event loop when one is running.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <functional>

namespace memberpos::maintenance {

class Gendbc;

inline constexpr char kStructureUpdateDone[] = "DONE";

class Autondx : public framework::Stdforms {
    Q_OBJECT

public:
    explicit Autondx(QWidget* parent = nullptr);

    Gendbc* gendbc1() const { return gendbc1_; }
    // The administrator check.
    QWidget* gate() const { return gate_; }
    QLineEdit* gateAccount() const { return gateAccount_; }
    QLineEdit* gatePassword() const { return gatePassword_; }
    QPushButton* gateOk() const { return gateOk_; }
    QPushButton* gateQuit() const { return gateQuit_; }
    bool unlocked() const { return unlocked_; }
    // Container2's pictures and the keyboard button.
    QToolButton* struButton() const { return stru_; }
    QToolButton* maintainButton() const { return maintain_; }
    QToolButton* quitButton() const { return quit_; }
    QToolButton* keyboardButton() const { return keyboard_; }

    // What ends the program after a completed run. By default the program's main loop is
    // asked to quit once the console has closed, and nothing happens while no main loop
    // runs yet (the console opened by the start-up).
    static void setApplicationEnder(std::function<void()> ender);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void verify();
    void unlock();
    void runMaintain();
    void runStructureUpdate();
    void endApplication();

    Gendbc* gendbc1_;
    QWidget* body_;
    QWidget* gate_;
    QLineEdit* gateAccount_;
    QLineEdit* gatePassword_;
    QPushButton* gateOk_;
    QPushButton* gateQuit_;
    QWidget* container2_;
    QToolButton* stru_;
    QToolButton* maintain_;
    QToolButton* quit_;
    QWidget* funbar_;
    QToolButton* keyboard_;
    bool unlocked_ = false;
};

// Registers "autondx" in the form registry; the start-up calls it before it may open
// the console.
void registerMaintenanceForms();

} // namespace memberpos::maintenance
