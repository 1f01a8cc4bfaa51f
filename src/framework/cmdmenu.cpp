#include "framework/cmdmenu.h"

#include "framework/fieldbinder.h"
#include "framework/lookupfields.h"

#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/messages.h"
#include "framework/reportoutput.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "framework/uniquekey.h"
#include "platform/db/messages.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QToolButton>

#include <functional>
#include <string_view>

namespace memberpos::framework {

namespace marks = core::marks;

namespace {

// Session and schema lookups below go through this one spelling, so " Orders " and "orders" reach
// the same entry.
std::string aliasOf(const QString& name)
{
    return name.trimmed().toLower().toStdString();
}

QString saveFailedText(const QString& flags)
{
    return core::text(msg::saveRefused).arg(flags);
}

// The buttons by their code letters (or the digits 1 to 8 in the same order).
constexpr std::string_view kButtonLetters = "NSEDIAPC";
QToolButton* Cmdmenu::*const kButtons[] = {&Cmdmenu::newbtn, &Cmdmenu::seabtn,  &Cmdmenu::editbtn,
                                           &Cmdmenu::delbtn, &Cmdmenu::savebtn, &Cmdmenu::abortbtn,
                                           &Cmdmenu::prnbtn, &Cmdmenu::closebtn};

// The codes that set every button: one state a button, in the letters' order.
QStringList buttonCodes(const char* states)
{
    QStringList out;
    for (std::size_t i = 0; i < kButtonLetters.size() && states[i]; ++i)
        out.append(QString(QLatin1Char(kButtonLetters[i])) + QLatin1Char(states[i]));
    return out;
}

} // namespace

// Tells the form that an action of the toolbar ran, however it ended.
class ActionDone {
public:
    ActionDone(Cmdmenu& menu, Cmdmenu::Action action) : menu_(menu), action_(action) {}
    ~ActionDone()
    {
        // Set as the action ends: an action run inside another (a form's own save that
        // starts the next record) is over first.
        menu_.lastAction_ = action_;
        if (Stdforms* f = menu_.form())
            followRules(*f);
        emit menu_.actionDone();
    }
    ActionDone(const ActionDone&) = delete;
    ActionDone& operator=(const ActionDone&) = delete;

private:
    // The form's own steps after the action (its declared views' rules).
    void followRules(Stdforms& f) const
    {
        const FormViews& v = f.views();
        switch (action_) {
        case Cmdmenu::Action::New:
            if (v.added && f.pcondflag() == kAdding)
                v.added();
            break;
        case Cmdmenu::Action::Edit:
            if (v.editing && f.pcondflag() == kEditing)
                v.editing();
            break;
        case Cmdmenu::Action::Undo:
        case Cmdmenu::Action::Delete:
            if (v.left)
                v.left();
            break;
        default:
            break;
        }
    }
    Cmdmenu& menu_;
    Cmdmenu::Action action_;
};

// Builds an updatable view over a whole table, taking sort order and row key from one index tag.
// The session receives ownership of the view; the caller gets what session.add() returns. Unknown
// tables, unknown tags and tables without tags end in a DbError before anything is added.
db::View& openTableBuffer(db::Session& session, const std::string& table, db::Buffering buffering,
                          const std::string& tag)
{
    db::Connection& c = session.connection();
    const db::TableDef* def = c.table(table);
    if (!def)
        throw db::DbError(db::DbError::Kind::NotFound, "no table " + table);
    // Stays null until a tag is chosen: the named one, else the first candidate tag, else the
    // first tag of the table.
    const db::TagDef* keyTag = nullptr;
    if (!tag.empty()) {
        const QString wanted = QString::fromStdString(tag).trimmed();
        for (const auto& t : def->tags)
            if (QString::fromStdString(t.name).compare(wanted, Qt::CaseInsensitive) == 0) {
                keyTag = &t;
                break;
            }
        // A tag that was asked for by name must exist; falling back to another one would silently
        // change order and key.
        if (!keyTag)
            throw db::DbError(db::DbError::Kind::NotFound, "no tag " + tag + " in " + table);
    }
    if (!keyTag)
        for (const auto& t : def->tags)
            if (t.candidate) {
                keyTag = &t;
                break;
            }
    // A tag that is not a candidate is the last resort, so its fields are not marked as a unique
    // key of the table.
    if (!keyTag && !def->tags.empty())
        keyTag = &def->tags.front();
    if (!keyTag)
        throw db::DbError(db::DbError::Kind::Other,
                          "table " + table + " has no tag to write its rows back by");
    db::ViewDef v;
    v.name = def->name;
    v.baseTable = def->name;
    v.sendUpdates = true;
    // The same fields serve twice: they sort the rows and identify the row an update is written
    // to.
    for (const auto& part : keyTag->key) {
        v.order.push_back(part.field);
        v.keyFields.push_back(part.field);
    }
    auto view = std::make_unique<db::View>(c, v, nullptr, buffering);
    // Filled before it is handed over: if the query throws, the unique_ptr frees the view and the
    // session never sees it.
    view->requery();
    return session.add(def->name, std::move(view));
}

QString conflictNote(const db::DbError& error)
{
    if (error.kind() == db::DbError::Kind::Connection)
        return core::text(db::msg::storeUnreachable);
    if (error.kind() != db::DbError::Kind::Conflict)
        return {};
    static const QRegularExpression pattern(
        QStringLiteral("update conflict in (\\S+): the row (.*) was changed"));
    const QRegularExpressionMatch m = pattern.match(QString::fromStdString(error.what()));
    const QString row = m.hasMatch() ? m.captured(1) + QLatin1Char(' ') + m.captured(2)
                                     : QString::fromStdString(error.what());
    return core::text(msg::changedElsewhere).arg(row);
}

void openAdjustWindow(Stdforms& form)
{
    const QString own = QStringLiteral("Scr_") + form.formName();
    const QString name = form.pscrprg.trimmed().isEmpty() ? own : form.pscrprg.trimmed();
    // Adjust windows are optional: a screen without one says so.
    if (formExists(name)) {
        openForm(name, {}, &form);
        return;
    }
    // The standard window edits the program the form runs, which pscrprg names when set.
    if (formExists(QStringLiteral("scr_stdadj")))
        openForm(QStringLiteral("scr_stdadj"), {name}, &form);
    else
        core::msgbox(core::text(msg::noAdjustWindow));
}

// Logging is secondary to the command: standard exceptions are swallowed here, so a failed log
// entry does not stop an undo or a close.
void logToolbarCommand(Stdforms& form, const QString& document, const QString& command,
                       bool onlyWithLogTable)
{
    try {
        // The connection is tested first because defaultConnection() is only asked for its tables
        // once one is known to exist.
        if (onlyWithLogTable &&
            !(db::hasDefaultConnection() && db::defaultConnection().tableExists("syskvlog")))
            return;
        core::insertlog(form.windowTitle(), document, command, {}, {}, {}, QStringLiteral("DBF"));
    } catch (const std::exception&) {
    }
}

Cmdmenu::Cmdmenu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cmdmenu1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(2);
    static const ToolbarButtonEntry<Cmdmenu> buttons[] = {
        {&Cmdmenu::newbtn,
         {"newbtn", "kvadd.bmp", QStyle::SP_FileIcon, kRightNew, "新增", " New", 'A', "新增",
          "new data"},
         &Cmdmenu::newClick},
        {&Cmdmenu::seabtn,
         {"seabtn", "kvlocate.bmp", QStyle::SP_FileDialogContentsView, kRightQuery, "查詢", "Read",
          'R', "查詢", "Look for data"},
         &Cmdmenu::seaClick},
        {&Cmdmenu::editbtn,
         {"editbtn", "kvedit.bmp", QStyle::SP_FileDialogDetailedView, kRightEdit, "修改", "Edit",
          'E', "修改", "Edit data"},
         &Cmdmenu::editClick},
        {&Cmdmenu::delbtn,
         {"delbtn", "kvdelete.bmp", QStyle::SP_TrashIcon, kRightDelete, "刪除", " Del", 'D', "刪除",
          "delete data"},
         &Cmdmenu::delClick},
        {&Cmdmenu::savebtn,
         {"savebtn", "kvsave.bmp", QStyle::SP_DialogSaveButton, 0, "存檔", "Save", 'S', "存檔",
          "Save data"},
         &Cmdmenu::saveButtonClick},
        {&Cmdmenu::abortbtn,
         {"abortbtn", "kvundo.bmp", QStyle::SP_BrowserReload, 0, "還原", "Undo", 'U', "放棄",
          "abort data"},
         &Cmdmenu::abortClick},
        {&Cmdmenu::prnbtn,
         {"prnbtn", "kvprint.bmp", QStyle::SP_FileDialogListView, kRightPrint, "列印", "Print",
          'P'},
         &Cmdmenu::prnClick},
        {&Cmdmenu::showbtn,
         {"showbtn", "kvsource.bmp", QStyle::SP_FileDialogInfoView, kRightAdjust, "調整", "Modi",
          'O', "劃面及報表調整功能", "Modify the layout"},
         &Cmdmenu::showClick},
        {&Cmdmenu::closebtn,
         {"closebtn", "kvclose.bmp", QStyle::SP_DialogCloseButton, 0, "離開", "Quit", 'C'},
         &Cmdmenu::closeClick},
    };
    addToolbarButtons(this, row, buttons);
    row->addStretch(1);
    init();
}

