/*
 * Runs the income and expense voucher form: a header, its lines in a grid, and a side panel that
 * edits one line at a time. Edits go into the `head` and `lines` views; totals are summed from the
 * lines into the header and shown from there. The panel holds text copies and reaches the lines
 * through storeVoucherLine, by the pkno it displays. A save writes the fields to the header, fixes
 * the voucher number, settles the lines and only then runs the framework's save. While loading_ is
 * set, the grid's current-cell handler does nothing, so moves made by code load no panel and start
 * no line.
 */
#include "cash/cashio_form.h"

#include "cash/cash_pickers.h"
#include "cash/cash_widgets.h"
#include "cash/cashlines.h"
#include "cash/messages.h"
#include "cash/settings_positions.h"
#include "core/accounts.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/detailgrid.h"
#include "framework/errorboundary.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/layouts.h"
#include "framework/linekeys.h"
#include "framework/linesform.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/member_pickers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "touchkit/datebox.h"
#include "touchkit/touchform.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::cash {

using core::blank;
using core::rightTrimmed;

using enum framework::FormState;

namespace {

constexpr int kRemWidth = 50;

// These are positions in the list given to setColumns and in the marks of pbrowmark. A column
// added or moved there must be moved here too, or the delegate, the totals and the click handling
// act on the wrong cells.
enum Column { kLineNo = 0, kItem = 1, kItemName = 2, kRem = 3, kIncome = 4, kExpense = 5 };

// Reads by row number, so the caller need not move the view's current row to look at another line.
Decimal decimalAt(db::View& v, int row, const char* field)
{
    return db::asDecimal(v.valueAt(row, v.fieldIndex(field)));
}

} // namespace

// --- what the voucher form and its quick entry share --------------------------------------

void VoucherNames::show(const framework::Fgetkey* item, QLabel* itemName,
                        const framework::Fgetkey* member, QLabel* memberName)
{
    // Both caches are emptied first, so a name changed in its table, or a code added since the
    // last call, is read afresh. A blank or unknown code gives a blank name, which also wipes the
    // label of the code before it.
    items.clear();
    members.clear();
    itemName->setText(items.name(item->text()));
    memberName->setText(members.name(member->text()));
}

// Writes the lines' sums into the header buffer; showing them is left to the caller. The flags
// choose which total is written, so a change in the income column leaves the header's expense as
// it was. Returns false, with nothing written, when a view is absent or the header has no row.
bool sumVoucherTotals(const framework::LineBuffers& voucher, bool income, bool expense)
{
    if (!voucher.head || !voucher.lines || !voucher.head->hasRow())
        return false;
    // Both sums are taken before either is stored, so a failure while summing leaves the header
    // untouched.
    const Decimal a = voucher.sum("tpricea");
    const Decimal b = voucher.sum("tpriceb");
    if (income)
        voucher.head->setValue("tpricea", a, db::Fit::Refuse);
    if (expense)
        voucher.head->setValue("tpriceb", b, db::Fit::Refuse);
    return true;
}

// Shows what the header holds and does not add up lines. After a change of lines sumVoucherTotals
// has to run first, or the old totals appear again.
void showVoucherTotals(db::View& head, framework::Stextbox* income, framework::Stextbox* expense)
{
    income->setText(voucherAmountText(db::asDecimal(head.value("tpricea"))));
    expense->setText(voucherAmountText(db::asDecimal(head.value("tpriceb"))));
}

// Key 0 appends a line under a fresh key; another key rewrites the line that has it. When no line
// has the key, nothing is written to the lines, yet the totals and numbers are still brought up to
// date. totalsSummed must hold a callable: it is called without a test, once the header has its
// new sums. The key is returned so that the caller can find a line just appended.
std::int64_t storeVoucherLine(const framework::LineBuffers& voucher, std::int64_t key,
                              const VoucherLine& line, const std::function<void()>& totalsSummed)
{
    db::View& lines = *voucher.lines;
    int at = -1;
    if (key == 0) {
        key = voucher.nextKey();
        at = voucher.appendKeyed(key);
    } else {
        // The line is found by key and not by a remembered position, because deleting, inserting
        // or renumbering can shift positions while its values are being edited.
        at = framework::rowOfKey(lines, "pkno", key);
    }
    if (at >= 0 && lines.moveTo(at)) {
        // Texts too long for their fields are cut to fit. The member goes through storedNumber,
        // while the item code and the remark are merely trimmed.
        lines.setValue("ctmno", core::storedNumber(line.member).toStdString(), db::Fit::Cut);
        lines.setValue("itemno", line.item.trimmed().toStdString(), db::Fit::Cut);
        lines.setValue("rem", line.rem.trimmed().toStdString(), db::Fit::Cut);
        lines.setValue("tpricea", line.income);
        lines.setValue("tpriceb", line.expense);
    }
    if (sumVoucherTotals(voucher, true, true))
        totalsSummed();
    voucher.renumber();
    // Renumbering may leave the view on another row, so the line is looked up again by key and
    // made current.
    if (const int now = framework::rowOfKey(lines, "pkno", key); now >= 0)
        lines.moveTo(now);
    return key;
}

