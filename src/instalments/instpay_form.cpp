/*
 * Keeps instalment plans: one header row in `head` with its lines in `items`, both buffers of the
 * form's session. The toolbar class wraps the base actions for new, edit and save, so that
 * afterNew(), showCard() and prepareSave() run at the right moment. The binder carries most header
 * boxes to and from `head`, but the card boxes bypass it and go through showCard() and
 * prepareSave(). Lines are changed in the grid, in the line panel, which finds its line by `pkno`,
 * or all at once by the split dialog. prepareSave() must complete header and lines before the base
 * class stores them.
 */
#include "instalments/instpay_form.h"

#include "core/accounts.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/linesform.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/stextbox.h"
#include "input/adjustwindow.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "instalments/card_data.h"
#include "instalments/messages.h"
#include "instalments/plan_numbers.h"
#include "instalments/settings_positions.h"
#include "masters/pickers.h"
#include "members/lookups.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "touchkit/form_parts.h"
#include "touchkit/lines_record_form.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::instalments {

using framework::kAdding;
using framework::kEditing;
namespace marks = core::marks;

namespace {

constexpr int kTradenoWidth = 10;
// These widths limit the clear text typed into the boxes; card number and expiry are stored
// encrypted, so the stored text does not follow them.
constexpr int kCardnoWidth = 16;
constexpr int kValidayWidth = 5;
constexpr int kPincodeWidth = 3;

// An invalid date becomes blank, and prepareSave() removes a line whose due date is blank.
QString isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// While this mark is on, prepareSave() gives each line the goods code of the header.
bool singleItem()
{
    return core::mark(marks::installment_single_item) == QLatin1String("1");
}

// A blank key answers blank without a query. The key is brought into its stored form first. A
// database error is not caught here, so a caller that runs while painting, such as
// lineGoodsName(), has to catch it.
QString nameOf(db::Connection& c, const QString& key, const char* table, const char* keyField,
               const char* nameField)
{
    if (key.trimmed().isEmpty())
        return QString();
    return QString::fromStdString(
               db::asText(db::getfldname(c, db::Value{core::storedNumber(key).toStdString()}, table,
                                         keyField, nameField)))
        .trimmed();
}

// The goods name column of the lines grid: the name of the line's goods code, shown as
// the cell is painted (it is no field of the line).
class GoodsNameCell : public QStyledItemDelegate {
public:
    // The form is the Qt parent, so the delegate is deleted with it and form_ stays valid as long
    // as the delegate lives.
    explicit GoodsNameCell(InstpayForm* form) : QStyledItemDelegate(form), form_(form) {}

protected:
    // The base call comes first because it fills the option from the model, which has no value for
    // this column. HasDisplay must then be set by hand: without that flag the style draws no text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = form_->lineGoodsName(index.row());
        option->features |= QStyleOptionViewItem::HasDisplay;
    }

private:
    InstpayForm* form_;
};

// The goods code column: a typed code must be on file; an unknown one is refused with the
// message and the line keeps the code it had.
class GoodsCodeCell : public framework::LineGridDelegate {
public:
    explicit GoodsCodeCell(InstpayForm* form) : LineGridDelegate(form), form_(form) {}

    // Limits the typed code to the width of a goods code; an editor that is not a line edit is
    // passed on as it is.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = LineGridDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(masters::kGoodnoWidth);
        return editor;
    }

    // Returning without touching the model is what keeps the old code in the line. A blank code
    // skips the look-up, so a line's goods code can be emptied.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) {
            LineGridDelegate::setModelData(editor, model, index);
            return;
        }
        QString code = core::storedNumber(line->text());
        if (!code.trimmed().isEmpty()) {
            const std::optional<QString> stored = form_->storedGoodno(code);
            if (!stored) {
                core::msgbox(core::text(framework::msg::numberMissing));
                return;
            }
            // The code as the goods table holds it is written, not the typed one, so that the
            // lines carry the same spelling as the table.
            code = core::storedNumber(*stored);
        }
        model->setData(index, code, Qt::EditRole);
        // The name beside it follows the new code.
        form_->xbrowse1->grid()->viewport()->update();
    }

private:
    InstpayForm* form_;
};

} // namespace

// --- the record toolbar ------------------------------------------------------------------

InstpayForm* InstpayCmdmenu::plan() const
{
    // Gives null when the toolbar's form is not an instalment plan; the click handlers test for
    // that before they use it.
    return qobject_cast<InstpayForm*>(form());
}

// The base action may end without starting a new record, so the state is asked afterwards and the
// defaults are set only when the form really is adding.
void InstpayCmdmenu::newClick()
{
    Cmdmenu::newClick();
    if (InstpayForm* f = plan(); f && f->pcondflag() == kAdding)
        f->afterNew();
}

