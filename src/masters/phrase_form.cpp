/*
 * Edits titled lists of phrases, and describes the picker that offers phrases to input fields. The
 * header view holds the title, the date and the highest line key given out; the line view feeds
 * both the grid and the entry panel. Panel and row buttons change the line view directly and then
 * refresh the grid, and the save check tidies the lines before they are stored. The panel
 * remembers a line by its key, with 0 standing for a new line, so what confirming does depends on
 * whether a line was loaded before.
 */
#include "masters/phrase_form.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/messages.h"
#include "platform/db/connection.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "touchkit/datebox.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::masters {

using enum framework::FormState;

namespace {

constexpr int kRightsRow = 20;

bool blankText(const QString& text)
{
    return framework::trimBlanks(text).isEmpty();
}

} // namespace

// --- the form's rules on the record toolbar ---------------------------------------------------

bool PhraseForm::checkSave()
{
    // Blank lines are never stored; every line kept belongs to the list by its title.
    const std::string titleText = head->text("phmstno");
    // The field index is looked up once, since it serves every pass of the loop.
    const int text = items->fieldIndex("phrasename");
    // The position advances only past a line that is kept, because after a removal the next line
    // stands at the same position. With A, blank, B: 0 keeps A, 1 removes the blank, 1 again keeps
    // B, and the loop ends at 2 with two lines left.
    for (int i = 0; i < items->rowCount();) {
        if (!items->moveTo(i))
            break;
        if (blankText(QString::fromStdString(db::asText(items->value(text))))) {
            items->remove();
            continue;
        }
        // Writing the title into each kept line also carries a changed title over to lines that
        // were stored under the old one.
        items->setValue("phmstno", titleText, db::Fit::Cut);
        ++i;
    }
    // The check only tidies the lines; it does not stop a save, even when no line is left.
    return true;
}

// --- the form ------------------------------------------------------------------------------

