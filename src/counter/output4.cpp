/*
 * Runs the full-screen sales counter: it lays its widgets out on a 1366 by 768 base, scales them
 * to the screen and keeps one sale open on a header view and two line views. A typed or scanned
 * entry goes from the input box through leaveInput and processInput to a goods line or a member
 * lookup, as the input mode decides; a touched tile goes straight to a goods line. Both ways of
 * adding goods then recompute the totals, redraw the grid and send the line to the customer
 * display. Construction makes widgets alone; the views, the sale object and the field binder exist
 * once startCounter has run, so code that can run earlier has to test for them. Leaving through
 * the exit key discards the open sale.
 */
#include "counter/output4.h"

#include "ledger/invoiceno.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "counter/chocomm.h"
#include "counter/dateopt.h"
#include "counter/disadd.h"
#include "counter/dispoint.h"
#include "counter/dispret.h"
#include "counter/errorhint.h"
#include "counter/messages.h"
#include "counter/payform.h"
#include "counter/posgset_form.h"
#include "counter/settings_positions.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/linekeys.h"
#include "input/keyboard.h"
#include "input/keypad.h"
#include "input/tiles.h"
#include "input/touchwidgets.h"
#include "invoice/settings_positions.h"
#include "ledger/billrules.h"
#include "masters/goods.h"
#include "members/desk_card_pickers.h"
#include "members/lookup_messages.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"
#include "sale/settings_positions.h"
#include "sync/messages.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace memberpos::counter {

namespace marks = core::marks;
using db::Value;
using text::Decimal;

namespace {

// The width counts the decimal point: width 13 with 2 decimals gives 13 - 1 - 2 = 10 nines, the
// point and 2 nines, 13 characters in all. Without decimals the point goes too and the nines fill
// the whole width. Decimals come from digitOf, at most 9, so the widths used here leave at least 3
// nines before the point.
QString digitsPicture(int width, int decimals)
{
    if (decimals <= 0)
        return QString(width, u'9');
    return QString(width - 1 - decimals, u'9') + u'.' + QString(decimals, u'9');
}

// A setting that holds a blank or a letter counts as 0, so a decimals setting read through here
// lies between 0 and 9.
int digitOf(core::MarkPos at)
{
    const QChar c = core::markChar(at);
    return c.isDigit() ? c.digitValue() : 0;
}

QString numberText(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

// Shows a grid column's text from the line of its row rather than the field as stored.
class LineText : public QStyledItemDelegate {
public:
    // The text function is asked again whenever a cell is drawn, long after the caller has
    // returned, so it must hold its captures by value and whatever they point to must live as long
    // as the grid.
    LineText(std::function<QString(int row)> text, Qt::Alignment align, QObject* parent)
        : QStyledItemDelegate(parent), text_(std::move(text)), align_(align)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the style and the stored field's text first; done after the two
        // assignments below, it would put the stored text back.
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = text_(index.row());
        option->displayAlignment = align_ | Qt::AlignVCenter;
    }

private:
    std::function<QString(int)> text_;
    Qt::Alignment align_;
};

// The rectangles given while building are in these base pixels. They are stored in placed_ and
// turned into screen pixels by applyLayout, so a new widget needs a base rectangle, not a
// geometry.
constexpr int kBaseWidth = 1366;
constexpr int kBaseHeight = 768;
constexpr int kTopStrip = 56;   // the banner, icons, clock and exit above everything else
constexpr int kLeftWidth = 676; // the sale's side on the 1366 layout
// This is also the dividing line for scaling: below the top strip, a base x under 684 scales with
// the sale's side, and 684 or more with the catalogue's side.
constexpr int kRightX = 684;    // where the catalogue's side begins

} // namespace

// The two start calls wait until the constructor has finished, so virtual calls made from them
// reach the complete object. The form comes back with its first sale already open, and without a
// parent the caller owns it.
Output4* Output4::create(QWidget* parent)
{
    auto* form = new Output4(parent);
    form->start();
    form->startCounter();
    return form;
}

