#pragma once
// The record toolbar of the maintenance forms (`cmdmenu1`): 新增 查詢 修改 刪除 存檔 還原
// 列印 調整 離開. It moves the form between its states, switches its own buttons and
// the navigator's, and stores a document (the master and up to ten line views) in one
// transaction that writes all of it or nothing.
//
// Saves are optimistic: a row that another workstation changed since it was read makes
// the save fail instead of being overwritten, and only rows the form appended replace a
// stored row of the same key. A failed save rolls everything back but keeps what the user
// typed, so the form stays in its state and the user can save again or undo.
//
// Two modes: single-table (the master is a buffered table, no line views) and
// master-detail (`potom` and `pviewdbf`: a header view with its line views).
// A record form names its master, key and lines once (Stdforms::declareViews) with the
// rules of its key: the toolbar's own save, delete and search then serve it, and the form
// follows the toolbar's actions through actionDone(). A form extends a button by
// overriding its click only for a rule of its own, checking and preparing the data and
// then running the class's own behaviour.
#include "core/messages.h"
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"
#include "platform/db/view.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QToolButton;

namespace memberpos::framework {

class Fpointer;
class Stdforms;

// A table of the databases opened as a buffered cursor of the form: every row in the
// order of a tag, written back by that tag's fields. The tag is `tag` when given (a form
// names the tag of its own main key: many tables have no candidate tag, and their first
// tag is often a name, which two rows may share); else the candidate tag, else the first.
// Kept in the session under the table's name.
db::View& openTableBuffer(db::Session& session, const std::string& table,
                          db::Buffering buffering = db::Buffering::Table,
                          const std::string& tag = {});

// The message of a failed write naming the row another workstation changed, or saying the
// shared store cannot be reached; empty when the failure was neither.
QString conflictNote(const db::DbError& error);

// 調整 of the toolbars: the form's adjust window (pscrprg, or Scr_<form name>), or the
// standard adjust window `scr_stdadj` with the adjust program's name (the same pscrprg or
// Scr_<form name>) as its argument when the form has none.
void openAdjustWindow(Stdforms& form);

// Writes a row of the operation log when the local log table exists; the log never stands
// in the way of what the user did.
void logToolbarCommand(Stdforms& form, const QString& document, const QString& command,
                       bool onlyWithLogTable);

class Cmdmenu : public QWidget {
    Q_OBJECT

public:
    explicit Cmdmenu(QWidget* parent = nullptr);

    // The actions that end in actionDone().
    enum class Action { None, New, Query, Edit, Delete, Save, Undo };

    QString ptablename = QStringLiteral("outp_v"); // the master
    // pitemtable, pitemtable2 .. pitemtable9, pitemtablea; blank names are skipped.
    std::array<QString, 10> pitemtables{QStringLiteral("opitem_v")};
    bool potom = false; // master-detail mode, set together with pviewdbf
    bool pviewdbf = false;
    bool pdelask = true;                            // ask before deleting
    QString pmainfield = QStringLiteral("tradeno"); // finds the row again after a delete

    QToolButton* newbtn;
    QToolButton* seabtn;
    QToolButton* editbtn;
    QToolButton* delbtn;
    QToolButton* savebtn;
    QToolButton* abortbtn;
    QToolButton* prnbtn;
    QToolButton* showbtn;
    QToolButton* closebtn;

    // Codes of two characters: a button ("N"/"1" 新增, "S"/"2" 查詢, "E"/"3" 修改,
    // "D"/"4" 刪除, "I"/"5" 存檔, "A"/"6" 還原, "P"/"7" 列印 and 調整, "C"/"8" 離開) and
    // '0' to disable it, anything else to enable it. "ALL" first: the browse set.
    virtual void onoffcmd(const QStringList& codes);
    // The same for the navigator named by the form's ppointer ("T"/"1", "B"/"2", "N"/"3",
    // "E"/"4"); every enabling code also enables its browse button. "ALL": all four on.
    virtual void onoffpor(const QStringList& codes);
    void browseSet();
    void editingSet();
    void busySet();