// Turns typed text into an amount without raising an error: "1,250" loses its comma and gives
// 1250, while empty text and text that does not parse both give zero. Callers therefore cannot
// tell a mistyped amount from a zero one.
Decimal typedVoucherAmount(const QString& text)
{
    const QString plain = QString(text).remove(QLatin1Char(',')).trimmed();
    if (plain.isEmpty())
        return {};
    return Decimal::parse(plain.toStdString()).value_or(Decimal());
}

QString voucherAmountText(const Decimal& amount)
{
    return framework::pictureText(amount, amountPicture()).trimmed();
}

void pickVoucherCode(QWidget* parent, framework::Fgetkey* field, const QString& picker, int width)
{
    // The picker is opened with a blank code of the given width. The field keeps its text when the
    // picker gives no answer, a blank one or the no-show mark, so leaving the picker does not wipe
    // a code already typed.
    const std::optional<QString> answer =
        framework::openForm(picker, {QString(width, QLatin1Char(' '))}, parent);
    if (answer && !blank(*answer) && answer->trimmed() != framework::kNoShow)
        field->setText(core::storedNumber(*answer));
}

// --- the record toolbar of the form --------------------------------------------------------

CashioCmdmenu::CashioCmdmenu(Cashio* form) : Cmdmenu(form), form_(form) {}

// Starts a voucher dated with the business date and, in serial mode, shows a preview of its
// number.
void CashioCmdmenu::newClick()
{
    // Forgotten before the new voucher begins, so that a number taken for an earlier voucher whose
    // save failed is not carried over to this one.
    form_->takenNumber_.clear();
    Cmdmenu::newClick();
    Cashio& f = *form_;
    // The framework may not have entered the adding state; the header then still holds another
    // record, which the lines below would overwrite.
    if (f.pcondflag() != kAdding)
        return;
    f.head->setValue("datadate", core::globals()._xtoday.toString(Qt::ISODate).toStdString());
    if (Cashio::serialNumbers()) {
        // Only shown: the number is taken at the save.
        const QString preview = core::getbotno2(
            f.head->connection(), QStringLiteral("seqno"), QStringLiteral("casseqno"),
            QString(core::markChar(core::marks::cash_no_prefix)), QLatin1Char('0'));
        f.head->setValue("tradeno", preview.toStdString(), db::Fit::Cut);
    }
    // The values were set in the header buffer, not in the boxes, so the binder has to bring them
    // to the screen.
    f.binder().show();
    f.showTotals();
    // In serial mode the number box is read-only, which makes the date the first field to fill in.
    if (Cashio::serialNumbers())
        f.datadate->setFocus(Qt::OtherFocusReason);
}

void CashioCmdmenu::editClick()
{
    Cmdmenu::editClick();
    if (form_->pcondflag() == kEditing)
        form_->datadate->setFocus(Qt::OtherFocusReason);
}

// Every step before the framework's save can end the attempt with the voucher still being edited.
// The number must be fixed before settleForSave, which copies it into the lines.
void CashioCmdmenu::saveClick()
{
    Cashio& f = *form_;
    if (!f.isEditable() || !framework::checkFocusedLookup())
        return;
    // Boxes are written to the header first, because the number and the date used below are read
    // from the header.
    f.binder().write();
    QString number = rightTrimmed(QString::fromStdString(f.head->text("tradeno")));
    if (f.pcondflag() == kAdding && Cashio::serialNumbers()) {
        // A number taken by a save of this voucher that failed is this voucher's still.
        if (f.takenNumber_.isEmpty() || number != f.takenNumber_)
            f.takenNumber_ = f.takeNumber();
        number = f.takenNumber_;
        if (number.isEmpty())
            return;
        f.head->setValue("tradeno", number.toStdString(), db::Fit::Cut);
        f.binder().show();
    } else if (blank(number)) {
        core::msgbox(core::text(msg::voucherNoBlank));
        f.tradeno->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!f.settleForSave(number))
        return;
    // The framework's save: a new voucher's number is looked up once more under the file
    // lock of `cash` and refused when another voucher holds it.
    Cmdmenu::saveClick();
    // Saved means both that the framework reports success and that the form has left editing. The
    // header list is read again so that it includes a new voucher, which is then found by its
    // number and shown from its first line.
    if (lastSaveOk() && !f.isEditable()) {
        f.head->requery();
        showRecord(number);
        f.lines->first();
        f.refreshLines();
        f.showTotals();
        f.syncNavigator();
    } else {
        // After a failed save the lines are redrawn as well, since settleForSave may already have
        // dropped or renumbered some of them.
        f.refreshLines();
        f.showTotals();
    }
}

