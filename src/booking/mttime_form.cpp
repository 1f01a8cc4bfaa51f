/*
 * Puts the slot rows of one view behind three things that edit it: the grid, the entry panel and
 * the picture bars. Grid, panel and bars all work on the cursor of slotRows, so nearly every
 * action first settles the row being left through writePending(), then changes the view, then
 * calls refreshList() to bring the grid back in step. New rows get a provisional key from pimaxno_
 * as they appear, and keyNewRows() checks it against the table under the lock just before a
 * commit. The flag moving_ silences the grid's cursor handler while code moves the cursor, and
 * shownRow_ remembers which row that handler last saw. A change of edit state ends in
 * followState(), which closes the panel and refreshes the pictures.
 */
#include "booking/mttime_form.h"

#include "booking/rsalc_messages.h"
#include "booking/rsalc_pickers.h"
#include "core/accounts.h"
#include "core/msgbox.h"
#include "framework/cmdmenu.h"
#include "framework/detailgrid.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/layouts.h"
#include "framework/linesform.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "input/keyboardtarget.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "touchkit/touchform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::booking {

using framework::kEditing;

namespace {

// The row for which the constructor asks the user's rights; registration does not use it.
constexpr int kRightsRow = 33;

// A row of pictures of the form: some mirror a toolbar button, the others have a rule of
// their own.
class SlotPictures : public input::PictureBar {
public:
    using PictureBar::PictureBar;
    // Hands over a source button and no action or rule, so what the picture does and when it is
    // enabled follow that toolbar button.
    input::PictureButton* mirror(const char* name, const QString& caption, QAbstractButton* source,
                                 int rightsPos)
    {
        return addPicture(name, caption, source, rightsPos);
    }
    // Has no source button and rights position 0: the action runs from here, and the rule alone
    // says when the picture is available.
    input::PictureButton* own(const char* name, const QString& caption,
                              std::function<void()> action, std::function<bool()> rule)
    {
        return addPicture(name, caption, nullptr, 0, std::move(action), std::move(rule));
    }
};

// Without a value to read the answer is 0, which makes the first key handed out 1. The answer can
// be out of date as soon as it is read unless the caller holds the table's lock.
std::int64_t largestStoredKey(db::Connection& c)
{
    const auto v = c.scalar("SELECT max(pkno) FROM mttime");
    return v ? db::asInt(*v) : 0;
}

} // namespace

// --- the single-table toolbar -------------------------------------------------------------

MttimeCmdmenu2::MttimeCmdmenu2(Mttime* form) : Cmdmenu2(form), form_(form)
{
    ptablename = QStringLiteral("mttime_v");
    // The condition spells a code of ten spaces. saveClick() tests for the same blank code itself,
    // by trimming rtno.
    pdelkey = QStringLiteral("rtno=space(10)");
}

// The base class may refuse to start editing, so the state is tested after its call and the list
// is prepared only when the form really became editable.
void MttimeCmdmenu2::editClick()
{
    Cmdmenu2::editClick();
    if (!form_->isEditable())
        return;
    framework::startListEditing(form_->list, *form_->slotRows, [this] { form_->refreshList(); });
}