Output4::Output4(QWidget* parent)
    : Stdforms(QStringLiteral("output4"), parent),
      kvmscom_(std::make_unique<device::Kvmscom>(core::workDir()))
{
    setWindowTitle(core::text(msg::caption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 1;
    build();
}

Output4::~Output4() = default;

// Makes a read-only box that refuses the focus, so tapping it does not pull the focus out of the
// input box. The label is cut from the left of the base rectangle: for a width of 198 and a label
// width of 84 the label gets 82 pixels, a gap of 2 follows, and the box gets 114. A label width of
// 0 makes no label, and the message passed is then unused.
QLineEdit* Output4::field(const QString& name, const core::Message& label, const QRect& base,
                          int labelWidth)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet(QStringLiteral("font-size: 15px;"));
    if (labelWidth > 0) {
        auto* l = new QLabel(core::text(label), this);
        l->setObjectName(QStringLiteral("lbl") + name);
        l->setStyleSheet(QStringLiteral("font-size: 14px;"));
        // Remembered so that applyModuleSettings can hide a box and its label together.
        labels_[box] = l;
        placed_.push_back({l, QRect(base.x(), base.y(), labelWidth - 2, base.height())});
        placed_.push_back({box, QRect(base.x() + labelWidth, base.y(), base.width() - labelWidth,
                                      base.height())});
    } else {
        placed_.push_back({box, base});
    }
    return box;
}

input::TouchKey* Output4::key(const QString& name, const core::Message& caption, const QRect& base)
{
    auto* k = new input::TouchKey(name, core::text(caption), this);
    // Reads background_, so the picture has to be loaded before the first key is made; build does
    // that in its first line.
    k->setOverPicture(!background_.isNull());
    placed_.push_back({k, base});
    return k;
}

void Output4::buildTopStrip()
{
    // Top strip: banner, link icons, invoice numbers, member key, clock, exit.
    image40_ = new QLabel(this);
    image40_->setObjectName(QStringLiteral("Image40"));
    image40_->setScaledContents(true);
    image40_->setPixmap(QPixmap(input::pictureFile(QStringLiteral("mpbanner.jpg"))));
    placed_.push_back({image40_, {0, 0, 331, 56}});
    struct Icon {
        const char* name;
        const char* picture;
        const core::Message* caption;
        int x;
    };
    // Two icons share one place for each link, one for up and one for down. showLinkIcons shows at
    // most one of the two, so they do not cover each other.
    const Icon icons[] = {
        {"Image9", "connected.png", &msg::linkMembers, 340},
        {"Image10", "disconnect.png", &msg::linkMembers, 340},
        {"Image6", "connected.png", &msg::linkPoints, 404},
        {"Image5", "disconnect.png", &msg::linkPoints, 404},
        {"Image8", "connected.png", &msg::linkPrepaid, 468},
        {"Image11", "disconnect.png", &msg::linkPrepaid, 468},
    };
    for (const Icon& i : icons) {
        const QString name = QString::fromLatin1(i.name);
        // The picture's name decides the sign after the caption: a filled circle for a link that
        // is up, a hollow one for a link that is down.
        const bool up = QByteArray(i.picture) == "connected.png";
        auto* b =
            new input::PictureButton(name, QString::fromLatin1(i.picture),
                                     core::text(*i.caption) + QChar(up ? 0x25CF : 0x25CB), this);
        QFont f = b->font();
        f.setPixelSize(14);
        b->setFont(f);
        // Hidden until startLinks has found out which links are switched on and up.
        b->hide();
        icons_[name] = b;
        placed_.push_back({b, QRect(i.x, 4, 60, 48)});
    }
    // The connected members icon takes the link offline, without a word to the server.
    connect(icons_[QStringLiteral("Image9")], &QAbstractButton::clicked, this, [this] {
        links_.members.goOffline();
        // The global is a copy of the link's state, not a view of it, so it has to be cleared here
        // as well; otherwise code that reads the global would still take the link for up.
        core::globals()._xctmconnchk = false;
        showLinkIcons();
    });
    auto* slabel40 = new QLabel(core::text(msg::lblInvoicePrint), this);
    slabel40->setObjectName(QStringLiteral("Slabel40"));
    slabel40->setStyleSheet(QStringLiteral("font-size: 14px;"));
    placed_.push_back({slabel40, {536, 14, 80, 30}});
    invoiceNoBox_ = field(QStringLiteral("Getkey10"), msg::lblInvoicePrint, {620, 14, 124, 30}, 0);
    nextInvoiceBox_ =
        field(QStringLiteral("Getkey18"), msg::lblInvoicePrint, {748, 14, 124, 30}, 0);
    // This key lies under the right end of the member key made next: 880 + 159 = 1039 is also 1009
    // + 30. applyLayout decides whether it shows by narrowing the member key.
    cardMemberKey_ = key(QStringLiteral("Image4"), msg::keyCardMember, {1009, 4, 30, 48});
    openctm_ = key(QStringLiteral("openctm"), msg::keyMember, {880, 4, 159, 48});
    clockBox_ = field(QStringLiteral("Stextbox7"), msg::caption, {1050, 14, 180, 30}, 0);
    auto* exit = key(QStringLiteral("Shape1"), msg::keyExit, {1240, 4, 118, 48});
    connect(exit, &QAbstractButton::clicked, this, &Output4::exitCounter);
}

void Output4::buildHeaderFields()
{
    // Header fields of the open sale, three columns of six.
    struct Field {
        const char* name;
        const core::Message* label;
        QLineEdit** box;
    };
    const Field columns[3][6] = {
        {{"Fgetkey1", &msg::lblTradeno, &billNoBox_},
         {"Getkey1", &msg::lblTradedate, &billDateBox_},
         {"Getkey2", &msg::lblTradetime, &billTimeBox_},
         {"Getkey13", &msg::lblSchno, &shiftBox_},
         {"Getkey9", &msg::lblSalesno, &salesnoBox_},
         {"Getkey12", &msg::lblStno, &storeBox_}},
        {{"Fgetkey2", &msg::lblCtmno, &memberNoBox_},
         {"Fgetkey3", &msg::lblVipno, &cardNoBox_},
         {"Getkey4", &msg::lblCtmname, &memberNameBox_},
         {"Getkey5", &msg::lblIdno, &buyerNoBox_},
         {"Getkey3", &msg::lblTel, &telBox_},
         {"Getkey8", &msg::lblMobile, &mobileBox_}},
        {{"Getkey16", &msg::lblAttention, &attentionBox_},
         {"Getkey20", &msg::lblExpiry, &expiryBox_},
         {"Getkey19", &msg::lblPoints, &chipPointsBox_},
         {"Getkey24", &msg::lblPrepaid, &prepaidBox_},
         {"Getkey17", &msg::lblAddress, &addressBox_},
         {"Getkey15", &msg::lblUseno, &usenoBox_}},
    };
    // The cell's place follows from its indexes, column first: the third column's last row (c = 2,
    // r = 5) goes to x = 8 + 404 = 412 and y = 60 + 160 = 220. The table holds the addresses of
    // the member pointers, so this loop is also what sets those members.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 6; ++r)
            *columns[c][r].box =
                field(QString::fromLatin1(columns[c][r].name), *columns[c][r].label,
                      {8 + c * 202, 60 + r * 32, 198, 30}, 84);
    // The booking number and the member kind stand in the places of the phone fields.
    bookingBox_ = field(QStringLiteral("Getkey21"), msg::lblBooking, {210, 188, 198, 30}, 84);
    // The rectangle is that of column 1, row 5 above (8 + 202 = 210, 60 + 5 * 32 = 220), the
    // mobile box's place. applyModuleSettings shows one of the two, so a change to the grid's
    // spacing has to be repeated here.
    memberKindBox_ = field(QStringLiteral("Getkey22"), msg::lblCtmkind, {210, 220, 198, 30}, 84);
    // This box and the tax kind box below carry values without being seen. Their empty rectangle
    // scales to nothing at any screen size.
    checkCodeBox_ = field(QStringLiteral("Getkey23"), msg::lblChkcode, {0, 0, 0, 0}, 0);
    checkCodeBox_->hide();
    taxKindBox_ = field(QStringLiteral("Getkey11"), msg::lblTaxKind, {0, 0, 0, 0}, 0);
    taxKindBox_->hide();
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(true);
    image1_->setFrameShape(QFrame::StyledPanel);
    placed_.push_back({image1_, {614, 60, 62, 190}});
}

void Output4::buildSaleArea()
{
    // The line grid.
    xbrowse1_ = new framework::Xbrowse(this);
    xbrowse1_->setObjectName(QStringLiteral("Xbrowse1"));
    xbrowse1_->setRowButtonsVisible(false);
    xbrowse1_->pbrowmark = QStringLiteral("0000100");
    // Tapping a row leaves the focus in the input box, so a scan that follows still lands there.
    xbrowse1_->grid()->setFocusPolicy(Qt::NoFocus);
    xbrowse1_->grid()->verticalHeader()->setDefaultSectionSize(44);
    xbrowse1_->grid()->setStyleSheet(QStringLiteral("font-size: 15px;"));
    placed_.push_back({xbrowse1_, {8, 256, 668, 290}});

    // The current line, the input box and its mode.
    lineNoBox_ = field(QStringLiteral("Stextbox2"), msg::caption, {8, 550, 60, 36}, 0);
    lineNameBox_ = field(QStringLiteral("Stextbox1"), msg::caption, {72, 550, 300, 36}, 0);
    auto* slabel5 = new QLabel(QStringLiteral("X"), this);
    slabel5->setObjectName(QStringLiteral("Slabel5"));
    slabel5->setAlignment(Qt::AlignCenter);
    slabel5->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    placed_.push_back({slabel5, {376, 550, 24, 36}});
    lineQtyBox_ = field(QStringLiteral("Stextbox10"), msg::caption, {404, 550, 100, 36}, 0);
    modeBox_ = field(QStringLiteral("Stextbox5"), msg::caption, {8, 590, 120, 44}, 0);
    stextbox4_ = new QLineEdit(this);
    stextbox4_->setObjectName(QStringLiteral("Stextbox4"));
    stextbox4_->setStyleSheet(QStringLiteral("font-size: 18px;"));
    stextbox4_->setMaxLength(40);
    // An empty box holds 25 spaces rather than no text, so code that reads it has to trim before
    // testing for an entry.
    stextbox4_->setText(QString(25, u' '));
    // From here on the box's focus changes and key presses pass through eventFilter, which is what
    // turns an entry into a line or a lookup.
    stextbox4_->installEventFilter(this);
    placed_.push_back({stextbox4_, {132, 590, 410, 44}});
    connect(key(QStringLiteral("Image3"), msg::keyKeyboard, {546, 590, 130, 44}),
            &QAbstractButton::clicked, this, &Output4::keyboardKey);
    // Next to the box in the tab order: reaching it empties the box and goes back to it.
    auto* scmdbtn1 = new input::TouchKey(QStringLiteral("Scmdbtn1"), {}, this);
    scmdbtn1->setFocusPolicy(Qt::TabFocus);
    scmdbtn1->setOverPicture(true);
    scmdbtn1->installEventFilter(this);
    placed_.push_back({scmdbtn1, {1346, 760, 4, 4}});
    // Tab from the input box reaches the tiny key, whose FocusIn sends the focus straight back;
    // Tab therefore works as a way to clear the entry.
    setTabOrder(stextbox4_, scmdbtn1);

    // Totals.
    amountBox_ = field(QStringLiteral("Getkey6"), msg::lblAmount, {8, 638, 220, 56}, 80);
    taxBox_ = field(QStringLiteral("Getkey7"), msg::lblTax, {232, 638, 200, 56}, 70);
    totalBox_ = field(QStringLiteral("Stextbox3"), msg::lblTotal, {436, 638, 240, 56}, 50);
    countBox_ = field(QStringLiteral("Stextbox8"), msg::lblCount, {8, 700, 140, 56}, 50);
    pointsBox_ = field(QStringLiteral("Stextbox9"), msg::lblSalePoints, {152, 700, 160, 56}, 50);
    unpaidBox_ = field(QStringLiteral("Getkey14"), msg::lblUnpaid, {316, 700, 200, 56}, 80);
    for (QLineEdit* box : {amountBox_, taxBox_, totalBox_, countBox_, pointsBox_, unpaidBox_}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    }
    // Has to follow the loop, which gives the six boxes the same smaller style and would overwrite
    // this one.
    totalBox_->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold; color: #b00000;"));
    // The sale's points are the one total the cashier may type.
    QLineEdit* points = pointsBox_;
    points->setReadOnly(false);
    points->setFocusPolicy(Qt::StrongFocus);
    // Fires on Enter and when the box loses the focus, so a figure typed and then left by touching
    // elsewhere is taken too.
    connect(points, &QLineEdit::editingFinished, this, &Output4::pointsTyped);
}

void Output4::buildCatalogue()
{
    // The catalogue: paging keys, six tabs, twenty tiles.
    connect(key(QStringLiteral("Shape3"), msg::keyPrev, {684, 60, 72, 48}),
            &QAbstractButton::clicked, this, &Output4::previousPages);
    connect(key(QStringLiteral("Shape4"), msg::keyNext, {1276, 60, 82, 48}),
            &QAbstractButton::clicked, this, &Output4::nextPages);
    const char* tabNames[kTabs] = {"M1", "M2", "M3", "m4", "m5", "m6"};
    for (int i = 0; i < kTabs; ++i) {
        auto* tab = key(QString::fromLatin1(tabNames[i]), msg::caption, {760 + i * 86, 60, 82, 48});
        // The tab's own text stays empty; the caption is drawn by the child label below, which can
        // wrap a long page name.
        tab->setText({});
        tabs_[std::size_t(i)] = tab;
        auto* caption = new QLabel(tab);
        tabCaptions_[std::size_t(i)] = caption;
        caption->setObjectName(QStringLiteral("ML%1").arg(i + 1));
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        // The label covers the whole tab. Without this it would catch the touch itself and the tab
        // would not be clicked.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
        connect(tab, &QAbstractButton::clicked, this, [this, i] { tabClick(i); });
    }
    for (int n = 0; n < kTiles; ++n) {
        auto* t = new input::Thobjmp(QStringLiteral("Thobj%1").arg(n + 1), this);
        t->setOverPicture(!background_.isNull());
        tiles_.push_back(t);
        // Four tiles to a row. For n = 7 the tile is in column 3 and row 1, at x = 684 + 507 =
        // 1191 and y = 112 + 89 = 201. Its name and the number handed to tileTouched count from 1,
        // so this one is Thobj8.
        placed_.push_back({t, {684 + (n % 4) * 169, 112 + (n / 4) * 89, 166, 86}});
        connect(t, &input::Thobjmp::touched, this, [this, n] { tileTouched(n + 1); });
    }
}

void Output4::buildKeys()
{
    // The keys whose work the sale-entry and checkout handlers give them.
    struct Key {
        const char* name;
        const core::Message* caption;
        input::TouchKey** member;
    };
    // The order of this table is the order on the screen, eight keys to a row, so an entry put in
    // the middle moves the keys after it. The 32 entries fill four rows; the last starts at 560 +
    // 3 * 52 = 716 and ends at 764, just inside the base height of 768.
    const Key keys[] = {
        {"Shape2", &msg::keyPrice, &priceKey_},
        {"mo", &msg::keyQty, &quantityKey_},
        {"Shape8", &msg::keyDelete, &deleteKey_},
        {"Shape25", &msg::keyClear, &clearKey_},
        {"Shape12", &msg::keyDiscount, &discountKey_},
        {"Shape5", &msg::keyPointDiscount, &pointDiscountKey_},
        {"Shape6", &msg::keyCheckout, &checkoutKey_},
        {"cardlose", &msg::keyCardLose, &cardLoseKey_},
        {"cardset", &msg::keyCardSet, &cardSetKey_},
        {"pointtran", &msg::keyPointTran, &pointTranKey_},
        {"inputidno", &msg::keyIdno, &buyerNoKey_},
        {"Shape39", &msg::keyReturn, &returnKey_},
        {"Shape32", &msg::keyDrawer, &drawerKey_},
        {"Shape47", &msg::keyReceipt, &receiptKey_},
        {"Shape45", &msg::keyDaily, &dailyKey_},
        {"Container1", &msg::keyItemMode, &itemModeKey_},
        {"Shape42", &msg::keyRolls, &rollsKey_},
        {"Shape38", &msg::keyPunch, &punchKey_},
        {"Shape11", &msg::keyShift, &shiftKey_},
        {"Shape49", &msg::keyInvoice, &invoiceKey_},
        {"Shape7", &msg::keyStoreValue, &storeValueKey_},
        {"Shape9", &msg::keyDeduct, &deductKey_},
        {"Shape10", &msg::keyOperator, &operatorKey_},
        {"Image7", &msg::keySplit, &splitKey_},
        {"Image12", &msg::keyCourse, &courseKey_},
        {"Scmdbtn3", &msg::keyPointsDetail, &pointsDetailKey_},
        {"sr1", &members::msg::modeCardSearch, &cardSearchKey_},
        {"sr2", &members::msg::modeMemberSearch, &memberSearchKey_},
        {"sr3", &members::msg::modeIdnoSearch, &idnoSearchKey_},
        {"sr4", &members::msg::modeTelSearch, &telSearchKey_},
        {"sr5", &members::msg::modeAddressSearch, &addressSearchKey_},
        {"prnbtn", &msg::keyPrint, &printKey_},
    };
    int k = 0;
    for (const Key& kk : keys) {
        *kk.member = key(QString::fromLatin1(kk.name), *kk.caption,
                         {684 + (k % 8) * 84, 560 + (k / 8) * 52, 80, 48});
        ++k;
    }
    // The mode keys leave the focus where it is: an entry typed already is taken in the
    // new mode when the box is left.
    const std::pair<input::TouchKey*, InputMode> modes[] = {
        {itemModeKey_, InputMode::NewItem},          {cardSearchKey_, InputMode::CardSearch},
        {memberSearchKey_, InputMode::MemberSearch}, {idnoSearchKey_, InputMode::IdnoSearch},
        {telSearchKey_, InputMode::TelSearch},       {addressSearchKey_, InputMode::AddressSearch},
    };
    for (const auto& [modeKey, mode] : modes)
        connect(modeKey, &QAbstractButton::clicked, this, [this, to = mode] {
            // Set before the focus goes back to the box, so that the entry typed next is read in
            // the new mode.
            setMode(to);
            stextbox4_->setFocus(Qt::OtherFocusReason);
        });
    // The focus target the handlers move the focus to before they act.
    auto* scmdbtn2 = new input::TouchKey(QStringLiteral("Scmdbtn2"), {}, this);
    scmdbtn2->setFocusPolicy(Qt::StrongFocus);
    scmdbtn2->setOverPicture(true);
    placed_.push_back({scmdbtn2, {1352, 760, 4, 4}});
    scmdbtn2_ = scmdbtn2;
}

// The order counts: the background comes before the keys, which ask whether it was loaded, and the
// connect calls at the end come after the keys and boxes have been made. No view is open yet, so
// nothing here may read a sale.
void Output4::build()
{
    background_ = QPixmap(input::pictureFile(QStringLiteral("pos.jpg")));
    buildTopStrip();
    buildHeaderFields();
    buildSaleArea();
    buildCatalogue();
    buildKeys();
    // The box takes typing only while a sale is open or edited.
    connect(this, &Stdforms::condflagChanged, this, [this](int state) {
        stextbox4_->setReadOnly(state != framework::kAdding && state != framework::kEditing);
    });
    // No sale is open while the form is being built; the handler above unlocks the box when newbtn
    // sets the adding state.
    stextbox4_->setReadOnly(true);

    fpointer1_ = new framework::Fpointer(this);
    fpointer1_->setObjectName(QStringLiteral("Fpointer1"));
    fpointer1_->ptablename = QStringLiteral("outp_v");
    fpointer1_->setEnabled(false);
    fpointer1_->hide();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // Ticks once a second for the clock. startCounter starts it when everything is in place and
    // exitCounter stops it.
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &Output4::showClock);

    connectSaleKeys();
    connectMemberKeys();
    connectServiceKeys();
    connectSaveKeys();
    connectCheckoutKeys();
}

