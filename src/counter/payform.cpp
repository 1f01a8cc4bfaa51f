/*
 * Runs the modal payment dialog for one sale: the cashier enters tender amounts by typing, by
 * tiles, by buttons or by function keys, and the outcome is left in the caller's PayformResult.
 * The amounts live in the Sale and the fields are views of it, so a handler changes the sale first
 * and then repaints through showField(). After a tender changes, the change is settled and the
 * customer display refreshed. The constructor builds the widgets before opening() adapts them,
 * because lookups by number need the filled tables. Completion and cancel both end in finish(),
 * which raises the flag that reject() and closeEvent() wait for.
 */
#include "counter/payform.h"

#include "core/globals.h"
#include "core/markon.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "counter/messages.h"
#include "counter/remadd.h"
#include "counter/rpnoadd.h"
#include "counter/settings_positions.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/simplecontrols.h"
#include "input/keypad.h"
#include "input/keypad_messages.h"
#include "input/tiles.h"
#include "invoice/settings_positions.h"
#include "ledger/prepaid.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"
#include "platform/device/rawprinter.h"
#include "sale/poledisplay.h"
#include "sale/settings_positions.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::counter {

namespace marks = core::marks;
using text::Decimal;

namespace {

constexpr int kHome = 14;     // Getkey14, the cash discount
constexpr int kCardField = 7; // Getkey7, the card number
// Longest remark remarkStep() stores for a tender, counted after the old and new texts are joined.
constexpr int kRemarkLength = 100;
// Set as the line edit's maximum length, so a number coming from the keypad reaches the mask
// without passing this limit.
constexpr int kCardNumberLength = 20;

// The length has to be given: the third byte is zero, and a constructor that measured the string
// itself would stop after two bytes.
const QByteArray kKickStandard("\x1b\x70\x00\x32\xfa", 5);
const QByteArray kKickOwn("\x1b\x70\x30\x20\x32\xfa", 6);

// Right-aligns a text by putting blanks before it: "150" at width 7 gets four. A text longer than
// the width comes back whole, never cut, so the result can exceed the width.
QString pad(const QString& s, int width)
{
    return QString(std::max(0, width - int(s.size())), QLatin1Char(' ')) + s;
}

} // namespace

// What a tender control does after its amount.
struct Payform::Tender {
    // ByMark opens the card entry only while the ask_card_id setting is on; Always opens it
    // whatever the setting says.
    enum class Card { None, ByMark, Always };
    sale::TenderKind kind;
    int getkey;                    // the field that gets the focus afterwards
    int remark = 0;                // the tender whose remark it asks, 0 none
    // Read only when remark is not 0. A nullptr here therefore means "always ask" for the card
    // tile, which has remark 3, and means nothing for the button tenders, whose remark is 0.
    const core::MarkPos* remarkIf; // the setting that asks it; nullptr: always
    Card card = Card::None;
};

namespace {

using Card = Payform::Tender::Card;

// A panel of the dialog, by its object name.
QWidget* newPanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// A panel's grid: flush with the panel's edges, `spacing` between its cells.
QGridLayout* panelGrid(QWidget* panel, int spacing)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(spacing);
    return grid;
}

} // namespace

// Replaces all but the last four characters with stars and keeps the length: "123456789" becomes
// five stars and "6789". Four characters or fewer come back trimmed but otherwise unchanged.
// Masking a masked number gives the same text, so fieldLeft() may run again over a field that
// already shows one.
QString maskedCardNumber(const QString& number)
{
    QString n = number.trimmed();
    if (n.size() <= 4)
        return n;
    return QString(n.size() - 4, QLatin1Char('*')) + n.right(4);
}

// --------------------------------------------------------------------------- PayTile

PayTile::PayTile(const QString& name, const QString& caption, QWidget* parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    slabel1_ = new QLabel(caption, this);
    slabel1_->setObjectName(QStringLiteral("Slabel1"));
    slabel1_->setAlignment(Qt::AlignCenter);
    slabel1_->setWordWrap(true);
    QFont f = slabel1_->font();
    f.setPixelSize(20);
    f.setBold(true);
    slabel1_->setFont(f);
    // This key covers the whole tile and takes the press; its click is passed on as touched(), the
    // signal the dialog connects to.
    shape1_ = new input::TouchKey(QStringLiteral("Shape1"), QString(), this);
    shape1_->setOverPicture(true);
    connect(shape1_, &QAbstractButton::clicked, this, &PayTile::touched);
    setMinimumSize(96, 56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The font size depends on the text, so a new caption has to be fitted again.
void PayTile::setCaption(const QString& caption)
{
    slabel1_->setText(caption);
    fitCaption();
}

void PayTile::fitCaption()
{
    // A caption wider than the tile is drawn smaller, down to 12 px; its words never break.
    const QRect room = slabel1_->contentsRect();
    // Without a width there is nothing to measure against; resizeEvent() fits again when the tile
    // gets its size.
    if (room.width() <= 0)
        return;
    QFont f = slabel1_->font();
    // The search starts from 20 px each time rather than from the current size, so a shorter
    // caption or a larger tile gets bigger letters back. If no size fits, the loop runs out with
    // the font at 12 px.
    for (int px = 20; px >= 12; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        bool fits = true;
        for (const QString& word : slabel1_->text().split(u' ', Qt::SkipEmptyParts))
            fits = fits && fm.horizontalAdvance(word) <= room.width();
        // The height of 100000 is no real limit: the rectangle fixes only the width, and the
        // result tells how tall the wrapped text becomes at that width.
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                           Qt::AlignCenter | Qt::TextWordWrap, slabel1_->text());
        if (fits && need.height() <= room.height())
            break;
    }
    slabel1_->setFont(f);
}

void PayTile::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    // The label stays 2 px inside the frame. It must have its new geometry before fitCaption()
    // measures it.
    slabel1_->setGeometry(rect().adjusted(2, 2, -2, -2));
    fitCaption();
    shape1_->setGeometry(rect());
    // The key must lie above the label, or the label would cover the area meant for the press.
    shape1_->raise();
}

