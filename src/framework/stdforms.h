#pragma once
// The form set every screen but the report previewer derives from: the form state,
// the user's rights on the screen, the result slot, the function-key targets, the
// screen's adjust program, the entry in the operation log and the placement.
#include "platform/db/db_fwd.h"
#include "platform/text/message.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace memberpos::script {
struct ScriptResult;
} // namespace memberpos::script
namespace memberpos::framework {

// Why a program of the prg folder stopped (too long, its syntax, its error), in the user's
// language, for the message that names the program.
QString programFailure(const script::ScriptResult& result);

class FieldBinder;

// What a screen works on, named once: its master view (or buffered table) among the
// form's open tables, the master's key field and its line views (up to ten). The record
// toolbar, the single-table toolbar, the navigator, the form's own main key look-up and
// the binder read it; a form that declares nothing keeps the toolbars' own properties.
//
// The record toolbar's default save and search follow the key's rules given here: a blank
// key is refused with `blankKey` and a new record's key is checked again inside the save
// under the master's file lock; or a new record's key is taken inside the save, under that
// lock, by `nextKey` (`keysUsedUp` when it has none left). 查詢 opens `search` with
// `searchArgument` and shows the record whose key it answers.
struct FormViews {
    QString master{};
    QString key{};
    QStringList lines{};
    std::optional<text::Message> blankKey{};
    std::function<std::optional<QString>(db::Connection&)> nextKey{};
    std::optional<text::Message> keysUsedUp{};
    QString search{};
    QString searchArgument{};

    // The form's own rules on the toolbar's actions, each optional: where one is not
    // given the toolbar's own behaviour serves. The form follows what an action left
    // (focus, derived fields) through the toolbar's actionDone() and lastAction().
    //   mayEdit, mayDelete  修改 and 刪除 are refused, nothing done, when they say no
    //                       (the rule tells the user why);
    //   checkSave           once the controls are written and the key is not blank, before
    //                       anything is stored: checks and prepares the record (a key the
    //                       form takes itself is set here); false refuses the save;
    //   saved               after a save that stored the record (`added`: a new one);
    //   save, remove        a save or delete the form does wholly itself (the toolbar checks
    //                       the field being typed in and the state first);
    //   query               查詢 of the form's own, instead of the `search` window;
    //   print               the form that 列印 opens;
    //   added, editing      after 新增 and 修改, when they left the form adding or editing
    //                       (dates of the day, the focus);
    //   left                after 還原 and 刪除 (the focus off the inputs, shown names).
    // A taken key found by the save's own check says `keyTaken` (the standard message when
    // empty).
    std::function<bool()> mayEdit{};
    std::function<bool()> mayDelete{};
    std::function<bool()> checkSave{};
    std::function<void(bool added)> saved{};
    std::function<void()> save{};
    std::function<void()> remove{};
    std::function<void()> query{};
    QString print{};
    QString keyTaken{};
    std::function<void()> added{};
    std::function<void()> editing{};
    std::function<void()> left{};
    bool declared() const { return !master.trimmed().isEmpty(); }
};

// Form states (`pcondflag`).
enum FormState : int {
    kAdding = 1,
    kBrowsing = 2,
    kEditing = 3,
    kDeleting = 4,
    kUndoing = 7,
};

// Positions of the rights string `pUserright` (1-based).
enum RightPos : int {
    kRightOpen = 1,
    kRightNew = 2,    // 新增 / 印表列印
    kRightQuery = 3,  // 查詢 / 螢幕預視
    kRightEdit = 4,   // 修改 / 報表轉檔
    kRightDelete = 5, // 刪除 / 印表機設定
    kRightPrint = 6,  // 列印 / 資料匯出
    kRightAdjust = 7, // 調整 / 程式調整
};

// A button of a rights-bearing toolbar carries its position in this dynamic property;
// the form hides and disables it when the position is refused.
inline constexpr const char* kRightsPositionProperty = "memberposRightsPosition";

class Stdforms : public QDialog {
    Q_OBJECT

public:
    // `name` is the form set's name (e.g. "ctm"): the adjust program is Scr_<name>.
    explicit Stdforms(const QString& name, QWidget* parent = nullptr);
    ~Stdforms() override;

    QString formName() const { return objectName(); }

    // --- the form set's properties -------------------------------------------------
    int pcondflag() const { return pcondflag_; }
    void setPcondflag(int state);
    bool isEditable() const { return pcondflag_ == kAdding || pcondflag_ == kEditing; }
    // Leaves adding or editing for `state` (browsing, deleting): the new-record and
    // update flags hold only from 新增/修改 until the next toolbar action.
    void endEditing(int state = kBrowsing)
    {
        setPcondflag(state);
        pnewflag = false;
        pupdmode = false;
    }