void Output4::takeScreenLayout()
{
    layout_ = setscreen();
    applyLayout(layout_.size.width(), layout_.size.height());
    // Without a parent there is no main window to fit, and the form alone takes the size.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        if (layout_.maximised)
            main->showMaximized();
        else
            main->resize(layout_.size);
    }
}

// Scales from the base rectangles and not from the present geometry, so running it again adds no
// rounding errors. At a width of 1024 the top strip scales by 0.75, while the sale's side gets 676
// - 342 * 0.22, rounded to 601 pixels, a factor of about 0.89; the catalogue's side gets 407 of
// 674 pixels, about 0.60.
void Output4::applyLayout(int width, int height)
{
    const double sx = double(width) / kBaseWidth;
    const double sy = double(height) / kBaseHeight;
    setFixedSize(width, height);
    // Below the top strip the sale's side keeps more of its width on a narrow screen than
    // the catalogue's side, so its labels and dates stay whole.
    const int left = width >= kBaseWidth
                         ? kLeftWidth
                         : int(std::lround(kLeftWidth - (kBaseWidth - width) * 0.22));
    const double sxl = double(left) / kLeftWidth;
    // The 16 pixels are the gap of 8 between the two sides and the margin of 8 at the right edge.
    // At a width of 1366 this is (1366 - 676 - 16) / 674 = 1, so the base layout comes out
    // unchanged.
    const double sxr = double(width - left - 16) / (kBaseWidth - kRightX - 8);
    for (const Placed& p : placed_) {
        const QRect& b = p.base;
        const int y = int(std::lround(b.y() * sy));
        const int h = int(std::lround(b.height() * sy));
        // The strip is told by the base y alone and uses the plain width factor across the whole
        // screen, because its widgets run over the border between the two sides.
        if (b.y() < kTopStrip) {
            p.widget->setGeometry(int(std::lround(b.x() * sx)), y, int(std::lround(b.width() * sx)),
                                  h);
        } else if (b.x() < kRightX) {
            p.widget->setGeometry(int(std::lround(b.x() * sxl)), y,
                                  int(std::lround(b.width() * sxl)), h);
        } else {
            // Measured from the catalogue's left edge: the offset from 684 is scaled and then put
            // 8 pixels to the right of where the sale's side ends.
            p.widget->setGeometry(left + 8 + int(std::lround((b.x() - kRightX) * sxr)), y,
                                  int(std::lround(b.width() * sxr)), h);
        }
    }
    // The captions are children of the tabs and are not in placed_, so they are fitted here, after
    // the tabs have their new size.
    for (QLabel* l : tabCaptions_)
        l->setGeometry(l->parentWidget()->rect());
    // The member key leaves room for the card-member key beside it when a card may change
    // its member.
    const bool narrow = core::markChar(marks::card_change_member) == u'1';
    const QRect m = openctm_->geometry();
    // Narrowed, the key ends at 880 + 129 = 1009 in base pixels, exactly where the card-member key
    // begins. At the full 159 it covers that key, and raising it makes sure it lies on top.
    openctm_->setGeometry(m.x(), m.y(), int(std::lround((narrow ? 129 : 159) * sx)), m.height());
    openctm_->raise();
    int cols[] = {50, 0, 70, 70, 90, 0, 100};
    for (int& c : cols)
        c = int(std::lround(c * sxl));
    // The two zeros are the name column, which takes what is left, and column 5, which is hidden.
    // On the base layout the others add up to 380, so the name gets 668 - 380 - 28 = 260 pixels;
    // it is not let below 100, even if the grid then has to scroll.
    const int fixed = std::accumulate(std::begin(cols), std::end(cols), 0);
    const int nameWidth = std::max(100, xbrowse1_->width() - fixed - 28);
    for (int c = 0; c < 7; ++c)
        xbrowse1_->grid()->setColumnWidth(c, c == 1 ? nameWidth : cols[c]);
    xbrowse1_->grid()->setColumnHidden(5, true);
}