void PayTile::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        slabel1_->setEnabled(isEnabled());
}

// --------------------------------------------------------------------------- Payform

Payform::Payform(sale::Sale& sale, const PayformParams& params, PayformResult& result,
                 QWidget* parent)
    : Stdforms(QStringLiteral("payform"), parent), sale_(sale), params_(params), result_(result),
      kvmscom_(std::make_unique<device::Kvmscom>(core::workDir()))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kEditing);
    // A blank or non-numeric setting turns into 0 decimals, and 7 would be held at 4. This has to
    // precede build(), because addField() derives the input pattern from it.
    amountDec_ = std::clamp(core::mark(marks::amount_decimals).trimmed().toInt(), 0, 4);
    build();
    opening();
}

Payform::~Payform() = default;

// Blocks until the dialog closes. Tenders are written to the sale while the dialog is open, not at
// the end, so a cancel has to clear them; the caller learns from result.lPaymark which way it
// went.
void Payform::run(sale::Sale& sale, const PayformParams& params, PayformResult& result,
                  QWidget* parent)
{
    Payform form(sale, params, result, parent);
    form.exec();
}

// Creates field n and ties it to a column of the sale's header. A null column name marks a field
// the sale does not hold, which showField() and fieldOf() pass over.
framework::Getkey* Payform::addField(int n, const QString& caption, const char* field,
                                     bool editable)
{
    auto* g = new framework::Getkey(fieldsPanel_);
    g->setObjectName(QStringLiteral("Getkey%1").arg(n));
    g->setCaption(caption);
    g->setLabelWidth(104);
    QLineEdit* box = g->text1();
    QFont f = box->font();
    f.setPixelSize(18);
    box->setFont(f);
    g->label1()->setFont(f);
    box->setMinimumHeight(40);
    box->setMinimumWidth(120);
    if (n != kCardField) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setMaxLength(14);
        // 14 characters: all digits without decimals, else 13 - d digits, a point and d.
        const QString pattern =
            amountDec_ == 0
                ? QStringLiteral("-?\\d{0,14}")
                : QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(13 - amountDec_).arg(amountDec_);
        // With two decimals the pattern allows 11 digits, a point and 2 digits, 14 characters in
        // all. A minus sign uses one of the 14 places too, so a negative amount has room for one
        // character less.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
        g->text1()->setValueKind(framework::ValueKind::Number);
    } else {
        box->setMaxLength(kCardNumberLength);
    }
    // Read-only fields get neither the event filter nor the edit signal: they cannot be typed in
    // or take the focus, so there is no entry to follow.
    if (!editable) {
        g->text1()->setKeepReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    } else {
        box->installEventFilter(this);
        // textEdited comes from the user's typing and not from setText(), so a repaint by
        // showField() does not write back into the sale.
        connect(box, &QLineEdit::textEdited, this, [this, n] { fieldEdited(n); });
    }
    // Fields are stored under their own number, unlike tiles, buttons and areas, which sit at n -
    // 1. That leaves 0 free to mean "no field".
    getkeys_[std::size_t(n)] = g;
    fieldNames_[std::size_t(n)] = field;
    return g;
}

PayTile* Payform::addTile(int n, const QString& caption)
{
    auto* t = new PayTile(QStringLiteral("Container%1").arg(n), caption, tilesPanel_);
    tiles_[std::size_t(n - 1)] = t;
    return t;
}

QPushButton* Payform::addButton(int n, const QString& caption)
{
    auto* b = new QPushButton(caption, buttonsPanel_);
    b->setObjectName(QStringLiteral("Scmdbtn%1").arg(n));
    // The buttons leave the focus where it is: a press must not count as leaving the
    // field, and Enter in a field must not press one.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setMinimumHeight(46);
    b->setMinimumWidth(60);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = b->font();
    f.setPixelSize(15);
    b->setFont(f);
    buttons_[std::size_t(n - 1)] = b;
    return b;
}

// Lays a touch key over a caption label. The key is the label's child and in no layout, so the
// event filter installed here is what keeps it the label's size.
input::TouchKey* Payform::addArea(int n, QLabel* label)
{
    auto* a = new input::TouchKey(QStringLiteral("Shape%1").arg(n), QString(), label);
    a->setOverPicture(true);
    areas_[std::size_t(n - 1)] = a;
    areaLabels_[std::size_t(n - 1)] = label;
    label->installEventFilter(this);
    return a;
}