PhraseForm::PhraseForm(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("phrase"), parent)
{
    setWindowTitle(QStringLiteral("片語資料建立系統"));
    pxytype = 4;
    declareViews({.master = QStringLiteral("phmst_v"),
                  .key = QStringLiteral("phmstno"),
                  .lines = {QStringLiteral("phrase_v")},
                  .checkSave = [this] { return checkSave(); },
                  .added =
                      [this] {
                          // The date goes into the view and not into the box, so the binder has to
                          // show the record again afterwards.
                          head->setValue(
                              "datadate",
                              core::globals()._xtoday.toString(Qt::ISODate).toStdString(),
                              db::Fit::Cut);
                          binder().show();
                      },
                  .editing =
                      [this] {
                          xbrowse1->refresh();
                          datadate->setFocus();
                      }});
    head = &db::View::open(session(), "phmst_v");
    items = &db::View::open(session(), "phrase_v");
    head->requery();

    cmdmenu1 = new framework::Cmdmenu(this);
    cmdmenu1->setObjectName(QStringLiteral("cmdmenu1"));
    fpointer1 = new framework::Fpointer(this);
    fpointer1->setObjectName(QStringLiteral("fpointer1"));
    // The phrase lists have no query, print or adjust.
    for (QToolButton* b : {cmdmenu1->seabtn, cmdmenu1->prnbtn, cmdmenu1->showbtn})
        framework::refuseToolbarButton(b);
    toolbar1 = new input::Toolbar1(cmdmenu1, fpointer1, this);
    auto* detailPicture = new touchkit::OwnPictures(this);
    detailPicture->setObjectName(QStringLiteral("detailpicture"));
    detailPicture_ = detailPicture;
    detailbtn = detailPicture->add(
        "detailbtn", QStringLiteral("明細"), [this] { openPanel(); }, [] { return true; });
    funbar = new input::Funbar(cmdmenu1, this);
    touchkit::dropPicture(funbar, funbar->adjbtn);

    auto* bars = new touchkit::OwnPictures(this);
    bars->setObjectName(QStringLiteral("detailbar"));
    // Buttons that change lines are given the editing condition; closing and moving stay available
    // in every state. The three changing methods test isEditable() again themselves, so they do
    // nothing if called in another state.
    auto editing = [this] { return isEditable(); };
    auto always = [] { return true; };
    delLineBtn = bars->add(
        "dellinebtn", QStringLiteral("刪除"), [this] { deleteLine(); }, editing);
    closePanelBtn = bars->add(
        "closepanelbtn", QStringLiteral("關閉"), [this] { closePanel(); }, always);
    copyLineBtn = bars->add(
        "copylinebtn", QStringLiteral("複製"), [this] { copyLine(); }, editing);
    insLineBtn = bars->add(
        "inslinebtn", QStringLiteral("插入"), [this] { insertLine(); }, editing);
    // The number tells moveLines() where to go: 0 first line, 1 page up, 2 page down, 3 last line.
    firstLineBtn = bars->add(
        "firstlinebtn", QStringLiteral("最前"), [this] { moveLines(0); }, always);
    pageUpBtn = bars->add(
        "pageuplinebtn", QStringLiteral("上頁"), [this] { moveLines(1); }, always);
    pageDownBtn = bars->add(
        "pagedownlinebtn", QStringLiteral("下頁"), [this] { moveLines(2); }, always);
    lastLineBtn = bars->add(
        "lastlinebtn", QStringLiteral("最後"), [this] { moveLines(3); }, always);
    detailBar = bars;
    // The bar starts hidden because it shares its place with the toolbar and the detail picture:
    // openPanel() shows it instead of them, and closePanel() swaps them back.
    detailBar->hide();

    QVBoxLayout* top = touchkit::touchFormTop(
        this, QStringLiteral("片語資料建立系統"), QStringLiteral("headerpicture"),
        {cmdmenu1, fpointer1}, {toolbar1, detailPicture, detailBar}, {funbar});

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    title = new framework::Fgetkey(this);
    title->setObjectName(QStringLiteral("fgetkey1"));
    title->setCaption(QStringLiteral("標題"));
    title->setLookup(QStringLiteral("phmst"), QStringLiteral("phmstno"), QStringLiteral("phmstn"),
                     QString());
    title->setPmainkey(true);
    title->text1()->setMaxLength(40);
    title->setMaximumWidth(560);
    fields->addWidget(title, 0, 0, 1, 3);
    auto* dateLabel = new QLabel(QStringLiteral("建檔日期"), this);
    datadate = touchkit::touchDateBox(this, "datadate");
    datadate->setMaximumWidth(160);
    // Without this filter eventFilter() would not see the date box being entered, and an empty
    // date would not be filled there.
    datadate->installEventFilter(this);
    calendarbtn = touchkit::calendarKey(this, [this] { pickDate(); });
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(datadate);
    dateRow->addWidget(calendarbtn);
    dateRow->addSpacing(24);
    auto* reserved = new QLabel(QStringLiteral("(共用片語)為保留字"), this);
    reserved->setObjectName(QStringLiteral("reservedlabel"));
    reserved->setStyleSheet(QStringLiteral("color: #b00000;"));
    dateRow->addWidget(reserved);
    dateRow->addStretch(1);
    fields->addLayout(dateRow, 1, 0, 1, 3);
    fields->setColumnStretch(2, 1);
    top->addLayout(fields);

    panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->addWidget(new QLabel(QStringLiteral("片語內容"), panel));
    panelText = new framework::Stextbox(panel);
    panelText->setObjectName(QStringLiteral("paneltext"));
    panelText->setMaxLength(kPhraseWidth);
    panelRow->addWidget(panelText, 1);
    panelRow->addWidget(new QLabel(QStringLiteral("序"), panel));
    panelKey = new QLabel(QStringLiteral("0"), panel);
    panelKey->setObjectName(QStringLiteral("panelkey"));
    panelKey->setMinimumWidth(60);
    panelKey->setFrameShape(QFrame::Panel);
    panelKey->setFrameShadow(QFrame::Sunken);
    panelRow->addWidget(panelKey);
    panelOk = new QPushButton(QStringLiteral("確定"), panel);
    panelOk->setObjectName(QStringLiteral("panelok"));
    panelClear = new QPushButton(QStringLiteral("取消"), panel);
    panelClear->setObjectName(QStringLiteral("panelclear"));
    for (QPushButton* b : {panelOk, panelClear}) {
        b->setMinimumSize(72, 44);
        b->setAutoDefault(false);
        // A tap on either button leaves the keyboard focus where it was, so it does not take the
        // focus out of the phrase text.
        b->setFocusPolicy(Qt::NoFocus);
        panelRow->addWidget(b);
    }
    connect(panelOk, &QPushButton::clicked, this, [this] { panelConfirm(); });
    connect(panelClear, &QPushButton::clicked, this, [this] { clearPanel(); });
    panel->hide();
    top->addWidget(panel);

    xbrowse1 = new framework::Xbrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->setView(items);
    // The column order matters to lineClicked(), which takes column 0 to be the phrase text.
    xbrowse1->setColumns({{QStringLiteral("phrasename"), QStringLiteral("片　語　內　容"), 560},
                          {QStringLiteral("pkno"), QStringLiteral("序"), 80}});
    xbrowse1->pbrowmark = QStringLiteral("10");
    xbrowse1->grid()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    top->addWidget(xbrowse1, 1);
    connect(xbrowse1->grid(), &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { lineClicked(index.row(), index.column()); });

    binder().bind(title, QStringLiteral("phmstno"));
    binder().bind(datadate, QStringLiteral("datadate"));
    binder().bind(xbrowse1);
    // The first show comes after all three bindings, so that title, date and grid are filled
    // together.
    binder().show();
    // Save, undo and delete end the add and edit states: the panel closes with them.
    connect(this, &Stdforms::condflagChanged, this, [this](int state) {
        // Testing panelOpen() first matters because closePanel() also moves the focus to the grid,
        // which should not happen on a state change with no panel open.
        if (state != kAdding && state != kEditing && panelOpen())
            closePanel();
    });
    resize(1024, 700);
    start(args);
    pUserright = touchkit::touchFormRights(args, kRightsRow);
    applyRights();
}