void Output4::paintEvent(QPaintEvent* e)
{
    if (background_.isNull()) {
        Stdforms::paintEvent(e);
        return;
    }
    QPainter p(this);
    // Stretched over the whole form, so the base class's painting is not needed when there is a
    // picture.
    p.drawPixmap(rect(), background_);
}

// Reads the decimals settings into this form's members and into the globals, where other forms
// find them together with the matching number pictures. startCounter runs it before it hands the
// decimals to the sale object.
void Output4::applyDecimals()
{
    auto& g = core::globals();
    qtyDec_ = digitOf(marks::qty_decimals);
    priceDec_ = digitOf(marks::price_decimals);
    amountDec_ = digitOf(marks::amount_decimals);
    const int taxDec = digitOf(marks::tax_calc_decimals);
    g.cqtydec = qtyDec_;
    g.cpridec = priceDec_;
    g.camodec = amountDec_;
    g.ctaxdec = taxDec;
    g.cqtypic = digitsPicture(13, qtyDec_);
    g.cpripic = digitsPicture(14, priceDec_);
    g.camopic = digitsPicture(14, amountDec_);
    g.ctaxpic = digitsPicture(14, taxDec);
}

void Output4::applyModuleSettings()
{
    // The stored model counts from 0 and pmachtype from 1. A blank or unreadable setting converts
    // to 0 and so gives type 1.
    pmachtype = core::mark(marks::inv2_model).trimmed().toInt() + 1;
    pcomport = devicePort(core::mark(marks::inv2_port));
    pdispport = devicePort(core::mark(marks::cust_display_port));
    pboxport = devicePort(core::mark(marks::drawer_port));

    nextInvoiceBox_->setText(nextInvoiceShown());
    const int font = core::mark(marks::catalog_font_size).trimmed().toInt();
    // A blank, unreadable, zero or negative size falls back to 12.
    tileFont_ = font <= 0 ? 12 : font;

    // Switches a box together with its label, if it has one. A null widget is passed over, and a
    // key, which has no entry in labels_, is switched alone.
    const auto show = [this](QWidget* w, bool on) {
        if (w)
            w->setVisible(on);
        if (const auto l = labels_.find(w); l != labels_.end())
            l->second->setVisible(on);
    };
    // Opposite conditions for the booking number and the phone box, which lie on the same place,
    // so exactly one of them shows. The mobile and member kind boxes below work the same way.
    const bool booking = core::markChar(marks::booking_wizard) == u'1';
    show(bookingBox_, booking);
    show(telBox_, !booking);
    const bool mobile = core::markChar(marks::checkout_remark) == u'0';
    show(mobileBox_, mobile);
    show(memberKindBox_, !mobile);
    show(pointsDetailKey_, core::markChar(marks::point_balance_by) != u'0');
    show(splitKey_, core::markChar(marks::commission_wizard) == u'1');
    show(prepaidBox_, core::markChar(marks::prepaid_wizard) == u'1' ||
                          core::markChar(marks::cloud_prepaid_wizard) == u'1');

    // A counter picture of the shop's own replaces the banner.
    const QString picture = core::markText(marks::counter_picture);
    if (!picture.isEmpty()) {
        QPixmap own(QDir(core::workDir()).filePath(picture));
        // A file that is missing or cannot be read as a picture leaves the banner as it was.
        if (!own.isNull()) {
            image40_->setPixmap(own);
            QRect& base = std::find_if(placed_.begin(), placed_.end(), [this](const Placed& p) {
                              return p.widget == image40_;
                          })->base;
            if (layout_.size.width() == 1366)
                base.setWidth(331);
            else if (layout_.size.width() == 1280)
                base.setWidth(int(std::lround(245.0 * kBaseWidth / 1280)));
        }
    }
}