void Cmdmenu::init()
{
    if (core::markChar(marks::adjust_buttons_off) == QLatin1Char('1'))
        refuseToolbarButton(showbtn);
    browseSet();
}

// --- button sets -------------------------------------------------

namespace {

// A button set's codes: "ALL", or a button's letter or digit each with '1' (on) or '0'
// (off) after it.
bool allCodes(const QStringList& codes)
{
    return !codes.isEmpty() &&
           codes.first().trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
}

// Each code of two characters or more, as its button's character and whether it is on.
void eachCode(const QStringList& codes, const std::function<void(char button, bool on)>& set)
{
    for (const QString& raw : codes) {
        const QString code = raw.trimmed().toUpper();
        if (code.size() >= 2)
            set(code.at(0).toLatin1(), code.at(1) != QLatin1Char('0'));
    }
}

} // namespace

void Cmdmenu::onoffcmd(const QStringList& codes)
{
    if (allCodes(codes)) {
        browseSet();
        return;
    }
    eachCode(codes, [this](char c, bool on) {
        const std::size_t at = c >= '1' && c <= '8' ? std::size_t(c - '1') : kButtonLetters.find(c);
        if (at >= kButtonLetters.size())
            return;
        setToolbarButtonEnabled(this->*kButtons[at], on);
        // 列印 and 調整 go together.
        if (kButtons[at] == &Cmdmenu::prnbtn)
            setToolbarButtonEnabled(showbtn, on);
    });
}