void CashioCmdmenu::abortClick()
{
    // The framework's undo comes first; the lines and totals are then redrawn from what it
    // restored.
    Cmdmenu::abortClick();
    form_->refreshLines();
    form_->showTotals();
    form_->syncNavigator();
}

void CashioCmdmenu::delClick()
{
    Cmdmenu::delClick();
    form_->endEditing();
    form_->refreshLines();
    form_->showTotals();
}

void CashioCmdmenu::seekprg()
{
    Cashio& f = *form_;
    const std::optional<QString> answer = framework::openForm(QStringLiteral("cashsfmt"), {}, &f);
    // A picker closed without an answer is treated like one that answered no-show. Only the first
    // six characters are compared, so the blanks that pad the answer do not matter.
    const QString lcTradeno = answer.value_or(QStringLiteral("NOSHOW    "));
    if (lcTradeno.left(6) == QStringLiteral("NOSHOW"))
        return;
    // The header list is read again before the search, so that a voucher stored since the last
    // read can be found in it.
    f.head->requery();
    showRecord(rightTrimmed(lcTradeno));
    f.refreshLines();
    f.showTotals();
    f.syncNavigator();
}

void CashioCmdmenu::printprg()
{
    Cashio& f = *form_;
    // The number comes from the header buffer, not from the box, so the print form gets the number
    // of the record in hand.
    const QString lcTradeno = QString::fromStdString(f.head->text("tradeno"));
    framework::openForm(QStringLiteral("pcashfmt"), {lcTradeno}, &f);
}

// --- the form -------------------------------------------------------------------------------

bool Cashio::serialNumbers()
{
    // The setting is read at each call and not kept, so callers see its current value.
    return core::markChar(core::marks::cash_no_mode) == QLatin1Char('0');
}

