/*
 * Runs the account item form: a buffered list of items, edited in the grid or through a side
 * panel, and written to the database in one go. Edits change only the `items` view until
 * saveClick() drops blank rows, gives missing keys and calls storeList(), which locks the table,
 * settles key clashes, commits the rows and rebuilds costi3 from them. The panel is tied to a row
 * by its key field, where 0 stands for a new item. The grid's current row drives the panel while
 * editing, and loading_ silences that link whenever the code itself refreshes the list.
 */
#include "cash/costi_form.h"

#include "cash/cash_pickers.h"
#include "cash/cash_widgets.h"
#include "cash/messages.h"
#include "core/accounts.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/cmdmenu.h"
#include "framework/desktophelpers.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/layouts.h"
#include "framework/linesform.h"
#include "framework/lookupfields.h"
#include "framework/stextbox.h"
#include "input/keyboardtarget.h"
#include "input/touchwidgets.h"
#include "masters/member_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "touchkit/touchform.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

namespace memberpos::cash {

using core::blank;

using framework::kBrowsing;
using framework::kEditing;

namespace {

constexpr int kNameWidth = 30;

// These positions must follow the order of the setColumns() call in the constructor, because the
// cell delegate is set up by them: column 3 shows the member name for the code in column 2.
enum Column { kCode = 0, kName = 1, kMember = 2, kMemberName = 3 };

QString fieldText(db::View& v, int row, const char* field)
{
    return QString::fromStdString(db::asText(v.valueAt(row, v.fieldIndex(field))));
}

// Reads by row number without moving the view's current row. nextKey() depends on this, since its
// callers write the new key into the current row right after it has scanned them all.
std::int64_t keyAt(db::View& v, int row)
{
    return db::asInt(v.valueAt(row, v.fieldIndex("pkno")));
}

// When the query gives no value the result is 0, so the first key handed out for an empty list is
// 1.
std::int64_t largestStoredKey(db::Connection& c)
{
    const auto v = c.scalar("SELECT max(pkno) FROM costi");
    return v ? db::asInt(*v) : 0;
}

} // namespace

// --- the rebuild of costi3 ----------------------------------------------------------------

void rebuildCosti3(db::Connection& c, const std::vector<std::int64_t>& listOrder)
{
    // `place` is the row's index in the caller's key list and is used only for ordering; it is not
    // written to costi3.
    struct Stored {
        CostItem item;
        std::int64_t pkno;
        std::size_t place;
    };
    std::map<std::int64_t, std::size_t> placeOf;
    for (std::size_t i = 0; i < listOrder.size(); ++i)
        placeOf.emplace(listOrder[i], i);
    std::vector<Stored> stored;
    auto cur = c.query("SELECT itemno, itemname, ctmno, pkno FROM costi");
    while (cur->next()) {
        const std::int64_t key = db::asInt(cur->value(3));
        // A stored key missing from the list gets the place just past the last one. With a list of
        // keys 5 and 2, those rows get places 0 and 1, and a stored key 9 gets place 2 and comes
        // after them.
        const auto at = placeOf.find(key);
        stored.push_back({{QString::fromStdString(db::asText(cur->value(0))),
                           QString::fromStdString(db::asText(cur->value(1))),
                           QString::fromStdString(db::asText(cur->value(2)))},
                          key,
                          at == placeOf.end() ? listOrder.size() : at->second});
    }
    // The form's list order decides between equal codes; rows it never read follow.
    std::stable_sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) {
        // Rows sharing the place past the end are ordered by key, so the result does not depend on
        // the order the query returns. buildCosti3() then sorts by code with a stable sort, which
        // keeps this order among equal codes.
        return a.place != b.place ? a.place < b.place : a.pkno < b.pkno;
    });
    std::vector<CostItem> items;
    items.reserve(stored.size());
    for (const Stored& s : stored)
        items.push_back(s.item);
    // The table is emptied and filled again, so this belongs inside a transaction, as storeList()
    // calls it; otherwise a failing insert could leave the tiles partly written.
    c.exec("DELETE FROM costi3");
    for (const Costi3Row& r : buildCosti3(std::move(items))) {
        std::vector<db::Value> values;
        // Three cells of three values and the row number make the ten placeholders below, in the
        // same order as the column list. Cells past the last item are written as empty texts, so
        // the count stays ten.
        for (const CostItem& s : r.cells) {
            values.emplace_back(s.itemno.toStdString());
            values.emplace_back(s.itemname.toStdString());
            values.emplace_back(s.ctmno.toStdString());
        }
        values.emplace_back(r.pkno);
        c.exec("INSERT INTO costi3 (itemno1, itemname1, ctmno1, itemno2, itemname2, ctmno2, "
               "itemno3, itemname3, ctmno3, pkno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               values);
    }
}