void Payform::build()
{
    using core::text;
    // The add functions write by index and do not grow these vectors, so they must have their full
    // size before the first call. Buttons run from 1 to 20.
    tiles_.assign(10, nullptr);
    buttons_.assign(20, nullptr);
    areas_.assign(3, nullptr);
    areaLabels_.assign(3, nullptr);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(6);
    title_ = new QLabel(text(msg::payTitle), this);
    title_->setObjectName(QStringLiteral("Label1"));
    QFont tf = title_->font();
    tf.setPixelSize(22);
    tf.setBold(true);
    title_->setFont(tf);
    title_->setAlignment(Qt::AlignCenter);
    outer->addWidget(title_);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(10);
    outer->addLayout(middle, 1);

    fieldsPanel_ = newPanel(this, "Fields");
    auto* fg = new QGridLayout(fieldsPanel_);
    fg->setContentsMargins(0, 0, 0, 0);
    fg->setHorizontalSpacing(10);
    fg->setVerticalSpacing(4);
    struct F {
        int n;
        const core::Message* caption;
        const char* field;
        bool editable;
        int row, col;
    };
    // The numbers are identities used throughout the dialog, not positions; row and col alone set
    // the place. The rows are also created in this order, which Qt takes as the default tab order,
    // so moving a line changes how Tab travels.
    const F fields[] = {
        {13, &msg::paySales, "amount", false, 0, 0},
        {2, &msg::payTax, "tax", false, 1, 0},
        {3, &msg::payDue, "tamount", false, 2, 0},
        {14, &msg::payDiscount, "discount", true, 3, 0},
        {4, &msg::payCash, "cashpay", true, 4, 0},
        {6, &msg::payChange, "retcash", false, 5, 0},
        {5, &msg::payServiceFee, nullptr, false, 6, 0},
        {8, &msg::payCard, "crdpay", true, 0, 1},
        {7, &msg::payCardNo, "crdno", true, 1, 1},
        {9, &msg::payVoucher, "billpay", true, 2, 1},
        {10, &msg::payPrepaidCard, "pcardpay", true, 3, 1},
        {11, &msg::payCharge, "debtamt", true, 4, 1},
        {12, &msg::payOther1, "othpay1", true, 5, 1},
        {15, &msg::payOther2, "othpay2", true, 6, 1},
        {1, &msg::payOther3, "othpay3", true, 7, 1},
    };
    for (const F& f : fields)
        fg->addWidget(addField(f.n, text(*f.caption), f.field, f.editable), f.row, f.col);

    auto* kindRow = new QWidget(fieldsPanel_);
    auto* kr = new QHBoxLayout(kindRow);
    kr->setContentsMargins(0, 0, 0, 0);
    auto* kindLabel = new QLabel(text(msg::payCardKind), kindRow);
    QFont kf = kindLabel->font();
    kf.setPixelSize(16);
    kindLabel->setFont(kf);
    kr->addWidget(kindLabel);
    opkey1_ = new framework::Opkey(kindRow);
    opkey1_->setObjectName(QStringLiteral("Opkey1"));
    opkey1_->setHorizontal(true);
    opkey1_->button(1)->setText(text(input::msg::kindVisa));
    opkey1_->button(2)->setText(text(input::msg::kindMaster));
    opkey1_->addOption(text(input::msg::kindJcb));
    opkey1_->addOption(text(input::msg::kindDiners));
    opkey1_->addOption(text(input::msg::kindOther));
    for (int i = 1; i <= 5; ++i) {
        opkey1_->button(i)->setFont(kf);
        // Choosing a card kind must not take the focus out of the amount being typed.
        opkey1_->button(i)->setFocusPolicy(Qt::NoFocus);
    }
    kr->addWidget(opkey1_, 1);
    fg->addWidget(kindRow, 8, 0, 1, 2);
    middle->addWidget(fieldsPanel_, 3);

    tilesPanel_ = newPanel(this, "Tiles");
    QGridLayout* tg = panelGrid(tilesPanel_, 6);
    tg->addWidget(addTile(1, text(msg::tileChange)), 0, 0);
    tg->addWidget(addTile(2, text(msg::tileVoucher)), 0, 1);
    tg->addWidget(addTile(3, text(msg::tileCard)), 0, 2);
    tg->addWidget(addTile(7, text(msg::tileExactCash)), 0, 3);
    tg->addWidget(addTile(4, text(msg::payOther1)), 1, 0);
    tg->addWidget(addTile(5, text(msg::payOther2)), 1, 1);
    tg->addWidget(addTile(6, text(msg::payOther3)), 1, 2);
    tg->addWidget(addTile(9, text(msg::tileZero)), 1, 3);
    tg->addWidget(addTile(8, text(msg::invoicePrint)), 2, 0);
    tg->addWidget(addTile(10, text(msg::tileDrawer)), 2, 1);
    // The free areas, each over its own caption label.
    auto areaLabel = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, tilesPanel_);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        QFont f = l->font();
        f.setPixelSize(20);
        f.setBold(true);
        l->setFont(f);
        l->setMinimumSize(96, 56);
        l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return l;
    };
    QLabel* slabel4 = areaLabel("Slabel4", text(msg::receiptPrint));
    QLabel* slabel2 = areaLabel("Slabel2", text(msg::tileCheckout));
    QLabel* slabel3 = areaLabel("Slabel3", text(msg::tileCancel));
    // The area numbers run against the reading order: 3 is the receipt choice, 2 the checkout and
    // 1 the cancel. connectKeys() and flipReceipt() rely on them.
    addArea(3, slabel4);
    addArea(2, slabel2);
    addArea(1, slabel3);
    tg->addWidget(slabel4, 2, 2, 1, 2);
    tg->addWidget(slabel2, 3, 0, 1, 2);
    tg->addWidget(slabel3, 3, 2, 1, 2);
    middle->addWidget(tilesPanel_, 2);

    buttonsPanel_ = newPanel(this, "Buttons");
    QGridLayout* bg = panelGrid(buttonsPanel_, 4);
    struct B {
        int n;
        QString caption;
        int row, col;
    };
    const QString dash = QStringLiteral(" ");
    // The F-key names in the captions are plain text; eventFilter() does the work behind them. The
    // "&" digits are real Qt mnemonics, so Alt with the digit clicks the button.
    const B buttons[] = {
        {13, text(msg::tileCheckout) + dash + QStringLiteral("F3"), 0, 0},
        {16, text(msg::tileChange) + dash + QStringLiteral("F4"), 0, 1},
        {1, text(msg::tileVoucher) + dash + QStringLiteral("F5"), 0, 2},
        {4, text(msg::btnPrepaidCard) + dash + QStringLiteral("F6"), 0, 3},
        {5, text(msg::tileCard) + dash + QStringLiteral("F7"), 0, 4},
        {3, text(msg::payOther3) + dash + QStringLiteral("F8"), 0, 5},
        {10, text(msg::btnDiscount) + dash + QStringLiteral("F9"), 0, 6},
        {11, text(msg::tileCancel) + dash + QStringLiteral("F10"), 0, 7},
        {9, text(msg::payOther1) + dash + QStringLiteral("F11"), 0, 8},
        {2, text(msg::payOther2) + dash + QStringLiteral("F12"), 0, 9},
        {12, text(msg::tileDrawer) + QStringLiteral("(&1)"), 1, 0},
        {8, text(msg::tileZero) + QStringLiteral("(&2)"), 1, 1},
        {15, text(msg::invoicePrint), 1, 2},
        {14, text(msg::btnCharge) + QStringLiteral("(&4)"), 1, 3},
        {6, text(msg::tileExactCash) + QStringLiteral("(&5)"), 1, 4},
        {7, text(msg::btnCardNo), 1, 5},
        {19, text(msg::btnCarrier), 1, 6},
        {20, text(msg::btnInvoiceNo), 1, 7},
        {17, text(msg::btnToDiscount), 1, 8},
    };
    for (const B& b : buttons)
        bg->addWidget(addButton(b.n, b.caption), b.row, b.col);
    // Alt+3 reaches the invoice button through a button of its own that has no other work.
    QPushButton* b18 = addButton(18, QStringLiteral("&3"));
    // The button is shrunk to nothing instead of hidden, because Qt does not fire the shortcut of
    // a hidden widget.
    b18->setMinimumSize(0, 0);
    b18->setFixedSize(0, 0);
    b18->setFlat(true);
    bg->addWidget(b18, 1, 9);
    // 指向折讓 only passes the focus on to the home field.
    button(17)->setFocusPolicy(Qt::TabFocus);
    // The focus policy above overrides the one from addButton(), so this button can receive the
    // FocusIn event that eventFilter() turns into a jump to the home field.
    button(17)->installEventFilter(this);
    outer->addWidget(buttonsPanel_);

    // Comes last because it looks up the tiles, buttons and areas created above.
    connectKeys();
}

