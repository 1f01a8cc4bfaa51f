/*
 * Sells a tile's goods on the open sale: a touch finds and prices the goods, adds or raises a
 * line, applies breaks, components and promotions, then renews the totals and displays.
 * Thobj::touch makes the first checks and hands over to Steps, whose run takes the touch through
 * in a fixed order. The steps share one Touch and find its line again by its pkno, because row
 * positions and the current row change on the way. PromoTile holds the helpers they call. Writes
 * go to the current row of the lines view, so the moveTo or append before a setValue decides which
 * line it changes.
 */
#include "tiles/thobj.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/numberpictures.h"
#include "core/runtime_options.h"
#include "core/settings_values.h"
#include "framework/formregistry.h"
#include "ledger/billrules.h"
#include "platform/db/view.h"
#include "platform/device/secondscreen.h"
#include "platform/text/big5.h"
#include "sale/poledisplay.h"
#include "sale/sale.h"
#include "tiles/messages.h"
#include "tiles/thobj_local.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

#include <QDir>
#include <QFile>

namespace memberpos::tiles {

using text::Decimal;

// ------------------------------------------------------------------------------ clock

namespace {

// Holds the replacement clock in a function-local static, built on first use; an empty function
// means that none is set.
std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> f;
    return f;
}

// Turns a percentage into a factor: 85 times this is 0.85.
const Decimal kHundredth = Decimal::fromRaw(Decimal::kOne / 100);

// Trimming lets values padded with blanks compare equal to plain codes and marks.
QString text(const db::Value& v)
{
    return QString::fromStdString(db::asText(v)).trimmed();
}

} // namespace

// Code here that needs the time asks this function and not the system, so a clock set by
// setTileClock reaches the promotions and member prices too.
QDateTime tileNow()
{
    return clockFn() ? clockFn()() : QDateTime::currentDateTime();
}

// Passing an empty function brings the system clock back.
void setTileClock(std::function<QDateTime()> clock)
{
    clockFn() = std::move(clock);
}

// ------------------------------------------------------------------------ promotions

bool TilePromotion::holdsDate(const QString& date) const
{
    // A promotion without an end date holds on no day, while a missing begin date only leaves the
    // start open. Both ends are included. The dates are compared as text, which needs the
    // year-month-day form with leading zeros on both sides.
    if (endNull || enddate.isEmpty())
        return false;
    const bool from = begNull || begdate.isEmpty() || begdate <= date;
    return from && date <= enddate;
}