// Builds the form from the inside out: views first, then the command bar and pictures, fields,
// grid and panel, then the layout that places them, and last the bindings and the first record.
Cashio::Cashio(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("cashio"), parent), names_(std::make_unique<VoucherNames>())
{
    setWindowTitle(core::text(msg::cashioCaption));
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    pxytype = 4;
    peoffile = QStringLiteral("cash");
    declareViews({.master = QStringLiteral("cash_v"),
                  .key = QStringLiteral("tradeno"),
                  .lines = {QStringLiteral("cashi_v")},
                  .blankKey = msg::voucherNoBlank});
    head = &db::View::open(session(), "cash_v", db::Buffering::Row);
    lines = &db::View::open(session(), "cashi_v");

    cmd = new CashioCmdmenu(this);
    touchkit::takeTouchBars(this, core::text(msg::cashioCaption));

    const auto always = [] { return true; };
    const auto editing = [this] { return isEditable(); };
    entryPictures = new CashPictures(this);
    entryPictures->setObjectName(QStringLiteral("entrypictures"));
    detailImage = entryPictures->own(
        "detailbtn", QStringLiteral("明細"), [this] { openPanel(); }, always);
    quickImage = entryPictures->own(
        "quickbtn", QStringLiteral("快速"), [this] { openQuickEntry(); }, always);

    detailbar = framework::buildPictureBar(
        new touchkit::OwnPictures(this), "detailbar",
        {{"delbtn", QStringLiteral("刪除"), [this] { deleteLine(); }, editing, &delLineImage},
         {"insbtn", QStringLiteral("插入"), [this] { insertLine(); }, editing, &insLineImage},
         {"copybtn", QStringLiteral("複製"), [this] { copyLine(); }, editing, &copyLineImage},
         {"topbtn", QStringLiteral("最前"), [this] { moveLines(0); }, always},
         {"prevbtn", QStringLiteral("上頁"), [this] { moveLines(1); }, always},
         {"nextbtn", QStringLiteral("下頁"), [this] { moveLines(2); }, always},
         {"endbtn", QStringLiteral("最後"), [this] { moveLines(3); }, always},
         {"closepanelbtn", QStringLiteral("關閉"), [this] { closePanel(); }, always,
          &closePanelImage}});
    // The line bar stays hidden until openPanel shows it together with the panel, in place of the
    // toolbar and the entry pictures.
    detailbar->hide();

    tradeno = new framework::Fgetkey(this);
    tradeno->setObjectName(QStringLiteral("fgetkey1"));
    tradeno->setCaption(QStringLiteral("收支單號"));
    tradeno->setLookup(QStringLiteral("cash"), QStringLiteral("tradeno"), QStringLiteral("cashn"),
                       QStringLiteral("seekcash"));
    tradeno->setPmainkey(true);
    tradeno->text1()->setMaxLength(kTradenoWidth);
    // A serial number is the counter's, never typed.
    tradeno->text1()->setKeepReadOnly(serialNumbers());
    datadate = touchkit::touchDateBox(this, "getkey1");
    // Needed for eventFilter, which fills in the business date when an undated box is entered.
    datadate->installEventFilter(this);
    calendarbtn = touchkit::calendarKey(this, [this] { pickDate(); });
    calendarbtn->setMinimumSize(44, 40);
    totalIncome = new framework::Stextbox(this);
    totalIncome->setObjectName(QStringLiteral("stextbox1"));
    totalExpense = new framework::Stextbox(this);
    totalExpense->setObjectName(QStringLiteral("stextbox2"));
    for (framework::Stextbox* t : {totalIncome, totalExpense}) {
        t->setKeepReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    xbrowse1 = new framework::Xbrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->setView(lines);
    xbrowse1->setColumns({{QStringLiteral("line_no"), QStringLiteral("項次"), 56},
                          {QStringLiteral("itemno"), QStringLiteral("科目代號"), 110},
                          {QStringLiteral("itemname"), QStringLiteral("科目名稱"), 170},
                          {QStringLiteral("rem"), QStringLiteral("摘要說明"), 280},
                          {QStringLiteral("tpricea"), QStringLiteral("收入"), 120},
                          {QStringLiteral("tpriceb"), QStringLiteral("支出"), 120}});
    // One mark per column, in the order of setColumns. The single 0 falls on the item name, which
    // the delegate looks up from the item code.
    xbrowse1->pbrowmark = QStringLiteral("110111");
    xbrowse1->setRowButtonsVisible(false);
    xbrowse1->grid()->horizontalHeader()->setSectionResizeMode(kRem, QHeaderView::Stretch);
    xbrowse1->grid()->verticalHeader()->setDefaultSectionSize(34);
    auto* cells = new CashCells(xbrowse1);
    // The delegate keeps a plain pointer to the lookup inside names_, so names_ must not be
    // replaced while the grid is in use. It also means that clearing that cache makes the grid
    // read its names again.
    cells->nameColumns[kItemName] = {kItem, &names_->items};
    cells->codeColumns[kItem] = {QStringLiteral("seekcosti"), QStringLiteral("costi"),
                                 QStringLiteral("itemno"), kItemnoWidth};
    // Only the total of the column just written is summed again; writing a remark or an item code
    // leaves both totals alone.
    cells->written = [this](int column) {
        if (column == kIncome || column == kExpense)
            recomputeTotals(column == kIncome, column == kExpense);
    };
    xbrowse1->grid()->setItemDelegate(cells);
    connect(xbrowse1->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                // Moves made by code, or made while the voucher is not being edited, are ignored.
                // On the user's own move, the number cell is handed to the line buffers, and
                // another cell fills the panel if that is open.
                if (!now.isValid() || loading_ || !isEditable())
                    return;
                if (now.column() == kLineNo)
                    buffers().enterNumberCell(now.row());
                else if (panelOpen())
                    loadPanel(now.row());
            });
    // A click on the cell that is already current raises no currentChanged, so this second handler
    // lets the user load the same line again, for example after clearing the panel. The number
    // cell is left to the handler above.
    connect(xbrowse1->grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (at.isValid() && at.column() >= kItem && panelOpen() && isEditable())
            loadPanel(at.row());
    });

    buildEntryPanel();

    placeLayout();
    binder().bind(tradeno, QStringLiteral("tradeno"));
    binder().bind(datadate, QStringLiteral("datadate"));
    binder().bind(xbrowse1);
    // The two totals are not bound to the binder, so they have to be refreshed whenever it shows a
    // record.
    connect(&binder(), &framework::FieldBinder::shown, this, [this] { showTotals(); });
    connect(cmd, &framework::Cmdmenu::refreshRequested, this, [this] { showTotals(); });
    connect(this, &Stdforms::condflagChanged, this, [this] { followState(); });

    // The first record is shown and start() has run before the rights are applied; followState
    // comes last, so that the pictures are synced with the resulting state and rights.
    head->requery();
    binder().show();
    start(args);
    pUserright = core::formOwnRights({kCashioFunction, args.size() >= 2, true});
    framework::refuseUngranted(*this, cmd);
    syncNavigator();
    followState();
}

Cashio::~Cashio() = default;