// --- the single-table toolbar of the form -------------------------------------------------

CostiCmdmenu2::CostiCmdmenu2(Costi* form) : Cmdmenu2(form), form_(form)
{
    ptablename = QStringLiteral("costi_v");
    pdelkey = QStringLiteral("itemno=space(10)");
}

// The base class decides whether editing starts. If the form is not editable afterwards, the list
// must not be prepared for typing.
void CostiCmdmenu2::editClick()
{
    Cmdmenu2::editClick();
    if (!form_->isEditable())
        return;
    // The first row's code, or the blank row an empty list takes as the focus comes in.
    framework::startListEditing(form_->list, *form_->items, [this] { form_->refreshList(); });
}

// The steps depend on their order: blank rows go first so that they use up no keys, then the rows
// without a key get one, and only then is the list stored. Browsing mode returns only after
// storeList() has succeeded; otherwise the form stays in editing.
void CostiCmdmenu2::saveClick()
{
    Costi& f = *form_;
    if (!f.isEditable() || !framework::checkFocusedLookup())
        return;
    db::View& v = *f.items;
    // Rows left without a code are not items: dropped, those stored earlier deleted.
    for (int i = v.rowCount() - 1; i >= 0; --i)
        if (blank(fieldText(v, i, "itemno")) && v.moveTo(i))
            v.remove();
    f.keyLooseRows();
    QString note;
    if (!f.storeList(note)) {
        // Nothing was stored and the list stays as typed: save again or undo.
        core::msgbox(core::text(msg::costiSaveFailed) +
                     (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
        f.refreshList();
        return;
    }
    core::msgbox(core::text(msg::costiSaved));
    // Both views are read again, since the save may have changed keys in costi and has replaced
    // all rows of costi3.
    v.requery();
    f.layout3->requery();
    f.endEditing();
    browseSet();
    f.refreshList();
    emit refreshRequested();
}

void CostiCmdmenu2::abortClick()
{
    Cmdmenu2::abortClick();
    form_->refreshList();
}

// --- the form -------------------------------------------------------------------------------

Costi::Costi(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("costi"), parent),
      members_(std::make_unique<NameLookup>(QStringLiteral("ctm"), QStringLiteral("ctmno"),
                                            QStringLiteral("ctmname")))
{
    setWindowTitle(core::text(msg::costiCaption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    pxytype = 4;
    peoffile = QStringLiteral("costi");
    declareViews(QStringLiteral("costi_v"), QStringLiteral("pkno"));
    items = &db::View::open(session(), "costi_v");
    layout3 = &db::View::open(session(), "costi3_v");
    // The key counter starts at the largest key on file and only grows from here on, in nextKey()
    // and storeList().
    pimaxno_ = largestStoredKey(session().connection());
    keyboard_ = new input::KeyboardTarget(this);

    cmd = new CostiCmdmenu2(this);
    cmd->setObjectName(QStringLiteral("cmdmenu1"));
    // The items have no query and no printout.
    framework::refuseToolbarButton(cmd->seabtn);
    framework::refuseToolbarButton(cmd->prnbtn);

    const auto always = [] { return true; };
    const auto editing = [this] { return isEditable(); };
    toolbar = new CashPictures(this);
    toolbar->setObjectName(QStringLiteral("toolbar1"));
    toolbar->own(
        "topbtn", QStringLiteral("首筆"), [this] { moveList(0); }, always);
    toolbar->own(
        "prevbtn", QStringLiteral("上頁"), [this] { moveList(1); }, always);
    toolbar->own(
        "nextbtn", QStringLiteral("下頁"), [this] { moveList(2); }, always);
    toolbar->own(
        "endbtn", QStringLiteral("尾筆"), [this] { moveList(3); }, always);
    editImage =
        toolbar->mirror("editbtn", QStringLiteral("修改"), cmd->editbtn, framework::kRightEdit);
    saveImage = toolbar->mirror("savebtn", QStringLiteral("存檔"), cmd->savebtn, 0);
    abortImage = toolbar->mirror("abortbtn", QStringLiteral("還原"), cmd->abortbtn, 0);
    detailImage = toolbar->own(
        "detailbtn", QStringLiteral("明細"), [this] { openPanel(); }, always);

    // Delete, copy and insert are open only while editing; paging and closing are open at all
    // times. The bar stays hidden until openPanel() shows it in place of the toolbar.
    entryBar = framework::buildPictureBar(
        new touchkit::OwnPictures(this), "detailbar",
        {{"delbtn", QStringLiteral("刪除"), [this] { deleteLine(); }, editing, &delImage},
         {"copybtn", QStringLiteral("複製"), [this] { copyLine(); }, editing, &copyImage},
         {"insbtn", QStringLiteral("插入"), [this] { insertLine(); }, editing, &insertImage},
         {"topbtn", QStringLiteral("首筆"), [this] { moveList(0); }, always},
         {"prevbtn", QStringLiteral("上頁"), [this] { moveList(1); }, always},
         {"nextbtn", QStringLiteral("下頁"), [this] { moveList(2); }, always},
         {"endbtn", QStringLiteral("尾筆"), [this] { moveList(3); }, always},
         {"closepanelbtn", QStringLiteral("關閉"), [this] { closePanel(); }, always,
          &closePanelImage}});
    entryBar->hide();

    funbar = new CashPictures(this);
    funbar->setObjectName(QStringLiteral("funbar"));
    keyboardImage = funbar->own(
        "keyboardbtn", QStringLiteral("鍵盤"), [this] { keyboard_->open(); }, editing);
    funbar->own(
        "teachbtn", QStringLiteral("教學"),
        [] {
            framework::openFileOnDesktop(
                QDir(core::workDir()).filePath(QStringLiteral("swf/costi.htm")));
        },
        always);
    funbar->own(
        "helpbtn", QStringLiteral("說明"),
        [this] { framework::openForm(QStringLiteral("ebook"), {windowTitle()}, this); }, always);
    showImage =
        funbar->mirror("showbtn", QStringLiteral("調整"), cmd->showbtn, framework::kRightAdjust);
    closeImage = funbar->mirror("closebtn", QStringLiteral("離開"), cmd->closebtn, 0);

    list = new framework::Xbrowse(this);
    list->setObjectName(QStringLiteral("xbrowse1"));
    // The form keys its rows itself, from its own counter.
    list->pautokey = false;
    list->setView(items);
    list->setColumns({{QStringLiteral("itemno"), QStringLiteral("科目代號"), 110},
                      {QStringLiteral("itemname"), QStringLiteral("科目名稱"), 220},
                      {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
                      {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 120}});
    list->pbrowmark = QStringLiteral("1110");
    list->setRowButtonsVisible(false);
    list->grid()->horizontalHeader()->setStretchLastSection(true);
    list->grid()->verticalHeader()->setDefaultSectionSize(36);
    auto* cells = new CashCells(list);
    cells->nameColumns[kMemberName] = {kMember, members_.get()};
    cells->codeColumns[kMember] = {QStringLiteral("seekctm"), QStringLiteral("ctm"),
                                   QStringLiteral("ctmno"), masters::kCtmnoWidth};
    // Any written cell may have changed a member code, so the names looked up so far are dropped
    // and found again when next needed.
    cells->written = [this](int) { members_->clear(); };
    list->grid()->setItemDelegate(cells);
    // With the list's own keying off, a row added in the grid arrives with key 0 and gets its key
    // here. A row that already has one keeps it.
    connect(list, &framework::Xbrowse::rowAdded, this, [this](int) {
        if (items->hasRow() && db::asInt(items->value("pkno")) == 0)
            items->setValue("pkno", nextKey());
    });
    // A tap on the row that is already current raises no currentChanged, so the click is needed to
    // load it again, for example after the panel was cleared. Moves by key or paging come through
    // the second connection.
    connect(list->grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (at.isValid() && panelOpen() && isEditable())
            loadPanel(at.row());
    });
    // The connection is to the selection model the grid has now, so it must come after setView():
    // Qt gives a view a new selection model whenever its model is replaced.
    connect(list->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid() && panelOpen() && isEditable() && !loading_)
                    loadPanel(now.row());
            });

    buildPanel();

    placeLayout();
    connect(this, &Stdforms::condflagChanged, this, [this] { followState(); });

    resize(framework::currentLayout().size());
    items->requery();
    list->refresh();
    start(args);
    keepOnScreen();
    pUserright = core::formOwnRights({kCostiFunction, args.size() >= 2, true});
    framework::refuseUngranted(*this, cmd);
    // Called once by hand so that the bars match the rights and the state set up above without
    // waiting for the next change of state.
    followState();
}

Costi::~Costi() = default;

void Costi::buildPanel()
{
    panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("container1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    const auto caption = [&](const QString& text, int row) {
        grid->addWidget(new QLabel(text, panel), row, 0);
    };
    panelCode = new framework::Stextbox(panel);
    panelCode->setObjectName(QStringLiteral("panelcode"));
    panelCode->setMaxLength(kItemnoWidth);
    panelCode->pselectcap = QStringLiteral("科目代號");
    panelCode->setPenablephrase(true);
    panelName = new framework::Stextbox(panel);
    panelName->setObjectName(QStringLiteral("panelname"));
    panelName->setMaxLength(kNameWidth);
    panelName->pselectcap = QStringLiteral("科目名稱");
    panelName->setPenablephrase(true);
    panelMember = new framework::Fgetkey(panel);
    panelMember->setObjectName(QStringLiteral("panelmember"));
    panelMember->setCaption(QString());
    panelMember->text1()->setMaxLength(masters::kCtmnoWidth);
    panelMemberName = new QLabel(panel);
    panelMemberName->setObjectName(QStringLiteral("panelmembername"));
    panelMemberName->setFrameShape(QFrame::Panel);
    panelMemberName->setFrameShadow(QFrame::Sunken);
    panelKey = new framework::Stextbox(panel);
    panelKey->setObjectName(QStringLiteral("panelkey"));
    panelKey->setValueKind(framework::ValueKind::Number);
    panelKey->setMaximumWidth(120);
    memberSearch =
        new input::PictureButton(QStringLiteral("membersearch"), QStringLiteral("seekbtn.jpg"),
                                 QStringLiteral("查詢"), panel);
    panelOk = new input::PictureButton(QStringLiteral("panelok"), QStringLiteral("okbtn.jpg"),
                                       QStringLiteral("確定"), panel);
    panelClear =
        new input::PictureButton(QStringLiteral("panelclear"), QStringLiteral("clearbtn.jpg"),
                                 QStringLiteral("清除"), panel);
    for (QToolButton* b :
         {static_cast<QToolButton*>(memberSearch), static_cast<QToolButton*>(panelOk),
          static_cast<QToolButton*>(panelClear)}) {
        // The buttons take no focus, so the field being typed in keeps it while one is pressed.
        // panelConfirm() can then still check a member code that has not been left yet.
        b->setFixedSize(62, 48);
        b->setFocusPolicy(Qt::NoFocus);
    }
    caption(QStringLiteral("科目代號"), 0);
    grid->addWidget(panelCode, 0, 1, 1, 2);
    caption(QStringLiteral("科目名稱"), 1);
    grid->addWidget(panelName, 1, 1, 1, 2);
    caption(QStringLiteral("會員代號"), 2);
    grid->addWidget(panelMember, 2, 1);
    grid->addWidget(memberSearch, 2, 2);
    caption(QStringLiteral("會員名稱"), 3);
    grid->addWidget(panelMemberName, 3, 1, 1, 2);
    caption(QStringLiteral("序"), 4);
    grid->addWidget(panelKey, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(panelOk);
    buttons->addWidget(panelClear);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(panelCode), static_cast<QLineEdit*>(panelName),
          static_cast<QLineEdit*>(panelMember->text1()), static_cast<QLineEdit*>(panelKey)})
        e->setMinimumHeight(40);
    panel->setFixedWidth(360);
    panel->hide();
    connect(panelOk, &QToolButton::clicked, this, [this] { panelConfirm(); });
    connect(panelClear, &QToolButton::clicked, this, [this] { clearPanel(); });
    // No answer, a blank one or kNoShow leaves the code alone; the name beside it is looked up
    // again and the focus returns to the code in every case.
    connect(memberSearch, &QToolButton::clicked, this, [this] {
        if (!isEditable())
            return;
        const std::optional<QString> answer = framework::openForm(
            QStringLiteral("seekctm"), {QString(masters::kCtmnoWidth, QLatin1Char(' '))}, this);
        if (answer && !blank(*answer) && answer->trimmed() != framework::kNoShow)
            panelMember->setText(core::storedNumber(*answer));
        showPanelMember();
        panelMember->text1()->setFocus(Qt::OtherFocusReason);
    });
    connect(panelMember->text1(), &framework::LookupBox::lookupDone, this,
            [this](const QString&) { showPanelMember(); });
    // The member name has to follow the code on each path: a finished lookup, the search button,
    // and leaving the box, which this filter catches.
    panelMember->text1()->installEventFilter(this);
    panelName->installEventFilter(this);
}

// The toolbar and the entry bar share one row and take turns there, as a hidden widget takes up no
// space in a Qt layout. In the same way the list widens over the panel's 360 pixels when the panel
// is hidden.
void Costi::placeLayout()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 8, 10, 8);
    top->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(core::text(msg::costiTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(cmd);
    top->addLayout(head);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(2);
    bars->addWidget(toolbar);
    bars->addWidget(entryBar);
    bars->addStretch(1);
    top->addLayout(bars);
    auto* body = new QHBoxLayout;
    body->addWidget(list, 1);
    body->addWidget(panel);
    top->addLayout(body, 1);
    auto* foot = new QHBoxLayout;
    auto* label = new QLabel(core::text(msg::costiCaption), this);
    label->setObjectName(QStringLiteral("lblfunbar"));
    QFont lf = label->font();
    lf.setPointSize(16);
    lf.setBold(true);
    label->setFont(lf);
    foot->addWidget(label);
    foot->addStretch(1);
    foot->addWidget(funbar);
    top->addLayout(foot);
}

// Runs on each change of state. Leaving the editing state closes an open panel first, so that the
// pictures are then synced for the bars that remain in view.
void Costi::followState()
{
    if (!isEditable() && panelOpen())
        closePanel();
    toolbar->sync();
    entryBar->sync();
    funbar->sync();
}

// isHidden() tells only whether the panel itself was hidden; isVisible() would also be false for
// as long as the form around it is not yet on screen.
bool Costi::panelOpen() const
{
    return !panel->isHidden();
}

bool Costi::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (watched == panelMember->text1())
            showPanelMember();
        else if (watched == panelName)
            list->grid()->viewport()->update();
    }
    return Stdforms::eventFilter(watched, e);
}

