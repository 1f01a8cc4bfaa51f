/*
 * Runs a counter screen on which a grid of goods tiles works on one open document, and answers the
 * calls the tiles make on their host. The constructor opens the sale and rental views and builds
 * the widgets, then a callback given to openScreen() places the tiles and starts a document. Tiles
 * report their figures through the setters, which show them in boxes and put amount, tax and total
 * into the sale or the rental header, whichever the chosen tile class uses. The quantity and price
 * keypads and the line removal change the current row of lines() and then have the first tile
 * recount. A change of class sets class_ first, replaces the tiles and drops the open document,
 * since nearly everything else here depends on that one field.
 */
#include "tiles/tilehost.h"

#include "database/library_databases.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/settings_values.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "input/keypad.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"
#include "platform/device/scale.h"
#include "platform/device/secondscreen.h"
#include "platform/text/big5.h"
#include "sale/sale.h"
#include "tiles/getitemg.h"
#include "tiles/goodstile.h"
#include "tiles/messages.h"
#include "tiles/mnobjps.h"
#include "tiles/prbom1.h"
#include "tiles/thobj.h"
#include "tiles/thobjpr.h"
#include "tiles/thobjps.h"
#include "tiles/thobjps_messages.h"
#include "tiles/thobjs.h"
#include "tiles/tile_settings.h"
#include "tiles/tl_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace memberpos::tiles {

using input::showText;
using text::Decimal;

namespace {

// Read-only boxes are right-aligned for figures written by code, editable ones left-aligned for
// typing. Read-only stops the user alone: setText() and clear() still work on the box. The parent
// owns the result.
QLineEdit* figureBox(const char* name, QWidget* parent, bool editable = false)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(!editable);
    b->setMinimumHeight(40);
    b->setAlignment(editable ? Qt::AlignLeft | Qt::AlignVCenter
                             : Qt::AlignRight | Qt::AlignVCenter);
    return b;
}

QPushButton* touchKey(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a header box could then
    // press a key such as the one that starts a new sale and discards the open one.
    b->setAutoDefault(false);
    b->setMinimumSize(96, 48);
    return b;
}

// The setting is read at each call and held to 0 to 6 places: a stored 8 gives 6, a stored -1
// gives 0.
int amountDecimals()
{
    return std::clamp(int(core::settingNumber(core::mark(core::marks::amount_decimals)).toInt()), 0,
                      6);
}

// The bytes as a person reads them: Big5 text as text, control bytes by name, each line of
// a pole display on a line of its own (three of 30 bytes, or two of 20).
QString readable(const QByteArray& bytes)
{
    // A form feed plus three lines of 30 bytes is 91 bytes, and one plus two lines of 20 is 41.
    // With 91 the slices start at 1, 31 and 61. A message of another length takes the byte-by-byte
    // path below, even if it starts with a form feed.
    if (bytes.startsWith('\x0C') && (bytes.size() == 91 || bytes.size() == 41)) {
        const int width = bytes.size() == 91 ? 30 : 20;
        QStringList lines;
        for (int at = 1; at < bytes.size(); at += width)
            lines << QString::fromStdString(text::fromBig5(bytes.mid(at, width).toStdString()));
        return QStringLiteral("<FF>") + lines.join(u'\n');
    }
    QString out;
    QByteArray run;
    // Printable bytes are gathered and converted as a run, because a Big5 character takes two
    // bytes and would be lost if converted one byte at a time. Neither of those bytes lies below
    // 0x20, so a control byte cannot split a character.
    const auto flush = [&] {
        out += QString::fromStdString(text::fromBig5(run.toStdString()));
        run.clear();
    };
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 || u >= 0x80) {
            run += c;
            continue;
        }
        flush();
        // Control bytes without a name here appear as two hex digits, so 0x02 becomes <02>.
        out += u == 0x0C   ? QStringLiteral("<FF>")
               : u == 0x1B ? QStringLiteral("<ESC>")
               : u == 0x0D ? QStringLiteral("<CR>")
                           : QStringLiteral("<%1>").arg(u, 2, 16, QChar(u'0'));
    }
    // Text after the last control byte is still waiting in the run; without this call it would be
    // missing from the result.
    flush();
    return out;
}

} // namespace