// Differs from writePending() in three ways: blank rows are dropped first, the commit runs in one
// transaction, and a failure keeps what was typed instead of reading the table again.
void MttimeCmdmenu2::saveClick()
{
    Mttime& f = *form_;
    if (!f.isEditable() || !framework::checkFocusedLookup())
        return;
    db::View& v = *f.slotRows;
    QString note;
    bool ok = true;
    try {
        // New rows are keyed and the list written under the table's lock, which goes before
        // the save's message is shown.
        db::Session lockSession(v.connection());
        db::TableSet set(lockSession);
        db::openfile(set, "mttime");
        if (!db::lockfdb(set))
            return;
        // Declared after the lock is held, so each way out of the block, an exception included,
        // gives the lock back.
        const db::UnlockOnExit unlock(set);
        // Rows left with a blank code are no slotRows: dropped, those stored earlier too.
        for (int i = v.rowCount() - 1; i >= 0; --i)
            if (QString::fromStdString(db::asText(v.valueAt(i, v.fieldIndex("rtno"))))
                    .trimmed()
                    .isEmpty() &&
                v.moveTo(i))
                v.remove();
        // Keys are settled after the blank rows are gone, so none is spent on them, and before the
        // commit, while the lock still keeps the largest stored key from changing.
        f.keyNewRows();
        // Removals, new rows and changed rows share this transaction. An exception before
        // save.commit() leaves none of them stored, which is what the failure branch below counts
        // on.
        db::SaveTransaction save(v.connection());
        v.commit(save, db::CommitMode::Checked);
        save.commit();
    } catch (const db::DbError& e) {
        // The stack is already unwound here, so the lock is gone. The failure is noted now and
        // reported below, with the form still in its edit state.
        ok = false;
        note = framework::conflictNote(e);
    }
    if (!ok) {
        // Nothing was stored and the rows stay as typed: save again or undo.
        core::msgbox(core::text(framework::msg::saveFailedResave) +
                     (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
        f.refreshList();
        return;
    }
    core::msgbox(core::text(framework::msg::saveDone));
    // Read again before editing ends: once the form is no longer editable, followState() closes an
    // open panel, and that refreshes the list from whatever rows the view then holds.
    v.requery();
    f.endEditing();
    browseSet();
    f.refreshList();
}

// The base class undoes first; the refresh then redraws the grid and sets shownRow_ to the row the
// view stands on afterwards.
void MttimeCmdmenu2::abortClick()
{
    Cmdmenu2::abortClick();
    form_->refreshList();
}

// --- the form -------------------------------------------------------------------------------

Mttime::Mttime(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("mttime"), parent)
{
    setWindowTitle(core::text(msg::mttimeCaption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    pxytype = 4;
    peoffile = QStringLiteral("mttime");
    declareViews(QStringLiteral("mttime_v"), QStringLiteral("pkno"));
    slotRows = &db::View::open(session(), "mttime_v");
    // A starting point for provisional keys. Other workstations may add rows later, which is why
    // keyNewRows() reads the maximum again under the lock.
    pimaxno_ = largestStoredKey(session().connection());

    cmd = new MttimeCmdmenu2(this);
    cmd->setObjectName(QStringLiteral("cmdmenu1"));
    // The slot list has no query, no print and no adjust window: their commands are off,
    // access keys included.
    framework::refuseToolbarButton(cmd->seabtn);
    framework::refuseToolbarButton(cmd->prnbtn);
    framework::refuseToolbarButton(cmd->showbtn);

    // The two rules shared by the pictures without a source button: moving and opening or closing
    // the panel need no edit state, changing rows does.
    const auto always = [] { return true; };
    const auto editing = [this] { return isEditable(); };
    auto* bar = new SlotPictures(this);
    bar->setObjectName(QStringLiteral("toolbar1"));
    bar->own(
        "topbtn", QStringLiteral("首筆"), [this] { moveList(0); }, always);
    editImage = bar->mirror("editbtn", QStringLiteral("修改"), cmd->editbtn, framework::kRightEdit);
    saveImage = bar->mirror("savebtn", QStringLiteral("存檔"), cmd->savebtn, 0);
    abortImage = bar->mirror("abortbtn", QStringLiteral("還原"), cmd->abortbtn, 0);
    panelImage = bar->own(
        "detailbtn", QStringLiteral("明細"), [this] { openPanel(); }, always);
    bar->own(
        "prevbtn", QStringLiteral("上頁"), [this] { moveList(1); }, always);
    bar->own(
        "nextbtn", QStringLiteral("下頁"), [this] { moveList(2); }, always);
    bar->own(
        "endbtn", QStringLiteral("尾筆"), [this] { moveList(3); }, always);
    toolbar = bar;

    detailBar = framework::buildPictureBar(
        new touchkit::OwnPictures(this), "detailbar",
        {{"delbtn", QStringLiteral("刪除"), [this] { deleteRow(); }, editing, &deleteImage},
         {"closepanelbtn", QStringLiteral("關閉"), [this] { closePanel(); }, always,
          &closePanelImage},
         {"copybtn", QStringLiteral("複製"), [this] { copyRow(); }, editing, &copyImage},
         {"insbtn", QStringLiteral("插入"), [this] { insertRow(); }, editing, &insertImage},
         {"topbtn", QStringLiteral("首筆"), [this] { moveList(0); }, always},
         {"prevbtn", QStringLiteral("上頁"), [this] { moveList(1); }, always},
         {"nextbtn", QStringLiteral("下頁"), [this] { moveList(2); }, always},
         {"endbtn", QStringLiteral("尾筆"), [this] { moveList(3); }, always}});
    // The second bar takes the place of the main toolbar while the panel is open, so it starts
    // hidden like the panel itself.
    detailBar->hide();

    auto* fun = new SlotPictures(this);
    fun->setObjectName(QStringLiteral("funbar"));
    keyboardImage = fun->own(
        "keyboardbtn", QStringLiteral("鍵盤"), [this] { keyboard(); }, editing);
    closeImage = fun->mirror("closebtn", QStringLiteral("離開"), cmd->closebtn, 0);
    funbar = fun;

    list = new framework::Xbrowse(this);
    list->setObjectName(QStringLiteral("xbrowse1"));
    // The form keys its rows itself.
    list->pautokey = false;
    list->setView(slotRows);
    list->setColumns({{QStringLiteral("rtno"), QStringLiteral("時段代號"), 140},
                      {QStringLiteral("rbtime"), QStringLiteral("時間(起)"), 100},
                      {QStringLiteral("retime"), QStringLiteral("時間(迄)"), 100},
                      {QStringLiteral("rem"), QStringLiteral("說明"), 360},
                      {QStringLiteral("pkno"), QStringLiteral("序"), 60}});
    list->pbrowmark = QStringLiteral("11110");
    // Index 4 is pkno, the last of the five columns. A column put in front of it must move this
    // index, and pbrowmark above carries one mark for each column.
    list->grid()->setColumnHidden(4, true);
    list->grid()->horizontalHeader()->setStretchLastSection(true);
    list->grid()->verticalHeader()->setDefaultSectionSize(40);
    connect(list, &framework::Xbrowse::rowAdded, this, [this](int at) { rowEntered(at); });
    // Runs for cursor moves by touch, by key and through moveList(). Moves made by code under
    // moving_ are ignored, or refreshing the grid would itself write rows.
    connect(list->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (!now.isValid() || moving_)
                    return;
                // A move to another cell of the same row changes nothing here, so a half-typed row
                // is not written while its cells are being filled in.
                if (now.row() != shownRow_) {
                    // Set before the write, because a failed write goes through refreshList(),
                    // which sets shownRow_ to the row the view ended on; that later value has to
                    // stand.
                    shownRow_ = now.row();
                    // The row left is written as the cursor arrives at another.
                    if (isEditable())
                        writePending();
                    rowEntered(now.row());
                }
            });
    // With the panel open, touching a row's code cell (column 0) brings that row into the panel.
    // The other columns leave the panel's contents alone.
    connect(list->grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (at.isValid() && at.column() == 0 && panelOpen() && isEditable())
            loadPanel(at.row());
    });
    list->grid()->installEventFilter(this);
    keyboard_ = new input::KeyboardTarget(this, input::KeyboardTarget::Entry::Text);

    panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("container1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    // The width given is a limit in characters. panelConfirm() still stores with db::Fit::Cut,
    // which deals with text too long for its column.
    const auto box = [this](const char* name, int width) {
        auto* b = new framework::Stextbox(panel);
        b->setObjectName(QLatin1String(name));
        b->setMaxLength(width);
        b->setMinimumHeight(40);
        return b;
    };
    panelCode = box("panelcode", 10);
    panelStart = box("panelstart", 5);
    panelEnd = box("panelend", 5);
    panelRem = box("panelrem", 100);
    // The label doubles as the panel's state: 0 means OK adds a row, any other number is the pkno
    // of the row that OK changes.
    panelKey = new QLabel(QStringLiteral("0"), panel);
    panelKey->setObjectName(QStringLiteral("panelkey"));
    panelKey->setFrameShape(QFrame::Panel);
    panelKey->setFrameShadow(QFrame::Sunken);
    panelKey->setMinimumSize(60, 40);
    panelOk = new QPushButton(core::text(msg::rsOk), panel);
    panelOk->setObjectName(QStringLiteral("panelok"));
    panelCancel = new QPushButton(core::text(msg::rsCancel), panel);
    panelCancel->setObjectName(QStringLiteral("panelcancel"));
    for (QPushButton* b : {panelOk, panelCancel}) {
        b->setMinimumSize(88, 44);
        b->setAutoDefault(false);
        // Without a focus policy the buttons do not take the focus when tapped, so it stays in the
        // box being typed in.
        b->setFocusPolicy(Qt::NoFocus);
    }
    grid->addWidget(new QLabel(QStringLiteral("時段代號"), panel), 0, 0);
    grid->addWidget(panelCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("序"), panel), 0, 2);
    grid->addWidget(panelKey, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("時間(起)"), panel), 1, 0);
    grid->addWidget(panelStart, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("時間(迄)"), panel), 1, 2);
    grid->addWidget(panelEnd, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("說    明"), panel), 2, 0);
    grid->addWidget(panelRem, 2, 1, 1, 3);
    grid->addWidget(panelOk, 0, 4);
    grid->addWidget(panelCancel, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    panel->hide();
    connect(panelOk, &QPushButton::clicked, this, [this] { panelConfirm(); });
    connect(panelCancel, &QPushButton::clicked, this, [this] { clearPanel(); });

    // Needs every bar, the panel and the list to exist already, as it only arranges them.
    placeLayout();
    connect(this, &Stdforms::condflagChanged, this, [this] { followState(); });
    resize(framework::currentLayout().size());
    slotRows->requery();
    list->refresh();
    // Matches the handler's memory to the view's first position, so that arriving at this row does
    // not count as leaving another.
    shownRow_ = slotRows->position();
    start(args);
    pUserright = core::formOwnRights({kRightsRow, args.size() >= 2, true});
    // Buttons whose rights position is not granted are refused for good. This has to come before
    // followState(), whose sync brings the pictures that mirror them in line.
    for (QAbstractButton* b : cmd->findChildren<QAbstractButton*>()) {
        const QVariant pos = b->property(framework::kRightsPositionProperty);
        if (pos.isValid() && !granted(pos.toInt()))
            framework::refuseToolbarButton(b);
    }
    followState();
}

