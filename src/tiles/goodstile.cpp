/*
 * Shows one goods item as a touch button and supplies the steps that price it, append it to the
 * host's open sale and bring totals and displays up to date. The steps hand their results on in
 * one `Touch`: pricing needs the member terms and the goods read before it, the new line needs the
 * price and line number, and the totals find that line again by its key. A step whose server read
 * fails returns false, and `serverFailed` puts the sale back from a snapshot if one was taken. A
 * tile built on a `TileFrameHost` has no sale, so only the display half applies to it.
 */
#include "tiles/goodstile.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_values.h"
#include "input/tiles.h"
#include "ledger/billrules.h"
#include "masters/goods.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"
#include "platform/text/big5.h"
#include "sale/poledisplay.h"
#include "tiles/messages.h"
#include "tiles/tilehost_interface.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace memberpos::tiles {

using text::Decimal;

namespace {

QFrame* frameShape(const char* name, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

// The setting is cut to a whole number and held within 0 to 6, so 9 gives 6 and -1 gives 0; the
// result can go straight to rounding and formatting.
int decimalsOf(core::MarkPos at)
{
    return std::clamp(int(core::settingNumber(core::mark(at)).toInt()), 0, 6);
}

} // namespace

QLineEdit* tileBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    // Without focus and mouse events the box can neither hold the keyboard nor swallow a touch
    // meant for the cover.
    box->setFocusPolicy(Qt::NoFocus);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

QLabel* tilePicture(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Image1"));
    l->setScaledContents(true);
    return l;
}

QLabel* tileCaption(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Slabel1"));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// This form fills both host references: the frame reads its display switches through `frameHost_`,
// the sale steps go through `host_`.
GoodsTile::GoodsTile(TileHost& host, const QString& name, bool frameControls, QWidget* parent)
    : QWidget(parent), frameHost_(host), host_(&host)
{
    build(name, frameControls);
}

// `host_` stays null here, so `host()` and every step that goes through it are off limits;
// `recount` tests for this case.
GoodsTile::GoodsTile(TileFrameHost& host, const QString& name, bool frameControls, QWidget* parent)
    : QWidget(parent), frameHost_(host)
{
    build(name, frameControls);
}

// Without frame controls only the name and minimum size are set and the control pointers stay
// null. Such a class must make its own controls, call `setCover`, and replace `refresh`, which
// uses the frame's controls unchecked.
void GoodsTile::build(const QString& name, bool frameControls)
{
    setObjectName(name);
    setMinimumSize(96, 64);
    if (!frameControls)
        return;
    // Back to front: picture, caption, price frame and box, name frame and box, cover.
    image1_ = tilePicture(this);
    slabel1_ = tileCaption(this);
    QFont f = slabel1_->font();
    f.setPixelSize(16);
    slabel1_->setFont(f);
    shape1_ = frameShape("Shape1", this);
    stextbox1_ = tileBox("Stextbox1", this);
    stextbox1_->setText(QStringLiteral("0"));
    shape2_ = frameShape("Shape2", this);
    stextbox2_ = tileBox("Stextbox2", this);
    // Made last because Qt stacks later children above earlier ones; the cover has to lie over
    // everything to receive the touch.
    auto* cover = new input::TouchKey(QStringLiteral("Shape3"), {}, this);
    cover->setOverPicture(true);
    setCover(cover);
    // The background rule selects by object name, so it colours this tile only and not its
    // children; the name must therefore be usable as a style sheet identifier.
    setStyleSheet(QStringLiteral("#%1 { background: #f4efe2; border-radius: 6px; }"
                                 "QLineEdit { font-size: 15px; background: transparent; }")
                      .arg(name));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
}

GoodsTile::~GoodsTile() = default;

// The click reaches the derived class through the virtual `touch`. Connecting during construction
// works because the lambda looks the method up only when the click arrives.
void GoodsTile::setCover(input::TouchKey* cover)
{
    cover_ = cover;
    cover_->raise();
    connect(cover_, &QAbstractButton::clicked, this, [this] { touch(); });
}

// Two strips lie at the bottom, the price lowest and the name above it, each 26 pixels or a third
// of a low tile. At height 120 they start at 94 and 68; at height 64 the strip is 21, so they
// start at 43 and 22. A tile without frame controls is left alone.
void GoodsTile::resizeEvent(QResizeEvent*)
{
    if (!image1_)
        return;
    const int w = width(), h = height();
    const int strip = std::min(26, h / 3);
    image1_->setGeometry(0, 0, w, h);
    slabel1_->setGeometry(2, 2, w - 4, h - strip - 4);
    shape1_->setGeometry(0, h - strip, w, strip);
    stextbox1_->setGeometry(2, h - strip, w - 4, strip);
    shape2_->setGeometry(0, h - 2 * strip, w, strip);
    stextbox2_->setGeometry(2, h - 2 * strip, w - 4, strip);
    cover_->setGeometry(0, 0, w, h);
}

void GoodsTile::refresh()
{
    slabel1_->setText(pgoodname);
    stextbox2_->setText(pgoodname);
    stextbox1_->setText(QString::fromStdString(pprice.toString(priceDecimals())));
    pshowpic = frameHost_.pshowpic();
    pshowpri = frameHost_.pshowpri();
    pshowname = frameHost_.pshowpic();
    // A tile without a goods code hides all its frame controls except the cover, which still takes
    // touches; `start` then turns the touch away.
    if (pgoodno.trimmed().isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{image1_, slabel1_, shape1_, stextbox1_,
                                                          shape2_, stextbox2_})
            w->hide();
        return;
    }
    if (pshowpic) {
        slabel1_->hide();
        // A picture named by a relative path lies in the working folder.
        const QString file = ppath.isEmpty() ? QString() : QDir(core::workDir()).filePath(ppath);
        if (!file.isEmpty() && QFile::exists(file)) {
            image1_->setPixmap(QPixmap(file));
            image1_->show();
        } else {
            // The old pixmap is dropped as well as hidden, so a tile refilled with other goods
            // cannot show the previous picture.
            image1_->clear();
            image1_->hide();
        }
    } else {
        slabel1_->show();
        image1_->clear();
        image1_->hide();
    }
    shape1_->setVisible(pshowpri);
    // A zero price leaves the strip in place but empty instead of showing a 0.
    stextbox1_->setVisible(pshowpri && !pprice.isZero());
    shape2_->setVisible(pshowname);
    stextbox2_->setVisible(pshowname);
}

int GoodsTile::qtyDecimals() const
{
    return decimalsOf(core::marks::qty_decimals);
}
int GoodsTile::priceDecimals() const
{
    return decimalsOf(core::marks::price_decimals);
}
int GoodsTile::amountDecimals() const
{
    return decimalsOf(core::marks::amount_decimals);
}

bool GoodsTile::english()
{
    return core::markChar(core::marks::english_ui) == u'!';
}

// With `honourEnglish` false the `zh` text is shown whatever the language setting; with it true,
// `core::text` chooses.
void GoodsTile::say(const core::Message& m, bool honourEnglish)
{
    core::msgbox(honourEnglish ? core::text(m) : QString::fromUtf8(m.zh));
}

// False means the tile has no goods code and the touch should end there. Reading the member needs
// `host_`, so it is for sale tiles only.
bool GoodsTile::start(Touch& t, bool readMember)
{
    t.code = pgoodno.trimmed();
    if (readMember)
        t.member = core::storedNumber(host_->memberCode());
    return !t.code.isEmpty();
}

std::optional<GoodsTile::SaleTouch> GoodsTile::startOnSale()
{
    Touch t;
    if (!start(t, true))
        return std::nullopt;
    // The snapshot is taken before any step has changed the sale. Sale and lines are references
    // into the host's document, so the result must not outlive it.
    sale::Sale& sale = host().sale();
    return SaleTouch{std::move(t), sale, sale.lines(), sale.snapshot()};
}

// The cover must have been set before this is called, as it is resized here too. At height 90 the
// strips are 24 pixels, the caption gets 40, and the strips start at 42 and 66.
void GoodsTile::placeCaptionOverStrips(QWidget* caption, QWidget* upper, QWidget* lower)
{
    const int w = width(), h = height();
    const int strip = std::min(24, h / 3);
    caption->setGeometry(2, 2, w - 4, h - 2 * strip - 2);
    upper->setGeometry(2, h - 2 * strip, w - 4, strip);
    lower->setGeometry(2, h - strip, w - 4, strip);
    cover()->setGeometry(0, 0, w, h);
}

void GoodsTile::nextLineNumber(Touch& t, db::View& lines)
{
    const int field = lines.fieldIndex("line_no");
    Decimal highest;
    const int count = lines.rowCount();
    for (int i = 0; i < count; ++i)
        highest = std::max(highest, db::asDecimal(lines.valueAt(i, field)));
    t.nextLineNo = highest + 1;
}

// Level 0 and factor 1 are set first, so an unknown member buys on the same terms as no member.
bool GoodsTile::memberTerms(Touch& t, TileReader& reader)
{
    t.level = 0;
    t.memberFactor = 1;
    const Read<TileMember> m = reader.member(t.member);
    if (m.failed())
        return false;
    if (m.found()) {
        t.level = m.row.outside;
        // The rate is a percentage: 90 gives a factor of 0.90. A rate of zero means none was
        // entered and keeps the factor at 1, otherwise the price would come out as zero.
        if (!m.row.discrate.isZero())
            t.memberFactor = m.row.discrate * Decimal::parse("0.01").value_or(Decimal());
    }
    return true;
}

// True means only that the reads succeeded. For missing goods the message is shown and `t.goods`
// stays empty, so the caller must test it before the price, cost or `stax` steps, which
// dereference it unchecked.
bool GoodsTile::resolveGoods(Touch& t, TileReader& reader, bool barcode, const QStringList& columns,
                             bool honourEnglish)
{
    t.goods.reset();
    t.ext = {};
    t.resolved = t.code;
    if (barcode) {
        const Read<QString> r = reader.resolve(t.code);
        if (r.failed())
            return false;
        t.resolved = r.row;
    }
    const Read<GoodsItem> g = reader.goods(t.resolved, columns);
    if (g.failed())
        return false;
    if (g.found()) {
        t.goods = g.row.goods;
        t.ext = g.row.ext;
    } else
        say(msg::noGoods, honourEnglish);
    return true;
}

// Level 0 takes the list price, a level from 1 to `levels` its own price, and any other level
// zero, which the other overload turns into the list price. With `levels` 3, level 2 uses
// `levelPrice(2)` and level 5 ends at the list price.
void GoodsTile::pricingMethod(Touch& t, QChar method, int levels)
{
    const masters::GoodsRow& g = *t.goods;
    const Decimal list = g.listprice;
    pricingMethod(t, method,
                  t.level == 0                        ? list
                  : t.level >= 1 && t.level <= levels ? g.levelPrice(t.level)
                                                      : Decimal());
}

// Method '1' takes the level price as it is, '2' applies the goods' own rate and '3' the member's
// factor; any other method keeps the list price. For a level price of 200, a goods rate of 85
// gives 170 under '2', and a member factor of 0.9 gives 180 under '3'.
void GoodsTile::pricingMethod(Touch& t, QChar method, Decimal wholesale)
{
    const masters::GoodsRow& g = *t.goods;
    const Decimal list = g.listprice;
    const Decimal hundredth = Decimal::fromRaw(Decimal::kOne / 100);
    Decimal price = list;
    if (method == u'1')
        price = wholesale;
    else if (method == u'2')
        price = (wholesale * (g.discrate.isZero() ? Decimal(1) : g.discrate * hundredth))
                    .round(priceDecimals());
    else if (method == u'3')
        price = (wholesale * t.memberFactor).round(priceDecimals());
    // Tested after rounding, so an amount that rounds down to nothing also falls back to the list
    // price.
    t.price = price.isZero() ? list : price;
}

void GoodsTile::costBasis(Touch& t, QChar method)
{
    t.cost = method == u'1' ? t.goods->scost : t.goods->cost;
}

// Needs `nextLineNumber` and the pricing to have run, and `t.goods` to be filled when `withStax`
// is set. Fields the class does not ask for are written as zero, so nothing from the append
// remains in them.
void GoodsTile::newSaleLine(Touch& t, bool withSaleprice2, bool withCost, bool withStax)
{
    sale::Sale& sale = host_->sale();
    masters::GoodsRow row;
    row.goodno = t.resolved;
    row.listprice = t.price;
    row.pointtype = 1; // the tiles' lines carry no points
    row.cost = row.scost = withCost ? t.cost : Decimal();
    // The append has to come first: the fields below are written to the view's current line, which
    // must be the new one.
    sale.appendGoodsLine(row);
    db::View& lines = sale.lines();
    const auto set = [&](const char* f, const db::Value& v) { lines.setValue(f, v, db::Fit::Cut); };
    set("line_no", t.nextLineNo);
    set("tradeqty", t.quantity);
    set("saleprice2", withSaleprice2 ? t.price : Decimal());
    set("cost", withCost ? t.cost : Decimal());
    set("stax", withStax ? t.goods->stax : Decimal());
    set("goodno2", std::string());
    // The key is kept because the totals may move the view; `positionLines` finds the line again
    // by it.
    t.pkno = db::asInt(lines.value("pkno"));
}

// Rounding per line makes the sum agree with the amounts shown on the lines: two lines of 1.4 at 0
// decimals give 2, where rounding the sum would give 3. Reading by row index leaves the current
// line where it was.
Decimal GoodsTile::linesAmount(db::View& lines, const char* qtyField, const char* priceField,
                               int decimals) const
{
    const int q = lines.fieldIndex(qtyField);
    const int p = lines.fieldIndex(priceField);
    Decimal sum;
    const int count = lines.rowCount();
    for (int i = 0; i < count; ++i)
        sum += ledger::lineAmount(db::asDecimal(lines.valueAt(i, q)),
                                  db::asDecimal(lines.valueAt(i, p)), decimals);
    return sum;
}

// Without a key, as in a recount, or when the keyed line is gone, the last line becomes current.
// An empty view is not moved and gives -1.
int GoodsTile::positionLines(db::View& lines, const Touch& t) const
{
    const int count = lines.rowCount();
    if (t.pkno) {
        const int key = lines.fieldIndex("pkno");
        for (int i = 0; i < count; ++i)
            if (db::asInt(lines.valueAt(i, key)) == *t.pkno) {
                lines.moveTo(i);
                return i;
            }
    }
    if (count > 0) {
        lines.moveTo(count - 1);
        return count - 1;
    }
    return -1;
}

// Goods are read line by line, so the cost grows with the sale. On a failed read the two amounts
// hold partial sums and must not be used.
bool GoodsTile::taxShares(db::View& lines, TileReader& reader, Decimal& taxable,
                          Decimal& zeroRated) const
{
    const int ad = amountDecimals();
    const int count = lines.rowCount();
    const int q = lines.fieldIndex("tradeqty"), p = lines.fieldIndex("saleprice"),
              g = lines.fieldIndex("goodno");
    const QStringList serverColumns{QStringLiteral("zmark")};
    taxable = Decimal();
    zeroRated = Decimal();
    for (int i = 0; i < count; ++i) {
        const Decimal qty = db::asDecimal(lines.valueAt(i, q));
        const Decimal line = ledger::lineAmount(qty, db::asDecimal(lines.valueAt(i, p)), ad);
        const QString code = trimmedText(lines.valueAt(i, g));
        Read<GoodsItem> goods;
        if (!code.isEmpty())
            goods = reader.goods(code, serverColumns);
        if (goods.failed())
            return false;
        const GoodsItem gd = goods.found() ? goods.row : GoodsItem{};
        if (gd.goods.notaxmk == 0)
            taxable += line;
        // Special tax is taken out of the taxable amount per unit: 2 pieces at 50 with a `stax` of
        // 3 add 100 and subtract 6, leaving 94.
        if (gd.goods.staxmk == 1 && gd.goods.shmark == 0)
            taxable -= ledger::lineAmount(qty, gd.goods.stax, ad);
        if (gd.ext.zmark == 1)
            zeroRated += line;
    }
    return true;
}

// `amount` must come without the tax, since the two are added here: 100 and 5 show a total of 105.
// The line is positioned first because the boxes at the end describe the current line.
void GoodsTile::closeTotals(db::View& lines, const Touch& t, Decimal tax, Decimal amount,
                            TileReader& reader, const char* qtyField)
{
    positionLines(lines, t);
    host_->setTax(tax);
    host_->setTotal(tax + amount);
    host_->refreshGrid();
    if (qtyField)
        currentLineBoxes(lines, qtyField, reader);
}

void GoodsTile::goodsPhoto(const masters::GoodsRow& g)
{
    if (host_->nPshowipicx() != 1)
        return;
    const QString path = g.photopath.trimmed();
    // The file is looked for in the working folder, but the host is handed the path as stored.
    host_->showGoodsPhoto(!path.isEmpty() && QFile::exists(QDir(core::workDir()).filePath(path))
                              ? path
                              : QStringLiteral("emplogo.bmp"));
}

QString GoodsTile::currentName(db::View& lines, TileReader& reader) const
{
    if (!lines.hasRow())
        return {};
    const Read<GoodsItem> g =
        reader.goods(QString::fromStdString(db::asText(lines.value("goodno"))).trimmed());
    // A failed read gives an empty name just like missing goods, so a caller cannot tell the two
    // apart and no message appears.
    return g.found() ? g.row.goods.goodname : QString();
}

void GoodsTile::currentLineBoxes(db::View& lines, const char* qtyField, TileReader& reader)
{
    // With no current line the boxes are blanked, so they do not keep the figures of a removed
    // line.
    if (!lines.hasRow()) {
        host_->setCurrentName({});
        host_->setCurrentNumber({});
        host_->setCurrentQuantity({});
        return;
    }
    // Twelve bytes of the name, never half a character.
    const std::string name = currentName(lines, reader).toStdString();
    host_->setCurrentName(QString::fromStdString(text::big5Cut(name, 12)));
    host_->setCurrentNumber(
        QString::fromStdString(db::asDecimal(lines.value("line_no")).toString()));
    host_->setCurrentQuantity(
        QString::fromStdString(db::asDecimal(lines.value(qtyField)).toString(qtyDecimals())));
}

// Model '2' shows a single figure: the unit price when `disp8Total` is '0', otherwise the sale's
// total, each with its own frame kind. Models '0' and '1' send text in fields of 30 and 20 bytes,
// and any other model sends nothing.
void GoodsTile::poleDisplay(QChar model, QChar disp8Total, const QString& name, Decimal qty,
                            Decimal price, Decimal total, bool layoutsOnDisp8)
{
    if (model == u'2') {
        const bool showTotal = disp8Total != u'0';
        const std::string figure =
            showTotal ? total.toString(amountDecimals()) : price.toString(priceDecimals());
        host_->sendDisp8(
            device::disp8Frame(QByteArray::fromStdString(figure), showTotal ? '2' : '1'));
        return;
    }
    if (model != u'0' && model != u'1')
        return;
    // The name as stored (blank-padded to its width), so the quantity and amount take the
    // second half of the first line whatever the name's length.
    const QString padded = QString::fromStdString(text::big5Pad(name.toStdString(), 98));
    const sale::ShowLine s =
        sale::showline(padded, qty, price, total, qtyDecimals(), amountDecimals());
    QByteArray bytes(1, '\x0C');
    if (model == u'0')
        bytes += sale::big5TwoLines(s.text1, 30) + sale::big5Field(s.text2, 30);
    else
        bytes += sale::big5Field(s.text1s, 20) + sale::big5Field(s.text2s, 20);
    if (layoutsOnDisp8)
        host_->sendDisp8(bytes);
    else
        host_->sendPole(bytes);
}

// The fresh `Touch` has no key, so a `totals` that closes through `closeTotals` ends on the last
// line. `serverFailed` returns false, which makes the whole expression false after a failure.
bool GoodsTile::recount()
{
    if (!host_)
        return true; // a tile that fills fields keeps no totals
    Touch t;
    TileReader reader(host_->connection(), readsServer());
    const sale::Sale::Snapshot before = host_->sale().snapshot();
    return totals(t, reader) || serverFailed(before);
}

std::optional<sale::Sale::Snapshot> GoodsTile::undoPoint(bool server)
{
    if (!server)
        return std::nullopt;
    return host_->sale().snapshot();
}

// Without a snapshot the sale is left as it stands and only the grid and message follow. Both
// forms return false, so a touch can return their result directly.
bool GoodsTile::serverFailed(const std::optional<sale::Sale::Snapshot>& before)
{
    if (before)
        return serverFailed(*before);
    host_->refreshGrid();
    say(msg::noChannel, false);
    return false;
}

bool GoodsTile::serverFailed(const sale::Sale::Snapshot& before)
{
    // What the touch had done is undone, so the boxes and the lines agree again.
    host_->sale().restore(before);
    // The grid is read after the restore, so it already shows the old lines when the message comes
    // up.
    host_->refreshGrid();
    say(msg::noChannel, false);
    return false;
}

} // namespace memberpos::tiles