// As with a new record, the state tells whether editing began. showCard() then empties the card
// boxes for typing.
void InstpayCmdmenu::editClick()
{
    Cmdmenu::editClick();
    if (InstpayForm* f = plan(); f && f->pcondflag() == kEditing) {
        f->showCard();
        f->tamount->text1()->setFocus();
    }
}

// prepareSave() has to run before the base action, which stores the buffers; when it returns false
// nothing is stored. If the form is still editable afterwards, the save did not end the editing,
// and the card boxes keep what was typed.
void InstpayCmdmenu::saveClick()
{
    InstpayForm* f = plan();
    if (f && f->isEditable() && !f->prepareSave())
        return;
    Cmdmenu::saveClick();
    if (f && !f->isEditable())
        f->showCard();
}

void InstpayCmdmenu::seekprg()
{
    framework::Stdforms* f = form();
    db::View* master = masterView();
    if (!f || !master)
        return;
    const QString answer =
        framework::answerOf(framework::openForm(QStringLiteral("instpaysfmt"), {}, f));
    if (answer.isEmpty())
        return;
    // The view is read again before the chosen plan is shown, so that a plan stored since the last
    // reading can be found in it.
    master->requery();
    showRecord(answer);
}

void InstpayCmdmenu::printprg()
{
    // Without a current plan there is no number to hand to the print form, so the click does
    // nothing.
    db::View* master = masterView();
    if (!master || !master->hasRow())
        return;
    framework::openForm(QStringLiteral("pinstpay"),
                        {QString::fromStdString(master->text("tradeno"))}, form());
}

// --- the form ------------------------------------------------------------------------------