// Copies the state of the three links into the globals once they have been started, then draws the
// icons from the links themselves.
void Output4::startLinks()
{
    auto& g = core::globals();
    links_.start(false);
    g._xctmconnchk = links_.members.isUp();
    g._xpointconnchk = links_.points.isUp();
    g._xcpreconnchk = links_.prepaid.isUp();
    showLinkIcons();
}

void Output4::showLinkIcons()
{
    const auto pair = [this](sync::CloudLink& link, const char* up, const char* down) {
        // A link that is switched off shows neither icon; one that is switched on shows the icon
        // for up or for down.
        const bool on = link.switchedOn();
        icons_[QString::fromLatin1(up)]->setVisible(on && link.isUp());
        icons_[QString::fromLatin1(down)]->setVisible(on && !link.isUp());
    };
    pair(links_.members, "Image9", "Image10");
    pair(links_.points, "Image6", "Image5");
    pair(links_.prepaid, "Image8", "Image11");
}

// Opens the views, ties the boxes and the grid to them and begins the first sale. The order
// matters: the sale object needs the three views, the grid needs its view before its columns, and
// newbtn comes near the end because it writes to the header and redraws the boxes set up before
// it.
void Output4::startCounter()
{
    db::Session& s = session();
    // The three views are opened once and kept; newbtn empties them for the next sale instead of
    // opening them again.
    outp_ = &db::View::open(s, "outp_v", db::Buffering::Row);
    opitem_ = &db::View::open(s, "opitem_v", db::Buffering::Table);
    opitems_ = &db::View::open(s, "opitems_v", db::Buffering::Table);
    sale_ = std::make_unique<sale::Sale>(*outp_, *opitem_, *opitems_);
    declareViews(QStringLiteral("outp_v"), QStringLiteral("tradeno"),
                 {QStringLiteral("opitem_v"), QStringLiteral("opitems_v")});
    // The boxes that show a header field as it stands; they are read-only, so the binder
    // only draws them.
    binder_ = new framework::FieldBinder(*this);
    // The date and the figures are missing here on purpose: showHeader formats them itself after
    // the binder has drawn these.
    const std::pair<QLineEdit*, const char*> boundBoxes[] = {
        {billNoBox_, "tradeno"},    {billTimeBox_, "tradetime"}, {shiftBox_, "schno"},
        {salesnoBox_, "salesno"},   {storeBox_, "stno"},         {memberNoBox_, "ctmno"},
        {cardNoBox_, "vipno"},      {buyerNoBox_, "idno"},       {bookingBox_, "btradeno"},
        {addressBox_, "addresss"},  {usenoBox_, "useno"},        {invoiceNoBox_, "recpno"},
        {checkCodeBox_, "chkcode"},
    };
    for (const auto& [box, f] : boundBoxes)
        binder_->bind(box, QString::fromLatin1(f));
    // The number the bill-number box holds is the sale's typed number (mode '1' takes no
    // number of its own), whatever put it there.
    connect(billNoBox_, &QLineEdit::textChanged, this, [this](const QString& number) {
        sale_->typedNumber = QString::fromStdString(text::big5Cut(number.toStdString(), 10));
    });

    applyDecimals();
    // Copied by value, so applyDecimals has to have run, and a later change of the decimals would
    // have to be copied again.
    sale_->decimals = {qtyDec_, priceDec_, amountDec_};
    // Reads any row by its number without moving the view's current line, which drawing the grid
    // must leave alone.
    const auto lineOf = [this](int row, const char* f) {
        return db::asDecimal(opitem_->valueAt(row, opitem_->fieldIndex(f)));
    };
    xbrowse1_->setView(opitem_);
    // The position in this list is the column number used by the delegates below and by the widths
    // in applyLayout; all three have to change together.
    xbrowse1_->setColumns({
        {QStringLiteral("line_no"), core::text(msg::colLineNo)},
        {QStringLiteral("goodno"), core::text(msg::colName)},
        {QStringLiteral("tradeqty"), core::text(msg::colQty)},
        {QStringLiteral("pointqty"), core::text(msg::colPoints)},
        {QStringLiteral("saleprice"), core::text(msg::colPrice)},
        {QStringLiteral("okind"), core::text(msg::colExtra)},
        {QStringLiteral("saleprice2"), core::text(msg::colAmount)},
    });
    QTableView* grid = xbrowse1_->grid();
    const auto shown = [&](int column, std::function<QString(int)> text, Qt::Alignment align) {
        // A view does not take ownership of a column delegate, so the grid is made the delegate's
        // parent and deletes it with itself.
        grid->setItemDelegateForColumn(column, new LineText(std::move(text), align, grid));
    };
    shown(
        0, [=](int r) { return QString::number(lineOf(r, "line_no").toInt()); }, Qt::AlignRight);
    // Shows the goods' name with the line's remark behind it in place of the stored code.
    // goodsName remembers what it has looked up, so redrawing does not query the database for the
    // same code again.
    shown(
        1,
        [=, this](int r) {
            const QString code = QString::fromStdString(
                db::asText(opitem_->valueAt(r, opitem_->fieldIndex("goodno"))));
            const QString rem =
                QString::fromStdString(db::asText(opitem_->valueAt(r, opitem_->fieldIndex("rem"))))
                    .trimmed();
            return goodsName(code).trimmed() + rem;
        },
        Qt::AlignLeft);
    shown(
        2, [=, this](int r) { return numberText(lineOf(r, "tradeqty"), qtyDec_); }, Qt::AlignRight);
    // The line's points are worked out from its quantity and its pointqty field, so the cell
    // follows a changed quantity.
    shown(
        3,
        [=, this](int r) {
            return numberText(
                ledger::linePoints(lineOf(r, "tradeqty"), lineOf(r, "pointqty"), qtyDec_), qtyDec_);
        },
        Qt::AlignRight);
    shown(
        4, [=, this](int r) { return numberText(lineOf(r, "saleprice"), priceDec_); },
        Qt::AlignRight);
    shown(
        5, [](int) { return QString(); }, Qt::AlignLeft);
    // Worked out from quantity and price when drawn; the saleprice2 field the column is tied to is
    // not what the cell shows.
    shown(
        6,
        [=, this](int r) {
            return numberText(
                ledger::lineAmount(lineOf(r, "tradeqty"), lineOf(r, "saleprice"), amountDec_),
                amountDec_);
        },
        Qt::AlignRight);

    applyModuleSettings();
    startLinks();

    // Comes after the grid has its columns, since the layout also sets their widths.
    takeScreenLayout();

    // The first six catalogue pages, the first of them on the tiles.
    fillTabs(cataloguePages(session().connection()));
    // With no catalogue pages the first tab stays blank and the tiles are left as they are.
    if (!pthno[0].trimmed().isEmpty())
        tabClick(0);
    newbtn();
    timer1_->start();
    showClock();
}