void Cmdmenu::browseSet()
{
    onoffcmd(buttonCodes("11110011"));
}

void Cmdmenu::editingSet()
{
    onoffcmd(buttonCodes("00001100"));
}

void Cmdmenu::busySet()
{
    onoffcmd(buttonCodes("00000000"));
}

void Cmdmenu::onoffpor(const QStringList& codes)
{
    Fpointer* nav = navigator();
    if (!nav)
        return;
    if (allCodes(codes)) {
        for (QToolButton* b : {nav->topbtn, nav->backbtn, nav->nextbtn, nav->endbtn, nav->browbtn})
            setToolbarButtonEnabled(b, true);
        return;
    }
    eachCode(codes, [nav](char c, bool on) {
        QToolButton* b = nullptr;
        switch (c) {
        case 'T':
        case '1':
            b = nav->topbtn;
            break;
        case 'B':
        case '2':
            b = nav->backbtn;
            break;
        case 'N':
        case '3':
            b = nav->nextbtn;
            break;
        case 'E':
        case '4':
            b = nav->endbtn;
            break;
        default:
            return;
        }
        setToolbarButtonEnabled(b, on);
        if (on)
            setToolbarButtonEnabled(nav->browbtn, true);
    });
}

// --- what the toolbar works on -----------------------------------