void Payform::connectKeys()
{
    // Amount tenders: the tiles ask remarks by their settings, the buttons never.
    static const Tender tileTenders[] = {
        {sale::TenderKind::Cash, 4, 1, &marks::remark_change, Card::None},
        {sale::TenderKind::Voucher, 9, 2, &marks::remark_voucher, Card::None},
        {sale::TenderKind::Card, 8, 3, nullptr, Card::ByMark},
        {sale::TenderKind::Other1, 12, 4, &marks::remark_other1, Card::None},
        {sale::TenderKind::Other2, 15, 5, &marks::remark_other2, Card::None},
        {sale::TenderKind::Other3, 1, 6, &marks::remark_other3, Card::None},
    };
    for (int i = 0; i < 6; ++i) {
        // The lambda keeps a pointer into the table, so the table must be static: it is read at
        // each press, long after this function has returned. Row i belongs to tile i + 1, which
        // makes the order of the rows significant.
        const Tender* t = &tileTenders[i];
        connect(tile(i + 1), &PayTile::touched, this, [this, t] { amountTender(*t); });
    }
    // Prepaid card, discount and charge have a button here but no tile. The card button opens the
    // card entry regardless of ask_card_id, while the card tile follows that setting.
    static const struct {
        int button;
        Tender tender;
    } buttonTenders[] = {
        {1, {sale::TenderKind::Voucher, 9, 0, nullptr, Card::None}},
        {2, {sale::TenderKind::Other2, 15, 0, nullptr, Card::None}},
        {3, {sale::TenderKind::Other3, 1, 0, nullptr, Card::None}},
        {4, {sale::TenderKind::PrepaidCard, 10, 0, nullptr, Card::None}},
        {5, {sale::TenderKind::Card, 8, 0, nullptr, Card::Always}},
        {9, {sale::TenderKind::Other1, 12, 0, nullptr, Card::None}},
        {10, {sale::TenderKind::Discount, 14, 0, nullptr, Card::None}},
        {14, {sale::TenderKind::Charge, 11, 0, nullptr, Card::None}},
        {16, {sale::TenderKind::Cash, 4, 0, nullptr, Card::None}},
    };
    for (const auto& bt : buttonTenders) {
        const Tender* t = &bt.tender;
        connect(button(bt.button), &QPushButton::clicked, this, [this, t] { amountTender(*t); });
    }

    connect(tile(7), &PayTile::touched, this, [this] { exactCash(); });
    connect(button(6), &QPushButton::clicked, this, [this] { exactCash(); });
    connect(button(7), &QPushButton::clicked, this, [this] { cardStep(); });
    // The tile clears the tender remarks along with the amounts, while the button keeps them; the
    // two ways to cancel below differ in the same manner.
    connect(tile(9), &PayTile::touched, this, [this] { zero(true); });
    connect(button(8), &QPushButton::clicked, this, [this] { zero(false); });
    connect(area(1), &QAbstractButton::clicked, this, [this] { cancelPayment(true); });
    connect(button(11), &QPushButton::clicked, this, [this] { cancelPayment(false); });
    connect(area(2), &QAbstractButton::clicked, this, [this] { completePayment(); });
    connect(button(13), &QPushButton::clicked, this, [this] { completePayment(); });
    connect(tile(8), &PayTile::touched, this, [this] { flipInvoice(); });
    connect(button(15), &QPushButton::clicked, this, [this] {
        flipInvoice();
        focusHome();
    });
    connect(button(18), &QPushButton::clicked, this, [this] { button(15)->click(); });
    connect(area(3), &QAbstractButton::clicked, this, [this] { flipReceipt(); });
    connect(tile(10), &PayTile::touched, this, [this] { drawerKick(); });
    connect(button(12), &QPushButton::clicked, this, [this] { drawerKick(); });
    connect(button(19), &QPushButton::clicked, this, [this] { carrier(); });
    connect(button(20), &QPushButton::clicked, this, [this] { manualInvoiceNo(); });
}