void Mttime::placeLayout()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 8, 10, 8);
    top->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(core::text(msg::mttimeTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    head->addWidget(title);
    head->addStretch(1);
    // The toolbar stays out of sight: the pictures drive it (its access keys still work).
    // Its buttons keep the width their captions need.
    for (QAbstractButton* b : cmd->findChildren<QAbstractButton*>())
        b->setMinimumWidth(b->sizeHint().width());
    cmd->setFixedSize(1, 1);
    head->addWidget(cmd);
    top->addLayout(head);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(2);
    bars->addWidget(toolbar);
    bars->addWidget(detailBar);
    bars->addStretch(1);
    top->addLayout(bars);
    // The panel keeps its place between the bars and the list. Qt gives a hidden widget no room in
    // a layout, so the list takes the space back when the panel closes.
    top->addWidget(panel);
    top->addWidget(list, 1);
    auto* foot = new QHBoxLayout;
    auto* label = new QLabel(core::text(msg::mttimeTitle), this);
    label->setObjectName(QStringLiteral("lblfunbar"));
    QFont lf = label->font();
    lf.setPointSize(16);
    lf.setBold(true);
    label->setFont(lf);
    foot->addWidget(funbar);
    foot->addStretch(1);
    foot->addWidget(label);
    top->addLayout(foot);
}

// Called on each change of the edit state and once at the end of the constructor. The panel is
// closed first, so the bars are synced in their final arrangement.
void Mttime::followState()
{
    if (!isEditable() && panelOpen())
        closePanel();
    toolbar->sync();
    detailBar->sync();
    funbar->sync();
}

bool Mttime::panelOpen() const
{
    // isHidden() looks at the panel's own flag. isVisible() would also be false while the form
    // itself is not on screen.
    return !panel->isHidden();
}

// Clearing the remembered box sends the next keyboard() call to the grid's code cell. The event is
// passed on, so the grid still gets its focus.
bool Mttime::eventFilter(QObject* watched, QEvent* e)
{
    // The grid's code cell takes the keyboard once the grid has the focus.
    if (e->type() == QEvent::FocusIn && watched == list->grid())
        keyboard_->clear();
    return Stdforms::eventFilter(watched, e);
}

void Mttime::rowEntered(int row)
{
    // A row the grid added, or one inserted without a key, is given the next one.
    if (!isEditable() || row < 0 || !slotRows->moveTo(row))
        return;
    // With pimaxno_ at 7, a row whose key is 0 gets 8 and pimaxno_ becomes 8. The key is
    // provisional until keyNewRows() has compared it with the table.
    if (db::asInt(slotRows->value("pkno")) == 0) {
        slotRows->setValue("pkno", ++pimaxno_);
        list->grid()->viewport()->update();
    }
}

// Say the table holds keys up to 12, this form has handed out up to 14, and two new rows carry 12
// and 14. Numbering starts from 14, the larger maximum: the row with 12 becomes 15, the row with
// 14 keeps its key, and pimaxno_ ends at 15.
void Mttime::keyNewRows()
{
    db::View& v = *slotRows;
    // A new row keeps its key unless a stored row may hold it: then it goes above them all.
    const std::int64_t stored = largestStoredKey(v.connection());
    std::int64_t largest = std::max(pimaxno_, stored);
    // The loop walks the view's own cursor over the rows, so the position is kept and restored;
    // callers go on to use the current row.
    const int keep = v.position();
    const int n = v.rowCount();
    moving_ = true;
    for (int i = 0; i < n; ++i)
        if (v.moveTo(i) && v.state() == db::RowState::Added && db::asInt(v.value("pkno")) <= stored)
            v.setValue("pkno", ++largest);
    if (keep >= 0 && keep < v.rowCount())
        v.moveTo(keep);
    moving_ = false;
    pimaxno_ = largest;
}

bool Mttime::writePending()
{
    db::View& v = *slotRows;
    // Having nothing to write counts as success, so callers can ask before each cursor change
    // without testing first.
    if (!v.modified())
        return true;
    QString note;
    try {
        db::Session lockSession(v.connection());
        db::TableSet set(lockSession);
        db::openfile(set, "mttime");
        // Without the lock nothing is written and the changes stay in the view. The false answer
        // makes the callers that add, copy or insert a row stop.
        if (!db::lockfdb(set))
            return false;
        const db::UnlockOnExit unlock(set);
        // Must follow the lock and precede the commit: between the two no other holder of the lock
        // can store a higher key.
        keyNewRows();
        v.commit(db::CommitMode::Checked);
        return true;
    } catch (const db::DbError& e) {
        note = framework::conflictNote(e);
    }
    // Another workstation changed the row meanwhile: it is not overwritten.
    core::msgbox(core::text(framework::msg::saveFailedResave) +
                 (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
    // The position is taken before the view is reverted and read again, then limited to the rows
    // left: position 8 with 5 rows remaining becomes 4.
    const int at = v.position();
    v.revertAll();
    v.requery();
    if (at >= 0)
        v.moveTo(std::min(at, std::max(0, v.rowCount() - 1)));
    refreshList();
    return false;
}

void Mttime::refreshList()
{
    // The flag is cleared at the end, not put back to its former value, so callers set and clear
    // it around their own step and call this afterwards.
    moving_ = true;
    list->refresh();
    moving_ = false;
    shownRow_ = slotRows->hasRow() ? slotRows->position() : -1;
}

void Mttime::openPanel()
{
    // The helper checks the edit state and swaps the bars. On a false answer the panel's boxes are
    // left untouched.
    if (!touchkit::openEntryPanel(this, msg::onlyWhileEditing, {toolbar}, {detailBar, panel}))
        return;
    clearPanel();
    detailBar->sync();
    panelCode->setFocus(Qt::OtherFocusReason);
}

// Text not confirmed with OK is dropped, and nothing is written here. A changed row stays pending
// in the view.
void Mttime::closePanel()
{
    clearPanel();
    framework::closeEntryPanel(list, {panel, detailBar}, {toolbar}, [this] { toolbar->sync(); });
    refreshList();
}

// Resetting the key to 0 matters most: without it the next OK would overwrite the row loaded
// before. The cancel button calls this too, so it empties the panel without closing it.
void Mttime::clearPanel()
{
    for (framework::Stextbox* b : {panelCode, panelStart, panelEnd, panelRem})
        b->clear();
    panelKey->setText(QStringLiteral("0"));
    if (panelOpen())
        panelCode->setFocus(Qt::OtherFocusReason);
}

// Moves the view's cursor to the row as well, and shows its pkno in the label, so a later OK
// changes this row instead of adding one.
void Mttime::loadPanel(int position)
{
    if (position < 0 || !slotRows->moveTo(position))
        return;
    panelCode->setText(QString::fromStdString(slotRows->text("rtno")));
    panelStart->setText(QString::fromStdString(slotRows->text("rbtime")));
    panelEnd->setText(QString::fromStdString(slotRows->text("retime")));
    panelRem->setText(QString::fromStdString(slotRows->text("rem")));
    panelKey->setText(QString::number(db::asInt(slotRows->value("pkno"))));
    panelCode->setFocus(Qt::OtherFocusReason);
}

void Mttime::panelConfirm()
{
    if (!isEditable())
        return;
    if (panelCode->text().trimmed().isEmpty()) {
        core::msgbox(core::text(msg::slotCodeBlank));
        panelCode->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::int64_t key = panelKey->text().trimmed().toLongLong();
    int at = -1;
    if (key == 0) {
        // The row being typed is written before the cursor goes to the new one.
        if (!writePending())
            return;
        slotRows->rowCount();
        at = slotRows->append();
        // The key is given at once so the row can be found again by it, for example when it is
        // loaded back into the panel.
        slotRows->setValue("pkno", ++pimaxno_);
    } else {
        // The row is looked up before the write, since keyNewRows() may change the key of a new
        // row. With the key on row 3 and the cursor on row 5, row 5 is written first; if the
        // cursor is already on row 3, its changes simply continue.
        at = framework::rowOfKey(*slotRows, "pkno", key);
        if (at >= 0 && at != slotRows->position() && !writePending())
            return;
    }
    if (at >= 0 && slotRows->moveTo(at)) {
        slotRows->setValue("rtno", panelCode->text().trimmed().toStdString(), db::Fit::Cut);
        slotRows->setValue("rbtime", panelStart->text().trimmed().toStdString(), db::Fit::Cut);
        slotRows->setValue("retime", panelEnd->text().trimmed().toStdString(), db::Fit::Cut);
        slotRows->setValue("rem", panelRem->text().trimmed().toStdString(), db::Fit::Cut);
    }
    refreshList();
    clearPanel();
}

void Mttime::deleteRow()
{
    if (!isEditable() || !slotRows->hasRow())
        return;
    // Deleting moves the grid's cursor. Without the flag the handler would write and key rows in
    // the middle of the deletion.
    moving_ = true;
    list->deleteRow();
    moving_ = false;
    // The deletion is written at once, as a row left would be.
    writePending();
    refreshList();
    clearPanel();
}

void Mttime::copyRow()
{
    if (!isEditable() || !slotRows->hasRow())
        return;
    const auto fields = {"rtno", "rbtime", "retime", "rem"};
    // The texts are read while the cursor is still on the source row, before the write and the
    // append can move it. pkno is left out, as the copy needs a key of its own.
    const std::vector<std::string> texts = framework::currentTexts(*slotRows, fields);
    if (!writePending())
        return;
    const int at = framework::appendWithTexts(*slotRows, fields, texts);
    slotRows->setValue("pkno", ++pimaxno_);
    refreshList();
    // The panel now holds the copy's key, so OK changes the copy. The copy itself stays pending
    // until the cursor leaves it or the list is saved.
    loadPanel(at);
}

void Mttime::insertRow()
{
    if (!isEditable() || !slotRows->hasRow())
        return;
    if (!writePending())
        return;
    moving_ = true;
    const bool added = list->insertRow();
    moving_ = false;
    if (!added)
        return;
    // The grid's rowAdded signal may already have led rowEntered() to key this row, so a key is
    // given only where it is still 0.
    if (db::asInt(slotRows->value("pkno")) == 0)
        slotRows->setValue("pkno", ++pimaxno_);
    refreshList();
    loadPanel(slotRows->position());
}

// Takes part in editing as well: setting the grid's current index runs the cursor handler, so a
// move to another row writes the one left behind.
void Mttime::moveList(int how)
{
    const int n = list->model()->rowCount();
    if (n == 0)
        return;
    const int column = std::max(0, list->grid()->currentIndex().column());
    // A viewport 400 high with rows of 40 makes a page of 10. From row 25 of 30, page up goes to
    // 15 and page down stops at 29. The inner limit avoids a division by zero, the outer one keeps
    // a page at one row or more.
    const int page =
        std::max(1, list->grid()->viewport()->height() / std::max(1, list->grid()->rowHeight(0)));
    const int now = std::max(0, list->grid()->currentIndex().row());
    const int to = how == 0   ? 0
                   : how == 3 ? slotRows->rowCount() - 1
                   : how == 1 ? std::max(0, now - page)
                              : std::min(slotRows->rowCount() - 1, now + page);
    list->grid()->setCurrentIndex(list->model()->index(to, column));
    list->grid()->scrollTo(list->grid()->currentIndex());
}

void Mttime::keyboard()
{
    if (!isEditable())
        return;
    // A panel box that had the focus last is served first; otherwise the keyboard edits the code
    // of the current row directly.
    if (keyboard_->pobjname() && panelOpen()) {
        keyboard_->open();
        return;
    }
    // The grid's code cell of the current row.
    if (!slotRows->hasRow())
        return;
    const auto answer =
        input::kvkeyboard(QString::fromStdString(slotRows->text("rtno")).trimmed(), false, this);
    // No answer leaves the code as it was. An answered text goes into the view only and is stored
    // when the row is left or saved.
    if (answer) {
        slotRows->setValue("rtno", answer->toString().trimmed().toStdString(), db::Fit::Cut);
        refreshList();
    }
}

void registerMttimeForm()
{
    framework::registerFormClass<Mttime>(QStringLiteral("mttime"));
}

} // namespace memberpos::booking