InstpayForm::InstpayForm(QWidget* parent, const QVariantList& args)
    : LinesRecordForm(QStringLiteral("instpay"), parent)
{
    // The form's window caption (its name in the log) is empty; its title shows.
    setWindowTitle(QString());
    // A touch form fills its layout's screen without a title bar, so that no window frame
    // pushes its bottom off the screen.
    setWindowFlag(Qt::FramelessWindowHint, true);
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    // The one use made of this value here is at the end of the constructor: at 4 the form is not
    // centred over its caller.
    pxytype = core::globals()._checkmode == 1 ? 4 : 0;
    framework::FormViews views;
    views.blankKey = msg::planNumberBlank;
    items = openViews({"instpay_v", "tradeno", "instpitem_v"}, std::move(views),
                      QStringLiteral("instpay"));

    cmd = new InstpayCmdmenu(this);
    nav = addRecordToolbar(cmd);
    auto editing = [this] { return isEditable(); };
    auto always = [] { return true; };
    // Both pictures stay enabled in every state; openPanel() and split() check the state
    // themselves and can tell the user why nothing happens.
    pictures = addOwnPictures(
        "detailpicture",
        {{"idetail", QStringLiteral("明細"), [this] { openPanel(); }, always, &detailbtn},
         {"inst", QStringLiteral("分期"), [this] { split(); }, always, &splitbtn}});
    addFunbar();

    // Delete, copy and insert change lines and are tied to the editing state, while closing the
    // panel and moving through the lines are possible at any time.
    addLineBar(
        {{"idelbtn", QStringLiteral("刪除"), [this] { deleteLine(); }, editing, &delLineBtn},
         {"icancel", QStringLiteral("關閉"), [this] { closePanel(); }, always, &closePanelBtn},
         {"copybtn", QStringLiteral("複製"), [this] { copyLine(); }, editing, &copyLineBtn},
         {"iinsert", QStringLiteral("插入"), [this] { insertLine(); }, editing, &insLineBtn},
         {"ptop", QStringLiteral("最前"), [this] { moveLines(0); }, always, &firstLineBtn},
         {"ppageup", QStringLiteral("上頁"), [this] { moveLines(1); }, always, &pageUpBtn},
         {"ppagedown", QStringLiteral("下頁"), [this] { moveLines(2); }, always, &pageDownBtn},
         {"pend", QStringLiteral("最後"), [this] { moveLines(3); }, always, &lastLineBtn}});

    QVBoxLayout* top = layTop(core::text(msg::planTitle), QStringLiteral("lbltitle"),
                              {toolbar1, pictures, lineBar});
    titleLabel = findChild<QLabel*>(QStringLiteral("lbltitle"));
    // Sixteen pictures side by side fill the 1024 layout's width to the pixel.
    top->setContentsMargins(1, 8, 1, 8);

    tradeno = touchkit::keyField(this, "fgetkey1", QStringLiteral("分期單號"), "instpay", "tradeno",
                                 "instpayn", "seekinst", kTradenoWidth);
    tradeno->setPmainkey(true);
    tamount = touchkit::formBox(this, "tamount", QStringLiteral("總金額"), 14);
    tamount->text1()->setValueKind(framework::ValueKind::Number);
    goodno = touchkit::keyField(this, "goodno", QStringLiteral("品項代號"), "goods", "goodno",
                                "goodn", "seekgood", masters::kGoodnoWidth);
    ctmno = touchkit::keyField(this, "ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn",
                               "seekctm", members::kCtmnoWidth);
    cardno = touchkit::formBox(this, "cardno", QStringLiteral("刷卡卡號"), kCardnoWidth);
    validay = touchkit::formBox(this, "validay", QStringLiteral("有效日期"), kValidayWidth);
    pincode = touchkit::formBox(this, "pincode", QStringLiteral("後三碼"), kPincodeWidth);
    for (framework::Getkey* g : {tamount, cardno, validay, pincode})
        g->label1()->setFixedWidth(96);
    goodname = new QLabel(this);
    goodname->setObjectName(QStringLiteral("goodname"));
    ctmname = new QLabel(this);
    ctmname->setObjectName(QStringLiteral("ctmname"));
    goodnoSearch = touchkit::image(this, "goodnosearch", "search2.png", msg::pick);
    ctmnoSearch = touchkit::image(this, "ctmnosearch", "search2.png", msg::pick);
    // The state is tested here as well as in followState(), which greys the picture out.
    connect(goodnoSearch, &QToolButton::clicked, this, [this] {
        if (isEditable())
            pickInto(goodno, QStringLiteral("seekgood"));
    });
    connect(ctmnoSearch, &QToolButton::clicked, this, [this] {
        if (isEditable())
            pickInto(ctmno, QStringLiteral("seekctm"));
    });

    // The boxes, search pictures and name labels must all exist by now, as the layout takes them
    // by pointer.
    layHeader(top);

    buildPanel();
    top->addWidget(panel);

    // The goods name is looked up; the settlement date follows the settled mark at the
    // save; the key is the form's.
    addLinesGrid({{QStringLiteral("tradedate"), QStringLiteral("付款日期"), 120},
                  {QStringLiteral("month"), QStringLiteral("期數"), 56},
                  {QStringLiteral("goodno"), QStringLiteral("品項代號"), 150},
                  {QString(), QStringLiteral("品項名稱"), 160},
                  {QStringLiteral("amount"), QStringLiteral("金額"), 120},
                  {QStringLiteral("rem"), QStringLiteral("備註"), 180},
                  {QStringLiteral("paymark"), QStringLiteral("已付"), 56},
                  {QStringLiteral("paydate"), QStringLiteral("沖帳日期"), 120},
                  {QStringLiteral("pkno"), QStringLiteral("序"), 56}},
                 QStringLiteral("111011100"), false);
    // The numbers are positions in the column list above: 2 is the goods code, 3 its name, 5 the
    // remark. The string "111011100" has one character per column too, with 0 for the name, the
    // settlement date and the key. A column put in between shifts all of these.
    xbrowse1->grid()->setItemDelegateForColumn(2, new GoodsCodeCell(this));
    xbrowse1->grid()->setItemDelegateForColumn(3, new GoodsNameCell(this));
    lookUpCells(2, QStringLiteral("seekgood"), masters::kGoodnoWidth);
    xbrowse1->grid()->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    top->addWidget(xbrowse1, 1);
    // A touched line goes into the panel when the panel is open and the form is editable;
    // otherwise the touch just selects it.
    connect(xbrowse1->grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (panelOpen() && isEditable())
            loadPanel(index.row());
    });

    // The three card boxes are left out on purpose: bound, they would show the encrypted text and
    // write the masked one back. showCard() fills them and prepareSave() reads them.
    auto& b = binder();
    b.bind(tradeno, QStringLiteral("tradeno"));
    b.bind(tamount, QStringLiteral("tamount"));
    b.bind(goodno, QStringLiteral("goodno"));
    b.bind(ctmno, QStringLiteral("ctmno"));
    b.bind(xbrowse1);
    // Runs each time the binder shows a record. The remembered goods names are dropped first, so a
    // name changed in the goods table meanwhile is read again.
    connect(&b, &framework::FieldBinder::shown, this, [this] {
        goodsNames_.forget();
        showNames();
        showCard();
    });
    // The names follow as soon as a typed code has been checked, before the record is saved.
    connect(goodno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    connect(ctmno->text1(), &framework::LookupBox::checked, this, [this] { showNames(); });
    // Leaving the adding or editing state closes the panel, so that no half-typed line stays open
    // over a record that can no longer change. The pictures and card boxes follow afterwards.
    connect(this, &Stdforms::condflagChanged, this, [this](int state) {
        if (state != kAdding && state != kEditing && panelOpen())
            closePanel();
        followState();
    });
    // With serial numbering the plan number is given by the program, so its box stays read-only
    // even while adding.
    tradeno->text1()->setKeepReadOnly(serialPlanNumbers());

    const framework::TouchLayout layout = framework::currentLayout();
    resize(layout.size());
    // The first plan is made current and shown before startForm() handles the arguments the form
    // was opened with.
    head->first();
    b.show();
    startForm(args, {kInstpayRightsRow, args.size() >= 2, false});
    if (pxytype != 4)
        centreOverCaller();
    keepOnScreen();
    // Called once by hand, since the state the form opens in need not have raised condflagChanged.
    followState();
}