    virtual void newClick();
    virtual void seaClick();
    virtual void editClick();
    virtual void delClick();
    virtual void saveClick();
    virtual void abortClick();
    virtual void prnClick();
    virtual void showClick();
    virtual void closeClick();

    // Hooks of 查詢 and 列印. The query hook opens the form's declared search window and
    // shows the record it answers (nothing without one); the print hook hands the form to
    // the installed report output, which does nothing unless told otherwise.
    virtual void seekprg();
    virtual void printprg();

    // Makes the master's record with this key current (the first record when none has it)
    // and shows it.
    void showRecord(const QString& key);

    // Runs between taking a new record's key (FormViews::nextKey) and writing the record,
    // with the key (for tests that play two workstations saving at once).
    static std::function<void(const QString&)>& numberTakenHook();

    // The outcome of the last save or delete: whether it was stored, and its flags (one
    // per view: master, pitemtable .. pitemtablea; '0' where that write failed).
    bool lastSaveOk() const { return lastSaveOk_; }
    QString lastSaveFlags() const { return lastFlags_; }
    // The action that ran last (what actionDone() followed).
    Action lastAction() const { return lastAction_; }

    // The save of the views (as 存檔 without key rules) in one transaction together with
    // what `first` writes before them (rows of other tables the record keeps in step): all
    // of it is stored or none, and a failure says so. True when it was stored.
    bool saveTogether(const std::function<void(db::Connection&)>& first = {});

    Stdforms* form() const;
    db::View* masterView() const;
    db::View* detailView(int index) const; // 0 .. 9, nullptr when blank or not open
    Fpointer* navigator() const;

    // What the toolbar works on: the form's declared views when it declares them, else
    // the properties above.
    QString masterName() const;
    QString itemName(int index) const; // 0 .. 9, empty when blank
    QString mainField() const;
    bool detailMode() const; // master-detail (`potom`)

    // Back to a set the user can go on from after an action broke off: the editing set
    // while the form adds or edits, else the browse set.
    virtual void recover();

signals:
    // The form redraws its controls from the current rows.
    void refreshRequested();
    // After 新增, 修改, 刪除, 存檔, 還原 or a search ran (whatever came of it): the form
    // follows the record now current.
    void actionDone();

protected:
    void refreshForm();
    // Focuses the key input named by the form's pgetkey, or the next input after it when
    // the key takes no typing in the form's state.
    void focusKeyInput();
    // The save of a record keyed by one text field whose key no index keeps unique: a
    // blank `key` is refused with `blankKey`; while adding, the key is checked again
    // inside the save under `table`'s file lock (uniquekey.h). False, with the focus back
    // on the key, when nothing was saved for either reason; true when the class's save
    // ran (its own outcome in lastSaveOk()).
    bool saveKeyedRecord(const QString& table, const QString& keyField, const QString& key,
                         const core::Message& blankKey);
    // The save of the views as they stand, no key rule applied (saveClick's last step).
    void saveViews();
    void recordPosition();
    // The text of Form1.fgetkey1.text1 when the form has it, else empty.
    QString documentNumber() const;
    bool editFileIsEmpty() const; // 修改 refused: the table named by peoffile has no row

private:
    void init();
    // 存檔's button (and F3): the controls written to the buffers, then saveClick().
    void saveButtonClick();
    // 查詢 and 列印: the form back to browsing, the toolbar off while the hook (the form's
    // own when it overrides it) runs, then the browse set again.
    void runWhileBusy(void (Cmdmenu::*hook)());
    std::vector<db::View*> openDetails() const;
    // The save by the form's declared key rules.
    void saveRecord(Stdforms& form);
    void saveNumbered(Stdforms& form, db::View& master);
    // The table behind the master view.
    QString masterTable() const;
    // The declared rules' save: the key checks and the form's checkSave, then the views.
    void saveChecked(Stdforms& form);
    friend class ActionDone;
    bool lastSaveOk_ = true;
    QString lastFlags_;
    Action lastAction_ = Action::None;
};

} // namespace memberpos::framework
