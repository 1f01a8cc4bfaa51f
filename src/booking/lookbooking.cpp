/*
 * Shows a list of bookings and hands the chosen one back as a single fixed-width string.
 * lookbookingResult packs the row and lookbookingAnswer, its counterpart, cuts the string up again
 * for the caller, so both rest on the same widths. Tapping the take column produces that string,
 * cancelling produces an empty one, and the remark column opens Showremark with the full text.
 * Both forms are opened by name, so registerLookbooking has to run first.
 */
#include "booking/lookbooking.h"

#include "booking/rsalc_messages.h"
#include "core/docnumbers.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/remarkbox.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "masters/small_pickers.h"
#include "platform/db/session.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace memberpos::booking {

using framework::PickColumn;
using framework::PickRow;

namespace {

// The widths fix where each field starts: number at 0, date at 10, goods at 20, and the member
// from 40 to the end. Strings packed with other widths would be cut in the wrong places.
constexpr int kTradenoWidth = 10;
constexpr int kDateWidth = 10;
constexpr int kGoodnoWidth = 20;

// A key drawn in every cell of a column; `keepText` draws the cell's text beside it.
class KeyColumnDelegate : public QStyledItemDelegate {
public:
    KeyColumnDelegate(QString caption, bool keepText, QObject* parent)
        : QStyledItemDelegate(parent), caption_(std::move(caption)), keepText_(keepText)
    {
    }
    // Draws only a picture of a button; there is no widget in the cell, so taps arrive as ordinary
    // clicks of the grid.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QRect key = option.rect.adjusted(3, 3, -3, -3);
        if (keepText_) {
            QStyleOptionViewItem text = option;
            // The text gives up the right end to the key. In a cell reaching from 0 to 199 the
            // text ends at 159 and the key runs from 161 to 196.
            text.rect.setRight(option.rect.right() - 40);
            QStyledItemDelegate::paint(painter, text, index);
            key.setLeft(option.rect.right() - 38);
        } else {
            // The base class paints nothing in this branch, so the row's background has to be
            // filled here or the margin around the key would lack it.
            painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        }
        QStyleOptionButton button;
        button.rect = key;
        button.text = caption_;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

private:
    QString caption_;
    bool keepText_;
};

QPushButton* moveKey(QWidget* parent, const char* name, const core::Message& caption)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // A push button inside a QDialog is auto-default otherwise, and Enter could press it even
    // without focus.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(88, 44);
    return b;
}

} // namespace

// Cuts the string by position, not by separator. A blank string, as left by a cancel, gives an
// answer with all fields empty, which callers can test for.
LookbookingAnswer lookbookingAnswer(const QString& result)
{
    if (result.trimmed().isEmpty())
        return {};
    // The fields are padded behind; a number's blank head (" 00001") is part of it and
    // stays, or it would no longer name its member, card or goods.
    return {core::storedNumber(result.left(kTradenoWidth)),
            result.mid(kTradenoWidth, kDateWidth).trimmed(),
            core::storedNumber(result.mid(kTradenoWidth + kDateWidth, kGoodnoWidth)),
            core::storedNumber(result.mid(kTradenoWidth + kDateWidth + kGoodnoWidth))};
}

// Pads each field and also cuts it to its width, so an overlong value cannot push the next one out
// of place: "G7" gets 18 blanks, a goods number of 25 characters loses its last 5. The member
// comes last and needs no width.
QString lookbookingResult(const LookbookingAnswer& t)
{
    return t.cRtradeno.leftJustified(kTradenoWidth, u' ', true) +
           t.cRdate.leftJustified(kDateWidth, u' ', true) +
           t.cGoodno.leftJustified(kGoodnoWidth, u' ', true) + t.cCtmno;
}

