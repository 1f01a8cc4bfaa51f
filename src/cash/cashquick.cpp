#include "cash/cashquick.h"

#include "cash/cash_pickers.h"
#include "cash/cash_widgets.h"
#include "cash/cashio_form.h"
#include "cash/messages.h"
#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/detailgrid.h"
#include "framework/errorboundary.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/layouts.h"
#include "framework/linekeys.h"
#include "framework/linesform.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "input/keyboardtarget.h"
#include "input/keypadvars.h"
#include "input/touchwidgets.h"
#include "masters/member_pickers.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace memberpos::cash {

using core::blank;

using text::Decimal;

namespace {

constexpr int kRemWidth = 50;
constexpr int kRowHeight = 48; // finger-sized at 1024x768

enum Column { kLineNo = 0, kItem = 1, kItemName = 2, kRem = 3, kIncome = 4, kExpense = 5 };

Decimal decimalAt(db::View& v, int row, const char* field)
{
    return db::asDecimal(v.valueAt(row, v.fieldIndex(field)));
}

} // namespace

Cashquick::Cashquick(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("cashquick"), parent), names_(std::make_unique<VoucherNames>())
{
    setWindowTitle(core::text(msg::cashquickCaption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    pxytype = 5;
    if (auto* voucher = qobject_cast<Cashio*>(parent)) {
        head_ = voucher->head;
        lines_ = voucher->lines;
    }
    keyboard_ = new input::KeyboardTarget(this);
    const QString backdropFile =
        QDir(core::workDir()).filePath(QStringLiteral("jpg/cashquick.jpg"));
    const bool backdrop = QFile::exists(backdropFile);
    if (backdrop)
        // The shop's picture draws the labels and the faces of the touch areas.
        setStyleSheet(
            QStringLiteral("#cashquick { border-image: url(%1) 0 0 0 0 stretch stretch; }")
                .arg(backdropFile));
    const auto area = [this, backdrop](const char* name, const QString& caption) {
        // The backdrop draws the touch areas' faces; without it they carry their caption.
        auto* b = new input::PictureButton(QLatin1String(name), QString(),
                                           backdrop ? QString() : caption, this);
        b->setMinimumSize(64, kRowHeight);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };

    lines = new framework::Xbrowse(this);
    lines->setObjectName(QStringLiteral("xbrowse1"));
    if (lines_)
        lines->setView(lines_);
    lines->setColumns({{QStringLiteral("line_no"), QString(), 56},
                       {QStringLiteral("itemno"), QString(), 0},
                       {QStringLiteral("itemname"), QString(), 150},
                       {QStringLiteral("rem"), QString(), 200},
                       {QStringLiteral("tpricea"), QString(), 110},
                       {QStringLiteral("tpriceb"), QString(), 110}});
    lines->pbrowmark = QStringLiteral("100111");
    lines->setRowButtonsVisible(false);
    lines->grid()->horizontalHeader()->hide();
    lines->grid()->setColumnHidden(kItem, true);
    lines->grid()->horizontalHeader()->setSectionResizeMode(kRem, QHeaderView::Stretch);
    lines->grid()->verticalHeader()->setDefaultSectionSize(kRowHeight);
    auto* cells = new CashCells(lines);
    cells->nameColumns[kItemName] = {kItem, &names_->items};
    cells->written = [this](int column) {
        if (column == kIncome || column == kExpense)
            sumTotals(column == kIncome, column == kExpense);
    };
    lines->grid()->setItemDelegate(cells);
    connect(lines->grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid() && !loading_ && now.column() == kLineNo)
                    enteredLineNumber(now.row());
            });
    connect(lines->grid(), &QAbstractItemView::clicked, this, [this](const QModelIndex& at) {
        if (at.isValid() && !loading_)
            tapLine(at.row());
    });

    tiles = new QTableView(this);
    tiles->setObjectName(QStringLiteral("grid2"));
    tiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tiles->setSelectionMode(QAbstractItemView::SingleSelection);
    tiles->setSelectionBehavior(QAbstractItemView::SelectItems);
    tiles->horizontalHeader()->hide();
    tiles->verticalHeader()->hide();
    tiles->verticalHeader()->setDefaultSectionSize(kRowHeight + 8);
    tiles->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    db::View& tileView = db::View::open(session(), "costi3_sv");
    tileView.requery();
    tiles->setModel(new framework::ViewRowsModel(tileView,
                                                 {{QStringLiteral("itemname1"), QString(), 0},
                                                  {QStringLiteral("itemname2"), QString(), 0},
                                                  {QStringLiteral("itemname3"), QString(), 0}},
                                                 this));
    connect(tiles, &QAbstractItemView::clicked, this, &Cashquick::tapTile);

    totalIncome = new framework::Stextbox(this);
    totalIncome->setObjectName(QStringLiteral("totalincome"));
    totalExpense = new framework::Stextbox(this);
    totalExpense->setObjectName(QStringLiteral("totalexpense"));
    for (framework::Stextbox* t : {totalIncome, totalExpense}) {
        t->setKeepReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setMinimumHeight(40);
    }

    buildPanel(backdrop);

    pickItem = area("pickitem", QStringLiteral("科目"));
    pickMember = area("pickmember", QStringLiteral("客戶"));
    confirmImage = area("confirmimage", QStringLiteral("確定"));
    clearImage = area("clearimage", QStringLiteral("清除"));
    deleteImage = area("deleteimage", QStringLiteral("刪除"));
    phraseImage = area("phraseimage", QStringLiteral("片語"));
    const char* const pagingNames[] = {"first", "pageup", "pagedown", "last"};
    const QString pagingCaptions[] = {QStringLiteral("最前"), QStringLiteral("上頁"),
                                      QStringLiteral("下頁"), QStringLiteral("最後")};
    for (int i = 0; i < 4; ++i) {
        linePaging[i] = area((std::string("line") + pagingNames[i]).c_str(), pagingCaptions[i]);
        tilePaging[i] = area((std::string("tile") + pagingNames[i]).c_str(), pagingCaptions[i]);
    }
    keyboardbtn =
        new input::PictureButton(QStringLiteral("keyboardbtn"), QStringLiteral("keyboardbtn.jpg"),
                                 QStringLiteral("鍵盤"), this);
    iclosebtn = new input::PictureButton(
        QStringLiteral("iclosebtn"), QStringLiteral("closebtn.jpg"), QStringLiteral("關閉"), this);
    for (input::PictureButton* b : {keyboardbtn, iclosebtn}) {
        b->setFixedSize(72, kRowHeight);
        b->setFocusPolicy(Qt::NoFocus);
    }
    dots1 = new QToolButton(this);
    dots1->setObjectName(QStringLiteral("command1"));
    dots1->setText(QStringLiteral("..."));
    dots1->installEventFilter(this);
    dots2 = new QToolButton(this);
    dots2->setObjectName(QStringLiteral("command2"));
    dots2->setText(QStringLiteral("..."));
    for (QToolButton* b : {dots1, dots2})
        b->setFixedSize(24, 24);

    connect(pickItem, &QToolButton::clicked, this, [this] { pick(true); });
    connect(pickMember, &QToolButton::clicked, this, [this] { pick(false); });
    connect(confirmImage, &QToolButton::clicked, this, [this] { confirm(); });
    connect(clearImage, &QToolButton::clicked, this, [this] { clearPanel(false); });
    connect(deleteImage, &QToolButton::clicked, this, [this] { deleteLine(); });
    connect(phraseImage, &QToolButton::clicked, this, [this] { phrase(); });
    connect(keyboardbtn, &QToolButton::clicked, this, [this] { keyboard_->open(); });
    connect(iclosebtn, &QToolButton::clicked, this, [this] { accept(); });
    for (int i = 0; i < 4; ++i) {
        connect(linePaging[i], &QToolButton::clicked, this, [this, i] {
            lines->grid()->setFocus(Qt::OtherFocusReason);
            moveCurrentRow(lines->grid(), lines->model(), i);
        });
        connect(tilePaging[i], &QToolButton::clicked, this, [this, i] {
            tiles->setFocus(Qt::OtherFocusReason);
            moveCurrentRow(tiles, tiles->model(), i);
        });
    }

    placeLayout();
    // Always editing: every input takes typing.
    setPcondflag(framework::kEditing);
    pUserright = QStringLiteral("1111111111");
    start(args);
    clearPanel(false);
    choice->setValue(2);
    showTotals();
    tiles->setFocus(Qt::OtherFocusReason);
    if (tiles->model()->rowCount() > 0)
        tiles->setCurrentIndex(tiles->model()->index(0, 0));
}