// Takes the larger of the counter and the keys in the list, then adds one: with a counter of 12
// and a row keyed 15 it returns 16 and the counter becomes 16. A key whose row is later deleted or
// undone is not handed out again by this form.
std::int64_t Costi::nextKey()
{
    std::int64_t largest = pimaxno_;
    const int n = items->rowCount();
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, keyAt(*items, i));
    pimaxno_ = largest + 1;
    return pimaxno_;
}

// Keys are written through the view's current row, so the method has to move it and afterwards
// puts it back. A position that was not on a row is not restored.
void Costi::keyLooseRows()
{
    const int keep = items->position();
    const int n = items->rowCount();
    for (int i = 0; i < n; ++i)
        if (keyAt(*items, i) == 0 && items->moveTo(i))
            items->setValue("pkno", nextKey());
    if (keep >= 0 && keep < items->rowCount())
        items->moveTo(keep);
}

// The order matters as much as the keys: rebuildCosti3() uses each key's index to decide between
// items of equal code.
std::vector<std::int64_t> Costi::listKeys()
{
    std::vector<std::int64_t> keys;
    const int n = items->rowCount();
    keys.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        keys.push_back(keyAt(*items, i));
    return keys;
}

// Returns false with an empty note when the lock is refused, and with a note on a database error.
// Keys are compared with the file only after the lock is held, so that the free numbers found stay
// free until the rows are written.
bool Costi::storeList(QString& note)
{
    db::Connection& c = items->connection();
    try {
        db::Session lockSession(c);
        db::TableSet set(lockSession);
        db::openfile(set, "costi");
        if (!db::lockfdb(set))
            return false;
        // Declared before the SaveTransaction, so it is destroyed after it: the transaction has
        // ended, committed or not, before the table is unlocked.
        const db::UnlockOnExit unlock(set);
        // A key another workstation stored since this list handed it out goes to the next
        // one free on file.
        std::set<std::int64_t> stored;
        std::int64_t largest = pimaxno_;
        {
            auto cur = c.query("SELECT pkno FROM costi");
            while (cur->next()) {
                stored.insert(db::asInt(cur->value(0)));
                largest = std::max(largest, db::asInt(cur->value(0)));
            }
        }
        const int n = items->rowCount();
        for (int i = 0; i < n; ++i)
            largest = std::max(largest, keyAt(*items, i));
        const int keep = items->position();
        // Only added rows are compared, since an edited row naturally finds its own key on file.
        // Example: the list added keys 21 and 22 while another workstation stored 21; the largest
        // key is 22, so the first row becomes 23 and the second keeps 22.
        for (int i = 0; i < n; ++i) {
            if (!items->moveTo(i) || items->state() != db::RowState::Added)
                continue;
            if (stored.count(db::asInt(items->value("pkno"))))
                items->setValue("pkno", ++largest);
        }
        if (keep >= 0 && keep < n)
            items->moveTo(keep);
        pimaxno_ = std::max(pimaxno_, largest);
        db::SaveTransaction save(c);
        // The rows must be written before the rebuild, because rebuildCosti3() reads costi from
        // the database over this same connection and not from the view. Both belong to one
        // transaction, so items and tiles change together.
        items->commit(save, db::CommitMode::Checked);
        rebuildCosti3(c, listKeys());
        save.commit();
        return true;
    } catch (const db::DbError& e) {
        note = framework::conflictNote(e);
        return false;
    }
}