Tilehost::Tilehost(QWidget* parent) : TileScreen(QStringLiteral("tilehost"), msg::hostTitle, parent)
{
    db::Session& s = session();
    // The headers are single rows and use row buffering; the line views hold many changed rows at
    // once and use table buffering. The views are kept as plain pointers, and this class does not
    // delete them.
    outp_ = &db::View::open(s, "tloutp_v", db::Buffering::Row);
    opitem_ = &db::View::open(s, "tlopitem_v", db::Buffering::Table);
    opitems_ = &db::View::open(s, "tlopitems_v", db::Buffering::Table);
    rent_ = &db::View::open(s, "rent_v", db::Buffering::Row);
    rentitem_ = &db::View::open(s, "rentitem_v", db::Buffering::Table);
    // The sale is built on the three sale views, so they have to be open by now. The rental views
    // stay outside it, which is why the rental branches below write to their view directly.
    sale_ = std::make_unique<sale::Sale>(*outp_, *opitem_, *opitems_);
    kvmscom_ = std::make_unique<device::Kvmscom>(core::workDir());
    kvmscom2_ = std::make_unique<device::Kvmscom>(core::workDir());
    screen_ = std::make_unique<device::SecondScreen>(core::workDir());
    // The eight-digit display stays open while the counter is.
    if (const int port = tileHostValues().disp8port; port > 0 && kvmscom2_->setCommPort(port))
        kvmscom2_->setPortOpen(true);
    // The widgets must exist before the callback below runs: placeTiles() adds to tileGrid_, and
    // newSale() clears the boxes and refreshes the grid.
    build();
    openScreen([this] {
        placeTiles();
        newSale();
    });
}

// Defined here because the header only forward-declares device::SecondScreen, and the unique_ptr
// needs the complete type to delete it.
Tilehost::~Tilehost() = default;