    QString pkeyvalue;
    QString pUserright = QString(10, QChar(' '));
    bool pnewflag = false;
    bool pupdmode = false;
    int pnowpos = 0;
    bool pshowmark = false;
    QString pgetkey = QStringLiteral("Form1.fgetkey1.text1");
    QString ppointer = QStringLiteral("Form1.fpointer1");
    QString pcmdmenu = QStringLiteral("Form1.cmdmenu1");
    // F5 .. F12 targets (index 0 is F5).
    std::array<QString, 8> pfocus{QStringLiteral("Form1.fgetkey1"),
                                  QStringLiteral("Form1.xbrowse1.grid1"),
                                  QStringLiteral("Form1.getkey1"),
                                  {},
                                  {},
                                  {},
                                  {},
                                  {}};
    QString pscrprg;
    int psetbackcolor = 1;
    int pxytype = 0;
    QString peoffile = QStringLiteral("@");
    QVariant pfuture1;
    QVariant pfuture2;
    std::array<QString, 5> pshortcut;

    // --- the form's own set of open tables ---------------------------------------------
    // Made on first use on the process connection (or on `connection` when given before);
    // closed with the form.
    db::Session& session();
    bool hasSession() const { return session_ != nullptr; }
    void useConnection(db::Connection& connection);

    // --- what the form works on ------------------------------------------------------
    void declareViews(const QString& master, const QString& key, const QStringList& lines = {});
    void declareViews(FormViews views);
    const FormViews& views() const { return views_; }
    // The declared views to give their rules (FormViews' hooks) after declaring them.
    FormViews& views() { return views_; }
    // The binder of the form's controls to the fields of its views.
    FieldBinder& binder();

    // --- opening --------------------------------------------------------------------
    // Form1.Init (back colour, adjust program, entry log, placement), the form set's
    // rights for the arguments given (none, (col,row) or (function,0)), then refresh.
    // Screens call it once their controls exist, before exec().
    void start(const QVariantList& args = {});
    // The rights of the arguments (the form set's Init); exposed for screens that
    // replace Init with arguments of their own.
    void initRights(const QVariantList& args);
    // Form1.Activate: applies the rights to the toolbar buttons (also on every later
    // activation).
    void applyRights();
    // True when position `pos` of pUserright grants (only '0' refuses).
    bool granted(int pos) const;

    // The path of the adjust program (prg/<pscrprg> or prg/Scr_<name>).
    QString adjustProgramPath() const;
    // Runs the adjust program when it exists; a failure shows the message and the
    // opening goes on. Returns false when the program failed.
    bool runAdjustProgram();

    // Resolves "Form1.a.b" (or "a.b") to a control of this form, nullptr when absent.
    QWidget* control(const QString& path) const;

    // Handles F3..F12 for the input controls of the library: F3/F4 press the record
    // toolbar's Alt+S / Alt+U buttons, F5..F12 move the focus. True when handled.
    bool handleFunctionKey(int key);

    // The shortcut menu of the form (cut, copy, paste, select all, pshortcut entries).
    QMenu* buildShortcutMenu(QWidget* parent);

    // The form's result once it is released (its pkeyvalue).
    QString result() const { return pkeyvalue; }

    // Entry log of every form: set once by the start-up; called with the form's
    // caption and its name when a screen opens.
    using EntryLogger = std::function<void(const QString& caption, const QString& formName)>;
    static void setEntryLogger(EntryLogger logger);

    // Runs a command of a pshortcut entry (no screen of the system uses them).
    using ShortcutRunner = std::function<void(Stdforms& form, const QString& command)>;
    static void setShortcutRunner(ShortcutRunner runner);

signals:
    void condflagChanged(int state);
    void activated();

protected:
    // Centres the form over the calling window, or on the screen without one.
    void centreOverCaller();
    // Moves the form onto its screen where its placement leaves part of it off, only as far
    // as it must; a form as wide or as high as the screen lies on its edge.
    void keepOnScreen();

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void place();
    int pcondflag_ = kBrowsing;
    std::unique_ptr<db::Session> session_;
    db::Connection* connection_ = nullptr;
    FormViews views_;
    FieldBinder* binder_ = nullptr;
    bool rightsAppliedOnce_ = false;
};

// The form set a control belongs to (its nearest Stdforms ancestor), or nullptr.
Stdforms* formOf(const QWidget* control);

} // namespace memberpos::framework