// Places the header boxes in two columns and three rows. In the rows with a name the key box stops
// at 360 pixels and the name label takes the rest, so long names get the spare width.
void InstpayForm::layHeader(QVBoxLayout* top)
{
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(4);
    fields->setContentsMargins(7, 0, 7, 0);
    const auto nameRow = [](framework::Fgetkey* key, QWidget* search, QLabel* name) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        key->setMaximumWidth(360);
        search->setFixedSize(40, 36);
        row->addWidget(key, 0);
        row->addWidget(search);
        name->setMinimumWidth(160);
        row->addWidget(name, 1);
        return row;
    };
    fields->addWidget(tradeno, 0, 0);
    fields->addWidget(tamount, 0, 1);
    fields->addLayout(nameRow(goodno, goodnoSearch, goodname), 1, 0);
    fields->addLayout(nameRow(ctmno, ctmnoSearch, ctmname), 1, 1);
    auto* cardRow = new QHBoxLayout;
    cardRow->setSpacing(12);
    cardno->setMaximumWidth(320);
    validay->setMaximumWidth(200);
    pincode->setMaximumWidth(170);
    cardRow->addWidget(cardno, 0);
    cardRow->addWidget(validay, 0);
    cardRow->addStretch(1);
    fields->addLayout(cardRow, 2, 0);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(pincode, 0);
    codeRow->addStretch(1);
    fields->addLayout(codeRow, 2, 1);
    tradeno->setMaximumWidth(320);
    tamount->setMaximumWidth(320);
    top->addLayout(fields);
}