bool PhraseForm::panelOpen() const
{
    // isHidden() reads the panel's own state. isVisible() would also be false while the form
    // around it is not on screen, even with the panel open.
    return !panel->isHidden();
}

bool PhraseForm::eventFilter(QObject* watched, QEvent* e)
{
    // An undated list takes the business date as soon as its date is entered.
    touchkit::fillBusinessDateOnEntry(this, datadate, watched, e);
    return Stdforms::eventFilter(watched, e);
}

std::int64_t PhraseForm::nextKey()
{
    // The new maximum is written back at once, so two calls in a row differ: with 7 in the header
    // the first gives 8 and the next 9. The header must stand on the list being edited, as the
    // number is counted per list.
    const std::int64_t key = db::asInt(head->value("imaxno")) + 1;
    head->setValue("imaxno", key);
    return key;
}

void PhraseForm::openPanel()
{
    // When the panel is refused, the method ends before clearPanel(), so the panel's text and key
    // and the focus are not touched by it.
    if (!touchkit::openEntryPanel(this, msg::onlyWhileEditing, {toolbar1, detailPicture_},
                                  {detailBar, panel}))
        return;
    clearPanel();
}

void PhraseForm::closePanel()
{
    // Text typed but not confirmed is dropped here, and the key goes back to 0 so that no line
    // stays remembered.
    panelText->clear();
    panelKey_ = 0;
    panelKey->setText(QStringLiteral("0"));
    panel->hide();
    detailBar->hide();
    toolbar1->show();
    detailPicture_->show();
    xbrowse1->grid()->setFocus();
    const QModelIndex current = xbrowse1->grid()->currentIndex();
    // The selection stays on its row but moves to the phrase column; with no current row the first
    // one is taken.
    xbrowse1->grid()->setCurrentIndex(
        xbrowse1->model()->index(current.isValid() ? current.row() : 0, 0));
}