// --- the entry panel and the entry bar ------------------------------------------------------

void Costi::refreshList()
{
    // The grid put back on the current row is no move of the user's.
    loading_ = true;
    // Without the flag set, the refresh could raise currentChanged and loadPanel() would overwrite
    // what is being typed in the panel.
    list->refresh();
    loading_ = false;
}

// When the helper refuses to open, nothing else is touched. The panel is cleared only once it is
// open, because clearPanel() sets the focus to the code only in an open panel.
void Costi::openPanel()
{
    if (!touchkit::openEntryPanel(this, msg::onlyWhileEditing, {toolbar}, {entryBar, panel}))
        return;
    entryBar->sync();
    clearPanel();
}

void Costi::closePanel()
{
    clearPanel();
    framework::closeEntryPanel(list, {panel, entryBar}, {toolbar}, [this] { toolbar->sync(); });
    list->refresh();
}

// The key "0" is what makes the next panelConfirm() append a new item instead of changing the row
// loaded before.
void Costi::clearPanel()
{
    panelCode->clear();
    panelName->clear();
    panelMember->setText(QString());
    panelMemberName->clear();
    panelKey->setText(QStringLiteral("0"));
    if (panelOpen())
        panelCode->setFocus(Qt::OtherFocusReason);
}

// The lookup is emptied first, so that a member added or renamed in the meantime is found with the
// present name.
void Costi::showPanelMember()
{
    members_->clear();
    panelMemberName->setText(members_->name(panelMember->text()));
}