// Builds the panel that edits one line. Typing here changes no line until the confirm picture is
// pressed, and the clear picture drops what was typed.
void Cashio::buildEntryPanel()
{
    container1 = new QFrame(this);
    container1->setObjectName(QStringLiteral("container1"));
    container1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(container1);
    const auto caption = [&](const QString& text, int row) {
        grid->addWidget(new QLabel(text, container1), row, 0);
    };
    const auto picture = [this](const char* name, const char* file, const QString& text) {
        auto* b = new input::PictureButton(QString::fromLatin1(name), QString::fromLatin1(file),
                                           text, container1);
        b->setFixedSize(62, 46);
        // The pictures take no focus, so pressing one does not make the box in use lose it. The
        // check that would come with leaving a box is therefore asked for explicitly in
        // panelConfirm.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const auto nameLabel = [this](const char* name) {
        auto* l = new QLabel(container1);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumHeight(34);
        return l;
    };
    panelItem = new framework::Fgetkey(container1);
    panelItem->setObjectName(QStringLiteral("panelitem"));
    panelItem->setCaption(QString());
    panelItem->setLookup(QStringLiteral("costi"), QStringLiteral("itemno"), QStringLiteral("itemn"),
                         QStringLiteral("seekcosti"));
    panelItem->text1()->setMaxLength(kItemnoWidth);
    itemSearch = picture("itemsearch", "seekbtn.jpg", QStringLiteral("查詢"));
    panelItemName = nameLabel("panelitemname");
    panelRem = new framework::Stextbox(container1);
    panelRem->setObjectName(QStringLiteral("panelrem"));
    panelRem->setMaxLength(kRemWidth);
    panelRem->pselectcap = QStringLiteral("摘要說明");
    panelRem->setPenablephrase(true);
    panelMember = new framework::Fgetkey(container1);
    panelMember->setObjectName(QStringLiteral("panelmember"));
    panelMember->setCaption(QString());
    panelMember->text1()->setMaxLength(masters::kCtmnoWidth);
    memberSearch = picture("membersearch", "seekbtn.jpg", QStringLiteral("查詢"));
    panelMemberName = nameLabel("panelmembername");
    panelIncome = new framework::Stextbox(container1);
    panelIncome->setObjectName(QStringLiteral("panelincome"));
    panelExpense = new framework::Stextbox(container1);
    panelExpense->setObjectName(QStringLiteral("panelexpense"));
    for (framework::Stextbox* t : {panelIncome, panelExpense}) {
        t->setValueKind(framework::ValueKind::Number);
        t->setMaxLength(14);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // This label is more than a display: panelConfirm reads its text back as the key of the line
    // to rewrite, so it must hold a plain number, with 0 for a new line.
    panelKey = nameLabel("panelkey");
    panelLineNo = nameLabel("panellineno");
    panelOk = picture("panelok", "okbtn.jpg", QStringLiteral("確定"));
    panelClear = picture("panelclear", "clearbtn.jpg", QStringLiteral("清除"));
    // The panel's rows: the caption, the box, and the box's search picture where it has one.
    const struct {
        QString caption;
        QWidget* box;
        QWidget* search;
    } panelRows[] = {{QStringLiteral("科目代號"), panelItem, itemSearch},
                     {QStringLiteral("科目名稱"), panelItemName, nullptr},
                     {QStringLiteral("摘要說明"), panelRem, nullptr},
                     {QStringLiteral("會員代號"), panelMember, memberSearch},
                     {QStringLiteral("會員名稱"), panelMemberName, nullptr},
                     {QStringLiteral("收入金額"), panelIncome, nullptr},
                     {QStringLiteral("支出金額"), panelExpense, nullptr}};
    int row = 0;
    for (const auto& r : panelRows) {
        caption(r.caption, row);
        if (r.search) {
            grid->addWidget(r.box, row, 1);
            grid->addWidget(r.search, row, 2);
        } else {
            grid->addWidget(r.box, row, 1, 1, 2);
        }
        ++row;
    }
    // Rows 7 to 9 follow the seven entries of panelRows, which fill rows 0 to 6. An entry added
    // there means moving these numbers along.
    caption(QStringLiteral("序"), 7);
    auto* keys = new QHBoxLayout;
    keys->addWidget(panelKey, 1);
    keys->addWidget(panelLineNo, 1);
    grid->addLayout(keys, 7, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(panelOk);
    buttons->addWidget(panelClear);
    grid->addLayout(buttons, 8, 0, 1, 3);
    grid->setRowStretch(9, 1);
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(panelItem->text1()), static_cast<QLineEdit*>(panelRem),
          static_cast<QLineEdit*>(panelMember->text1()), static_cast<QLineEdit*>(panelIncome),
          static_cast<QLineEdit*>(panelExpense)})
        e->setMinimumHeight(38);
    container1->setFixedWidth(360);
    container1->hide();
    connect(panelOk, &QToolButton::clicked, this, [this] { panelConfirm(); });
    connect(panelClear, &QToolButton::clicked, this, [this] { clearPanel(); });
    const auto search = [this](framework::Fgetkey* field, const QString& picker) {
        if (!isEditable())
            return;
        pickVoucherCode(this, field, picker, kItemnoWidth);
        // The field was filled by code, so the names are refreshed here and not left to a lookup
        // or a loss of focus.
        showPanelNames();
        field->text1()->setFocus(Qt::OtherFocusReason);
    };
    connect(itemSearch, &QToolButton::clicked, this,
            [this, search] { search(panelItem, QStringLiteral("seekcosti")); });
    connect(memberSearch, &QToolButton::clicked, this,
            [this, search] { search(panelMember, QStringLiteral("seekctm")); });
    for (framework::Fgetkey* f : {panelItem, panelMember}) {
        // The names follow a typed code in two ways: when its lookup finishes, and through the
        // event filter when the box loses focus.
        connect(f->text1(), &framework::LookupBox::lookupDone, this,
                [this](const QString&) { showPanelNames(); });
        f->text1()->installEventFilter(this);
    }
}