Stdforms* Cmdmenu::form() const
{
    return formOf(this);
}

QString Cmdmenu::masterName() const
{
    Stdforms* f = form();
    return f && f->views().declared() ? f->views().master : ptablename;
}

QString Cmdmenu::itemName(int index) const
{
    if (index < 0 || index >= int(pitemtables.size()))
        return {};
    Stdforms* f = form();
    if (f && f->views().declared())
        return index < f->views().lines.size() ? f->views().lines.at(index) : QString();
    return pitemtables[std::size_t(index)].trimmed();
}

QString Cmdmenu::mainField() const
{
    Stdforms* f = form();
    return f && f->views().declared() ? f->views().key : pmainfield;
}

bool Cmdmenu::detailMode() const
{
    Stdforms* f = form();
    return f && f->views().declared() ? !f->views().lines.isEmpty() : potom;
}

db::View* Cmdmenu::masterView() const
{
    Stdforms* f = form();
    const QString name = masterName();
    if (!f || name.trimmed().isEmpty())
        return nullptr;
    return f->session().get<db::View>(aliasOf(name));
}

db::View* Cmdmenu::detailView(int index) const
{
    Stdforms* f = form();
    const QString name = itemName(index);
    if (!f || name.isEmpty())
        return nullptr;
    return f->session().get<db::View>(aliasOf(name));
}

std::vector<db::View*> Cmdmenu::openDetails() const
{
    std::vector<db::View*> out;
    if (!detailMode())
        return out;
    for (int i = 0; i < int(pitemtables.size()); ++i)
        if (db::View* v = detailView(i))
            out.push_back(v);
    return out;
}

Fpointer* Cmdmenu::navigator() const
{
    Stdforms* f = form();
    // The cast also gives null when ppointer names a control of another type.
    return f ? qobject_cast<Fpointer*>(f->control(f->ppointer)) : nullptr;
}

void Cmdmenu::refreshForm()
{
    if (Stdforms* f = form())
        f->binder().show();
    emit refreshRequested();
    if (Stdforms* f = form())
        f->update();
}

void Cmdmenu::recover()
{
    Stdforms* f = form();
    if (!f)
        return;
    if (f->isEditable()) {
        editingSet();
        if (Fpointer* nav = navigator())
            nav->setAllEnabled(false);
    } else {
        browseSet();
    }
}

bool Cmdmenu::saveKeyedRecord(const QString& table, const QString& keyField, const QString& key,
                              const core::Message& blankKey)
{
    Stdforms* f = form();
    if (!f)
        return false;
    if (key.trimmed().isEmpty()) {
        core::msgbox(core::text(blankKey));
        focusKeyInput();
        return false;
    }
    if (f->pcondflag() != kAdding) {
        saveViews();
        return true;
    }
    // Another workstation may have stored the key since its field was left.
    const UniqueKeySave r = uniqueKeyInsideSave(
        *f, table, keyField, key, [this] { saveViews(); },
        f->views().declared() ? f->views().keyTaken : QString());
    if (r != UniqueKeySave::Ran) {
        focusKeyInput();
        return false;
    }
    return true;
}