// Makes the row current in the view as well, so the delete and copy buttons act on the item shown.
// The key put in the panel, not the row number, is what panelConfirm() later uses to find the row.
void Costi::loadPanel(int position)
{
    if (position < 0 || !items->moveTo(position))
        return;
    panelCode->setText(QString::fromStdString(items->text("itemno")));
    panelName->setText(QString::fromStdString(items->text("itemname")));
    panelMember->setText(QString::fromStdString(items->text("ctmno")));
    panelKey->setText(QString::number(db::asInt(items->value("pkno"))));
    showPanelMember();
    panelCode->setFocus(Qt::OtherFocusReason);
}

// All checks come before the first change: a blank code or a member not on file reports, puts the
// focus on that field and leaves both list and panel as they were. After a confirm the panel is
// empty again with key 0, ready for another new item.
void Costi::panelConfirm()
{
    if (!isEditable())
        return;
    if (!framework::checkFocusedLookup())
        return;
    if (blank(panelCode->text())) {
        core::msgbox(core::text(msg::itemCodeBlank));
        panelCode->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::optional<QString> member =
        storedCode(QStringLiteral("ctm"), QStringLiteral("ctmno"), panelMember->text());
    if (!member) {
        core::msgbox(QStringLiteral("S") + core::text(msg::notOnFile));
        panelMember->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // toLongLong() gives 0 for a blank text or one that is no number, so these too are taken as a
    // new item.
    const std::int64_t key = panelKey->text().trimmed().toLongLong();
    int at = -1;
    if (key == 0) {
        items->rowCount(); // the new item goes after every row, read or not
        at = items->append();
        items->setValue("pkno", nextKey());
    } else {
        at = framework::rowOfKey(*items, "pkno", key);
    }
    if (at >= 0 && items->moveTo(at)) {
        items->setValue("itemno", panelCode->text().trimmed().toStdString(), db::Fit::Cut);
        items->setValue("itemname", panelName->text().trimmed().toStdString(), db::Fit::Cut);
        items->setValue("ctmno", core::storedNumber(*member).toStdString(), db::Fit::Cut);
    }
    members_->clear();
    refreshList();
    clearPanel();
}

// The flag keeps the row that becomes current after the deletion from being loaded. Clearing the
// panel afterwards also drops the key of the deleted row, which a confirm would no longer find.
void Costi::deleteLine()
{
    if (!isEditable() || !items->hasRow())
        return;
    loading_ = true;
    list->deleteRow();
    loading_ = false;
    clearPanel();
}

// The texts are read from the current row before the append makes the new row current, and the key
// is then set on that new row. The copy keeps the same code as its source until it is changed in
// the panel.
void Costi::copyLine()
{
    if (!isEditable() || !items->hasRow())
        return;
    const auto fields = {"itemno", "itemname", "ctmno"};
    const int at =
        framework::appendWithTexts(*items, fields, framework::currentTexts(*items, fields));
    items->setValue("pkno", nextKey());
    refreshList();
    loadPanel(at);
}

void Costi::insertLine()
{
    if (!isEditable() || !items->hasRow())
        return;
    // The list keeps its rows in code order: a blank row shows at its end until the save.
    items->rowCount();
    // The row has its key before it is loaded, so confirming the panel fills this row instead of
    // appending a second one. If it is left without a code, saveClick() drops it.
    const int at = items->append();
    items->setValue("pkno", nextKey());
    refreshList();
    loadPanel(at);
}

// `how` is 0 for the first row, 1 for a page up, 2 for a page down and 3 for the last, as the two
// bars pass it. With the panel open while editing, the move also loads the row reached.
void Costi::moveList(int how)
{
    moveCurrentRow(list->grid(), list->model(), how);
}

void registerCostiForm()
{
    framework::registerForm(QStringLiteral("costi"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Costi(parent, args);
                            });
}

} // namespace memberpos::cash