bool TilePromotion::holdsTime(const QString& hhmm) const
{
    // Padding to two digits makes text order follow the clock: 9:05 becomes 09:05 and sorts before
    // 10:00. Begin and end are both included, and the begin must not be later in the day than the
    // end.
    const auto hm = [](int h, int m) {
        return QStringLiteral("%1:%2").arg(h, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0'));
    };
    return hm(beghour, begmin) <= hhmm && hhmm <= hm(endhour, endmin);
}

bool TilePromotion::appliesOn(int isoWeekday, bool withDay10) const
{
    // With no flag set the promotion applies on every day. When withDay10 is true, day10 counts as
    // a flag as well, so day10 alone, without a weekday, refuses all seven days.
    bool any = withDay10 && day10 == 1;
    for (int d : day)
        any = any || d == 1;
    if (!any)
        return true;
    // Monday is 1 and sits at index 0; the range check keeps a day number outside 1 to 7 from
    // reading past the array.
    return isoWeekday >= 1 && isoWeekday <= 7 && day[std::size_t(isoWeekday - 1)] == 1;
}

std::optional<Decimal> TilePromotion::promoted(Decimal base, int priceDecimals) const
{
    // A fixed promotion price wins over a percentage: base 200 with promdis 90 gives 180, but with
    // promprice 150 it gives 150. With both at 0 there is no promoted price, which differs from a
    // price of 0.
    if (!promprice.isZero())
        return promprice;
    if (!promdis.isZero())
        return (base * promdis * kHundredth).round(priceDecimals);
    return std::nullopt;
}

Decimal breakPrice(const std::array<Decimal, 10>& maxqty, const std::array<Decimal, 10>& mprice,
                   Decimal qty, Decimal list)
{
    // Each step covers quantities up to and including its maxqty, and steps with 0 are unused.
    // With limits 10 and 50 at prices 9 and 8, a quantity of 10 gives 9 and 11 gives 8. The first
    // fitting step is taken, so the limits must rise with the index.
    for (std::size_t k = 0; k < 10; ++k)
        if (!maxqty[k].isZero() && maxqty[k] >= qty)
            return mprice[k];
    // Reached when the quantity is above all used limits: the last used step then goes on, so 60
    // in the same example still gives 8. Goods without any step keep the list price.
    for (std::size_t k = 10; k-- > 0;)
        if (!maxqty[k].isZero() && maxqty[k] < qty)
            return mprice[k];
    return list;
}

// ------------------------------------------------------------------------- PromoTile

bool PromoTile::failWith(const sale::Sale::Snapshot& before, const core::Message& message)
{
    // Puts the sale back to the snapshot before the message is shown, and returns false so that a
    // caller can pass the failure on in one statement.
    host().sale().restore(before);
    host().refreshGrid();
    say(message, false);
    return false;
}

// Looks the line up by its key, since a remembered row index would go stale when lines are added
// or removed. A touch without a key, or whose line has gone, gives -1.
int PromoTile::lineOfTouch(const Touch& t) const
{
    if (!t.pkno)
        return -1;
    db::View& lines = host().sale().lines();
    const int key = lines.fieldIndex("pkno");
    for (int i = 0; i < lines.rowCount(); ++i)
        if (db::asInt(lines.valueAt(i, key)) == *t.pkno)
            return i;
    return -1;
}

void PromoTile::removeTouchLines(const Touch& t, int componentsAdded)
{
    db::View& lines = host().sale().lines();
    const int at = lineOfTouch(t);
    if (at < 0)
        return;
    // The component lines come right after the goods line; the keys stay handed out.
    for (int n = componentsAdded; n >= 0; --n) {
        // Removal runs from the last component up to the goods line, so the rows still to go keep
        // their positions: a goods line at 3 with two components is removed as 5, 4, 3.
        const int row = at + n;
        if (row < lines.rowCount()) {
            lines.moveTo(row);
            lines.remove();
        }
    }
}

Decimal PromoTile::countedQuantity(const QString& goodno) const
{
    db::View& lines = host().sale().lines();
    const int g = lines.fieldIndex("goodno"), k = lines.fieldIndex("okind"),
              n = lines.fieldIndex("gnote15"), q = lines.fieldIndex("tradeqty");
    Decimal sum;
    for (int i = 0; i < lines.rowCount(); ++i) {
        if (text(lines.valueAt(i, g)) != goodno)
            continue;
        const QString kind = text(lines.valueAt(i, k));
        // Component, discount and promotion lines do not count, nor do lines marked Y in gnote15.
        // grantAddon sets that mark, so quantities that have already earned an add-on cannot earn
        // another.
        if (kind == u"附" || kind == u"折" || kind == u"促" || text(lines.valueAt(i, n)) == u"Y")
            continue;
        sum += db::asDecimal(lines.valueAt(i, q)).round(qtyDecimals());
    }
    return sum;
}

bool PromoTile::grantAddon(const QString& goodno, const TilePromotion& p, const QString& goodsName,
                           const QString& addonName, Decimal addonCost, Decimal addonListprice,
                           bool withGamount)
{
    const Decimal counted = countedQuantity(goodno);
    // The counted quantity must reach the promotion's threshold: with 3 required, 2 grants nothing
    // and 3 does. A threshold of 0 switches the add-on off.
    if (!(p.tradeqty > Decimal() && p.tradeqty <= counted))
        return false;
    GetitemgVars v;
    v.lcMgoodname = goodsName;
    v.lcRet_goodno = p.goodno2;
    v.lcRet_goodname = addonName;
    v.lnRet_gcost = addonCost;
    v.lnRet_listprice = addonListprice;
    v.lnTot_tsqty = counted;
    v.lnSelqty = p.tradeqty;
    v.lnSelqty2 = p.tradeqty2;
    v.lnPromprice = p.promprice;
    v.lnPromdis = p.promdis;
    v.lnMaxqty = addonMaxqty(counted, p.tradeqty, p.tradeqty2);
    v.priceDecimals = priceDecimals();
    // The form gets a pointer to v and answers in it. The answer starts as quantity 1 but not
    // accepted, so a form closed without accepting leaves lnRet_ok at 0 and nothing is added.
    v.lnRet_gqty = 1;
    v.lnRet_ok = 0;
    framework::openForm(QStringLiteral("getitemg"), {QVariant::fromValue(&v)}, window());
    if (!(v.lnRet_gqty > Decimal() && v.lnRet_ok == 1))
        return false;

    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    const int g = lines.fieldIndex("goodno"), ln = lines.fieldIndex("line_no");
    // Marks the lines of these goods as used up, so that countedQuantity passes over them at the
    // next touch.
    for (int i = 0; i < lines.rowCount(); ++i)
        if (text(lines.valueAt(i, g)) == goodno) {
            lines.moveTo(i);
            lines.setValue("gnote15", std::string("Y"), db::Fit::Cut);
        }
    // The last line number has to be read before the append, which would make the new line the
    // last one. The add-on gets the next number: 7 is followed by 8.
    const Decimal lastNo =
        lines.rowCount() > 0 ? db::asDecimal(lines.valueAt(lines.rowCount() - 1, ln)) : Decimal();
    const Decimal price = v.addonPrice();
    // The append leaves the new line as the current row, and the setValue calls below depend on
    // that.
    sale.appendDiscountLine(p.goodno2, QStringLiteral("促"), {}, price, v.lnRet_gqty, Decimal());
    lines.setValue("line_no", lastNo + 1, db::Fit::Cut);
    lines.setValue("cost", addonCost, db::Fit::Cut);
    lines.setValue("gnote15", std::string("Y"), db::Fit::Cut);
    lines.setValue("goodno2", std::string(), db::Fit::Cut);
    if (withGamount)
        lines.setValue("gamount", ledger::lineAmount(v.lnRet_gqty, price, amountDecimals()),
                       db::Fit::Cut);
    return true;
}

bool PromoTile::totalsBy(Touch& t, TileReader& reader, const TotalsRule& rule)
{
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    const int qd = qtyDecimals(), ad = amountDecimals();
    const int count = lines.rowCount();
    const int q = lines.fieldIndex("tradeqty"), k = lines.fieldIndex("okind");
    // The reads first: a server that fails them leaves every box as it was.
    Decimal amount;
    // The amount is either the sum of the stored line amounts or worked out afresh from quantity
    // and price, as the rule says.
    if (rule.fromGamount) {
        const int ga = lines.fieldIndex("gamount");
        for (int i = 0; i < count; ++i)
            amount += db::asDecimal(lines.valueAt(i, ga));
        amount = amount.round(ad);
    } else {
        amount = linesAmount(lines, "tradeqty", "saleprice", ad);
    }
    // Without invoice amounts the whole amount counts as taxable and nothing as zero-rated. A
    // failed read of the shares returns here, before any box or header field is set.
    Decimal taxable = amount, zeroRated;
    if (rule.invoiceAmounts && !taxShares(lines, reader, taxable, zeroRated))
        return false;
    Decimal quantity;
    // With skipAttached the component lines are left out of the shown quantity, so one set with
    // three parts counts as 1.
    for (int i = 0; i < count; ++i)
        if (!rule.skipAttached || text(lines.valueAt(i, k)) != u"附")
            quantity += db::asDecimal(lines.valueAt(i, q));
    host().setLineCount(count);
    host().setQuantityTotal(QString::fromStdString(quantity.round(qd).toString(qd)));
    host().setAmount(amount);
    sale.setHeader("taxamount", taxable);
    sale.setHeader("taxamount0", zeroRated);
    // The tax already on the host is kept unless the sale's tax kind is the one the rule taxes.
    Decimal tax = host().tax();
    // With invoice amounts the zero-rated part is taken off first: taxable 1000, zero-rated 200
    // and rate 0.05 give a tax of 40.
    if (host().taxKind().trimmed() == rule.taxedKind)
        tax = ((rule.invoiceAmounts ? taxable - zeroRated : amount) * rule.rate).round(ad);
    closeTotals(lines, t, tax, amount, reader, "tradeqty");
    return true;
}

void PromoTile::widePole(QChar layout, QChar content, int width, const QString& name, Decimal qty,
                         Decimal price, Decimal total)
{
    const int qd = qtyDecimals(), ad = amountDecimals();
    // Content 2 is passed on to poleDisplay whatever the layout; otherwise a layout other than 0,
    // 1 or 2 sends nothing.
    if (content == u'2') {
        poleDisplay(u'2', tileChar(marks::disp2_show_total), name, qty, price, total);
        return;
    }
    if (layout != u'0' && layout != u'1' && layout != u'2')
        return;
    // A width setting of 0 stands for 30 columns.
    const int n = width == 0 ? 30 : width;
    const Decimal amount = ledger::lineAmount(qty, price, ad);
    const QString Q = core::strn(qty, 5, qd);
    const QString A = core::strn(amount, 7, ad);
    const QString T = core::strn(total, 14, ad).trimmed();
    // Cuts by Big5 bytes and not by characters, because a Chinese character fills two columns. A
    // negative length, as a narrow width can give, counts as 0.
    const auto cut = [](const QString& s, int bytes) {
        return QString::fromStdString(text::big5Cut(s.toStdString(), std::max(bytes, 0)));
    };
    // The label, then the figure right-aligned so that both fill `bytes`.
    const auto right = [](const QString& label, const QString& figure, int bytes) {
        // The label's width is counted in Big5 bytes: PRICE: takes 6, so a field of 20 leaves 14
        // for the figure. A figure that is longer than the room is cut.
        const int room = std::max(0, bytes - int(text::big5Width(label.toStdString())));
        return label + figure.rightJustified(room, u' ', true);
    };
    // The name as stored, blank-padded to its width.
    const QString stored = QString::fromStdString(text::big5Pad(name.toStdString(), 98));
    QByteArray out(1, '\x0C');
    if (content == u'0') {
        if (layout == u'0') {
            // The X, the 5 places of the quantity, a blank and the 7 places of the amount make 14,
            // so a width of 30 leaves 16 bytes for the name.
            const QString line1 = cut(stored, n - 14) + QStringLiteral("X") + Q + u' ' + A;
            const QString line2 = right(QStringLiteral("小計:"), T, n);
            out += sale::big5Field(line1, n) + sale::big5Field(line2, n);
        } else {
            const QString Tw = core::strn(total, 7, ad).trimmed();
            // In full-width characters the part after the name fills one row: for width 30 it is 1
            // + 5 + 2 blanks + 7 = 15 characters, or 30 bytes. The name takes one row in layout 1
            // and two in layout 2.
            const QString line1 = cut(sale::fullWidth(stored), layout == u'1' ? n : 2 * n) +
                                  sale::fullWidth(QStringLiteral("X") + Q +
                                                  QString(std::max(0, n / 2 - 13), u' ') + A);
            // The label 小計： is three full-width characters, so half the width less 3 is left for
            // the total: 12 characters at width 30.
            const int room = std::max(0, n / 2 - 3);
            const QString line2 =
                QStringLiteral("小計：") + sale::fullWidth(Tw.rightJustified(room, u' ', true));
            const QByteArray l1 = sale::big5Field(line1, layout == u'1' ? 2 * n : 3 * n);
            if (layout == u'1')
                out += l1.left(n) + l1.mid(n, n);
            else
                out += l1.left(2 * n) + l1.mid(2 * n, n);
            out += sale::big5Field(line2, n);
        }
    } else {
        // Content other than 0 and 2 shows the line's amount and the sale's total, without the
        // name or the quantity.
        const QString line1 = right(QStringLiteral("PRICE:"), A.trimmed(), n);
        if (layout == u'0') {
            out += sale::big5Field(line1, n) +
                   sale::big5Field(right(QStringLiteral("TOTAL:"), T, n), n);
        } else if (layout == u'1') {
            out += sale::big5Field(line1, n) +
                   sale::big5Field(right(QStringLiteral("TOTAL:"), T, n / 2), n / 2);
        } else {
            const QString line2 = right(QStringLiteral("TOTAL:"), T, n) + QString(2 * n, u' ');
            const QByteArray l1 = sale::big5Field(line1, 3 * n);
            out += l1.left(2 * n) + l1.mid(2 * n, n) + sale::big5Field(line2, n);
        }
    }
    host().sendPole(out);
}

std::optional<Decimal> PromoTile::weigh(bool weighed, Decimal tare, QString* reading)
{
    if (reading)
        reading->clear();
    // Goods that are not weighed, or settings that do not call for a reading, give quantity 1 with
    // no tare taken off.
    if (!weighed || tileChar(marks::thobj_scale_on) != u'1' ||
        tileChar(marks::thobj_scale_manual) != u'0')
        return Decimal(1);
    const bool textForm = tileChar(marks::thobj_scale_text) == u'1';
    const int port = tileNumber(marks::thobj_scale_port);
    // At least one reading is made, even with a setting of 0.
    const int tries = std::max(1, tileNumber(marks::thobj_scale_tries));
    Decimal weight;
    QString said;
    // Reads again until a weight other than 0 comes or the tries run out. A reply that cannot be
    // parsed counts as 0 and so leads to another try.
    for (int i = 0; i < tries && weight.isZero(); ++i) {
        const QString reply = host().readweight(port, textForm).trimmed();
        if (!textForm) {
            weight = Decimal::parse(reply.toStdString()).value_or(Decimal());
            continue;
        }
        // weight,catties.taels.rest
        const qsizetype comma = reply.indexOf(u',');
        // The weight is the part before the comma, or the whole reply when there is none. A reply
        // of 1.25,2.1.3 gives weight 1.25 and the parts 2, 1 and 3.
        weight =
            Decimal::parse(reply.left(comma < 0 ? reply.size() : comma).trimmed().toStdString())
                .value_or(Decimal());
        const QStringList parts = comma < 0 ? QStringList() : reply.mid(comma + 1).split(u'.');
        const QString catties = parts.value(0).trimmed(), taels = parts.value(1).trimmed(),
                      rest = parts.mid(2).join(u'.').trimmed();
        // Zero or missing catties are left out of the text: parts 2, 1, 3 read 2斤1兩3, and parts 0,
        // 1, 3 read 1兩3.
        said = catties == u"0" || catties.isEmpty()
                   ? taels + QStringLiteral("兩") + rest
                   : catties + QStringLiteral("斤") + taels + QStringLiteral("兩") + rest;
    }
    // An empty result tells the caller that there is no quantity to sell, which is not the same as
    // the quantity 1 of unweighed goods.
    if (weight.isZero()) {
        say(msg::zeroWeight, false);
        return std::nullopt;
    }
    if (reading && textForm)
        *reading = said;
    // The tare comes off after the zero check and before rounding: 1.25 less 0.05 gives 1.2.
    return (weight - tare).round(qtyDecimals());
}

void PromoTile::summary(db::View& lines, TileReader& reader)
{
    const int qd = qtyDecimals(), pd = priceDecimals(), ad = amountDecimals();
    device::SecondScreen::Summary s;
    // The two text lines describe the current row and stay empty without one, while the count and
    // the amount below cover the whole sale.
    if (lines.hasRow()) {
        const Decimal qty = db::asDecimal(lines.value("tradeqty"));
        const Decimal price = db::asDecimal(lines.value("saleprice"));
        s.line1 = currentName(lines, reader).trimmed();
        s.line2 = core::strn(qty, 13, qd).trimmed() + QStringLiteral(" X ") +
                  core::strn(price, 14, pd).trimmed() + QStringLiteral("=") +
                  core::strn(ledger::lineAmount(qty, price, ad), 14, ad).trimmed();
    }
    Decimal quantity;
    const int q = lines.fieldIndex("tradeqty");
    for (int i = 0; i < lines.rowCount(); ++i)
        quantity += db::asDecimal(lines.valueAt(i, q));
    // The screen takes a whole number, so the summed quantity is rounded only at the end;
    // component lines are counted in it as well.
    s.itemcount = int(quantity.round(0).toInt());
    sale::Sale& sale = host().sale();
    s.tamount = (sale.headerNumber("tax") + sale.headerNumber("amount")).round(ad);
    host().secondScreen().writeSummary(s);
    host().refreshGrid(); // the host's look at the second screen reads the file again
}

bool PromoTile::stopSaleRefuses(int gmark, const QString& from, const QString& to)
{
    // The business date decides when it is valid; otherwise the tile clock's date is used.
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : tileNow().date();
    const QString day = today.toString(Qt::ISODate);
    // Goods with a gmark other than 0, or a period with either end missing, are not refused. The
    // first and last day both belong to the period; the comparison is on ISO text.
    if (gmark != 0 || from.isEmpty() || day < from || to.isEmpty() || to < day)
        return false;
    const auto shown = [](const QString& d) {
        return core::formatDate(QDate::fromString(d, Qt::ISODate));
    };
    core::msgbox(QString::fromUtf8(msg::stopSale.zh).arg(shown(from), shown(to)));
    return true;
}

bool PromoTile::presetByMethod(const Touch& t, QChar method, Decimal wholesale) const
{
    const Decimal discrate = t.goods->discrate;
    // A discount rate of 0 means none and counts as factor 1, the same as 100; a rate of 90 gives
    // 0.9. So method 2 makes a preset price only for goods with a real discount. The touch must
    // have its goods by now.
    const Decimal goodsFactor = discrate.isZero() ? Decimal(1) : discrate * kHundredth;
    return (method == u'1' && t.level != 0 && !wholesale.isZero()) ||
           (method == u'2' && goodsFactor != Decimal(1)) ||
           (method == u'3' && t.memberFactor != Decimal(1));
}

void PromoTile::appendComponentLine(const QString& goodno, Decimal qty, Decimal cost)
{
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    // The component is sold at price 0 and carries only its quantity and cost. The new line stays
    // current, so the caller can go on to fill in its fields.
    sale.appendDiscountLine(goodno, QStringLiteral("附"), {}, Decimal(), qty, Decimal());
    // A component takes its key as its line number.
    lines.setValue("line_no", lines.value("pkno"), db::Fit::Cut);
    lines.setValue("cost", cost, db::Fit::Cut);
    lines.setValue("goodno2", std::string(), db::Fit::Cut);
}

// ------------------------------------------------------------------------------ Thobj

Thobj::Thobj(TileHost& host, const QString& name, QWidget* parent)
    : PromoTile(host, name, true, parent)
{
}

namespace {

// A part of the combination barcode: `len` characters from `start` (1-based); a part that
// lies outside the code is empty.
QString codePart(const QString& code, int start, int len)
{
    // A length that runs past the end gives what is left: from ABC12345, start 4 and length 3 give
    // 123, while start 7 and length 5 give 45.
    if (start < 1 || len < 1 || start > code.size())
        return {};
    return code.mid(start - 1, len);
}

Decimal numberOf(const QString& s)
{
    // Blank or unreadable text counts as 0.
    return Decimal::parse(s.trimmed().toStdString()).value_or(Decimal());
}

} // namespace

// One touch on the open sale, from the goods read to the displays: the steps and what
// they hand on to each other.
struct Thobj::Steps {
    // The snapshot is taken while the steps are set up, before any of them touches a line, so
    // dropRefused can bring a raised line back. Members are built in the order they are declared,
    // which is why sale must stay ahead of lines and before.
    Steps(Thobj& tile, Touch touch, int pgmark)
        : tile(tile), c(tile.host().connection()), sale(tile.host().sale()), lines(sale.lines()),
          before(sale.snapshot()), reader(c, false), t(std::move(touch)), pgmark(pgmark)
    {
    }

    void run();

    bool readComboBarcode();
    void sellGoods();
    void price();
    void raiseOrAdd();
    void quantityBreak(int row);
    void addComponents();
    void timedPromotion();
    void quantityPromotion();
    void dropRefused();
    void show();
    void safety(Decimal lineQty) const;
    device::SecondScreen::Line screenLine(int row);

    Thobj& tile;
    db::Connection& c;
    sale::Sale& sale;
    db::View& lines;
    const sale::Sale::Snapshot before;
    TileReader reader;
    Touch t;
    const int pgmark;
    // The combination barcode's price and remark.
    bool combo = false;
    Decimal comboPrice;
    QString remark;
    // A preset price (member, last or wholesale) comes before a promotion's.
    bool preset = false;
    // Whether line changes are also sent to the second screen one by one.
    bool mirror = false;
    // added and raised are not both true; when both are false the touch sold nothing.
    bool added = false, raised = false, stopMark = false;
    // The number of component lines this touch appended, which removeTouchLines needs to take them
    // away with the goods line.
    int components = 0;
    // The clock of the promotions, read once for both.
    QDateTime now;
    QString date, hhmm;
};

// Answers true on every path, also when start declines or a stop-sale period refuses the goods.
// Those two end before Steps exists, so no line is added or raised.
bool Thobj::touch()
{
    Touch t;
    if (!start(t, true))
        return true;
    // Codes as the tables hold them: the member's 10 characters, the goods code's 20.
    t.member = t.member.left(10);
    const QString tileCode = t.code.left(20);
    db::Connection& c = host().connection();
    const int pgmark = local::goodsPgmark(c, tileCode);
    // Stop-sale periods by the business date.
    if (const auto stop = local::stopSale(c, tileCode))
        if (stopSaleRefuses(stop->gmark, stop->besdate, stop->eesdate))
            return true;
    Steps(*this, std::move(t), pgmark).run();
    return true;
}

void Thobj::Steps::run()
{
    tile.nextLineNumber(t, lines);
    tile.memberTerms(t, reader);
    // With the wholesale mark at 0 the member's level is dropped, so pricing method 1 cannot yield
    // a preset price.
    if (tileChar(marks::thobj_wholesale) == u'0')
        t.level = 0;
    // The tile's own code is resolved only when the combination barcode gave no goods.
    if (!readComboBarcode())
        tile.resolveGoods(t, reader, true, {}, false);
    if (t.goods)
        sellGoods();
    // Totals and displays are renewed even when no goods were found or the weighing failed.
    tile.totals(t, reader);
    show();
    if (tileChar(marks::thobj_keypad) == u'1')
        tile.host().keypad();
}

// The combination barcode: the goods, price and remark parts of the tile's code. True when
// its goods part names a goods item, which the touch then sells at the code's price.
bool Thobj::Steps::readComboBarcode()
{
    if (tileChar(marks::thobj_combo) != u'1')
        return false;
    const QString goodsPart = codePart(t.code, tileNumber(marks::thobj_combo_goods),
                                       tileNumber(marks::thobj_combo_goods_n));
    // A price part that is missing or unreadable gives 0, and price() then falls back to the list
    // price.
    comboPrice = numberOf(codePart(t.code, tileNumber(marks::thobj_combo_price),
                                   tileNumber(marks::thobj_combo_price_n)));
    remark =
        codePart(t.code, tileNumber(marks::thobj_combo_rem), tileNumber(marks::thobj_combo_rem_n));
    if (goodsPart.trimmed().isEmpty())
        return false;
    const Read<QString> r = reader.resolve(goodsPart.trimmed());
    if (!r.found())
        return false;
    t.resolved = r.row;
    const Read<GoodsItem> g = reader.goods(t.resolved);
    if (!g.found())
        return false;
    t.goods = g.row.goods;
    t.ext = g.row.ext;
    // Set only once the goods are found, because this flag makes price() take the code's price and
    // skip the pricing methods.
    combo = true;
    return true;
}

// The goods found: priced, its line raised or added, its prices by quantity and
// promotion, its components and the quantity promotion's add-on; a timed promotion that
// refuses the day takes the line away again.
void Thobj::Steps::sellGoods()
{
    tile.costBasis(t, tileChar(marks::tile_std_cost) == u'0' ? u'1' : u'0');
    price();
    tile.goodsPhoto(*t.goods);
    mirror = tileChar(marks::thobj_scr2) == u'1' && tileChar(marks::thobj_scr2_lines) == u'1';
    raiseOrAdd();
    // Looked up after the line was raised or added; it is -1 when the weighing failed, and the
    // steps that need a line are then skipped.
    const int row = tile.lineOfTouch(t);
    // The break price has to be in place before the timed promotion, which starts from the
    // saleprice2 written here.
    if (row >= 0 && tileChar(marks::thobj_breaks) == u'1')
        quantityBreak(row);
    // Marked goods: the host's key on the goods line.
    if (row >= 0 && pgmark == 1) {
        lines.moveTo(row);
        tile.host().markedGoods();
    }
    addComponents();
    // With this mark at 0 a member or wholesale price counts as an ordinary one, so promotions
    // replace it without comparing.
    if (tileChar(marks::thobj_preset) == u'0')
        preset = false;
    // The timed promotion must run before the quantity one: it reads the date and time both use
    // and sets stopMark, which switches the quantity promotion off.
    timedPromotion();
    quantityPromotion();
    if (stopMark)
        dropRefused();
}

// The unit price and whether it is a preset price: the combination barcode's, a discount
// goods item's negative list price, the member's own or last price, else the pricing
// method over the member's wholesale level; the list price where that gives 0.
void Thobj::Steps::price()
{
    const masters::GoodsRow& g = *t.goods;
    const QChar method = tileChar(marks::thobj_pricing);
    if (combo) {
        t.price = comboPrice;
    } else if (g.listprice < Decimal() && g.kindno.startsWith(QStringLiteral("折扣"))) {
        // A negative list price is taken as it stands only for goods whose kind begins with 折扣;
        // the pricing methods are passed over.
        t.price = g.listprice;
    } else if (method == u'4') {
        const auto own = local::memberPrice(c, t.resolved, t.member, tileNow().date());
        // Without a member price the price is 0 for the moment and becomes the list price below,
        // and it does not count as preset. The last price under method 5 works the same way.
        t.price = own.value_or(Decimal());
        preset = own.has_value();
    } else if (method == u'5') {
        const auto last = local::lastPrice(c, t.resolved, t.member);
        t.price = last.value_or(Decimal());
        preset = last.has_value();
    } else {
        const Decimal wholesale = g.levelPrice(t.level); // 0 beyond the nine levels
        tile.pricingMethod(t, method, wholesale);
        preset = tile.presetByMethod(t, method, wholesale);
    }
    // This also catches a combination barcode or wholesale level that gave 0.
    if (t.price.isZero())
        t.price = g.listprice;
}

// The safety-stock warning when the stock after the sale would fall below it.
void Thobj::Steps::safety(Decimal lineQty) const
{
    if (tileChar(marks::thobj_safety) != u'1')
        return;
    // Uses the whole quantity of the line, not just this touch's: stock 10 with safety stock 5
    // warns at 6, which leaves 4, but not at 5. It only warns, and the sale goes on.
    const Decimal rest = t.goods->quantity - lineQty;
    if (rest < t.goods->safeqty)
        core::msgbox(QStringLiteral("S注意!銷售後庫存量: ") +
                     core::strn(rest, 13, tile.qtyDecimals()).trimmed() +
                     QStringLiteral(" 將小於安全庫存"));
}

// Reads by row index without moving the current row, so it can be called in the middle of changes
// to a line. Goods that are not found show an empty name.
device::SecondScreen::Line Thobj::Steps::screenLine(int row)
{
    device::SecondScreen::Line l;
    l.pkno = db::asInt(lines.valueAt(row, lines.fieldIndex("pkno")));
    const Read<GoodsItem> lg = reader.goods(text(lines.valueAt(row, lines.fieldIndex("goodno"))));
    l.goodname2 = lg.found() ? lg.row.goods.goodname : QString();
    l.okind = text(lines.valueAt(row, lines.fieldIndex("okind")));
    l.tradeqty = db::asDecimal(lines.valueAt(row, lines.fieldIndex("tradeqty")));
    l.saleprice = db::asDecimal(lines.valueAt(row, lines.fieldIndex("saleprice")));
    return l;
}

// The goods' line raised where the setting accumulates and the sale has one (its
// components follow it by their share), else a new line; the quantity by the scale where
// the goods are weighed. A reading that stays 0 adds or raises nothing.
void Thobj::Steps::raiseOrAdd()
{
    const int qd = tile.qtyDecimals();
    if (tileChar(marks::thobj_accumulate) == u'1') {
        const int g2 = lines.fieldIndex("goodno"), k = lines.fieldIndex("okind");
        // The first line of the goods that is not a component is taken. It becomes the current row
        // and its key becomes the touch's, so the later steps work on this line as they would on a
        // new one.
        for (int i = 0; i < lines.rowCount(); ++i)
            if (text(lines.valueAt(i, g2)) == t.resolved && text(lines.valueAt(i, k)) != u"附") {
                lines.moveTo(i);
                t.pkno = db::asInt(lines.value("pkno"));
                raised = true;
                break;
            }
    }
    QString reading;
    const std::optional<Decimal> qty = tile.weigh(t.ext.weightmk == 1, t.ext.wgw, &reading);
    if (!qty) {
        // Without a weight the touch gives up its line: with the key cleared, lineOfTouch answers
        // -1 to the later steps.
        t.pkno.reset();
        raised = false;
    } else if (raised) {
        // Still reads the row chosen by the search above, as nothing has moved the current row
        // since.
        const Decimal now = (db::asDecimal(lines.value("tradeqty")) + *qty).round(qd);
        lines.setValue("tradeqty", now, db::Fit::Cut);
        const int k = lines.fieldIndex("okind"), pr = lines.fieldIndex("prodno"),
                  note = lines.fieldIndex("gnote15"), q = lines.fieldIndex("tradeqty");
        for (int i = 0; i < lines.rowCount(); ++i)
            if (text(lines.valueAt(i, k)) == u"附" && text(lines.valueAt(i, pr)) == t.resolved) {
                lines.moveTo(i);
                // The component's quantity is worked out from the new total and its share in
                // gnote15, not added to: 3 goods with a share of 2 give 6. This loop moves the
                // current row, so sellGoods looks the goods line up again.
                lines.setValue(q, (now * numberOf(text(lines.valueAt(i, note)))).round(qd),
                               db::Fit::Cut);
            }
        safety(now);
        // All lines are sent, because the components may have changed along with the goods line.
        if (mirror)
            for (int i = 0; i < lines.rowCount(); ++i)
                tile.host().secondScreen().updateLine(screenLine(i));
    } else {
        t.quantity = *qty;
        tile.newSaleLine(t, true, true, true);
        // The new line is current here; its remark joins the barcode's remark part and the scale's
        // text, either of which may be empty.
        lines.setValue("rem", (remark + u' ' + reading).toStdString(), db::Fit::Cut);
        added = true;
        if (mirror)
            tile.host().secondScreen().appendLine(screenLine(lines.position()));
        safety(t.quantity);
    }
}

// The quantity-break price of the goods line's quantity.
void Thobj::Steps::quantityBreak(int row)
{
    lines.moveTo(row);
    // Works from the line's whole quantity, so a raise can move the line to another step. Goods
    // without steps get their list price.
    const Decimal price = breakPrice(t.goods->maxqty, t.goods->mprice,
                                     db::asDecimal(lines.value("tradeqty")), t.goods->listprice);
    lines.setValue("saleprice", price, db::Fit::Cut);
    // Both prices are written, since the timed promotion reads saleprice2, and the rate goes to
    // 100 because the break price is final as it stands.
    lines.setValue("saleprice2", price, db::Fit::Cut);
    lines.setValue("discrate", Decimal(100), db::Fit::Cut);
}

// The component list of a goods line the touch added, each component at its cost and its
// share of the goods (kept in gnote15 for a raise to come).
void Thobj::Steps::addComponents()
{
    // Only a new line gets components; on a raise the existing ones were already adjusted in
    // raiseOrAdd.
    if (!added || tile.host().xSoftverno() != u"001" || tileChar(marks::thobj_components) != u'1' ||
        t.goods->cobmk != 1 || !local::hasBom(c, t.resolved))
        return;
    for (const local::BomItem& b : local::bomItems(c, t.resolved)) {
        const Read<GoodsItem> part = reader.goods(b.goodno);
        // A component missing from the goods table still gets its line, with cost 0; otherwise the
        // setting chooses between standard and ordinary cost.
        const Decimal cost = !part.found()                            ? Decimal()
                             : tileChar(marks::tile_std_cost) == u'0' ? part.row.goods.scost
                                                                      : part.row.goods.cost;
        tile.appendComponentLine(b.goodno, b.bomqty, cost);
        // prodno and gnote15 are what raiseOrAdd later uses to find this component and scale it.
        // Both go to the line just appended, which is still current.
        lines.setValue("prodno", t.resolved.toStdString(), db::Fit::Cut);
        lines.setValue("gnote15", core::strn(b.bomqty, 13, tile.qtyDecimals()).toStdString(),
                       db::Fit::Cut);
        ++components;
        if (mirror)
            tile.host().secondScreen().appendLine(screenLine(lines.position()));
    }
}

// The timed promotion on a line the touch added, held to the goods' lowest price after a
// preset price; without timed promotions (and quantity ones) the lowest price alone. A
// promotion whose weekdays refuse today and that stops the sale sets the stop mark.
void Thobj::Steps::timedPromotion()
{
    const int row = tile.lineOfTouch(t);
    now = tileNow();
    date = now.date().toString(Qt::ISODate);
    hhmm = now.time().toString(QStringLiteral("HH:mm"));
    const bool timedOn = tileChar(marks::thobj_timed) == u'1';
    const bool qtyOn = tileChar(marks::thobj_qty_promo) == u'1';
    std::optional<TilePromotion> timed;
    if (timedOn && row >= 0)
        timed = local::promotion(c, "tile_promotion1", t.resolved, date, hhmm);
    // Only a line added by this touch is priced here; a raised line keeps the price it has.
    if (row >= 0 && added) {
        lines.moveTo(row);
        const Decimal price2 = db::asDecimal(lines.value("saleprice2"));
        // kind marks the line as a promotion line with 促; a price that is merely lifted to the
        // lowest price is not marked.
        const auto setPrice = [&](Decimal p, bool kind) {
            lines.setValue("saleprice", p, db::Fit::Cut);
            lines.setValue("saleprice2", p, db::Fit::Cut);
            if (kind)
                lines.setValue("okind", std::string("促"), db::Fit::Cut);
        };
        const Decimal limit = t.goods->limitprice;
        // With no timed promotion found, a preset price is still lifted to the goods' lowest
        // price; an ordinary price is left alone.
        if ((!timedOn && !qtyOn) || (timedOn && !timed)) {
            if (preset && price2 < limit)
                setPrice(limit, false);
        }
        if (timed && timed->appliesOn(now.date().dayOfWeek(), true)) {
            if (const auto promoted = timed->promoted(price2, tile.priceDecimals())) {
                // An ordinary price is replaced outright. A preset price gives way only to a lower
                // one, held to the limit: preset 90 and promotion 80 give 85 with limit 85, and 80
                // with limit 70. A promotion of 95 leaves 90, unless 90 is itself below the limit.
                if (!preset)
                    setPrice(*promoted, true);
                else if (*promoted < price2)
                    *promoted < limit ? setPrice(limit, false) : setPrice(*promoted, true);
                else if (price2 < limit)
                    setPrice(limit, false);
            }
        }
    }
    // Only a promotion with day10 set stops the sale: with day10 and Monday flagged, a touch on
    // Tuesday is refused. Without day10 the goods are sold without that promotion.
    if (timed && !timed->appliesOn(now.date().dayOfWeek(), true) && timed->day10 == 1)
        stopMark = true;
    if (row >= 0 && mirror) {
        lines.moveTo(row);
        tile.host().secondScreen().updateLine(screenLine(row));
    }
}

// The quantity promotion and its add-on, for goods at no preset price and not stopped.
void Thobj::Steps::quantityPromotion()
{
    const int row = tile.lineOfTouch(t);
    // A raised line is let through as well, since the raise may be what brings the quantity up to
    // the threshold.
    if (tileChar(marks::thobj_qty_promo) != u'1' || stopMark || preset || row < 0)
        return;
    const auto p = local::promotion(c, "tile_promotion2", t.resolved, date, hhmm);
    // day10 is left out here, so a promotion with no weekday flagged applies on every day.
    if (!p || !p->appliesOn(now.date().dayOfWeek(), false))
        return;
    const Read<GoodsItem> addon = reader.goods(p->goodno2);
    // An add-on that is not in the goods table is offered with an empty name and the empty row's
    // cost and list price.
    const masters::GoodsRow a = addon.found() ? addon.row.goods : masters::GoodsRow{};
    const Decimal addonCost = tileChar(marks::tile_std_cost) == u'0' ? a.scost : a.cost;
    if (tile.grantAddon(t.resolved, *p, t.goods->goodname, a.goodname, addonCost, a.listprice,
                        false) &&
        mirror)
        tile.host().secondScreen().appendLine(screenLine(lines.rowCount() - 1));
}

// A timed promotion that refuses the day: the touch's goods line goes again (a raised line
// back to its quantity), and the second screen marks the lines that left the sale.
void Thobj::Steps::dropRefused()
{
    core::msgbox(QString::fromUtf8(msg::timedPromotion.zh));
    // A raised line needs the snapshot, because its old quantity and those of its components were
    // overwritten; a new line is simply taken out with its components.
    if (raised)
        sale.restore(before);
    else
        tile.removeTouchLines(t, components);
    // The line no longer belongs to this touch, so the key is cleared before run goes on to the
    // totals.
    t.pkno.reset();
    if (mirror) {
        // The complete list is sent, because single updates could not tell the screen which lines
        // have gone.
        std::vector<device::SecondScreen::Line> all;
        all.reserve(std::size_t(lines.rowCount()));
        for (int i = 0; i < lines.rowCount(); ++i)
            all.push_back(screenLine(i));
        tile.host().secondScreen().mirrorLines(all);
    }
}

// The current line on the pole display, or the sale's summary on the second screen.
void Thobj::Steps::show()
{
    // The second screen comes first; the pole display is used only when its mark is 0 and the sale
    // has a current line.
    if (tileChar(marks::thobj_scr2) != u'0') {
        tile.summary(lines, reader);
        return;
    }
    if (tileChar(marks::thobj_pole) >= u'1' && lines.hasRow())
        tile.widePole(tileChar(marks::thobj_pole_layout), tileChar(marks::thobj_pole_content),
                      tileNumber(marks::thobj_pole_width), tile.currentName(lines, reader),
                      db::asDecimal(lines.value("tradeqty")),
                      db::asDecimal(lines.value("saleprice")),
                      sale.headerNumber("tax") + sale.headerNumber("amount"));
}

bool Thobj::totals(Touch& t, TileReader& reader)
{
    TotalsRule rule;
    rule.invoiceAmounts = tileChar(marks::thobj_invoice) == u'!';
    // The header holds the rate as a percentage, so 5 becomes 0.05; without invoice amounts the
    // rate is fixed at one twentieth, also 0.05.
    rule.rate = rule.invoiceAmounts ? host().sale().headerNumber("taxrate") * kHundredth
                                    : Decimal::fromRaw(Decimal::kOne / 20);
    // Tax is worked out afresh only for sales of this tax kind; others keep the tax they have.
    rule.taxedKind = QStringLiteral("三聯");
    return totalsBy(t, reader, rule);
}

} // namespace memberpos::tiles