void PhraseForm::clearPanel()
{
    panelText->clear();
    // Key 0 makes the next confirm append a line instead of overwriting the one loaded last.
    panelKey_ = 0;
    panelKey->setText(QStringLiteral("0"));
    panelText->setFocus();
}

// Writes the panel text to a line and leaves the panel ready for a new one. A loaded line is found
// again by its key and not by its position, because rows can be inserted or removed while it is in
// the panel.
void PhraseForm::panelConfirm()
{
    if (!isEditable())
        return;
    const QString text = panelText->text();
    if (blankText(text)) {
        core::msgbox(core::text(msg::phraseTextBlank));
        return;
    }
    // The limit counts Big5 bytes, not characters. A Chinese character takes two, so 30 of them
    // fill the 60 bytes.
    const std::string stored = text::big5Cut(text.toStdString(), std::size_t(kPhraseWidth));
    std::int64_t key = panelKey_;
    if (key == 0) {
        // The line is appended before its values are set, since setValue() writes to the current
        // line.
        items->append();
        key = nextKey();
        items->setValue("pkno", key);
        items->setValue("phrasename", stored, db::Fit::Cut);
    } else if (const int at = framework::rowOfKey(*items, "pkno", key);
               at >= 0 && items->moveTo(at)) {
        items->setValue("phrasename", stored, db::Fit::Cut);
    }
    // Lines the grid added without a key yet take theirs now, in the grid's order.
    const int pk = items->fieldIndex("pkno");
    for (int i = 0; i < items->rowCount(); ++i) {
        // Only lines with key 0 are touched; a line that has a key keeps it. If the header stood
        // at 5 and the panel's new line took 6, two keyless lines get 7 and 8 from top to bottom.
        if (db::asInt(items->valueAt(i, pk)) == 0 && items->moveTo(i))
            items->setValue(pk, nextKey());
    }
    // Handing out keys may have moved the current line, so the confirmed one is made current again
    // before the grid is refreshed.
    if (const int at = framework::rowOfKey(*items, "pkno", key); at >= 0)
        items->moveTo(at);
    xbrowse1->refresh();
    clearPanel();
}

void PhraseForm::loadPanel(int position)
{
    // A position that cannot be reached leaves the panel's text and key as they were.
    if (position < 0 || !items->moveTo(position))
        return;
    panelText->setText(QString::fromStdString(items->text("phrasename")));
    panelKey_ = db::asInt(items->value("pkno"));
    panelKey->setText(QString::number(panelKey_));
    panelText->setFocus();
}

void PhraseForm::lineClicked(int row, int column)
{
    // Outside the panel, or in a state without editing, a tap only selects. A tap on the key
    // column does not load the line either.
    if (!panelOpen() || !isEditable() || column != 0)
        return;
    loadPanel(row);
}

void PhraseForm::deleteLine()
{
    if (!isEditable() || !xbrowse1->deleteRow())
        return;
    // The panel may hold the line just deleted; clearing it keeps a later confirm from looking for
    // a key that is gone.
    clearPanel();
}

void PhraseForm::copyLine()
{
    if (!isEditable() || !items->hasRow())
        return;
    // The copy goes to the end with the next key.
    const std::string text = items->text("phrasename");
    // The text had to be read before this call, because the appended line becomes the current one
    // and has no phrase yet.
    items->append();
    items->setValue("pkno", nextKey());
    items->setValue("phrasename", text, db::Fit::Cut);
    xbrowse1->refresh();
    // Loading the copy puts its new key in the panel, so confirming a changed text updates the
    // copy and adds no further line.
    loadPanel(items->position());
}