// The order of the steps matters: captions for instalments and cloud prepaid overwrite the shop's
// own names for the same fields and tiles, and amounts are preset before showAll() paints them.
void Payform::opening()
{
    using core::text;
    // 1. The carrier and the typed invoice number are offered by the settings at opening.
    button(19)->setVisible(core::markOn(marks::einvoice_wizard) &&
                           core::markOn(marks::einvoice_format));
    button(20)->setVisible(core::markOn(marks::manual_invoice_no));
    // 2. The adjust program; this dialog writes no entry to the operation log.
    runAdjustProgram();
    // 3. The shop's names of the other tenders: the labels and the tiles, not the buttons.
    const struct {
        core::MarkPos at;
        int getkey;
        int tile;
    } names[] = {{marks::tender_other1_name, 12, 4},
                 {marks::tender_other2_name, 15, 5},
                 {marks::tender_other3_name, 1, 6}};
    for (const auto& n : names) {
        const QString name = tenderSetName(n.at);
        // With no name set, the built-in caption stays.
        if (name.isEmpty())
            continue;
        getkey(n.getkey)->setCaption(name);
        tile(n.tile)->setCaption(name);
    }
    // 4. Instalments take other tender 1.
    if (core::markOn(marks::installment_wizard) && core::markOn(marks::counter_installment_input)) {
        getkey(12)->setCaption(text(msg::payInstalments));
        tile(4)->setCaption(text(msg::tileInstalments));
    }
    // 5. Placement; the ports and the link flag are kept in params_.
    move(params_.left, params_.top);
    // 6. Cloud prepaid takes other tender 3 as the offset against the member's balance.
    if (core::markOn(marks::cloud_prepaid_wizard)) {
        getkey(1)->setCaption(text(msg::payPrepaidOffset));
        tile(6)->setCaption(text(msg::tilePrepaid));
        if (core::markOn(marks::prepaid_fill_balance)) {
            const Decimal b = prepaidBalance();
            const Decimal due = amount("tamount");
            // The preset is the smaller of balance and due: a balance of 300 against 500 due fills
            // in 300, and a balance of 800 fills in 500. Without the prepaid link the balance is
            // zero, and so is the preset.
            setTender(sale::TenderKind::Other3, b > due ? due : b);
        }
    }
    showAll();
    // Field 5 has no column in the sale, so showAll() leaves it out and its text is set here from
    // the parameters.
    getkey(5)->setText(params_.serviceFee.toString(amountDec_).c_str());
    // 7. The invoice choice's preset.
    if (core::markChar(marks::no_invoice_tax) == QLatin1Char('0')) {
        // The setting invoice_default counts only in this branch, where '0' means print. In the
        // other branch the choice starts at print whatever that setting holds.
        invoicePrint_ = core::markChar(marks::invoice_default) == QLatin1Char('0');
    } else {
        invoicePrint_ = true;
        recomputeChange();
    }
    showInvoiceChoice();
    focusHome();
}

// Gives nullptr for a number outside the table, and fieldBox() hands that on. Callers with a
// fixed, known number use the result without a test.
framework::Getkey* Payform::getkey(int n) const
{
    return n >= 0 && n < int(getkeys_.size()) ? getkeys_[std::size_t(n)] : nullptr;
}

QLineEdit* Payform::fieldBox(int n) const
{
    framework::Getkey* g = getkey(n);
    return g ? g->text1() : nullptr;
}

// Finds the field that shows a column, comparing the names by content. The answer 0 means none, as
// no field carries that number.
int Payform::fieldOf(const char* field) const
{
    for (std::size_t i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i] && qstrcmp(fieldNames_[i], field) == 0)
            return int(i);
    return 0;
}

// Reads the sale rather than the text on screen, so a calculation does not depend on how a field
// is formatted.
Decimal Payform::amount(const char* field) const
{
    return sale_.headerNumber(field);
}

void Payform::setTender(sale::TenderKind kind, Decimal value)
{
    sale_.setTender(kind, value);
    showField(fieldOf(sale::tenderField(kind)));
}

// Expects a number that is already masked; both callers pass it through maskedCardNumber() first.
void Payform::setCardNumber(const QString& masked)
{
    sale_.setCardNumber(masked);
    showField(kCardField);
}