// Sets up the list and its rules, then the keys and the layout, and calls start once everything
// exists.
Lookbooking::Lookbooking(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("lookbooking"), parent)
{
    setWindowTitle(core::text(msg::lookbookingTitle));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;
    auto* title = touchkit::touchDialogHeading(this, core::text(msg::lookbookingTitle));

    showgrid1 = new framework::Showgrid(this);
    showgrid1->setObjectName(QStringLiteral("showgrid1"));
    PickColumn take{QString(), core::text(msg::takeBooking), 72};
    // The column has no field behind it; it yields an empty text and the delegate below draws the
    // caption.
    take.compute = [](const PickRow&) { return QString(); };
    // The order of these columns matters: kGoods, kRemark and kTake are used as column numbers
    // further down and must stay in step with it. Counted from 0, goodname is at 5, remark at 6
    // and the take column at 7.
    showgrid1->setRows(
        framework::scratchRows(session().connection(), args.value(0).toString().toStdString()),
        {{QStringLiteral("tradeno"), QStringLiteral("預約單號"), 110},
         masters::listDateColumn(QStringLiteral("datadate"), QStringLiteral("預約日期"), 110),
         {QStringLiteral("rbtime"), QStringLiteral("預約起時"), 84},
         {QStringLiteral("retime"), QStringLiteral("預約迄時"), 84},
         {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 150},
         {QStringLiteral("goodname"), QStringLiteral("商品名稱"), 190},
         {QStringLiteral("remark"), QStringLiteral("備註"), 200},
         take});
    // "取回" alone takes a booking; every other way out answers nothing.
    framework::ChooseRules rules;
    rules.keyColumn = kTake;
    rules.tapChooses = true;
    rules.doubleClickChooses = true;
    rules.enterChooses = true;
    rules.enterOnKeyOnly = false;
    showgrid1->setRules(rules);
    showgrid1->setAnswer([](const PickRow&) { return QString(); });
    // goodno and ctmno are not among the visible columns but are read from the row, so the rows
    // given to this form have to carry them.
    showgrid1->setTapAnswer([](const PickRow& row) {
        return lookbookingResult(
            {row.text("tradeno"), row.text("datadate"), row.text("goodno"), row.text("ctmno")});
    });
    showgrid1->setCancelValue(QString());
    showgrid1->setEmptyAnswer(QString());
    QTableView* grid = showgrid1->grid1();
    // A view does not take ownership of its delegates; having the grid as parent is what deletes
    // them.
    grid->setItemDelegateForColumn(
        kTake, new KeyColumnDelegate(core::text(msg::takeBooking), false, grid));
    grid->setItemDelegateForColumn(kRemark,
                                   new KeyColumnDelegate(QStringLiteral("..."), true, grid));
    grid->verticalHeader()->setDefaultSectionSize(44);
    grid->horizontalHeader()->setSectionResizeMode(kGoods, QHeaderView::Stretch);
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.column() == kRemark)
            showRemark(index.row());
    });

    firstImage = touchkit::image(this, "itop", "topbtn.jpg", msg::rsFirst);
    pageUpImage = touchkit::image(this, "ipageup", "prevbtn.jpg", msg::rsPageUp);
    pageDownImage = touchkit::image(this, "ipagedown", "nextbtn.jpg", msg::rsPageDown);
    lastImage = touchkit::image(this, "iend", "endbtn.jpg", msg::rsLast);
    okImage = touchkit::image(this, "iokbtn", "okbtn.jpg", msg::rsOk);
    closeImage = touchkit::image(this, "iexitbtn", "exitbtn.jpg", msg::rsCancel);
    // The moves twice, as plain keys and as the captioned pictures, each pair alike. The
    // keys take no focus, so Enter stays with the list and never presses one.
    topbtn = moveKey(this, "topbtn", msg::rsFirst);
    pgupbtn = moveKey(this, "pgupbtn", msg::rsPageUp);
    pgdnbtn = moveKey(this, "pgdnbtn", msg::rsPageDown);
    endbtn = moveKey(this, "endbtn", msg::rsLast);
    // One number per move: 0 first, 1 page up, 2 page down, anything else last. Keys and pictures
    // share this function, so both act alike.
    const auto move = [this](int how) {
        switch (how) {
        case 0:
            showgrid1->moveFirst();
            break;
        case 1:
            showgrid1->page(false);
            break;
        case 2:
            showgrid1->page(true);
            break;
        default:
            showgrid1->moveLast();
        }
    };
    connectMoves(this, move);
    int how = 0;
    // h = how++ gives each picture its own copy, 0 to 3 in list order. The list must therefore
    // follow the order of the switch above.
    for (input::PictureButton* p : {firstImage, pageUpImage, pageDownImage, lastImage})
        connect(p, &QAbstractButton::clicked, this, [move, h = how++] { move(h); });
    connect(okImage, &QAbstractButton::clicked, this, [this] { showgrid1->pickCurrent(); });
    connect(closeImage, &QAbstractButton::clicked, this, [this] { reject(); });

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(12, 8, 12, 8);
    top->addWidget(title);
    top->addWidget(showgrid1, 1);
    auto* keys = new QHBoxLayout;
    for (QPushButton* b : moveButtons())
        keys->addWidget(b);
    keys->addStretch(1);
    top->addLayout(keys);
    auto* moves = new QHBoxLayout;
    for (input::PictureButton* p : {firstImage, pageUpImage, pageDownImage, lastImage}) {
        p->setMinimumSize(64, 48);
        moves->addWidget(p);
    }
    moves->addStretch(1);
    for (input::PictureButton* p : {okImage, closeImage}) {
        p->setMinimumSize(64, 48);
        moves->addWidget(p);
    }
    top->addLayout(moves);
    resize(1000, 600);
    start();
}

// The answer is emptied before the base class closes the form, so a value left from earlier cannot
// pass for a chosen booking; lookbookingAnswer reads the empty string as no choice.
void Lookbooking::reject()
{
    pkeyvalue = QString();
    pshowmark = false;
    Stdforms::reject();
}

// The checks cover a list without a model and a row number outside it. The remark is taken from
// the model's row, so the box gets the whole text even where the cell shows it shortened.
void Lookbooking::showRemark(int row)
{
    framework::ViewRowsModel* model = showgrid1->model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    framework::openForm(QStringLiteral("showremark"), {model->rowAt(row).text("remark")}, this);
}

// The remark to show is the first argument; without one the box stays empty.
Showremark::Showremark(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("showremark"), parent)
{
    setWindowTitle(core::text(msg::showremarkTitle));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;
    auto* title = touchkit::touchDialogHeading(this, core::text(msg::showremarkTitle));
    remark = new framework::Textget(this);
    remark->setObjectName(QStringLiteral("remark"));
    remark->setText(args.value(0).toString());
    okImage = touchkit::image(this, "iokbtn", "okbtn.jpg", msg::rsOk);
    okImage->setMinimumSize(64, 48);
    connect(okImage, &QAbstractButton::clicked, this, [this] { accept(); });
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(12, 8, 12, 8);
    top->addWidget(title);
    top->addWidget(remark, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okImage);
    top->addLayout(buttons);
    resize(520, 360);
    start();
    // A viewer: the box refuses edits.
    setPcondflag(framework::kBrowsing);
    remark->setReadOnly(true);
}

// "showremark" has to match the name that showRemark passes to openForm.
void registerLookbooking()
{
    framework::registerFormClass<Lookbooking>(QStringLiteral("lookbooking"));
    framework::registerFormClass<Showremark>(QStringLiteral("showremark"));
}

} // namespace memberpos::booking