void Cashio::placeLayout()
{
    const framework::TouchLayout size = framework::currentLayout();
    resize(size.size());
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 8, 10, 8);
    top->setSpacing(6);
    // This layout hides the member view of the same name for the rest of the function, so the
    // header record cannot be reached here as `head`.
    auto* head = new QHBoxLayout;
    head->setSpacing(2);
    head->addWidget(toolbar1);
    head->addWidget(entryPictures);
    head->addWidget(detailbar);
    head->addStretch(1);
    auto* title = new QLabel(core::text(msg::cashioTitle), this);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    head->addWidget(title);
    top->addLayout(head);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    tradeno->setFixedWidth(250);
    fields->addWidget(tradeno);
    fields->addWidget(new QLabel(QStringLiteral("傳票日期"), this));
    datadate->setFixedWidth(130);
    fields->addWidget(datadate);
    fields->addWidget(calendarbtn);
    fields->addStretch(1);
    auto* sums = new QLabel(QStringLiteral("收支合計"), this);
    sums->setStyleSheet(QStringLiteral("font-weight: bold;"));
    fields->addWidget(sums);
    fields->addWidget(new QLabel(QStringLiteral("收入總計"), this));
    totalIncome->setFixedWidth(150);
    fields->addWidget(totalIncome);
    fields->addWidget(new QLabel(QStringLiteral("支出總計"), this));
    totalExpense->setFixedWidth(150);
    fields->addWidget(totalExpense);
    top->addLayout(fields);

    auto* body = new QHBoxLayout;
    body->addWidget(xbrowse1, 1);
    body->addWidget(container1);
    top->addLayout(body, 1);

    auto* foot = new QHBoxLayout;
    foot->addWidget(funLabel);
    foot->addStretch(1);
    foot->addWidget(funbar);
    top->addLayout(foot);
    // The record toolbar and the navigator stay out of sight: the pictures drive them.
    cmd->setGeometry(0, -400, cmd->sizeHint().width(), cmd->sizeHint().height());
    nav->setGeometry(0, -300, nav->sizeHint().width(), nav->sizeHint().height());
}

// Brings the panel, fields and pictures in line with the form's state; it runs at each change of
// that state and once at the end of construction.
void Cashio::followState()
{
    // When editing ends, an open panel is closed and its unconfirmed text dropped, before the
    // pictures are synced.
    if (!isEditable() && panelOpen())
        closePanel();
    // The number can be typed only while adding a voucher in typed mode. On an existing voucher it
    // stays fixed, since the lines carry the same number.
    tradeno->text1()->setKeepReadOnly(serialNumbers() || pcondflag() != kAdding);
    calendarbtn->setEnabled(isEditable());
    toolbar1->sync();
    funbar->sync();
    entryPictures->sync();
    detailbar->sync();
}

void Cashio::syncNavigator()
{
    if (!head->hasRow())
        return;
    // The first position is tested before the last, so a list with a single voucher, which is
    // both, passes 1. With no row at all the buttons stay as they were.
    nav->onoffbtn(head->position() <= 0 ? 1 : head->isLast() ? 2 : 3);
    toolbar1->sync();
}

bool Cashio::eventFilter(QObject* watched, QEvent* e)
{
    // An undated voucher takes the business date as its date is entered.
    touchkit::fillBusinessDateOnEntry(this, datadate, watched, e);
    // Leaving a code box refreshes both names. The event is then passed on to the base, so it is
    // watched here and not swallowed.
    if (e->type() == QEvent::FocusOut &&
        (watched == panelItem->text1() || watched == panelMember->text1()))
        showPanelNames();
    return Stdforms::eventFilter(watched, e);
}

void Cashio::pickDate()
{
    touchkit::pickRecordDate(this, datadate);
}

void Cashio::showTotals()
{
    showVoucherTotals(*head, totalIncome, totalExpense);
}

void Cashio::refreshLines()
{
    // The grid put back on the current line is no move of the user's.
    loading_ = true;
    // The grid's item names come from this cache, so it is emptied to have them read again as the
    // rows are redrawn.
    names_->items.clear();
    xbrowse1->refresh();
    loading_ = false;
}

void Cashio::recomputeTotals(bool income, bool expense)
{
    if (sumVoucherTotals(buffers(), income, expense))
        showTotals();
}

std::int64_t Cashio::nextKey()
{
    return buffers().nextKey();
}