// The reverse of tenderField(): matches the field's column name against each tender's. Fields that
// hold no tender give nullopt, and fieldEdited() then leaves the sale alone.
std::optional<sale::TenderKind> Payform::tenderAt(int n) const
{
    const char* f = fieldNames_[std::size_t(n)];
    for (const sale::TenderKind kind : sale::kTenderKinds)
        if (f && qstrcmp(f, sale::tenderField(kind)) == 0)
            return kind;
    return std::nullopt;
}

// Repaints one field from the sale, replacing whatever text it held. The card number is shown as
// text; the rest are formatted with the shop's number of decimals.
void Payform::showField(int n)
{
    const char* f = fieldNames_[std::size_t(n)];
    if (!f)
        return;
    if (n == kCardField)
        getkey(n)->setText(sale_.headerText(f));
    else
        getkey(n)->setText(QString::fromStdString(amount(f).toString(amountDec_)));
}

void Payform::showAll()
{
    for (std::size_t n = 1; n < getkeys_.size(); ++n)
        if (getkeys_[n] && fieldNames_[n])
            showField(int(n));
}

void Payform::fieldEdited(int n)
{
    // A typed amount is the sale's at once, as every amount the dialog sets. The card
    // number waits for the field to be left, so the full number never reaches the sale.
    if (n == kCardField)
        return;
    // The change is not settled at each keystroke; fieldLeft() does that, or completePayment() if
    // the field was never left.
    if (const auto kind = tenderAt(n))
        sale_.setTender(*kind, input::keypadNumber(fieldBox(n)->text()));
}

void Payform::fieldLeft(int n)
{
    if (n == kCardField) {
        // The card number adds nothing to the sum paid, so this branch returns without settling
        // the change.
        setCardNumber(maskedCardNumber(fieldBox(n)->text()));
        return;
    }
    showField(n);
    recomputeChange();
    tenderDisplayUpdate();
}

Decimal Payform::paidSum() const
{
    return sale_.paidSum();
}

// Settles the change in the sale and repaints the change field alone. Whoever altered another
// amount has to show that one itself.
void Payform::recomputeChange()
{
    sale_.settleChange();
    showField(fieldOf("retcash"));
}

void Payform::tenderDisplayUpdate()
{
    if (!core::markOn(marks::cust_display_on))
        return;
    const Decimal paid = paidSum();
    const Decimal due = amount("tamount");
    const QString t = QString::fromStdString(due.round(amountDec_).toString(amountDec_));
    const QString p = QString::fromStdString(paid.round(amountDec_).toString(amountDec_));
    // Negative while the payment is short: with 850 due, 1000 paid gives 150 and 500 paid gives
    // -350.
    const QString c = QString::fromStdString((paid - due).round(amountDec_).toString(amountDec_));
    if (core::markChar(marks::cust_display_model) == QLatin1Char('1')) {
        // Both lines come to 20 characters: 6 + 14 here and 3 + 7 + 3 + 7 below. A longer amount
        // pushes its line past that, since pad() does not cut.
        const QString line1 = QStringLiteral("TOTAL:") + pad(t, 14);
        const QString line2 = QStringLiteral("CA:") + pad(p, 7) + QStringLiteral("CH:") + pad(c, 7);
        sale::senddisp(*kvmscom_, line1, line2, params_.dispport);
    } else {
        sale::senddisp2(*kvmscom_, t, p, c, params_.dispport);
    }
}

// Gives zero when the prepaid link is off, when the ledger returns no value and when the balance
// is negative, so callers can compare against it without handling those cases. With the link off,
// completion therefore refuses any positive offset.
Decimal Payform::prepaidBalance() const
{
    if (!params_.connectpreomk)
        return Decimal();
    const QString member = sale_.headerText("ctmno").trimmed();
    const Decimal b = ledger::getctmpreout(member).value_or(Decimal());
    return b < Decimal() ? Decimal() : b;
}

void Payform::completePayment()
{
    // The change must be settled again here. The buttons do not take the focus, so an amount typed
    // just before the press is already in the sale, but fieldLeft() has not run for it.
    recomputeChange();
    if (paidSum() < amount("tamount")) {
        core::msgbox(core::text(msg::payShort));
        focusHome();
        return;
    }
    if (core::markOn(marks::cloud_prepaid_wizard)) {
        const Decimal offset = sale_.tender(sale::TenderKind::Other3);
        // The balance is asked for again because the offset may have been typed over since the
        // preset. An offset equal to the balance passes, and a zero offset skips the lookup
        // altogether.
        if (!offset.isZero() && offset > prepaidBalance()) {
            core::msgbox(core::text(msg::prepaidOver));
            return;
        }
    }
    // This and the offset settlement follow the checks, so a refused completion leaves the sale
    // without them.
    sale_.setCardKind(cardKind());
    sale_.settlePrepaidOffset();
    result_.cPrtype = core::text(invoicePrint_ ? msg::prtypePrint : msg::prtypeNoPrint);
    result_.printChoice = invoicePrint_ ? sale::PrintChoice::Print : sale::PrintChoice::NoPrint;
    result_.nPrtRECEIPT = receiptPrint_ ? 1 : 0;
    result_.lPaymark = true;
    result_.lSermark = false;
    finish();
}

int Payform::cardKind() const
{
    // A value outside the five options, 0 for instance, is brought to the nearest one, so the sale
    // gets a kind from 1 to 5.
    return std::clamp(opkey1_->value(), 1, 5);
}

QString Payform::receiptChoice() const
{
    return areaLabel(3)->text();
}