// Creates the widgets, lays them out and connects the signals last, so that filling the combo
// boxes cannot call a slot while later widgets are still null.
void Tilehost::build()
{
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left, 3);
    outer->addLayout(right, 2);

    // The sale's header.
    auto* head = new QGridLayout;
    left->addLayout(head);
    const auto label = [this](const core::Message& m) { return new QLabel(core::text(m), this); };
    classBox_ = new QComboBox(this);
    classBox_->setObjectName(QStringLiteral("Opkey1"));
    // The order of the entries in the three addItems() calls must match the values of TileClass,
    // because the selected index is cast straight to it. The first call gives 0 to 2, the second 3
    // to 6 and the third 7 to 9.
    classBox_->addItems(
        {core::text(msg::classRent), core::text(msg::classTax), core::text(msg::classTime)});
    classBox_->addItems({core::text(msg::pics::classScale), core::text(msg::pics::classPack),
                         core::text(msg::pics::classStyled), core::text(msg::pics::classTare)});
    classBox_->addItems({core::text(msg::classPromo), core::text(msg::classServerPromo),
                         core::text(msg::classProcess)});
    // No slot is connected yet, so this only shows the starting class and places no tiles.
    classBox_->setCurrentIndex(int(class_));
    classBox_->setMinimumHeight(40);
    fgetkey2_ = figureBox("fgetkey2", this, true);
    getkey11_ = new QComboBox(this);
    getkey11_->setObjectName(QStringLiteral("getkey11"));
    // These texts are data as well as captions: taxKind() hands the chosen one to the tiles, and
    // headerChanged() compares it with 零稅. Changing a text here changes both.
    getkey11_->addItems({QStringLiteral("三聯"), QStringLiteral("二聯"), QStringLiteral("零稅"),
                         QStringLiteral("應稅"), QStringLiteral("Plus_tax")});
    getkey11_->setMinimumHeight(40);
    getkey11_->setMinimumWidth(96);
    curtype_ = figureBox("curtype", this, true);
    curtype_->setMaxLength(3);
    exrate_ = figureBox("exrate", this, true);
    recptype_ = new QComboBox(this);
    recptype_->setObjectName(QStringLiteral("recptype"));
    recptype_->addItems({QStringLiteral("1"), QStringLiteral("2")});
    recptype_->setMinimumHeight(40);
    recptype_->setMinimumWidth(96);
    head->addWidget(label(msg::hostClass), 0, 0);
    head->addWidget(classBox_, 0, 1);
    head->addWidget(label(msg::hostMember), 0, 2);
    head->addWidget(fgetkey2_, 0, 3);
    head->addWidget(label(msg::hostTaxKind), 0, 4);
    head->addWidget(getkey11_, 0, 5);
    head->addWidget(label(msg::hostCurrency), 1, 0);
    head->addWidget(curtype_, 1, 1);
    head->addWidget(label(msg::hostRate), 1, 2);
    head->addWidget(exrate_, 1, 3);
    head->addWidget(label(msg::hostRecptype), 1, 4);
    head->addWidget(recptype_, 1, 5);
    pnoweight_ = new QCheckBox(core::text(msg::pics::hostNoWeight), this);
    pnoweight_->setObjectName(QStringLiteral("pnoweight"));
    pnoweight_->setMinimumHeight(44);
    pnoweight_->setStyleSheet(
        QStringLiteral("QCheckBox { font-size: 16px; } "
                       "QCheckBox::indicator { width: 28px; height: 28px; }"));
    // Measured after the style sheet is set, since the larger font and indicator widen the hint;
    // the layout then cannot squeeze the caption.
    pnoweight_->setMinimumWidth(pnoweight_->sizeHint().width());
    head->addWidget(pnoweight_, 0, 6, 2, 1);

    tileGrid_ = new QGridLayout;
    tileGrid_->setSpacing(6);
    left->addLayout(tileGrid_, 1);

    auto* keys = new QHBoxLayout;
    left->addLayout(keys);
    auto* newKey = touchKey("Scmdbtn1", msg::hostNewSale, this);
    shape9_ = touchKey("shape9", msg::hostKeypad, this);
    auto* deleteKey = touchKey("Scmdbtn2", msg::hostDeleteLine, this);
    auto* exitKey = touchKey("exitbtn", msg::hostExit, this);
    // shape64 is the styled tile's way to the same quantity and price keys; scmdbtn28
    // counts the sale again.
    shape64_ = touchKey("shape64", msg::pics::hostKeypad64, this);
    scmdbtn28_ = touchKey("scmdbtn28", msg::pics::hostRecount, this);
    for (QPushButton* b : {newKey, shape9_, shape64_, scmdbtn28_, deleteKey, exitKey})
        keys->addWidget(b);

    // The figures and the current line.
    auto* figures = new QGridLayout;
    right->addLayout(figures);
    stextbox8_ = figureBox("stextbox8", this);
    stextbox9_ = figureBox("stextbox9", this);
    getkey6_ = figureBox("getkey6", this);
    getkey7_ = figureBox("getkey7", this);
    stextbox3_ = figureBox("stextbox3", this);
    getkey8_ = figureBox("getkey8", this);
    stextbox11_ = figureBox("stextbox11", this);
    stextbox1_ = figureBox("stextbox1", this);
    stextbox2_ = figureBox("stextbox2", this);
    stextbox10_ = figureBox("stextbox10", this);
    figures->addWidget(label(msg::hostLines), 0, 0);
    figures->addWidget(stextbox8_, 0, 1);
    figures->addWidget(label(msg::hostQty), 0, 2);
    figures->addWidget(stextbox9_, 0, 3);
    figures->addWidget(label(msg::hostAmount), 1, 0);
    figures->addWidget(getkey6_, 1, 1);
    figures->addWidget(label(msg::hostTax), 1, 2);
    figures->addWidget(getkey7_, 1, 3);
    figures->addWidget(label(msg::hostTotal), 2, 0);
    figures->addWidget(stextbox3_, 2, 1);
    figures->addWidget(label(msg::hostForeign), 2, 2);
    figures->addWidget(getkey8_, 2, 3);
    figures->addWidget(label(msg::hostTime), 3, 0);
    figures->addWidget(stextbox11_, 3, 1);
    auto* current = new QHBoxLayout;
    current->addWidget(stextbox2_, 2);
    current->addWidget(stextbox1_, 3);
    current->addWidget(stextbox10_, 1);
    right->addLayout(current);

    xbrowse1_ = new framework::Xbrowse(this);
    xbrowse1_->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1_->setRowButtonsVisible(false);
    xbrowse1_->pbrowmark = QStringLiteral("00000");
    xbrowse1_->grid()->verticalHeader()->setDefaultSectionSize(44);
    xbrowse1_->grid()->setStyleSheet(QStringLiteral("font-size: 14px;"));
    xbrowse1_->grid()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    right->addWidget(xbrowse1_, 2);

    auto* poleCaption = label(msg::hostPole);
    polePanel_ = new QLabel(this);
    polePanel_->setObjectName(QStringLiteral("polePanel"));
    polePanel_->setWordWrap(true);
    polePanel_->setMinimumHeight(44);
    polePanel_->setFrameShape(QFrame::StyledPanel);
    polePanel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(poleCaption);
    // The pole display's text beside the goods photo.
    auto* poleRow = new QHBoxLayout;
    poleRow->addWidget(polePanel_, 1);
    auto* gphoto = new QFrame(this);
    gphoto->setObjectName(QStringLiteral("gphoto"));
    gphoto->setFrameShape(QFrame::StyledPanel);
    gphoto->setFixedSize(88, 66);
    gphoto_ = new QLabel(gphoto);
    gphoto_->setObjectName(QStringLiteral("image3"));
    // The picture is stretched to the label's 86 by 64, whatever its own proportions. The label
    // sits one pixel inside the 88 by 66 frame so that the border stays visible.
    gphoto_->setScaledContents(true);
    gphoto_->setGeometry(1, 1, 86, 64);
    poleRow->addWidget(gphoto);
    right->addLayout(poleRow);
    right->addWidget(label(msg::hostScreen));
    screenRows_ = new QListWidget(this);
    screenRows_->setObjectName(QStringLiteral("screenRows"));
    right->addWidget(screenRows_, 1);

    // Applies to the children of these kinds. The lines grid keeps the 14px given to it directly,
    // as a widget's own style sheet wins over an ancestor's.
    setStyleSheet(QStringLiteral("QLabel, QLineEdit, QComboBox, QPushButton, QTableView, "
                                 "QListWidget { font-size: 16px; }"));

    connect(classBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // class_ has to change first: placeTiles() picks the tile type from it and lines() the
        // view. A new document follows because rental and sale lines are kept in different views.
        class_ = TileClass(i);
        placeTiles();
        newSale();
    });
    // editingFinished comes on Enter or when the box loses focus, not when code clears the box.
    // That is why newSale() calls headerChanged() itself.
    connect(fgetkey2_, &QLineEdit::editingFinished, this, &Tilehost::headerChanged);
    connect(curtype_, &QLineEdit::editingFinished, this, &Tilehost::headerChanged);
    connect(exrate_, &QLineEdit::editingFinished, this, &Tilehost::headerChanged);
    connect(recptype_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Tilehost::headerChanged);
    connect(getkey11_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Tilehost::headerChanged);
    connect(newKey, &QPushButton::clicked, this, &Tilehost::newSale);
    connect(shape9_, &QPushButton::clicked, this, &Tilehost::keypad);
    connect(shape64_, &QPushButton::clicked, this, [this] { keypad64(); });
    // The tiles share one document, so the first can recount for all of them. The list is empty
    // until the openScreen() callback has placed the tiles, hence the test, which keypad() and
    // deleteLine() make too.
    connect(scmdbtn28_, &QPushButton::clicked, this, [this] {
        if (!tiles_.empty())
            tiles_.front()->recount();
    });
    connect(deleteKey, &QPushButton::clicked, this, &Tilehost::deleteLine);
    connect(exitKey, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces all tiles with new ones of the current class. Deleting a widget also takes it out of
// its layout and its parent, so the grid cells are free again and the names Thobj1 to Thobj20 can
// be reused.
void Tilehost::placeTiles()
{
    for (GoodsTile* t : tiles_)
        delete t;
    tiles_.clear();
    for (int n = 1; n <= kTiles; ++n) {
        const QString name = QStringLiteral("Thobj%1").arg(n);
        GoodsTile* t = nullptr;
        // A new tile class needs a case here, or t stays null and goes into the grid and tiles_.
        // It also needs an entry at the matching place in classBox_ and a case in fifthColumn().
        switch (class_) {
        case TileClass::Rent:
            t = new Thobjr(*this, name, this);
            break;
        case TileClass::Tax:
            t = new Thobjtax(*this, name, this);
            break;
        case TileClass::Time:
            t = new Thobjmt(*this, name, this);
            break;
        case TileClass::Scale:
            t = new Thobjps(*this, name, this);
            break;
        case TileClass::Pack:
            t = new Thobjp(*this, name, this);
            break;
        case TileClass::Styled:
            t = new Thobjpst(*this, name, this);
            break;
        case TileClass::Tare:
            t = new Mnobjps(*this, name, this);
            break;
        case TileClass::Promo:
            t = new Thobj(*this, name, this);
            break;
        case TileClass::ServerPromo:
            t = new Thobjs(*this, name, this);
            break;
        case TileClass::Process:
            t = new Thobjpr(*this, name, this);
            break;
        }
        // Rows of five, filled from the left: tile 1 goes to row 0, column 0, tile 7 to row 1,
        // column 1, and tile 20 to row 3, column 4.
        tileGrid_->addWidget(t, (n - 1) / 5, (n - 1) % 5);
        tiles_.push_back(t);
    }
    fillTiles();
}

void Tilehost::fillTiles()
{
    // The namespace is needed because this member hides the free function of the same name. The
    // callback adds what this host's tiles need beyond the shared filling; qobject_cast gives null
    // for any tile that is not a Thobjmt, so only those take the time quantity.
    tiles::fillTiles(tiles_, connection(), [](GoodsTile& t, const GoodsItem& f) {
        t.ppath = f.goods.photopath;
        t.pprice = f.goods.listprice;
        if (auto* mt = qobject_cast<Thobjmt*>(&t))
            mt->ptunitqty = f.ext.tunitqty;
    });
}

// The one place that chooses between rental and sale lines. The grid, the keypads and the line
// removal all go through it and so act on the same view.
db::View& Tilehost::lines() const
{
    return renting() ? *rentitem_ : *opitem_;
}

// Starts an empty document in the order drop, append, clear the boxes, copy the header. Both a
// sale and a rental header are opened whatever the class, so headerChanged() can write to the two
// without asking which is in use.
void Tilehost::newSale()
{
    // The open document is dropped, never saved.
    for (db::View* v : {outp_, opitem_, opitems_, rent_, rentitem_})
        v->revertAll();
    outp_->append();
    rent_->append();
    opitem_->requery();
    opitems_->requery();
    rentitem_->requery();
    // Tax rate, date and time go to the sale header only. The date is stored in the form
    // 2024-03-05 and the time as 09:05, on the 24-hour clock.
    sale_->setHeader("taxrate", core::appliedTaxRate());
    sale_->setHeader("tradedate", tileNow().date().toString(Qt::ISODate).toStdString());
    sale_->setHeader("tradetime", tileNow().time().toString(QStringLiteral("HH:mm")).toStdString());
    fgetkey2_->clear();
    curtype_->clear();
    exrate_->clear();
    for (QLineEdit* b : {stextbox8_, stextbox9_, getkey6_, getkey7_, stextbox3_, getkey8_,
                         stextbox11_, stextbox1_, stextbox2_, stextbox10_})
        b->clear();
    // The tax box starts with a written zero instead of staying empty like the other figures. This
    // changes the box alone, not the header.
    getkey7_->setText(amountText(Decimal()));
    // Has to follow the appends and the clearing. It blanks member, currency and rate in the new
    // header, and carries over the tax kind and receipt type, whose combo boxes keep their choice
    // from the document before.
    headerChanged();
    refreshGrid();
}

// Copies all the header boxes at once, whichever of them changed, so the slot needs no argument.
// The rental header takes only the member number; the other values belong to the sale.
void Tilehost::headerChanged()
{
    // The member as the member table holds it: a blank head is part of the number.
    const std::string member = core::storedNumber(fgetkey2_->text()).toStdString();
    sale_->setHeader("ctmno", member);
    rent_->setValue("ctmno", member, db::Fit::Cut);
    sale_->setHeader("curtype", curtype_->text().trimmed().toUpper().toStdString());
    // An empty or unreadable rate is stored as zero and gives no message.
    sale_->setHeader("exrate",
                     Decimal::parse(exrate_->text().trimmed().toStdString()).value_or(Decimal()));
    // The index starts at 0 and the stored type at 1, so the second entry is stored as 2.
    sale_->setHeader("recptype", std::int64_t(recptype_->currentIndex() + 1));
    // Every tax kind but the zero rate taxes the sale.
    sale_->setHeader("taxmark", std::int64_t(getkey11_->currentText() == u"零稅" ? 0 : 1));
}

QString Tilehost::amountText(Decimal v) const
{
    return QString::fromStdString(v.toString(amountDecimals()));
}

bool Tilehost::psqlquery() const
{
    // This getter and the others that read tileHostValues() ask again at each call and keep no
    // copy in the screen.
    return tileHostValues().psqlquery;
}
int Tilehost::pdispport() const
{
    return tileHostValues().pdispport;
}
int Tilehost::foreignPriceDecimals() const
{
    return tileHostValues().copridec;
}
int Tilehost::foreignAmountDecimals() const
{
    return tileHostValues().coamodec;
}

QString Tilehost::memberCode() const
{
    // The text exactly as typed; the header holds the form made by core::storedNumber(), so the
    // two can differ.
    return fgetkey2_->text();
}

QString Tilehost::taxKind() const
{
    return getkey11_->currentText();
}

// The box itself is the source, so the tax comes back with the decimals it is shown with, not
// necessarily the full value passed to setTax(). An empty or unreadable box counts as zero.
Decimal Tilehost::tax() const
{
    return Decimal::parse(getkey7_->text().trimmed().toStdString()).value_or(Decimal());
}

void Tilehost::setLineCount(int count)
{
    showText(stextbox8_, QString::number(count));
}

void Tilehost::setQuantityTotal(const QString& text)
{
    showText(stextbox9_, text);
}

// The box shows the amount with the configured decimals, while the header is given the value as it
// came. setTax() and setTotal() follow the same pattern with their own fields.
void Tilehost::setAmount(Decimal amount)
{
    showText(getkey6_, amountText(amount));
    if (renting())
        rent_->setValue("amount", amount, db::Fit::Cut);
    else
        sale_->setHeader("amount", amount);
}

void Tilehost::setTax(Decimal tax)
{
    showText(getkey7_, amountText(tax));
    if (renting())
        rent_->setValue("tax", tax, db::Fit::Cut);
    else
        sale_->setHeader("tax", tax);
}

void Tilehost::setTotal(Decimal total)
{
    showText(stextbox3_, amountText(total));
    if (renting())
        rent_->setValue("tamount", total, db::Fit::Cut);
    else
        sale_->setHeader("tamount", total);
}

// Display only: no header field is written. The decimals come from the foreign amount setting, not
// from the one for local amounts.
void Tilehost::setForeignAmount(Decimal amount)
{
    showText(getkey8_, QString::fromStdString(amount.toString(foreignAmountDecimals())));
}

void Tilehost::setTimeTotal(const QString& text)
{
    showText(stextbox11_, text);
}

void Tilehost::setCurrentName(const QString& text)
{
    showText(stextbox1_, text);
}

void Tilehost::setCurrentNumber(const QString& text)
{
    showText(stextbox2_, text);
}

void Tilehost::setCurrentQuantity(const QString& text)
{
    showText(stextbox10_, text);
}

void Tilehost::refreshGrid()
{
    db::View& v = lines();
    // The view and the columns depend on the class alone, so they are set again only after it
    // changes. gridClass_ starts at -1, which matches no class and makes the first call set them.
    if (gridClass_ != int(class_)) {
        gridClass_ = int(class_);
        xbrowse1_->setView(&v);
        xbrowse1_->setColumns({{QStringLiteral("line_no"), core::text(msg::colLine)},
                               {QStringLiteral("goodno"), core::text(msg::colGoods)},
                               {renting() ? QStringLiteral("rentqty") : QStringLiteral("tradeqty"),
                                core::text(msg::colQty)},
                               {QStringLiteral("saleprice"), core::text(msg::colPrice)},
                               fifthColumn()});
    }
    xbrowse1_->refreshChanged();
    // The second-screen panel is brought up to date along with the grid; showScreenRows() returns
    // early when nothing changed, which keeps frequent calls cheap.
    showScreenRows();
}

framework::GridColumn Tilehost::fifthColumn() const
{
    switch (class_) {
    case TileClass::Time:
        return {QStringLiteral("tunitqty"), core::text(msg::colTime)};
    case TileClass::Tax:
        return {QStringLiteral("oprice"), core::text(msg::colForeign)};
    case TileClass::Rent:
        return {QStringLiteral("unitp"), core::text(msg::colUnit)};
    case TileClass::Promo:
    case TileClass::ServerPromo:
        return {QStringLiteral("okind"), core::text(msg::colKind)};
    case TileClass::Process:
        return {QStringLiteral("goodname2"), core::text(msg::colName)};
    case TileClass::Scale:
    case TileClass::Pack:
    case TileClass::Styled:
    case TileClass::Tare:
        return {QStringLiteral("rem"), core::text(msg::pics::colRem)};
    }
    // Reached only if class_ holds a value outside the enum. With no default label, compilers that
    // warn about unhandled enumerators will point here when a class is added.
    return {};
}

void Tilehost::markedGoods()
{
    // The unit price of the goods line on the keypad.
    db::View& v = lines();
    if (!v.hasRow())
        return;
    input::KeypadVars vars;
    vars.nPrice = db::asDecimal(v.value("saleprice"));
    input::openKeypad(QStringLiteral("priceadd2"), vars, {QVariant::fromValue(vars.nPrice)}, this);
    // The keypad leaves its result in vars. Zero means that the line keeps its price, so a price
    // of zero cannot be entered this way.
    if (vars.nPrice.isZero())
        return;
    v.setValue("saleprice", vars.nPrice, db::Fit::Cut);
    v.setValue("saleprice2", vars.nPrice, db::Fit::Cut);
    keepLineAmount(v);
}

// Must run after the price or quantity is written, since it reads both back from the line: 3 at
// 12.5 stores 37.5 when amounts have one decimal. For the other classes it does nothing.
void Tilehost::keepLineAmount(db::View& v)
{
    // The server promotion tile sums the sale from the lines' amounts: the host keeps the
    // amount of a line it changed.
    if (class_ == TileClass::ServerPromo)
        v.setValue("gamount",
                   (db::asDecimal(v.value("tradeqty")) * db::asDecimal(v.value("saleprice")))
                       .round(amountDecimals()),
                   db::Fit::Cut);
}

int Tilehost::nPshowipicx() const
{
    return tileHostValues().npshowipicx;
}

void Tilehost::showGoodsPhoto(const QString& path)
{
    // A relative path is taken from the work directory; QDir leaves an absolute one as it is.
    const QString file = QDir(core::workDir()).filePath(path);
    // The property and the tooltip are set even when the file does not exist, so the requested
    // path can still be seen beside an empty picture. Clearing the label then keeps the previous
    // goods' photo from staying on.
    gphoto_->setProperty("photo", path);
    gphoto_->setToolTip(path);
    if (QFile::exists(file))
        gphoto_->setPixmap(QPixmap(file));
    else
        gphoto_->clear();
}

QString Tilehost::xSoftverno() const
{
    return tileHostValues().xsoftverno;
}

// The scale has a port object of its own, apart from those of the two displays. It is made at the
// first reading and reused afterwards, also when a later call names another port.
QString Tilehost::readweight(int port, bool textForm)
{
    if (!kvmscomqty_)
        kvmscomqty_ = std::make_unique<device::Kvmscom>(core::workDir());
    return textForm ? device::readweightText(*kvmscomqty_, port)
                    : QString::fromStdString(device::readweight(*kvmscomqty_, port).toString());
}

// Asks for the quantity and then the price of the current line. A zero from either keypad leaves
// that value unchanged, so a line cannot be set to zero here. Without a current line, no keypad
// opens.
void Tilehost::keypad()
{
    db::View& v = lines();
    if (!v.hasRow())
        return;
    const char* qtyField = renting() ? "rentqty" : "tradeqty";
    input::KeypadVars vars;
    vars.lnTradeqty = db::asDecimal(v.value(qtyField));
    input::openKeypad(QStringLiteral("qtyadd"), vars,
                      {113, 447, QVariant::fromValue(vars.lnTradeqty)}, this);
    if (!vars.lnTradeqty.isZero()) {
        // A rental line carries its quantity in two fields, and both are written so that they stay
        // equal.
        v.setValue(qtyField, vars.lnTradeqty, db::Fit::Cut);
        if (renting())
            v.setValue("tradeqty", vars.lnTradeqty, db::Fit::Cut);
    }
    vars.nPrice = db::asDecimal(v.value("saleprice"));
    // The same vars object serves both keypads, so the mark is reset to keep the quantity step
    // from influencing the price step.
    vars.lReturnmark = false;
    input::openKeypad(QStringLiteral("priceadd2"), vars, {QVariant::fromValue(vars.nPrice)}, this);
    if (!vars.nPrice.isZero()) {
        v.setValue("saleprice", vars.nPrice, db::Fit::Cut);
        if (!renting())
            v.setValue("saleprice2", vars.nPrice, db::Fit::Cut);
    }
    // Comes before the recount because the server promotion tile adds up the stored line amounts
    // and would otherwise sum the old one.
    keepLineAmount(v);
    if (!tiles_.empty())
        tiles_.front()->recount();
}

// Rental lines are removed from their view directly, sale lines through the Sale object. The
// recount runs even when no line is left.
void Tilehost::deleteLine()
{
    db::View& v = lines();
    if (!v.hasRow())
        return;
    if (renting()) {
        v.remove();
    } else {
        sale_->removeLine(v.position());
    }
    // Rows count from 0, so with three lines left the last one is row 2. With none left there is
    // nowhere to move.
    if (v.rowCount() > 0)
        v.moveTo(v.rowCount() - 1);
    if (!tiles_.empty())
        tiles_.front()->recount();
}

// The panel is written before the port is used, so the text can be read on the screen whatever
// becomes of the sending.
void Tilehost::sendPole(const QByteArray& bytes)
{
    showPole(bytes);
    device::sendWithoutHandshake(*kvmscom_, pdispport(), bytes);
}

// Uses the port that the constructor opened. When none is configured or it did not open, the bytes
// appear on the panel only. Both displays share that panel and lastPole_, so the later message
// replaces the earlier one.
void Tilehost::sendDisp8(const QByteArray& bytes)
{
    showPole(bytes);
    if (kvmscom2_->portOpen())
        kvmscom2_->output(bytes);
}

void Tilehost::showPole(const QByteArray& bytes)
{
    lastPole_ = bytes;
    polePanel_->setText(readable(bytes));
}

device::SecondScreen& Tilehost::secondScreen()
{
    // The caller may write through the reference after this returns, so the panel is marked as out
    // of date now, even if the caller turns out only to read.
    screenWritten_ = true;
    return *screen_;
}

void Tilehost::showScreenRows()
{
    if (screenFile_.empty())
        screenFile_ = QFile::encodeName(screen_->path()).toStdString();
    struct stat file {};
    const bool there = ::stat(screenFile_.c_str(), &file) == 0;
    // The time in nanoseconds: 2 s and 5 ns give 2000000005. A missing file gets -1 for stamp and
    // size, so its disappearance counts as a change, but a file that stays missing is not read
    // again each time.
    const std::int64_t stamp =
        there ? std::int64_t(file.st_mtim.tv_sec) * 1000000000 + file.st_mtim.tv_nsec : -1;
    const std::int64_t size = there ? std::int64_t(file.st_size) : -1;
    // The flag covers what the stamp and size cannot show: a tile's write that leaves the size
    // equal within the resolution of the file time. The stamp and size in turn catch changes made
    // from outside this screen.
    if (!screenWritten_ && stamp == screenStamp_ && size == screenSize_)
        return;
    // The state is stored before the file is read. If the file changes during the reading, its new
    // stamp will differ at the next call and the rows are read again.
    screenWritten_ = false;
    screenStamp_ = stamp;
    screenSize_ = size;
    screenRows_->clear();
    const device::SecondScreen::Shown shown = screen_->read();
    if (!shown.summary.line1.isEmpty() || !shown.summary.line2.isEmpty())
        screenRows_->addItem(shown.summary.line1 + QStringLiteral("  ") + shown.summary.line2 +
                             QStringLiteral("  ") +
                             QString::fromStdString(shown.summary.tamount.toString()));
    for (const auto& [line, delmark] : shown.lines)
        screenRows_->addItem(QStringLiteral("%1 %2 %3 x %4%5")
                                 .arg(line.pkno)
                                 .arg(line.goodname2,
                                      QString::fromStdString(line.tradeqty.toString()),
                                      QString::fromStdString(line.saleprice.toString()),
                                      delmark == 1 ? QStringLiteral("  ✕") : QString()));
}

bool Tilehost::pnoweight() const
{
    return pnoweight_->isChecked();
}

void Tilehost::focusCombinationKey()
{
    // Puts the keyboard focus on the recount key, which the space bar then presses.
    scmdbtn28_->setFocus(Qt::OtherFocusReason);
}

void registerTilesForms()
{
    database::registerLibraryDatabase(tlDatabase()); // the maintenance runs work on it too
    registerPictureTileForms();
    // Only a factory is registered. The views and the display port are opened when the form is
    // created by name, not at registration, and each call makes a new screen.
    framework::registerForm(QStringLiteral("tilehost"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                return new Tilehost(parent);
                            });
    registerGetitemg();       // the add-on picker of the quantity promotions
    registerProcessPickers(); // prbom1 and prbom1k of the process tile
}

} // namespace memberpos::tiles