void Cmdmenu::focusKeyInput()
{
    Stdforms* f = form();
    if (!f)
        return;
    QWidget* w = f->control(f->pgetkey);
    if (!w)
        return;
    // A compound field may pass its focus on to an inner widget; the focus policy tested below
    // must be that of the widget that really receives it.
    while (w->focusProxy())
        w = w->focusProxy();
    // While the form takes typing, a key that takes none in this state (the form's own
    // main key while editing) hands the focus on to the next input that does, as leaving
    // it with Enter would; otherwise the first keystrokes after 修改 would go nowhere.
    QWidget* target = w;
    if (f->isEditable() && !(w->focusPolicy() & Qt::TabFocus)) {
        // The focus chain is a ring, so meeting w again means one full round without a match; the
        // target then stays w itself. Buttons are passed over because they take no typing.
        for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
            if (n->window() == w->window() && (n->focusPolicy() & Qt::TabFocus) && n->isEnabled() &&
                n->isVisible() && !qobject_cast<QAbstractButton*>(n)) {
                target = n;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void Cmdmenu::recordPosition()
{
    Stdforms* f = form();
    db::View* master = masterView();
    // Counted from 1, with 0 for no row: the first row is stored as 1.
    if (f)
        f->pnowpos = master && master->hasRow() ? master->position() + 1 : 0;
}

QString Cmdmenu::documentNumber() const
{
    Stdforms* f = form();
    // Read through the Qt property "text", so any widget class having that property will do; a
    // missing control gives an empty number.
    QWidget* w = f ? f->control(QStringLiteral("Form1.fgetkey1.text1")) : nullptr;
    return w ? w->property("text").toString() : QString();
}

bool Cmdmenu::editFileIsEmpty() const
{
    Stdforms* f = form();
    if (!f)
        return false;
    const QString name = f->peoffile.trimmed();
    if (name.isEmpty() || name == QLatin1String("@"))
        return false;
    db::Connection& c = f->session().connection();
    // The stored rows of a table of the schema (the name never reaches the SQL
    // otherwise), or the rows of a view of the form.
    const db::TableDef* t = c.table(aliasOf(name));
    if (!t) {
        auto* v = f->session().get<db::View>(aliasOf(name));
        return v && v->empty();
    }
    try {
        // One row is enough to know; a count would read the whole table.
        auto rows = c.query("SELECT 1 FROM " + t->name + " LIMIT 1");
        return !rows->next();
    } catch (const db::DbError&) {
        return false;
    }
}

// --- the buttons -------------------------------------------------

void Cmdmenu::newClick()
{
    const ActionDone done(*this, Action::New);
    Stdforms* f = form();
    db::View* master = masterView();
    if (!f || !master)
        return;
    recordPosition();
    master->append();
    f->setPcondflag(kAdding);
    f->pnewflag = true;
    f->pupdmode = true;
    // The line views now hold the (no) lines of the new, still blank key.
    for (db::View* d : openDetails())
        d->requery();
    refreshForm();
    editingSet();
    if (Fpointer* nav = navigator())
        nav->setAllEnabled(false);
    focusKeyInput();
}

void Cmdmenu::seaClick()
{
    const ActionDone done(*this, Action::Query);
    runWhileBusy(&Cmdmenu::seekprg);
}

void Cmdmenu::editClick()
{
    Stdforms* f = form();
    if (!f || (f->views().mayEdit && !f->views().mayEdit()))
        return;
    const ActionDone done(*this, Action::Edit);
    if (editFileIsEmpty()) {
        core::msgbox(QStringLiteral("S 無資料可修改，請點選新增功能"));
        return;
    }
    recordPosition();
    f->setPcondflag(kEditing);
    f->pnewflag = false;
    f->pupdmode = true;
    refreshForm();
    editingSet();
    if (Fpointer* nav = navigator())
        nav->setAllEnabled(false);
    focusKeyInput();
}

void Cmdmenu::delClick()
{
    Stdforms* f = form();
    if (!f || (f->views().mayDelete && !f->views().mayDelete()))
        return;
    const ActionDone done(*this, Action::Delete);
    if (f->views().remove) {
        f->views().remove();
        return;
    }
    db::View* master = masterView();
    if (!master)
        return;
    recordPosition();
    f->endEditing(kDeleting);
    busySet();

    bool go = master->hasRow();
    if (go && pdelask)
        go = core::msgboxDefaultNo(core::text(msg::confirmDelete),
                                   core::text(core::msg::titleInfo)) == core::kAnswerYes;
    if (go) {
        const int pos = master->position();
        const bool wasLast = master->isLast();
        const int keyField = master->fieldIndex(aliasOf(mainField()));
        const db::Value nextKey =
            !wasLast && keyField >= 0 ? master->valueAt(pos + 1, keyField) : db::Value{};
        const std::vector<db::View*> details = openDetails();
        db::Connection& c = master->connection();
        QString note;
        lastFlags_.clear();
        try {
            db::SaveTransaction save(c);
            // The lines go first: removing the header moves the header view, which
            // re-reads its line views for the row that becomes current.
            for (db::View* d : details) {
                while (!d->empty()) {
                    d->first();
                    d->remove();
                }
                d->commit(save, db::CommitMode::ForceAdded);
            }
            master->remove();
            master->commit(save, db::CommitMode::ForceAdded);
            save.commit();
            lastSaveOk_ = true;
        } catch (const db::DbError& e) {
            lastSaveOk_ = false;
            note = conflictNote(e);
        }
        if (!lastSaveOk_) {
            master->revertAll();
            for (db::View* d : details)
                d->revertAll();
            core::msgbox(core::text(msg::saveFailedRetry) +
                         (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
            master->last();
            for (db::View* d : details)
                d->requery();
        } else {
            if (wasLast) {
                if (detailMode())
                    master->requery();
                master->last();
                onoffpor({QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N0"),
                          QStringLiteral("E0")});
            } else {
                if (detailMode()) {
                    master->requery();
                    const int at = locateRow(*master, keyField, nextKey);
                    if (at >= 0)
                        master->moveTo(at);
                    else
                        master->last();
                }
                onoffpor({QStringLiteral("ALL")});
            }
            for (db::View* d : details)
                d->requery();
        }
    }
    refreshForm();
    browseSet();
    f->setPcondflag(kBrowsing);
}

void Cmdmenu::saveButtonClick()
{
    // A form's own save sees in the buffers what its controls hold.
    if (Stdforms* f = form())
        f->binder().write();
    saveClick();
}

void Cmdmenu::saveClick()
{
    const ActionDone done(*this, Action::Save);
    Stdforms* f = form();
    if (!f || !f->views().declared()) {
        saveViews();
        return;
    }
    const FormViews& v = f->views();
    if (v.save) {
        if (checkFocusedLookup() && f->isEditable())
            v.save();
        return;
    }
    if (v.blankKey || v.nextKey)
        saveRecord(*f);
    else if (v.checkSave || v.saved)
        saveChecked(*f);
    else
        saveViews();
}

void Cmdmenu::saveRecord(Stdforms& f)
{
    const FormViews& v = f.views();
    db::View* master = masterView();
    if (v.nextKey) {
        if (master && f.pcondflag() == kAdding)
            saveNumbered(f, *master);
        else
            saveViews();
        return;
    }
    saveChecked(f);
}

void Cmdmenu::saveChecked(Stdforms& f)
{
    const FormViews& v = f.views();
    db::View* master = masterView();
    if (!checkFocusedLookup())
        return;
    if (!f.isEditable() || !master)
        return;
    f.binder().write();
    const auto key = [&] {
        return master->hasRow() ? QString::fromStdString(master->text(aliasOf(mainField())))
                                : QString();
    };
    if (v.blankKey && key().trimmed().isEmpty()) {
        core::msgbox(core::text(*v.blankKey));
        focusKeyInput();
        return;
    }
    if (v.checkSave && !v.checkSave())
        return;
    const bool added = f.pcondflag() == kAdding;
    if (v.blankKey) {
        if (!saveKeyedRecord(masterTable(), mainField(), key(), *v.blankKey))
            return;
    } else {
        saveViews();
    }
    if (v.saved && lastSaveOk_ && !f.isEditable())
        v.saved(added);
}

void Cmdmenu::saveNumbered(Stdforms& f, db::View& master)
{
    const FormViews& v = f.views();
    // The key is taken and the record written under the table's file lock: another
    // workstation saving a new record meanwhile waits and then reads this one's key.
    db::Session lockSession(master.connection());
    db::TableSet set(lockSession);
    db::openfile(set, aliasOf(masterTable()));
    if (!db::lockfdb(set))
        return;
    const db::UnlockOnExit unlock(set);
    const std::optional<QString> key = v.nextKey(master.connection());
    if (!key) {
        if (v.keysUsedUp)
            core::msgbox(core::text(*v.keysUsedUp));
        return;
    }
    // What the controls hold goes into the row, then the key, and the controls show it.
    f.binder().write();
    master.setValue(aliasOf(mainField()), db::Value{key->toStdString()});
    f.binder().show();
    if (numberTakenHook())
        numberTakenHook()(*key);
    saveViews();
}

bool Cmdmenu::saveTogether(const std::function<void(db::Connection&)>& first)
{
    db::View* master = masterView();
    if (!master)
        return false;
    db::Connection& c = master->connection();
    const auto refused = [](const QString& flags, const db::DbError& e) {
        const QString note = conflictNote(e);
        core::msgbox(core::text(msg::saveRefused).arg(flags) +
                     (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
    };
    // The views are written inside this transaction (as savepoints) after what `first`
    // writes.
    db::Transaction together(c);
    const auto rollback = [&together] {
        try {
            together.rollback();
        } catch (const db::DbError&) {
        }
    };
    if (first) {
        try {
            first(c);
        } catch (const db::DbError& e) {
            rollback();
            QString flags(11, QLatin1Char('1'));
            flags[1] = QLatin1Char('0');
            refused(flags, e);
            return false;
        }
    }
    saveViews();
    if (!lastSaveOk_) {
        rollback();
        return false;
    }
    try {
        together.commit();
    } catch (const db::DbError& e) {
        lastSaveOk_ = false;
        refused(QString(11, QLatin1Char('0')), e);
        return false;
    }
    return true;
}

std::function<void(const QString&)>& Cmdmenu::numberTakenHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

QString Cmdmenu::masterTable() const
{
    db::View* master = masterView();
    if (master && !master->def().baseTable.empty())
        return QString::fromStdString(master->def().baseTable);
    return masterName();
}

void Cmdmenu::seekprg()
{
    Stdforms* f = form();
    if (f && f->views().query) {
        f->views().query();
        return;
    }
    if (!f || f->views().search.isEmpty())
        return;
    const std::optional<QString> answer =
        openForm(f->views().search, {f->views().searchArgument}, f);
    if (!answer || trimBlanks(*answer).isEmpty())
        return;
    showRecord(trimBlanks(*answer));
}

void Cmdmenu::showRecord(const QString& key)
{
    db::View* master = masterView();
    if (!master)
        return;
    const int at =
        locateRow(*master, master->fieldIndex(aliasOf(mainField())), db::Value{key.toStdString()});
    if (at >= 0)
        master->moveTo(at);
    else
        master->first();
    if (Fpointer* nav = navigator(); nav && master->hasRow())
        nav->onoffbtn(master->position() <= 0 ? 1 : master->isLast() ? 2 : 3);
    refreshForm();
}

void Cmdmenu::saveViews()
{
    // The field being typed in is checked first: a save by F3 or by a button that
    // takes no focus would otherwise store a code that was never checked.
    if (!checkFocusedLookup())
        return;
    Stdforms* f = form();
    db::View* master = masterView();
    if (!f || !master)
        return;
    // What the controls hold goes into the buffers first, a field still being typed in
    // included.
    f->binder().write();
    db::Connection& c = master->connection();
    QString flags(11, QLatin1Char('1'));
    QString note;
    // Header and lines replace a stored row only where the form appended it; a single
    // table is written strictly by what was read.
    const bool detail = detailMode();
    const db::CommitMode mode = detail ? db::CommitMode::ForceAdded : db::CommitMode::Checked;
    bool ok = true;
    {
        db::SaveTransaction save(c);
        // Each view is written under a savepoint of its own, so that a failed one leaves
        // the transaction usable and every other view is still tried.
        const auto attempt = [&](db::View* v, int slot) {
            if (!v) {
                flags[slot] = QLatin1Char('0');
                return;
            }
            try {
                db::Transaction part(c);
                v->commit(save, mode);
                part.commit();
            } catch (const db::DbError& e) {
                flags[slot] = QLatin1Char('0');
                if (note.isEmpty())
                    note = conflictNote(e);
            }
        };
        attempt(master, 0);
        if (detail)
            for (int i = 0; i < int(pitemtables.size()); ++i)
                if (!itemName(i).isEmpty())
                    attempt(detailView(i), i + 1);
        ok = !flags.contains(QLatin1Char('0'));
        if (ok) {
            try {
                save.commit();
            } catch (const db::DbError&) {
                ok = false;
            }
        } else {
            try {
                save.rollback();
            } catch (const db::DbError&) {
            }
        }
    }
    lastSaveOk_ = ok;
    lastFlags_ = flags;
    if (!ok) {
        // Nothing is stored; what the user typed stays in the buffers and the form stays
        // in its state, so the document can be saved again or undone.
        core::msgbox(saveFailedText(flags) +
                     (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
        return;
    }
    for (db::View* d : openDetails())
        d->requery();
    f->endEditing();
    browseSet();
    onoffpor({QStringLiteral("ALL")});
    refreshForm();
}

void Cmdmenu::abortClick()
{
    const ActionDone done(*this, Action::Undo);
    Stdforms* f = form();
    db::View* master = masterView();
    if (!f || !master)
        return;
    if (master->buffering() == db::Buffering::Table)
        master->revertAll();
    else
        master->revertRow();
    const std::vector<db::View*> details = openDetails();
    for (db::View* d : details)
        d->revertAll();
    f->setPcondflag(kUndoing);
    if (f->pnewflag)
        master->last();
    for (db::View* d : details)
        d->requery();
    f->setPcondflag(kBrowsing);
    logToolbarCommand(*f, documentNumber(), QStringLiteral("abortbtn"), false);
    refreshForm();
    browseSet();
    if (Fpointer* nav = navigator())
        nav->setAllEnabled(true);
    focusKeyInput();
}

// Common frame for search and print: position noted, editing ended, buttons off, hook run,
// browsing set back. The hook runs to its end inside this call, so the buttons return only when it
// is done.
void Cmdmenu::runWhileBusy(void (Cmdmenu::*hook)())
{
    Stdforms* f = form();
    if (!f)
        return;
    recordPosition();
    f->endEditing();
    busySet();
    (this->*hook)();
    browseSet();
}

void Cmdmenu::prnClick()
{
    runWhileBusy(&Cmdmenu::printprg);
}

void Cmdmenu::printprg()
{
    Stdforms* f = form();
    if (f && !f->views().print.isEmpty()) {
        openForm(f->views().print, {}, f);
        return;
    }
    if (ReportOutput* out = reportOutput(); out && f)
        out->printForm(*f);
}

void Cmdmenu::showClick()
{
    if (Stdforms* f = form())
        openAdjustWindow(*f);
}

void Cmdmenu::closeClick()
{
    Stdforms* f = form();
    if (!f)
        return;
    // Logged before close(), while title and document number can still be read from the form.
    // Unlike undo, it is logged only where the log table exists.
    logToolbarCommand(*f, documentNumber(), QStringLiteral("closebtn"), true);
    f->close();
}

} // namespace memberpos::framework