Cashquick::~Cashquick() = default;

void Cashquick::buildPanel(bool backdrop)
{
    const auto nameLabel = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumHeight(kRowHeight);
        return l;
    };
    item = new framework::Fgetkey(this);
    item->setObjectName(QStringLiteral("itemno"));
    item->setCaption(QString());
    item->setLookup(QStringLiteral("costi"), QStringLiteral("itemno"), QStringLiteral("itemn"),
                    QStringLiteral("seekcosti"));
    item->text1()->setMaxLength(kItemnoWidth);
    item->text1()->setMinimumHeight(kRowHeight);
    item->text1()->installEventFilter(this);
    itemName = nameLabel("itemname");
    member = new framework::Fgetkey(this);
    member->setObjectName(QStringLiteral("ctmno"));
    member->setCaption(QString());
    member->text1()->setMaxLength(masters::kCtmnoWidth);
    member->text1()->setMinimumHeight(kRowHeight);
    member->text1()->installEventFilter(this);
    memberName = nameLabel("ctmname");
    rem = new framework::Stextbox(this);
    rem->setObjectName(QStringLiteral("rem"));
    rem->setMaxLength(kRemWidth);
    rem->pselectcap = QString();
    rem->setPenablephrase(true);
    rem->setMinimumHeight(kRowHeight);
    rem->installEventFilter(this);
    choice = new framework::Opkey(this);
    choice->setObjectName(QStringLiteral("opkey1"));
    choice->setHorizontal(true);
    if (!backdrop) {
        choice->button(1)->setText(QStringLiteral("收入"));
        choice->button(2)->setText(QStringLiteral("支出"));
    }
    for (int i = 1; i <= 2; ++i)
        choice->button(i)->setMinimumHeight(kRowHeight);
    amount = new framework::Stextbox(this);
    amount->setObjectName(QStringLiteral("amount"));
    amount->setValueKind(framework::ValueKind::Number);
    amount->setMaxLength(14);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->setMinimumHeight(kRowHeight);
    amount->installEventFilter(this);
}