// Takes a number for good, where newClick only previews one. If the first number taken is held by
// a stored voucher, the count is 1 and the loop takes the next; a count of 0 ends it. An empty
// result means no number could be had, and saveClick then stops.
QString Cashio::takeNumber()
{
    db::Connection& c = head->connection();
    const QString prefix(core::markChar(core::marks::cash_no_prefix));
    // A number a typed voucher holds already is passed over.
    for (int tries = 0; tries < 100000; ++tries) {
        QString number = core::getbotno2(c, QStringLiteral("seqno"), QStringLiteral("casseqno"),
                                         prefix, QLatin1Char('1'));
        if (number.isEmpty())
            return {};
        const auto held =
            c.scalar("SELECT count(*) FROM cash WHERE tradeno = ?", {number.toStdString()});
        if (!held || db::asInt(*held) == 0)
            return number;
    }
    core::msgbox(core::text(msg::voucherNumbersUsedUp));
    return {};
}

// Hands a copy of the lines to settleLines and writes its verdict back to the buffers: dropped
// lines are removed, the others get their final number, key, voucher number and date. Nothing is
// stored in the database yet; that is left to the framework's save.
bool Cashio::settleForSave(const QString& number)
{
    std::vector<CashLine> given;
    const int n = lines->rowCount();
    given.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        given.push_back(
            {decimalAt(*lines, i, "line_no"),
             QString::fromStdString(db::asText(lines->valueAt(i, lines->fieldIndex("itemno")))),
             db::asInt(lines->valueAt(i, lines->fieldIndex("pkno"))),
             decimalAt(*lines, i, "tpricea"), decimalAt(*lines, i, "tpriceb")});
    SettledLines settled;
    // settleLines works on the copy, so when it throws, the user sees the message and neither the
    // lines nor the header have been changed.
    try {
        settled = settleLines(given, db::asInt(head->value("imaxno")));
    } catch (const std::exception& e) {
        core::msgbox(framework::errorMessage(e));
        return false;
    }
    const std::string date = head->text("datadate");
    for (int i = n - 1; i >= 0; --i) {
        if (!lines->moveTo(i))
            continue;
        if (!settled.keep[std::size_t(i)]) {
            lines->remove();
            continue;
        }
        const CashLine& l = settled.lines[std::size_t(i)];
        lines->setValue("line_no", l.lineNo);
        lines->setValue("pkno", l.pkno);
        lines->setValue("tradeno", number.toStdString(), db::Fit::Cut);
        lines->setValue("datadate", date);
    }
    // The header's totals are replaced by those of the settled lines, so they do not depend on
    // sums made earlier during editing.
    head->setValue("imaxno", settled.imaxno);
    head->setValue("tpricea", settled.income);
    head->setValue("tpriceb", settled.expense);
    return true;
}

// --- the entry panel and the line bar -------------------------------------------------------

bool Cashio::panelOpen() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // form around it is not on screen.
    return !container1->isHidden();
}

void Cashio::openPanel()
{
    if (!touchkit::openEntryPanel(this, msg::onlyWhileEditing, {toolbar1, entryPictures},
                                  {detailbar, container1}))
        return;
    // Reached only when the panel did open. Clearing comes after that, since clearPanel moves the
    // focus to the item code only in an open panel.
    detailbar->sync();
    clearPanel();
}

void Cashio::closePanel()
{
    // Cleared while still open, so that no line's key is left behind for the next time the panel
    // is used.
    clearPanel();
    framework::closeEntryPanel(xbrowse1, {container1, detailbar}, {toolbar1, entryPictures},
                               [this] { toolbar1->sync(); });
}

// Sets the panel up for a new line. The zero put in panelKey is what makes the next confirm append
// a line and not rewrite the one loaded before.
void Cashio::clearPanel()
{
    panelItem->setText(QString());
    panelItemName->clear();
    panelRem->clear();
    panelMember->setText(QString());
    panelMemberName->clear();
    panelIncome->setText(QStringLiteral("0"));
    panelExpense->setText(QStringLiteral("0"));
    panelKey->setText(QStringLiteral("0"));
    panelLineNo->setText(QStringLiteral("0"));
    if (panelOpen())
        panelItem->text1()->setFocus(Qt::OtherFocusReason);
}

void Cashio::showPanelNames()
{
    names_->show(panelItem, panelItemName, panelMember, panelMemberName);
}

// Makes the line current in the view and copies its fields into the panel, with its key, so that a
// confirm rewrites this same line. A position below zero or beyond the lines leaves the panel as
// it was.
void Cashio::loadPanel(int position)
{
    if (position < 0 || !lines->moveTo(position))
        return;
    panelItem->setText(QString::fromStdString(lines->text("itemno")));
    panelRem->setText(QString::fromStdString(lines->text("rem")));
    panelMember->setText(QString::fromStdString(lines->text("ctmno")));
    panelIncome->setText(QString::fromStdString(db::asDecimal(lines->value("tpricea")).toString()));
    panelExpense->setText(
        QString::fromStdString(db::asDecimal(lines->value("tpriceb")).toString()));
    panelKey->setText(QString::number(db::asInt(lines->value("pkno"))));
    // Rounded for display only; the line keeps its own number.
    panelLineNo->setText(QString::number(db::asDecimal(lines->value("line_no")).round(0).toInt()));
    showPanelNames();
    panelItem->text1()->setFocus(Qt::OtherFocusReason);
}