void Output4::showClock()
{
    clockBox_->setText(sale::counterNow().time().toString(QStringLiteral("HH:mm:ss")));
}

// --------------------------------------------------------------------------- new sale

void Output4::setHeader(const char* fieldName, const Value& value)
{
    outp_->setValue(fieldName, value, db::Fit::Cut);
}

// Begins a sale: throws away what the views hold, appends a blank header and fills in its presets,
// then redraws the screen. The presets are written to the view first and shown afterwards by
// showHeader, so a new preset belongs before that call.
void Output4::newbtn()
{
    // The record toolbar's new: a blank header row, the line views read again (empty).
    outp_->revertAll();
    opitem_->revertAll();
    opitems_->revertAll();
    outp_->append();
    opitem_->requery();
    opitems_->requery();
    // Announces the adding state, which unlocks the input box through the handler connected in
    // build; the focus is given to the box after that.
    setPcondflag(framework::kAdding);
    fpointer1_->setEnabled(false);
    // Names are remembered for one sale, so a name changed in the goods master is read afresh for
    // the next.
    names_.clear();

    auto& g = core::globals();
    stextbox4_->setFocus();
    setHeader("amount", Decimal());
    setHeader("tax", Decimal());
    setHeader("stno", std::string());
    countBox_->setText(QStringLiteral("0"));
    setHeader("addpoint", Decimal());
    // A sale starts by looking for a member card; goods are typed after the mode has been changed
    // to item entry, while the tiles work in either mode.
    setMode(InputMode::CardSearch);
    // The shift name NOSHOW stands for a shift that is not to be shown, and is treated as an empty
    // name.
    const QString shift = g._xschno == u"NOSHOW" ? QString() : g._xschno;
    setHeader("schno", ledger::billShiftName(shift.toStdString()));
    setHeader("salesno", core::markChar(marks::operator_not_preset) == u'1'
                             ? std::string()
                             : g._xnowuser.toStdString());
    pdisform = false;

    // Time and date both come from one reading of the clock, so a sale begun around midnight does
    // not get the time of one day and the date of another.
    const sale::SaleDating dating = sale::saleDating(sale::counterNow());
    setHeader("tradetime", dating.time.toStdString());
    setHeader("tradedate", dating.date.toString(QStringLiteral("yyyy-MM-dd")).toStdString());

    // The bill number goes by the business day, which may differ from the sale's date; the clock's
    // date serves when no business day is set.
    const QDate business = g._xtoday.isValid() ? g._xtoday : sale::counterNow().date();
    setHeader("tradeno", sale::billNumberPreview(session().connection(), business).toStdString());

    // Clears the customer display of the last sale: model '0' is sent empty lines, other models
    // two lines of 20 spaces. exitCounter does the same.
    if (core::markChar(marks::cust_display_model) == u'0')
        sale::senddisp(*kvmscom_, {}, {}, pdispport);
    else
        sale::senddisp(*kvmscom_, QString(20, u' '), QString(20, u' '), pdispport);

    const sale::TaxKindText kind = sale::taxKindOfSettings();
    if (kind.taxmark != 0) {
        sale_->taxKind = sale::taxKindOfMark(kind.taxmark);
        taxKindBox_->setText(sale::taxKindText(sale_->taxKind));
        setHeader("taxmark", Decimal(kind.taxmark));
    }
    // Has to follow the tax kind above, because the roll is chosen by the taxmark in the header.
    nextInvoiceBox_->setText(nextInvoiceShown());
    pcashmark = false;
    pdebtmark = false;
    decision_.receipt = 1;
    image1_->setPixmap(QPixmap(input::pictureFile(QStringLiteral("NOPHOTO.PNG"))));
    setHeader("taxrate", sale::taxRateOfSettings());
    const bool chipCards = core::markChar(marks::chip_card_wizard) == u'1' &&
                           core::markChar(marks::counter_card_machine) == u'0';
    if (chipCards)
        chipPointsBox_->setText(numberText(Decimal(), qtyDec_));
    if (core::markChar(marks::einvoice_wizard) == u'1')
        setHeader("chkcode", sale::randomCheckCode().toStdString());
    ppttype = 0;
    showHeader();
    xbrowse1_->refresh();
    // The stored sale has left the screen.
    storedOnScreen_.clear();
}

// Redraws the header boxes from the view. The line count is not among them; newbtn and calctotal
// set that box.
void Output4::showHeader()
{
    const auto number = [this](const char* f, int decimals) {
        return numberText(db::asDecimal(outp_->value(f)), decimals);
    };
    // The header's texts through the binder; the date and the figures in the counter's
    // own pictures.
    binder_->show();
    const QDate date = sale_->billDate();
    billDateBox_->setText(date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString());
    // The unpaid amount has no header field read here and starts at zero each time the header is
    // drawn.
    unpaidBox_->setText(numberText(Decimal(), amountDec_));
    amountBox_->setText(number("amount", amountDec_));
    taxBox_->setText(number("tax", amountDec_));
    totalBox_->setText(number("tamount", amountDec_));
    pointsBox_->setText(number("addpoint", qtyDec_));
    showMemberFields();
}

QString Output4::nextInvoiceShown()
{
    // The next number of the roll in use, for the sale's tax kind (the settings' kind
    // before a sale has one).
    int taxmark = sale::taxKindOfSettings().taxmark;
    // The counter settings ask for this number before the first header row has been appended; the
    // settings' tax kind answers then.
    if (outp_ && outp_->hasRow()) {
        // Dividing the raw value by the decimal's unit drops any fraction and leaves the whole
        // number. A result of 0 means the sale has no kind yet and keeps the one from the
        // settings.
        const auto own = db::asDecimal(outp_->value("taxmark")).raw() / Decimal::kOne;
        if (own != 0)
            taxmark = int(own);
    }
    return ledger::getnowrecp(session().connection(), core::mark(marks::invoice_serial), taxmark);
}

// Takes points typed by hand, in a new sale only. Text that is not a number changes nothing, and
// the box is written back from the header in either case, so it ends up showing what is held. A
// later calctotal that covers step 2 puts the computed points in the box again.
void Output4::pointsTyped()
{
    if (pcondflag() != framework::kAdding || !outp_ || !outp_->hasRow())
        return;
    QLineEdit* box = pointsBox_;
    const auto typed = Decimal::parse(box->text().trimmed().toStdString());
    if (typed)
        setHeader("addpoint", typed->round(qtyDec_));
    box->setText(numberText(db::asDecimal(outp_->value("addpoint")), qtyDec_));
}

// --------------------------------------------------------------------------- totals

void Output4::calctotal(int firstStep, int lastStep)
{
    const sale::SaleTotals t = sale_->applyTotals(firstStep, lastStep);
    const auto step = [&](int s) { return s >= firstStep && s <= lastStep; };
    if (step(1))
        input::showText(countBox_, QString::number(t.count));
    if (step(2))
        input::showText(pointsBox_, numberText(t.points, qtyDec_));
    if (step(3))
        input::showText(amountBox_, numberText(t.amount, amountDec_));
    if (step(4))
        input::showText(taxBox_, numberText(t.tax, amountDec_));
    if (step(5))
        input::showText(totalBox_, numberText(t.tamount, amountDec_));
}

// --------------------------------------------------------------------------- catalogue

void Output4::clearTabs()
{
    for (int i = 0; i < kTabs; ++i) {
        pthno[std::size_t(i)].clear();
        pithno[std::size_t(i)].clear();
        pthname[std::size_t(i)].clear();
        tabPages_[std::size_t(i)] = {};
        tabCaptions_[std::size_t(i)]->clear();
    }
}