void PhraseForm::insertLine()
{
    if (!isEditable() || !xbrowse1->insertRow())
        return;
    // The grid makes the new line; the panel then takes whichever line is current in the shared
    // view.
    loadPanel(items->position());
}

void PhraseForm::moveLines(int how)
{
    QTableView* grid = xbrowse1->grid();
    // This counts only the rows the model has loaded so far, which may be fewer than the list
    // holds.
    const int rows = xbrowse1->model()->rowCount();
    if (rows == 0)
        return;
    switch (how) {
    case 0:
        grid->setCurrentIndex(xbrowse1->model()->index(0, 0));
        break;
    case 3:
        // The model may load its rows in portions. Without fetching the rest, the jump would end
        // at the last loaded row and not at the end of the list.
        while (xbrowse1->model()->canFetchMore({}))
            xbrowse1->model()->fetchMore({});
        grid->setCurrentIndex(xbrowse1->model()->index(xbrowse1->model()->rowCount() - 1, 0));
        break;
    default: {
        // A page is the number of whole rows that fit: a viewport of 400 with rows of 32 gives 12.
        // The inner limit prevents a division by zero, the outer one a page of 0 rows that would
        // never move.
        const int page = std::max(1, grid->viewport()->height() / std::max(1, grid->rowHeight(0)));
        // With no current row the index gives -1, which counts as the first row.
        const int now = std::max(0, grid->currentIndex().row());
        // Both directions stop at the edge. With pages of 12, row 5 goes up to 0 and not to -7; of
        // 20 rows, row 15 goes down to 19 and not to 27.
        const int to = how == 1 ? std::max(0, now - page) : std::min(rows - 1, now + page);
        grid->setCurrentIndex(xbrowse1->model()->index(to, 0));
        break;
    }
    }
    grid->scrollTo(grid->currentIndex());
}

void PhraseForm::pickDate()
{
    touchkit::pickRecordDate(this, datadate);
}

// --- the phrase picker -----------------------------------------------------------------------

framework::PickerSpec lookphraseSpec()
{
    framework::PickerSpec s;
    s.name = QStringLiteral("lookphrase");
    s.caption = QStringLiteral("片語參考檔查詢視窗");
    s.title = QStringLiteral("片語瀏覽視窗");
    s.family = framework::PickerFamily::Look;
    s.choice = framework::PickerChoice::Tap;
    s.tableArgument = framework::kPhraseCursorArgument;
    framework::PickColumn phrase{QStringLiteral("phrasename"),
                                 QStringLiteral("片      語       內        容"), 0};
    framework::PickColumn code{QStringLiteral("phraseno"), QStringLiteral("片語代號"), 0};
    // The phrase code is part of the picker's columns but is not displayed.
    code.hidden = true;
    s.columns = {phrase, code};
    s.enterChooses = true;
    // OK and Enter hand the phrase back as stored, 60 bytes with the blanks that fill it.
    s.resultWidth = kPhraseWidth;
    // A tap has its own result without the filling blanks, so it can differ in length from what OK
    // gives for the same row.
    s.tapResult = [](const framework::PickRow& row) {
        return framework::trimBlanks(row.text("phrasename"));
    };
    // Both cancels give the same marker, which a caller can tell apart from an empty phrase.
    s.imageCancelValue = framework::kPhraseNoShow;
    s.buttonCancelValue = framework::kPhraseNoShow;
    s.size = QSize(620, 520);
    return s;
}

void registerPhraseForms()
{
    // The function builds a new form on each call and hands it to the given parent, which deletes
    // it in the usual Qt way.
    framework::registerForm(QStringLiteral("phrase"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new PhraseForm(parent, args);
                            });
    framework::registerPickerForm(lookphraseSpec());
}

} // namespace memberpos::masters