// Stores the panel as a new line or over the loaded one, as panelKey says. An item code is
// required, and at least one of the two amounts must not be zero; both may be given.
void Cashio::panelConfirm()
{
    if (!isEditable() || !framework::checkFocusedLookup())
        return;
    if (blank(panelItem->text())) {
        core::msgbox(core::text(msg::itemCodeBlank));
        panelItem->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Decimal income = typedVoucherAmount(panelIncome->text());
    const Decimal expense = typedVoucherAmount(panelExpense->text());
    // Text that does not parse counts as zero, so "abc" as income with 0 as expense is refused
    // here like two empty boxes.
    if (income.isZero() && expense.isZero()) {
        core::msgbox(core::text(msg::amountBlank));
        panelIncome->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        storeVoucherLine(
            buffers(), panelKey->text().trimmed().toLongLong(),
            {panelMember->text(), panelItem->text(), panelRem->text(), income, expense},
            [this] { showTotals(); });
    } catch (const std::exception& e) {
        core::msgbox(framework::errorMessage(e));
    }
    // The grid is redrawn and the panel cleared after a failure too, so the typed values have to
    // be entered again.
    refreshLines();
    clearPanel();
}

void Cashio::deleteLine()
{
    if (!isEditable() || !lines->hasRow())
        return;
    // Removing the row moves the grid's current cell, and without the flag that move would load a
    // neighbouring line into the panel.
    loading_ = true;
    xbrowse1->deleteRow();
    loading_ = false;
    // The panel may still hold the deleted line and its key; clearing it makes the next confirm
    // add a new line.
    clearPanel();
}

void Cashio::insertLine()
{
    if (!isEditable() || !lines->hasRow())
        return;
    loading_ = true;
    const bool done = xbrowse1->insertRow();
    loading_ = false;
    // The handler that normally fills the panel was held off during the insert, so the new line is
    // loaded here.
    if (done)
        loadPanel(lines->position());
}

// Appends a copy of the current line at the end, under a key and number of its own, and loads it
// into the panel.
void Cashio::copyLine()
{
    if (!isEditable() || !lines->hasRow())
        return;
    try {
        const int fields = lines->fieldCount();
        // The values are read out before the append, because the append makes the new, empty line
        // the current one.
        std::vector<db::Value> source;
        source.reserve(std::size_t(fields));
        for (int f = 0; f < fields; ++f)
            source.push_back(lines->value(f));
        const int n = lines->rowCount();
        const Decimal last = n > 0 ? decimalAt(*lines, n - 1, "line_no") : Decimal();
        const std::int64_t key = nextKey();
        const int at = lines->append();
        for (int f = 0; f < fields; ++f)
            lines->setValue(f, source[std::size_t(f)]);
        // These two must come after the loop, which has just copied the source line's key and
        // number over the new line.
        lines->setValue("pkno", key);
        lines->setValue("line_no", last + Decimal(1));
        refreshLines();
        loadPanel(at);
        xbrowse1->pactivecol = kLineNo + 1;
        // The target is the number cell, so without the flag this move would count as the user
        // entering it and call enterNumberCell.
        loading_ = true;
        xbrowse1->grid()->setFocus(Qt::OtherFocusReason);
        xbrowse1->grid()->setCurrentIndex(xbrowse1->model()->index(at, kLineNo));
        loading_ = false;
    } catch (const std::exception& e) {
        core::msgbox(framework::errorMessage(e));
    }
}

void Cashio::moveLines(int how)
{
    moveCurrentRow(xbrowse1->grid(), xbrowse1->model(), how);
}

void Cashio::openQuickEntry()
{
    if (!isEditable()) {
        core::msgbox(core::text(msg::onlyWhileEditing));
        return;
    }
    // The boxes are written to the header first, so that what was typed there is in the buffer
    // before the quick entry opens.
    binder().write();
    lines->first();
    framework::openForm(QStringLiteral("cashquick"), {}, this);
    // What the quick entry did stays pending: the save or the undo decide.
    if (panelOpen())
        closePanel();
    refreshLines();
    showTotals();
    xbrowse1->pactivecol = kLineNo + 1;
    xbrowse1->grid()->setFocus(Qt::OtherFocusReason);
}

// Has to run before the form can be opened by its name; each opening then builds a new form from
// the arguments given.
void registerCashioForm()
{
    framework::registerForm(QStringLiteral("cashio"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Cashio(parent, args);
                            });
}

} // namespace memberpos::cash