framework::LineBuffers Cashquick::buffers() const
{
    return {head_, lines_};
}

void Cashquick::placeLayout()
{
    resize(framework::currentLayout().size());
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(10, 8, 10, 8);
    top->setSpacing(6);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(lines, 1);
    auto* linePages = new QHBoxLayout;
    for (input::PictureButton* b : linePaging)
        linePages->addWidget(b);
    linePages->addStretch(1);
    linePages->addWidget(new QLabel(QStringLiteral("收入合計"), this));
    totalIncome->setFixedWidth(130);
    linePages->addWidget(totalIncome);
    linePages->addWidget(new QLabel(QStringLiteral("支出合計"), this));
    totalExpense->setFixedWidth(130);
    linePages->addWidget(totalExpense);
    left->addLayout(linePages);

    auto* panel = new QGridLayout;
    panel->setHorizontalSpacing(6);
    panel->addWidget(new QLabel(QStringLiteral("科目"), this), 0, 0);
    panel->addWidget(item, 0, 1);
    panel->addWidget(itemName, 0, 2);
    panel->addWidget(pickItem, 0, 3);
    panel->addWidget(new QLabel(QStringLiteral("客戶"), this), 1, 0);
    panel->addWidget(member, 1, 1);
    panel->addWidget(memberName, 1, 2);
    panel->addWidget(pickMember, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("摘要"), this), 2, 0);
    panel->addWidget(rem, 2, 1, 1, 2);
    panel->addWidget(phraseImage, 2, 3);
    panel->addWidget(choice, 3, 0, 1, 2);
    panel->addWidget(amount, 3, 2);
    panel->addWidget(dots1, 3, 3, Qt::AlignLeft | Qt::AlignTop);
    panel->addWidget(dots2, 3, 3, Qt::AlignRight | Qt::AlignTop);
    auto* actions = new QHBoxLayout;
    for (input::PictureButton* b : {confirmImage, clearImage, deleteImage})
        actions->addWidget(b);
    panel->addLayout(actions, 4, 0, 1, 4);
    panel->setColumnStretch(2, 1);
    left->addLayout(panel);
    body->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(tiles, 1);
    auto* tilePages = new QHBoxLayout;
    for (input::PictureButton* b : tilePaging)
        tilePages->addWidget(b);
    right->addLayout(tilePages);
    body->addLayout(right, 2);
    top->addLayout(body, 1);

    auto* foot = new QHBoxLayout;
    auto* bar = new QLabel(core::text(msg::cashquickBar), this);
    bar->setObjectName(QStringLiteral("funlabel"));
    bar->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1b4f8a;"));
    foot->addWidget(bar);
    foot->addStretch(1);
    foot->addWidget(keyboardbtn);
    foot->addWidget(iclosebtn);
    top->addLayout(foot);
}