// Puts the pages on the tabs from the left. Pages beyond the sixth are ignored, and tabs without a
// page stay blank, which tabClick takes as nothing to do.
void Output4::fillTabs(const std::vector<CataloguePage>& pages)
{
    clearTabs();
    for (std::size_t i = 0; i < pages.size() && i < std::size_t(kTabs); ++i) {
        const CataloguePage& p = pages[i];
        tabPages_[i] = p;
        pthno[i] = p.thno;
        pithno[i] = p.pagingKey();
        pthname[i] = p.thname.trimmed();
        tabCaptions_[i]->setText(pthname[i]);
    }
}

void Output4::tabClick(int tab)
{
    const QString thno = pthno[std::size_t(tab)];
    if (thno.trimmed().isEmpty())
        return;
    db::Connection& c = session().connection();
    std::string sql = "SELECT ";
    // Builds the column list goodno1, goodno2 and so on up to the number of tiles, so kTiles may
    // not exceed the numbered columns of the table.
    for (int n = 1; n <= kTiles; ++n)
        sql += (n > 1 ? ", goodno" : "goodno") + std::to_string(n);
    sql += " FROM posgset WHERE thno = ?";
    auto cur = c.query(sql, {thno.trimmed().toStdString()});
    // A page deleted since the tabs were filled leaves the tiles of the page before.
    if (!cur->next())
        return;
    for (int n = 0; n < kTiles; ++n) {
        input::Thobjmp* t = tiles_[std::size_t(n)];
        const QString code = QString::fromStdString(db::asText(cur->value(n))).trimmed();
        t->pgoodno = code;
        // Cleared before the lookup, so a code the goods master does not know keeps no name or
        // price from the tile's last goods.
        t->pgoodname.clear();
        t->pprice = Decimal();
        t->ppoint = Decimal();
        if (!code.isEmpty()) {
            const masters::GoodsLookup g = masters::goodsByCode(c, code);
            if (g.status == masters::GoodsFound::Found) {
                t->pgoodname = g.row.goodname;
                t->pprice = g.row.listprice;
                t->ppoint = g.row.pointqty;
            }
        }
    }
    refreshTiles();
}

void Output4::refreshTiles()
{
    for (input::Thobjmp* t : tiles_)
        t->refresh(tileFont_, qtyDec_, priceDec_);
}

void Output4::previousPages()
{
    // Paging goes by the place of the first tab's page in page order, so sort keys of
    // unequal length neither skip nor repeat a page.
    const CataloguePage first = tabPages_[0];
    // Read again on each press, so pages added or removed meanwhile are counted.
    const std::vector<CataloguePage> pages = cataloguePages(session().connection());
    clearTabs();
    const auto at = std::lower_bound(pages.begin(), pages.end(), first, pageBefore);
    // Takes up to six pages that end just before the first tab's page. With that page at index 12
    // they are 6 to 11; at index 4 they are 0 to 3 and two tabs stay blank.
    std::vector<CataloguePage> group(at - std::min<std::ptrdiff_t>(kTabs, at - pages.begin()), at);
    // Nothing lies before the first tab's page, so the user is told and the first pages are shown
    // again.
    if (group.empty()) {
        core::msgbox(core::text(msg::firstPages));
        group.assign(pages.begin(), pages.begin() + std::min<std::ptrdiff_t>(kTabs, pages.size()));
    }
    fillTabs(group);
    if (!pthno[0].trimmed().isEmpty())
        tabClick(0);
}

void Output4::nextPages()
{
    // A filled first tab with a blank last one means that the catalogue ended within this group,
    // and there is no need to read the pages again.
    if (!pthno[0].trimmed().isEmpty() && pthno[kTabs - 1].trimmed().isEmpty()) {
        core::msgbox(core::text(msg::lastPages));
        return;
    }
    const std::vector<CataloguePage> pages = cataloguePages(session().connection());
    // Finds the first page that sorts after the one on the last tab; this works even if that page
    // has been deleted since.
    const auto after =
        std::upper_bound(pages.begin(), pages.end(), tabPages_[kTabs - 1], pageBefore);
    if (after == pages.end()) {
        core::msgbox(core::text(msg::lastPages));
        return;
    }
    fillTabs({after, after + std::min<std::ptrdiff_t>(kTabs, pages.end() - after)});
    tabClick(0);
}

QString Output4::goodsName(const QString& goodno)
{
    const QString code = goodno.trimmed();
    if (code.isEmpty())
        return {};
    auto it = names_.find(code);
    if (it != names_.end())
        return it->second;
    const masters::GoodsLookup g = masters::goodsByCode(session().connection(), code);
    QString name = g.status == masters::GoodsFound::Found ? g.row.goodname : QString();
    // An unknown code is remembered with an empty name, so the grid does not ask the database for
    // it again at each redraw.
    names_[code] = name;
    return name;
}

void Output4::tileTouched(int n)
{
    input::Thobjmp* t = tile(n);
    if (t->pgoodno.trimmed().isEmpty())
        return;
    db::Connection& c = session().connection();
    // The goods are read again at the touch, so the line takes the present price and stop mark and
    // not what the tile loaded earlier.
    const masters::GoodsLookup g = masters::goodsByCode(c, t->pgoodno);
    const bool found = g.status == masters::GoodsFound::Found;
    if (found && g.row.stopmark == 1) {
        core::msgbox(core::text(msg::goodsStopped));
        return;
    }
    if (found)
        appendLine(g.row);
    else
        core::msgbox(core::text(msg::noSuchGoods));
    // Asked after the line has been added: the notice informs the cashier and does not refuse the
    // goods.
    if (found && g.row.repeat == 1)
        repeatNotice(g.row, msg::boughtToday);
    calctotal(1, 5);
    // Nothing was added, so the last line becomes the current one, and it is the line shown and
    // sent below.
    if (!found && opitem_->rowCount() > 0)
        opitem_->moveTo(opitem_->rowCount() - 1);
    xbrowse1_->refresh();
    showCurrentLine(false);
    sendLine();
}

void Output4::appendLine(const masters::GoodsRow& r)
{
    // The name is at hand here, and storing it under the trimmed code, as goodsName looks it up,
    // saves a query when the grid draws the new line.
    names_[r.goodno.trimmed()] = r.goodname;
    sale_->appendGoodsLine(r);
}

// Looks in the opitem table for a line with the same member, the same date and the same goods.
// Touched and typed goods use the same test and differ in the wording of the notice.
void Output4::repeatNotice(const masters::GoodsRow& goods, const core::Message& notice)
{
    auto seen = session().connection().query(
        "SELECT 1 FROM opitem WHERE ctmno = ? AND tradedate = ? AND goodno = ?",
        {outp_->text("ctmno"), outp_->text("tradedate"), goods.goodno.toStdString()});
    if (seen->next())
        core::msgbox(core::text(notice));
}

// Fills the boxes under the grid from the view's current line, so callers move to the right line
// first. A typed or scanned item shows its whole name, a touched one is cut to 12 by Big5 length.
// Without a line the boxes keep what they had.
void Output4::showCurrentLine(bool wholeName)
{
    if (!opitem_->hasRow())
        return;
    const QString name = goodsName(QString::fromStdString(opitem_->text("goodno")));
    input::showText(lineNameBox_,
                    wholeName ? name.trimmed()
                              : QString::fromStdString(text::big5Cut(name.toStdString(), 12)));
    input::showText(lineNoBox_, QString::number(db::asDecimal(opitem_->value("line_no")).toInt()));
    input::showText(lineQtyBox_, numberText(db::asDecimal(opitem_->value("tradeqty")), qtyDec_));
}