// Builds the panel for one line, hidden at first. Its key label carries state: "0" stands for a
// new line, any other number is the `pkno` of the line being changed, and panelConfirm() reads it
// back from the label.
void InstpayForm::buildPanel()
{
    panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelGrid = new QGridLayout(panel);
    panelGrid->setContentsMargins(6, 4, 6, 4);
    const auto caption = [this](const QString& t) { return new QLabel(t, panel); };
    panelDate = new framework::Stextbox(panel);
    panelDate->setObjectName(QStringLiteral("paneldate"));
    panelDate->setValueKind(framework::ValueKind::Date);
    panelDate->penablecalendar = true;
    panelCalendar = touchkit::image(panel, "paneldatecalendar", "calendar.png", msg::calendar);
    connect(panelCalendar, &QToolButton::clicked, this, [this] { pickPanelDate(); });
    panelMonth = new framework::Stextbox(panel);
    panelMonth->setObjectName(QStringLiteral("panelmonth"));
    panelMonth->setMaxLength(3);
    panelGood = touchkit::keyField(panel, "panelgood", QStringLiteral("品項代號"), "goods",
                                   "goodno", "goodn", "seekgood", masters::kGoodnoWidth);
    panelGoodName = new QLabel(panel);
    panelGoodName->setObjectName(QStringLiteral("panelgoodname"));
    panelAmount = new framework::Stextbox(panel);
    panelAmount->setObjectName(QStringLiteral("panelamount"));
    panelAmount->setValueKind(framework::ValueKind::Number);
    panelRem = new framework::Stextbox(panel);
    panelRem->setObjectName(QStringLiteral("panelrem"));
    panelRem->setMaxLength(100);
    panelKey = new QLabel(QStringLiteral("0"), panel);
    panelKey->setObjectName(QStringLiteral("panelkey"));
    panelKey->setMinimumWidth(48);
    panelKey->setFrameShape(QFrame::Panel);
    panelKey->setFrameShadow(QFrame::Sunken);
    panelOk = new QPushButton(QStringLiteral("確定"), panel);
    panelOk->setObjectName(QStringLiteral("panelok"));
    panelClear = new QPushButton(QStringLiteral("清除"), panel);
    panelClear->setObjectName(QStringLiteral("panelclear"));
    panelGrid->addWidget(caption(QStringLiteral("付款日期")), 0, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(4);
    panelCalendar->setFixedSize(60, 36);
    dateRow->addWidget(panelDate, 1);
    dateRow->addWidget(panelCalendar);
    panelGrid->addLayout(dateRow, 0, 1);
    panelGrid->addWidget(caption(QStringLiteral("期   數")), 0, 2);
    panelGrid->addWidget(panelMonth, 0, 3);
    panelGrid->addWidget(caption(QStringLiteral("金    額")), 0, 4);
    panelGrid->addWidget(panelAmount, 0, 5);
    panelGrid->addWidget(caption(QStringLiteral("序")), 0, 6);
    panelGrid->addWidget(panelKey, 0, 7);
    panelGrid->addWidget(panelGood, 1, 0, 1, 4);
    panelGrid->addWidget(panelGoodName, 1, 4, 1, 4);
    panelGrid->addWidget(caption(QStringLiteral("備    註")), 2, 0);
    panelGrid->addWidget(panelRem, 2, 1, 1, 7);
    // The two buttons take neither Enter nor the focus, so pressing them does not pull the cursor
    // out of the box being typed in.
    for (QPushButton* b : {panelOk, panelClear}) {
        b->setMinimumSize(72, 44);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    panelGrid->addWidget(panelOk, 0, 8, 2, 1);
    panelGrid->addWidget(panelClear, 2, 8);
    connect(panelOk, &QPushButton::clicked, this, [this] { panelConfirm(); });
    connect(panelClear, &QPushButton::clicked, this, [this] { clearPanel(); });
    // Shows the name for the code in the panel once the look-up box has checked it; the line
    // itself changes with OK.
    connect(panelGood->text1(), &framework::LookupBox::checked, this, [this] {
        panelGoodName->setText(
            nameOf(session().connection(), panelGood->text(), "goods", "goodno", "goodname"));
    });
    panel->hide();
}

// isHidden() tells whether the panel itself was hidden. isVisible() would also be false while the
// whole form is not on the screen.
bool InstpayForm::panelOpen() const
{
    return !panel->isHidden();
}

// Called by the name column for each cell it paints, with a row that may already be gone; such a
// row gives a blank name. goodsNames_ stands between the painting and the database.
QString InstpayForm::lineGoodsName(int row)
{
    if (row < 0 || row >= items->rowCount())
        return QString();
    const QString code =
        QString::fromStdString(db::asText(items->valueAt(row, items->fieldIndex("goodno"))));
    try {
        // The query is passed as a function, so it runs only when goodsNames_ asks for it.
        return goodsNames_.of(code, [&] {
            return nameOf(session().connection(), code, "goods", "goodno", "goodname");
        });
    } catch (const db::DbError&) {
        // A name that cannot be read now is left blank, and read again when next shown;
        // the line itself is unchanged.
        return QString();
    }
}

// An unknown code and a table that cannot be read both give nullopt, so the goods column keeps the
// old code in either case.
std::optional<QString> InstpayForm::storedGoodno(const QString& code)
{
    try {
        return framework::storedKey(session().connection(), QStringLiteral("goods"),
                                    QStringLiteral("goodno"), code, framework::KeyMatch::Exact);
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

void InstpayForm::pickPanelDate()
{
    if (!isEditable())
        return;
    const QDate shown = QDate::fromString(panelDate->text().trimmed(), Qt::ISODate);
    const QDate picked = framework::pickDate(shown, this);
    // The box is rewritten only when the date differs from the one it held, so an unchanged answer
    // leaves the typed text as it is. An invalid answer that differs blanks the box.
    if (picked != shown)
        panelDate->setText(isoDate(picked));
    panelDate->setFocus();
}

// Brings the search and calendar pictures and the card boxes in line with the current state; runs
// on each change of state and once at opening.
void InstpayForm::followState()
{
    const bool editable = isEditable();
    goodnoSearch->setEnabled(editable);
    ctmnoSearch->setEnabled(editable);
    panelCalendar->setEnabled(editable);
    showCard();
}

// Reads the codes from the boxes, not from the record, so a code just typed or picked shows its
// name before it has been written to `head`.
void InstpayForm::showNames()
{
    db::Connection& c = session().connection();
    goodname->setText(nameOf(c, goodno->text(), "goods", "goodno", "goodname"));
    ctmname->setText(nameOf(c, ctmno->text(), "ctm", "ctmno", "ctmname"));
}

void InstpayForm::showCard()
{
    // The boxes hold clear text only while it is typed: while adding or editing they
    // start empty with the stored value masked behind them, and a typed value replaces it.
    const bool editable = isEditable();
    QString number;
    QString expiry;
    // Without a record both texts stay empty, and so do the boxes. A value that cannot be opened
    // shows a message in place of the mask, which keeps it apart from a plan without card data.
    if (head->hasRow()) {
        const std::optional<QString> n =
            revealCardData(QString::fromStdString(head->text("cardno")));
        const std::optional<QString> e =
            revealCardData(QString::fromStdString(head->text("validay")));
        number = n ? maskCardNumber(*n) : core::text(msg::cardUnreadable);
        expiry = e ? maskAll(*e) : core::text(msg::cardUnreadable);
    }
    // Entering the add or edit state empties the boxes once; redrawing while typing keeps
    // what was typed.
    const bool entering = editable && !cardBoxesOpen_;
    // Remembered for the next call. On the first call while editing the flag is still false, so
    // `entering` is true and the boxes are emptied; on the second it is true and they are left
    // alone. Leaving the state sets it back to false.
    cardBoxesOpen_ = editable;
    // While editing, the mask is placeholder text, which text() does not return. An untouched box
    // is therefore blank to prepareSave(), which then keeps the stored value instead of encrypting
    // the stars. Outside editing the mask is the box's own text.
    const auto put = [editable, entering](framework::Getkey* box, const QString& masked) {
        if (editable) {
            if (entering)
                box->text1()->clear();
            box->text1()->setPlaceholderText(masked);
        } else {
            box->text1()->setPlaceholderText(QString());
            box->setText(masked);
        }
    };
    put(cardno, number);
    put(validay, expiry);
    // The security code has no mask to show: its box is emptied when editing starts and whenever
    // the form is not editable.
    if (!editable || entering)
        pincode->text1()->clear();
}

// Sets up a plan just begun. The values go into `head` first, and binder().show() then brings them
// to the boxes; in the other order the boxes would show the old ones.
void InstpayForm::afterNew()
{
    head->setValue("imaxno", std::int64_t{0});
    head->setValue("tamount", db::Value{text::Decimal()});
    // Forgets the number of the plan before, so that the save of this one takes a number of its
    // own.
    takenNumber_.clear();
    for (framework::Getkey* g : {cardno, validay, pincode}) {
        g->text1()->clear();
        g->text1()->setModified(false);
    }
    // This number is for display: the one stored is taken in prepareSave() and may differ if
    // another plan was saved in between.
    if (serialPlanNumbers())
        head->setValue("tradeno",
                       db::Value{previewPlanNumber(session().connection()).toStdString()},
                       db::Fit::Cut);
    binder().show();
    // The number box is read-only under serial numbering, so typing starts at the total.
    if (serialPlanNumbers())
        tamount->text1()->setFocus();
}

// Completes header and lines for the save; false stops it. The order matters: the boxes go into
// `head` first, then the card data and the plan number, and only then are the header's values
// copied into the lines.
bool InstpayForm::prepareSave()
{
    // This comes before a plan number is taken, so entries refused here use up no number.
    if (!writeFields())
        return false;
    if (!head->hasRow())
        return true;
    // Typed card data replace the stored (a box left empty keeps them); the security code
    // is never kept.
    if (!cardno->text().trimmed().isEmpty())
        head->setValue("cardno", db::Value{protectCardData(cardno->text()).toStdString()});
    if (!validay->text().trimmed().isEmpty())
        head->setValue("validay", db::Value{protectCardData(validay->text()).toStdString()});
    // Blanked in the record as well as in the box, so a code stored with an older record goes too
    // when that plan is saved again.
    head->setValue("pincode", db::Value{std::string()});
    pincode->text1()->clear();

    // Lines without a due date are not kept.
    const int due = items->fieldIndex("tradedate");
    // The index does not advance after a removal, because the next line moves into the freed
    // place: with lines A, blank, B the blank goes at index 1, and B is looked at there next. A
    // line that cannot be made current is stepped over, so the loop always ends.
    for (int i = 0; i < items->rowCount();) {
        if (db::asText(items->valueAt(i, due)).empty() && items->moveTo(i)) {
            items->remove();
            continue;
        }
        ++i;
    }

    if (pcondflag() == kAdding && serialPlanNumbers()) {
        // When an earlier save of the same plan took a number but did not go through, that number
        // is used again instead of taking another.
        if (takenNumber_.isEmpty()) {
            takenNumber_ = takePlanNumber(session().connection());
            // Without a number the save stops, and the form stays in the adding state.
            if (takenNumber_.isEmpty())
                return false;
        }
        head->setValue("tradeno", db::Value{takenNumber_.toStdString()}, db::Fit::Cut);
        // The box must follow, or writeFields() of a later try would write the previewed number
        // back into the record.
        tradeno->setText(takenNumber_);
    }

    // Read after the card data and the number have been set, so the lines get the final values;
    // `card` is the encrypted text, never the typed one.
    const std::string number = head->text("tradeno");
    const std::string member = head->text("ctmno");
    const std::string card = head->text("cardno");
    const std::string goods = head->text("goodno");
    const bool oneItem = singleItem();
    const std::string today = isoDate(core::globals()._xtoday).toStdString();
    for (int i = 0; i < items->rowCount(); ++i) {
        if (!items->moveTo(i))
            break;
        items->setValue("tradeno", db::Value{number}, db::Fit::Cut);
        items->setValue("ctmno", db::Value{member}, db::Fit::Cut);
        items->setValue("cardno", db::Value{card}, db::Fit::Cut);
        // The settlement date follows the settled mark. A line marked 1 without a date gets
        // today's, one with a date keeps it, and a line whose mark was taken back loses its date.
        if (db::asInt(items->value("paymark")) == 1) {
            if (items->text("paydate").empty())
                items->setValue("paydate", db::Value{today});
        } else if (!items->text("paydate").empty()) {
            items->setValue("paydate", db::Value{std::string()});
        }
        // With one item per plan the header's code overwrites whatever the line held, a blank
        // header code included.
        if (oneItem)
            items->setValue("goodno", db::Value{goods}, db::Fit::Cut);
    }
    return true;
}

// Closing the pick form without a choice gives a blank answer and keeps the code. A chosen code is
// written to the record at once, and the focus returns to the field in both cases.
void InstpayForm::pickInto(framework::Fgetkey* field, const QString& form)
{
    const QString answer = framework::answerOf(framework::openForm(form, {QString(), 5, 20}, this));
    if (!answer.isEmpty()) {
        field->setText(answer);
        binder().write();
        showNames();
    }
    field->text1()->setFocus();
}

void InstpayForm::split()
{
    if (!whileEditing(msg::splitOnlyWhileEditing))
        return;
    // The split dialog reads the goods code from the plan's record, so what stands in the boxes
    // has to be written there before it opens.
    binder().write();
    framework::openForm(QStringLiteral("install"), {tamount->text().trimmed()}, this);
    // The dialog changed the views directly; the grid and the bound boxes have to be told to show
    // the new lines.
    xbrowse1->refresh();
    binder().show();
}

// --- the line panel ----------------------------------------------------------------------

void InstpayForm::openPanel()
{
    if (!whileEditing(msg::onlyWhileEditing))
        return;
    // The panel is shown before it is cleared, because clearPanel() puts the cursor into the date
    // box only when the panel is visible.
    showLinePanel(panel, {pictures});
    clearPanel();
}

// Clearing a visible panel sends the focus to its date box, so the grid is given the focus last,
// after the panel is gone.
void InstpayForm::closePanel()
{
    clearPanel();
    hideLinePanel(panel, {pictures});
    xbrowse1->grid()->setFocus();
}

// Setting the key back to "0" is the part that counts: the next OK then adds a line instead of
// changing the one shown before.
void InstpayForm::clearPanel()
{
    for (framework::Stextbox* box : {panelDate, panelMonth, panelAmount, panelRem})
        box->clear();
    panelGood->setText(QString());
    panelGoodName->clear();
    panelKey->setText(QStringLiteral("0"));
    if (panel->isVisible())
        panelDate->setFocus();
}

// Finds a line by its key, since row numbers shift when lines are inserted or removed; -1 when no
// line has the key.
int InstpayForm::linePosition(std::int64_t key)
{
    const int pk = items->fieldIndex("pkno");
    for (int i = 0; i < items->rowCount(); ++i)
        if (db::asInt(items->valueAt(i, pk)) == key)
            return i;
    return -1;
}

// Writes the panel into a line. With key "0" a line is appended and given the next key; with key
// "3" the line whose `pkno` is 3 is found and overwritten. Either way the panel is empty
// afterwards, ready for another new line.
void InstpayForm::panelConfirm()
{
    if (!isEditable())
        return;
    // A date that is not valid is stored blank, which makes prepareSave() drop the line; an amount
    // that cannot be parsed is stored as zero.
    const QDate date = QDate::fromString(panelDate->text().trimmed(), Qt::ISODate);
    const std::optional<text::Decimal> amount =
        text::Decimal::parse(panelAmount->text().trimmed().toStdString());
    // Writes to the current line of `items`, so both branches below must have made the right line
    // current before they call it.
    const auto fill = [&] {
        items->setValue("tradedate", db::Value{isoDate(date).toStdString()});
        items->setValue("month", db::Value{panelMonth->text().trimmed().toStdString()},
                        db::Fit::Cut);
        items->setValue("goodno", db::Value{core::storedNumber(panelGood->text()).toStdString()},
                        db::Fit::Cut);
        items->setValue("amount", db::Value{amount.value_or(text::Decimal())});
        items->setValue("rem", db::Value{panelRem->text().toStdString()}, db::Fit::Cut);
    };
    // A key that is no longer among the lines matches neither branch, and nothing is written.
    std::int64_t key = panelKey->text().toLongLong();
    if (key == 0) {
        items->append();
        // Kept in `key` as well, so that the new line can be found again at the end.
        key = takeLineKey();
        items->setValue("pkno", key);
        fill();
    } else if (const int at = linePosition(key); at >= 0 && items->moveTo(at)) {
        fill();
    }
    // Lines the grid made without a key yet take theirs now, in the grid's order.
    const int pk = items->fieldIndex("pkno");
    for (int i = 0; i < items->rowCount(); ++i)
        if (db::asInt(items->valueAt(i, pk)) == 0 && items->moveTo(i))
            items->setValue(pk, takeLineKey());
    // Giving out keys moved the current line; this returns to the one just written before the grid
    // is refreshed.
    if (const int at = linePosition(key); at >= 0)
        items->moveTo(at);
    xbrowse1->refresh();
    clearPanel();
}

// Copies a line into the panel and makes it the current line of `items`. The key goes into the
// label, and OK later finds the line by it even if its position has changed.
void InstpayForm::loadPanel(int position)
{
    if (position < 0 || !items->moveTo(position))
        return;
    panelDate->setText(QString::fromStdString(items->text("tradedate")));
    panelMonth->setText(QString::fromStdString(items->text("month")).trimmed());
    panelGood->setText(core::storedNumber(QString::fromStdString(items->text("goodno"))));
    panelGoodName->setText(
        nameOf(session().connection(), panelGood->text(), "goods", "goodno", "goodname"));
    // Read as a decimal and written as its plain text, which panelConfirm() parses back.
    panelAmount->setText(QString::fromStdString(db::asDecimal(items->value("amount")).toString()));
    panelRem->setText(QString::fromStdString(items->text("rem")));
    panelKey->setText(QString::number(db::asInt(items->value("pkno"))));
    panelDate->setFocus();
}

// The panel may still show the deleted line; clearing it keeps OK from looking for a key that is
// gone.
void InstpayForm::deleteLine()
{
    if (!isEditable() || !xbrowse1->deleteRow())
        return;
    clearPanel();
}

void InstpayForm::copyLine()
{
    if (!isEditable() || !items->hasRow())
        return;
    // Every field goes with the copy, its settled mark and settlement date included; the
    // copy takes the next key at the end.
    copyCurrentLine();
    xbrowse1->refresh();
    // The panel takes the line that is current after the copying, so that what is typed next goes
    // to the copy and not to its source.
    loadPanel(items->position());
}

void InstpayForm::insertLine()
{
    if (!isEditable() || !items->hasRow() || !xbrowse1->insertRow())
        return;
    xbrowse1->refresh();
    loadPanel(items->position());
}

// Moves the grid's current line: 0 to the first, 1 a page up, 2 a page down, anything else to the
// last. The target is kept within the rows.
void InstpayForm::moveLines(int how)
{
    QTableView* grid = xbrowse1->grid();
    const int rows = xbrowse1->model()->rowCount();
    if (rows == 0)
        return;
    int to = 0;
    // A page is as many rows as fit the visible height, at least one. At 300 pixels and 30 per row
    // it is 10: from row 4 of 12, page up gives max(0, 4 - 10) = 0 and page down min(11, 4 + 10) =
    // 11.
    const int page = std::max(1, grid->viewport()->height() / std::max(1, grid->rowHeight(0)));
    // Without a current line the row is -1, which counts as the first.
    const int now = std::max(0, grid->currentIndex().row());
    switch (how) {
    case 0:
        to = 0;
        break;
    case 1:
        to = std::max(0, now - page);
        break;
    case 2:
        to = std::min(rows - 1, now + page);
        break;
    default:
        to = rows - 1;
        break;
    }
    grid->setCurrentIndex(xbrowse1->model()->index(to, 0));
    grid->scrollTo(grid->currentIndex());
    // The open panel follows the move, so that OK applies to the line now marked in the grid.
    if (panelOpen() && isEditable())
        loadPanel(to);
}

void registerInstpayForm()
{
    framework::registerFormClass<InstpayForm>(QStringLiteral("instpay"));
    input::registerAdjustWindow({QStringLiteral("scr_instpay"), false, {}});
}

} // namespace memberpos::instalments