bool Cashquick::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (watched == dots1)
            item->text1()->setFocus(Qt::OtherFocusReason);
        else if (auto* w = qobject_cast<QWidget*>(watched))
            pobjname_ = w;
    }
    if (e->type() == QEvent::FocusOut && (watched == item->text1() || watched == member->text1()))
        showNames();
    return Stdforms::eventFilter(watched, e);
}

void Cashquick::showNames()
{
    names_->show(item, itemName, member, memberName);
}

void Cashquick::showTotals()
{
    if (!head_)
        return;
    showVoucherTotals(*head_, totalIncome, totalExpense);
}

void Cashquick::sumTotals(bool income, bool expense)
{
    if (sumVoucherTotals(buffers(), income, expense))
        showTotals();
}

void Cashquick::clearPanel(bool keepMember)
{
    item->setText(QString());
    itemName->clear();
    if (!keepMember) {
        member->setText(QString());
        memberName->clear();
    }
    rem->clear();
    amount->setText(QStringLiteral("0"));
    lineKey_ = 0;
    lineNumber_ = 0;
}

void Cashquick::tapTile(const QModelIndex& at)
{
    if (!at.isValid())
        return;
    auto* model = static_cast<framework::ViewRowsModel*>(tiles->model());
    const framework::PickRow row = model->rowAt(at.row());
    const std::string n = std::to_string(at.column() + 1);
    item->setText(row.text("itemno" + n));
    itemName->setText(row.text("itemname" + n));
    const QString preset = row.text("ctmno" + n);
    if (!blank(preset)) {
        member->setText(preset);
        names_->members.clear();
        memberName->setText(names_->members.name(preset));
    }
    input::KeypadVars vars;
    vars.nPrice = Decimal();
    framework::openForm(QStringLiteral("priceadd"),
                        {QVariant::fromValue(&vars), 0, amountDecimals()}, this);
    amount->setText(QString::fromStdString(vars.nPrice.toString()));
}

