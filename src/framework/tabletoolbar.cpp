#include "framework/tabletoolbar.h"

#include "framework/lookupfields.h"
#include "framework/messages.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/cmdmenu.h"
#include "framework/fieldbinder.h"
#include "framework/fpointer.h"
#include "framework/reportoutput.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QToolButton>

namespace memberpos::framework {

namespace marks = core::marks;

// Only the field name is taken from the condition; the length inside space() is matched but not
// used. Any condition of another form yields nullopt, and saveClick then drops no rows.
std::optional<QString> blankKeyField(const QString& condition)
{
    static const QRegularExpression equalsBlank(
        QStringLiteral(
            R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s*==?\s*(space\s*\(\s*\d+\s*\)|''|""|\[\])\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression empty(
        QStringLiteral(R"(^\s*empty\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // The two patterns are tried in turn: "Empty( RtNo )" fails the first, matches the second and
    // gives "rtno".
    QRegularExpressionMatch m = equalsBlank.match(condition);
    if (!m.hasMatch())
        m = empty.match(condition);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLower();
}

Cmdmenu2::Cmdmenu2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cmdmenu1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(2);
    static const ToolbarButtonEntry<Cmdmenu2> buttons[] = {
        {&Cmdmenu2::savebtn,
         {"savebtn", "kvsave.bmp", QStyle::SP_DialogSaveButton, 0, "存檔", "Save", 'S'},
         &Cmdmenu2::saveButtonClick},
        {&Cmdmenu2::abortbtn,
         {"abortbtn", "kvundo.bmp", QStyle::SP_BrowserReload, 0, "還原", "Undo", 'U'},
         &Cmdmenu2::abortClick},
        {&Cmdmenu2::prnbtn,
         {"prnbtn", "kvprint.bmp", QStyle::SP_FileDialogListView, kRightPrint, "列印", "Print",
          'P'},
         &Cmdmenu2::prnClick},
        {&Cmdmenu2::closebtn,
         {"closebtn", "kvclose.bmp", QStyle::SP_DialogCloseButton, 0, "離開", "Quit", 'C'},
         &Cmdmenu2::closeClick},
        {&Cmdmenu2::editbtn,
         {"editbtn", "kvedit.bmp", QStyle::SP_FileDialogDetailedView, kRightEdit, "修改", "Edit",
          'E'},
         &Cmdmenu2::editClick},
        {&Cmdmenu2::seabtn,
         {"seabtn", "kvlocate.bmp", QStyle::SP_FileDialogContentsView, kRightQuery, "查詢", "Read",
          'R'},
         &Cmdmenu2::seaClick},
        {&Cmdmenu2::showbtn,
         {"showbtn", "kvsource.bmp", QStyle::SP_FileDialogInfoView, kRightAdjust, "調整", "Modi",
          'O'},
         &Cmdmenu2::showClick},
    };
    addToolbarButtons(this, row, buttons);
    row->addStretch(1);
    init();
}

void Cmdmenu2::init()
{
    if (core::markChar(marks::adjust_buttons_off) == QLatin1Char('1'))
        refuseToolbarButton(showbtn);
    browseSet();
}

// showbtn is in neither list here nor in browseSet, so its state does not change with editing.
void Cmdmenu2::editingSet()
{
    for (QToolButton* b : {seabtn, editbtn, prnbtn, closebtn})
        setToolbarButtonEnabled(b, false);
    for (QToolButton* b : {savebtn, abortbtn})
        setToolbarButtonEnabled(b, true);
}

void Cmdmenu2::browseSet()
{
    for (QToolButton* b : {seabtn, editbtn, prnbtn, closebtn})
        setToolbarButtonEnabled(b, true);
    for (QToolButton* b : {savebtn, abortbtn})
        setToolbarButtonEnabled(b, false);
}

Stdforms* Cmdmenu2::form() const
{
    return formOf(this);
}

db::View* Cmdmenu2::view() const
{
    Stdforms* f = form();
    const QString name = (f && f->views().declared() ? f->views().master : ptablename).trimmed();
    if (!f || name.isEmpty())
        return nullptr;
    return f->session().get<db::View>(name.toLower().toStdString());
}

void Cmdmenu2::recover()
{
    Stdforms* f = form();
    if (f && f->isEditable())
        editingSet();
    else
        browseSet();
}

void Cmdmenu2::refreshForm()
{
    if (Stdforms* f = form())
        f->binder().show();
    emit refreshRequested();
    if (Stdforms* f = form())
        f->update();
}

void Cmdmenu2::recordPosition()
{
    Stdforms* f = form();
    db::View* v = view();
    // Stored counting from 1: the first row, position 0, gives 1. Without a view or a current row
    // it is 0.
    if (f)
        f->pnowpos = v && v->hasRow() ? v->position() + 1 : 0;
}

void Cmdmenu2::editClick()
{
    Stdforms* f = form();
    if (!f)
        return;
    f->setPcondflag(kEditing);
    f->pnewflag = false;
    f->pupdmode = true;
    recordPosition();
    editingSet();
    refreshForm();
}

void Cmdmenu2::saveButtonClick()
{
    // A form's own save sees in the buffers what its controls hold.
    if (Stdforms* f = form())
        f->binder().write();
    saveClick();
}

void Cmdmenu2::saveClick()
{
    // The field being typed in is checked first: a save by F3 or by a button that
    // takes no focus would otherwise store a code that was never checked.
    if (!checkFocusedLookup())
        return;
    Stdforms* f = form();
    db::View* v = view();
    if (!f || !v)
        return;
    f->binder().write();
    QString note;
    bool ok = true;
    try {
        // Rows left with a blank key are dropped, those stored earlier included.
        if (const auto field = blankKeyField(pdelkey)) {
            const int index = v->fieldIndex(field->toStdString());
            if (index >= 0) {
                for (int i = v->rowCount() - 1; i >= 0; --i) {
                    const std::string key = db::asText(v->valueAt(i, index));
                    if (key.find_first_not_of(' ') == std::string::npos && v->moveTo(i))
                        v->remove();
                }
            }
        }
        db::SaveTransaction save(v->connection());
        v->commit(save, db::CommitMode::ForceAdded);
        save.commit();
    } catch (const db::DbError& e) {
        ok = false;
        note = conflictNote(e);
    }
    lastSaveOk_ = ok;
    if (!ok) {
        // Nothing was stored and the rows stay as typed: save again or undo.
        core::msgbox(core::text(msg::saveFailedResave) +
                     (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
        refreshForm();
        return;
    }
    core::msgbox(core::text(msg::saveDone));
    if (pviewdbf)
        v->requery();
    f->endEditing();
    browseSet();
    refreshForm();
}

void Cmdmenu2::abortClick()
{
    Stdforms* f = form();
    db::View* v = view();
    if (!f)
        return;
    // Without a view there is nothing to revert, but the form still leaves editing.
    if (v) {
        v->revertAll();
        if (pviewdbf)
            v->requery();
    }
    f->endEditing();
    browseSet();
    refreshForm();
}

// Returns the form to browsing and notes the current row; it neither saves nor reverts the view.
void Cmdmenu2::seaClick()
{
    Stdforms* f = form();
    if (!f)
        return;
    f->endEditing();
    recordPosition();
    browseSet();
    refreshForm();
}

void Cmdmenu2::prnClick()
{
    Stdforms* f = form();
    if (!f)
        return;
    // Editing ends before printprg runs, so the report output receives the form in the browsing
    // state.
    f->endEditing();
    printprg();
    browseSet();
    refreshForm();
}

void Cmdmenu2::printprg()
{
    Stdforms* f = form();
    if (ReportOutput* out = reportOutput(); out && f)
        out->printForm(*f);
}

void Cmdmenu2::closeClick()
{
    Stdforms* f = form();
    if (!f)
        return;
    logToolbarCommand(*f, core::text(msg::quitCommand), QStringLiteral("closebtn"), true);
    f->close();
}

void Cmdmenu2::showClick()
{
    if (Stdforms* f = form())
        openAdjustWindow(*f);
}

} // namespace memberpos::framework