void Payform::showInvoiceChoice()
{
    const QString shown = core::text(invoicePrint_ ? msg::invoicePrint : msg::invoiceNoPrint);
    tile(8)->setCaption(shown);
    button(15)->setText(shown);
    // Only the tile is greyed out by the lock. Button 15 stays enabled, which is why flipInvoice()
    // tests the lock itself.
    tile(8)->setEnabled(!invoiceLocked_);
}

void Payform::flipInvoice()
{
    if (invoiceLocked_)
        return;
    invoicePrint_ = !invoicePrint_;
    showInvoiceChoice();
}

// Turns invoice printing off and blocks flipInvoice(), so completePayment() reports no printing.
void Payform::lockInvoiceOff()
{
    invoicePrint_ = false;
    invoiceLocked_ = true;
    showInvoiceChoice();
}

void Payform::flipReceipt()
{
    receiptPrint_ = !receiptPrint_;
    areaLabel(3)->setText(core::text(receiptPrint_ ? msg::receiptPrint : msg::receiptNoPrint));
}

// Picks one route to the drawer from the settings: the e-invoice printer first, otherwise the
// drawer port or the receipt printer. A route that was chosen but has no printer name sends
// nothing and does not fall back to another. The focus goes home in every case.
void Payform::drawerKick()
{
    // Printer and port errors are ignored: the drawer is opened by hand then.
    if (core::markOn(marks::einvoice_wizard) && core::markOn(marks::einvoice_drawer)) {
        const QString printer = core::markText(marks::einvoice_printer);
        if (!printer.isEmpty())
            device::rawPrinter().send(
                printer,
                core::markChar(marks::einvoice_printer_model) == QLatin1Char('0') ? kKickStandard
                                                                                  : kKickOwn,
                QStringLiteral("drawer"));
    } else if (core::markOn(marks::drawer_on)) {
        if (core::markChar(marks::drawer_via_printer) == QLatin1Char('0')) {
            sale::sendToPort(*kvmscom_, params_.boxport, kKickOwn);
        } else {
            const QString printer = core::markText(marks::receipt1_printer);
            if (!printer.isEmpty() &&
                input::keypadNumber(core::mark(marks::receipt1_on)) == Decimal(1))
                device::rawPrinter().send(printer, kKickOwn, QStringLiteral("drawer"));
        }
    }
    focusHome();
}

void Payform::focusHome()
{
    // The reason given matters: eventFilter() does not count OtherFocusReason as leaving a field,
    // so moving the focus from code does not trigger fieldLeft().
    if (QLineEdit* home = fieldBox(kHome))
        home->setFocus(Qt::OtherFocusReason);
}

// Opens the amount keypad and returns nullopt for zero. Leaving the keypad without an amount and
// entering 0 look the same, so a tender cannot be set to zero this way; typing in the field or
// zero() does that.
std::optional<Decimal> Payform::askAmount()
{
    input::KeypadVars vars;
    vars.nPrice = Decimal();
    // The two numbers the keypad is given place nothing: it opens centred.
    input::openKeypad(QStringLiteral("priceadd"), vars, {params_.top, params_.left}, this);
    if (vars.nPrice.isZero())
        return std::nullopt;
    return vars.nPrice;
}

// Handles each amount tile and button from its table row. The amount is stored and the change
// settled before the card and remark entries open, so leaving those empty does not undo the
// tender.
void Payform::amountTender(const Tender& t)
{
    const std::optional<Decimal> entered = askAmount();
    if (!entered)
        return;
    setTender(t.kind, *entered);
    recomputeChange();
    if (t.card == Card::Always || (t.card == Card::ByMark && core::markOn(marks::ask_card_id)))
        cardStep();
    if (t.remark != 0 && (!t.remarkIf || core::markOn(*t.remarkIf)))
        remarkStep(t.remark);
    tenderDisplayUpdate();
    if (QLineEdit* box = fieldBox(t.getkey))
        box->setFocus(Qt::OtherFocusReason);
}

void Payform::cardStep()
{
    input::KeypadVars vars;
    vars.cIdno = QString();
    vars.nCardtype = 0;
    input::openKeypad(QStringLiteral("idnoadd"), vars, {0, 0}, this);
    // An empty answer leaves both the number and the card kind as they were.
    if (vars.cIdno.trimmed().isEmpty())
        return;
    // Only the last four digits are kept with the bill: the prints need no more.
    setCardNumber(maskedCardNumber(vars.cIdno));
    // A kind outside 1 to 5, including the 0 preset above, keeps the option already chosen.
    if (vars.nCardtype >= 1 && vars.nCardtype <= 5)
        opkey1_->setValue(vars.nCardtype);
}

void Payform::remarkStep(int tender)
{
    RemarkVars vars;
    vars.lcRem = QString();
    openRemadd(vars, tender, this);
    if (vars.lcRem.isEmpty())
        return;
    // The new text is added straight after the old one, with no separator. The cut keeps the
    // beginning: 95 characters stored and 10 new ones give 100, and the last 5 are lost.
    const QString joined = sale_.tenderRemark(tender).trimmed() + vars.lcRem;
    sale_.setTenderRemark(tender, joined.left(kRemarkLength));
}

// Sets cash to the whole amount due and completes at once. The checks in completePayment() still
// apply, so the dialog stays open if one of them refuses.
void Payform::exactCash()
{
    setTender(sale::TenderKind::Cash, amount("tamount"));
    recomputeChange();
    tenderDisplayUpdate();
    completePayment();
}