// Sends name, quantity, price and the running total to the customer display. The total is read
// from the header, so calctotal has to run first or the display would show the sum before this
// line.
void Output4::sendLine()
{
    if (core::markChar(marks::cust_display_on) != u'1' || !opitem_->hasRow())
        return;
    const sale::ShowLine line = sale::showline(
        goodsName(QString::fromStdString(opitem_->text("goodno"))),
        db::asDecimal(opitem_->value("tradeqty")), db::asDecimal(opitem_->value("saleprice")),
        db::asDecimal(outp_->value("tamount")), qtyDec_, amountDec_);
    // A line that yields no bytes is not sent, and the display keeps what it had.
    if (const auto bytes = sale::lineBytes(line))
        sale::sendToPort(*kvmscom_, pdispport, *bytes);
}

// --------------------------------------------------------------------------- input box

QString Output4::inputMode() const
{
    return core::text(inputModeCaption(inputMode_));
}

void Output4::setMode(InputMode mode)
{
    inputMode_ = mode;
    modeBox_->setText(core::text(inputModeCaption(mode)));
}

bool Output4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == stextbox4_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Noted as the box that the on-screen keyboard is to type into.
            pobjname = stextbox4_;
            inputPending_ = true;
            break;
        case QEvent::FocusOut:
            // Focus-loss events do not come on every platform; the handlers that park the
            // focus run the sequence themselves, and a processed entry is not taken twice.
            leaveInput();
            break;
        case QEvent::KeyPress: {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // A barcode scanner ends its code with Enter as well.
                inputPending_ = true;
                leaveInput();
                // Swallowed, so that Enter does not go on to the dialog and press a default
                // button.
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusIn &&
               watched->objectName() == QLatin1String("Scmdbtn1")) {
        emptyInput();
        stextbox4_->setFocus(Qt::TabFocusReason);
    }
    return Stdforms::eventFilter(watched, event);
}

// Takes an entry once, however many events announce it. A message box opened while it is processed
// draws the focus away and raises FocusOut in the middle of the work; processing_ turns that call
// back. The waiting mark is cleared before the work, so a FocusIn during it marks the box for the
// next leave.
void Output4::leaveInput()
{
    if (!inputPending_ || processing_)
        return;
    inputPending_ = false;
    processing_ = true;
    processInput();
    processing_ = false;
}

void Output4::emptyInput()
{
    stextbox4_->setText(QString(25, u' '));
}

void Output4::processInput()
{
    if (!outp_ || !outp_->hasRow())
        return;
    // Mode and entry are copied first, because the steps below may change the mode or empty the
    // box.
    const InputMode mode = inputMode_;
    const QString entry = stextbox4_->text().trimmed();
    retestLinks();
    if (mode == InputMode::NewItem) {
        if (!entry.isEmpty())
            itemEntry(entry);
    } else if (isMemberSearch(mode)) {
        // A Stop ends here without a refresh of the balances. A Cloud result hands the search on
        // to the cloud lookup, and if that returns false the balances are left alone as well.
        const LookupResult r = memberLookup(mode, entry);
        if (r == LookupResult::Stop)
            return;
        if (r == LookupResult::Cloud && !cloudMemberLookup())
            return;
    }
    refreshCloudBalances();
}

void Output4::itemEntry(const QString& entry)
{
    db::Connection& c = session().connection();
    masters::GoodsLookup g = masters::goodsByCode(c, entry);
    // The goods number is tried first and the barcode only when that finds nothing, so an entry
    // that matches both is taken as a goods number.
    if (g.status == masters::GoodsFound::NotFound)
        g = masters::goodsByBarcode(c, entry);
    // A lookup that broke down is raised as a database error; otherwise it would end in the
    // message for an unknown item. This covers the barcode lookup too, since its result replaces
    // the first.
    if (g.status == masters::GoodsFound::Failed)
        throw db::DbError(db::DbError::Kind::Other, g.error.toStdString());
    const bool found = g.status == masters::GoodsFound::Found;
    // Stopped goods are no longer offered, whether touched, typed or scanned.
    if (found && g.row.stopmark == 1) {
        core::msgbox(core::text(msg::goodsStopped));
    } else if (found) {
        appendLine(g.row);
        if (g.row.repeat == 1)
            repeatNotice(g.row, msg::boughtBefore);
    } else {
        core::msgbox(core::text(msg::noSuchItem));
    }
    calctotal(1, 5);
    // Emptied after a refusal too, so the next scan is not added to the end of a wrong code.
    emptyInput();
    stextbox4_->setFocus(Qt::OtherFocusReason);
    // The line of the last key given out: the new one, or after a refusal the one added
    // last, while it stands.
    const std::int64_t imaxno = db::asInt(outp_->value("imaxno"));
    const int pkno = opitem_->fieldIndex("pkno");
    // Searched from the bottom, where the newest line normally is. If no line carries that key,
    // because it has been deleted, the current line stays where it is.
    for (int i = opitem_->rowCount() - 1; i >= 0; --i)
        if (db::asInt(opitem_->valueAt(i, pkno)) == imaxno) {
            opitem_->moveTo(i);
            break;
        }
    xbrowse1_->refresh();
    if (found && g.row.stopmark != 1)
        showCurrentLine(true);
    sendLine();
}

// Called before a key acts, so that an entry still standing in the box is taken first. The direct
// call serves where the focus change raises no event; where it did, the entry is already marked as
// taken.
void Output4::parkFocus()
{
    scmdbtn2_->setFocus(Qt::OtherFocusReason);
    leaveInput();
}

void Output4::backToInput()
{
    stextbox4_->setFocus(Qt::OtherFocusReason);
}

void Output4::keyboardKey()
{
    parkFocus();
    // Tested after the focus has been parked; with no sale open the keyboard stays shut and the
    // focus stays parked.
    if (pcondflag() != framework::kAdding && pcondflag() != framework::kEditing)
        return;
    if (pobjname)
        input::keyboardInto(qobject_cast<QLineEdit*>(pobjname.data()));
    stextbox4_->setFocus(Qt::OtherFocusReason);
    // The focus came back: the text is taken like a typed entry when the box is left.
    inputPending_ = true;
}

// --------------------------------------------------------------------------- exit

void Output4::exitCounter()
{
    // The mark stops a second press of the exit key from running the undo again, and it is also
    // what lets closeEvent pass.
    if (exiting_)
        return;
    exiting_ = true;
    if (core::markChar(marks::cust_display_model) == u'0')
        sale::senddisp(*kvmscom_, {}, {}, pdispport);
    else
        sale::senddisp(*kvmscom_, QString(20, u' '), QString(20, u' '), pdispport);
    // The undo: the open sale is discarded, whatever it holds.
    outp_->revertAll();
    opitem_->revertAll();
    opitems_->revertAll();
    endEditing();
    timer1_->stop();
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        // The screen size is read afresh here instead of using layout_, so the main window follows
        // the settings as they are now.
        const ScreenLayout l = setscreen();
        if (l.maximised)
            main->showMaximized();
        else
            main->resize(l.size);
    }
    accept();
}

void Output4::closeEvent(QCloseEvent* e)
{
    // The counter closes through its exit key only.
    if (!exiting_) {
        e->ignore();
        return;
    }
    Stdforms::closeEvent(e);
}

void Output4::keyPressEvent(QKeyEvent* e)
{
    // Escape does not leave the counter: the exit key discards the sale on purpose.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    Stdforms::keyPressEvent(e);
}

// Makes the counter's forms known to the form registry, and has to run before one of them is
// opened by name.
void registerCounterForms()
{
    registerPosgsetForms();
    members::registerDeskCardPickers();
    registerStaffSplitForms();
    registerDateopt();
    input::registerKeypads();
    registerDisadd();
    registerDispoint();
    registerDispret();
    registerPaymentForms();
    registerErrorhint();
    framework::registerForm(QStringLiteral("output4"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                // Goes through create and not the constructor, so a form opened by
                                // name arrives with its views open and a sale begun. The arguments
                                // are ignored.
                                return Output4::create(parent);
                            });
}

} // namespace memberpos::counter