void Cashquick::tapLine(int row)
{
    if (!lines_ || row < 0 || !lines_->moveTo(row))
        return;
    item->setText(QString::fromStdString(lines_->text("itemno")));
    rem->setText(QString::fromStdString(lines_->text("rem")));
    member->setText(QString::fromStdString(lines_->text("ctmno")));
    showNames();
    lineNumber_ = db::asDecimal(lines_->value("line_no")).round(0).toInt();
    lineKey_ = db::asInt(lines_->value("pkno"));
    const Decimal a = db::asDecimal(lines_->value("tpricea"));
    const Decimal b = db::asDecimal(lines_->value("tpriceb"));
    if (!a.isZero()) {
        choice->setValue(1);
        amount->setText(QString::fromStdString(a.toString()));
    }
    if (!b.isZero()) {
        choice->setValue(2);
        amount->setText(QString::fromStdString(b.toString()));
    }
    if (a.isZero() && b.isZero())
        amount->setText(QStringLiteral("0"));
    item->text1()->setFocus(Qt::OtherFocusReason);
}

void Cashquick::enteredLineNumber(int row)
{
    if (lines_)
        buffers().enterNumberCell(row);
}

void Cashquick::confirm()
{
    if (!head_ || !lines_ || !framework::checkFocusedLookup())
        return;
    if (blank(item->text())) {
        core::msgbox(core::text(msg::itemCodeBlank));
        item->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Decimal value = typedVoucherAmount(amount->text());
    if (value.isZero()) {
        core::msgbox(core::text(msg::amountBlank));
        amount->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool income = choice->value() == 1;
    const int at = lineKey_ == 0 ? -1 : framework::rowOfKey(*lines_, "pkno", lineKey_);
    if (at >= 0 && !decimalAt(*lines_, at, "tpricea").isZero() &&
        !decimalAt(*lines_, at, "tpriceb").isZero()) {
        // A line carries one side only: the side a line with both filled loses is asked
        // for first.
        if (core::msgboxDefaultNo(core::text(msg::bothSidesQuestion)) != 6)
            return;
    }
    try {
        storeVoucherLine(buffers(), lineKey_,
                         {member->text(), item->text(), rem->text(), income ? value : Decimal(),
                          income ? Decimal() : value},
                         [this] { showTotals(); });
    } catch (const std::exception& e) {
        core::msgbox(framework::errorMessage(e));
    }
    loading_ = true;
    lines->refresh();
    loading_ = false;
    clearPanel(true);
    item->text1()->setFocus(Qt::OtherFocusReason);
}

void Cashquick::deleteLine()
{
    if (!lines_ || !lines_->hasRow())
        return;
    loading_ = true;
    lines->deleteRow();
    sumTotals(true, true);
    lines->refresh();
    lines->pactivecol = 1;
    lines->grid()->setFocus(Qt::OtherFocusReason);
    loading_ = false;
    clearPanel(false);
}

void Cashquick::pick(bool account)
{
    framework::Fgetkey* field = account ? item : member;
    const int width = account ? kItemnoWidth : masters::kCtmnoWidth;
    pickVoucherCode(this, field, account ? QStringLiteral("seekcosti") : QStringLiteral("seekctm"),
                    width);
    field->text1()->setFocus(Qt::OtherFocusReason);
    showNames();
}

void Cashquick::phrase()
{
    // The double-click of the focused input: the pickers of the codes, the phrases of the
    // description; nothing on the amount or a grid cell.
    QWidget* target = pobjname_;
    if (target != item->text1() && target != member->text1() && target != rem)
        return;
    const QPoint inside = target->rect().center();
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(inside),
                      target->mapToGlobal(QPointF(inside)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (target != rem)
        showNames();
}

void registerCashquick()
{
    framework::registerForm(QStringLiteral("cashquick"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Cashquick(parent, args);
                            });
}

} // namespace memberpos::cash