// Clears the tenders in the sale, then repaints the tender fields, the change and the card number
// so that no old value stays on screen.
void Payform::clearTenders(bool withRemarks)
{
    sale_.clearTenders(withRemarks);
    for (const sale::TenderKind kind : sale::kTenderKinds)
        showField(fieldOf(sale::tenderField(kind)));
    showField(fieldOf("retcash"));
    showField(kCardField);
}

void Payform::zero(bool withRemarks)
{
    clearTenders(withRemarks);
    focusHome();
}

void Payform::cancelPayment(bool withRemarks)
{
    // Every tender goes, the two other tenders and the card number too: what a cancel
    // left would show at the next opening and count at the next completion.
    clearTenders(withRemarks);
    // A false mark is how the caller recognises a cancel; the other members of the result are left
    // untouched.
    result_.lPaymark = false;
    finish();
}

void Payform::carrier()
{
    // A code chosen through the entry's search comes back here; seven blanks mean none.
    QString cLoveid(7, QLatin1Char(' '));
    // The form is given the address of the sale's header, not a copy. A missing or null answer
    // leaves the blanks in place, and the test below then keeps the code the sale already has.
    if (const auto answer = framework::openForm(QStringLiteral("loveadd"),
                                                {0, 0, QVariant::fromValue(&sale_.header())}, this))
        if (!answer->isNull())
            cLoveid = *answer;
    if (!cLoveid.trimmed().isEmpty())
        sale_.setHeader("loveid", cLoveid.trimmed().toStdString());
    // The donation mark follows the code the sale holds, however it got there.
    const bool donated = !sale_.headerText("loveid").trimmed().isEmpty();
    sale_.setHeader("donamark", std::int64_t(donated ? 1 : 0));
}

void Payform::manualInvoiceNo()
{
    framework::openForm(QStringLiteral("rpnoadd"), {QVariant::fromValue(&sale_.header()), 0, 0},
                        this);
    lockInvoiceOff();
}

// The margins apply on small screens and the caps on large ones: 1024 x 768 gives 1000 x 680, and
// 1920 x 1080 gives 1200 x 680.
void Payform::applyLayout(int width, int height)
{
    // The dialog sits over the counter's catalogue: it takes most of the screen and the
    // layouts share out the room.
    resize(std::min(width - 24, 1200), std::min(height - 48, 680));
}

void Payform::finish()
{
    // Raised before accept() so that the guards in reject() and closeEvent() no longer hold the
    // dialog open.
    closing_ = true;
    accept();
}

// QDialog calls this for the Escape key, which therefore has no effect until finish() has run.
void Payform::reject()
{
    // Only the completion and the cancel close the dialog.
    if (closing_)
        QDialog::reject();
}

void Payform::closeEvent(QCloseEvent* e)
{
    // Stops a close request from the window system, which would otherwise end the dialog with
    // neither a payment nor a cancel recorded.
    if (!closing_) {
        e->ignore();
        return;
    }
    Stdforms::closeEvent(e);
}

// Serves three kinds of watched object: the button that passes the focus home, the area labels and
// the editable fields. Except for a handled function key, events go on to their target.
bool Payform::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == button(17) && e->type() == QEvent::FocusIn) {
        focusHome();
        return false;
    }
    if (e->type() == QEvent::Resize) {
        // The touch keys are in no layout, so each one is stretched over its label here whenever
        // the label changes size.
        for (int i = 0; i < 3; ++i)
            if (watched == areaLabels_[std::size_t(i)])
                areas_[std::size_t(i)]->setGeometry(areaLabels_[std::size_t(i)]->rect());
        return false;
    }
    int n = 0;
    for (std::size_t i = 1; i < getkeys_.size(); ++i)
        if (getkeys_[i] && watched == getkeys_[i]->text1())
            n = int(i);
    // Zero means the watched object is not one of the fields, so the base class decides.
    if (n == 0)
        return Stdforms::eventFilter(watched, e);
    if (e->type() == QEvent::FocusOut) {
        // Leaving is the cashier's move to another control (Tab, Backtab, a click), not
        // a keypad or message coming up over the dialog, nor an operation of the dialog
        // that puts the focus somewhere and has set the change itself.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason)
            fieldLeft(n);
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Combinations with Alt or Ctrl are left to Qt: the Alt mnemonics have to get through, and
        // Alt+F4 must not count as F4.
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return false;
        static const std::pair<int, int> fkeys[] = {
            {Qt::Key_F3, 13}, {Qt::Key_F4, 16}, {Qt::Key_F5, 1},  {Qt::Key_F6, 4},
            {Qt::Key_F7, 5},  {Qt::Key_F8, 3},  {Qt::Key_F9, 10}, {Qt::Key_F10, 11},
            {Qt::Key_F11, 9}, {Qt::Key_F12, 2},
        };
        for (const auto& [key, b] : fkeys)
            if (k->key() == key) {
                // A key acts only through its button, and only while that is enabled.
                if (button(b)->isEnabled())
                    button(b)->click();
                // The key is consumed even when its button is disabled, so it does not travel on
                // to the line edit.
                return true;
            }
    }
    return false;
}

// Ties form names to the classes that implement them. manualInvoiceNo() opens "rpnoadd" by name,
// so this has to run before a payment dialog is used.
void registerPaymentForms()
{
    framework::registerForm(QStringLiteral("remadd"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Remadd(args, parent);
                            });
    framework::registerForm(QStringLiteral("rpnoadd"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Rpnoadd(args, parent);
                            });
}

} // namespace memberpos::counter
