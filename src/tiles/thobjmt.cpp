/*
 * Puts a timed good on the sale with one touch and shows its name, unit time and price on the
 * tile. A touch checks the stop mark first, then fixes line number, member terms, goods, cost and
 * price, in that order, before the sale line is written. Totals follow, and after them the
 * customer displays, which read the finished header and the current line. The touch state, the
 * sale's line view and one reader are shared by these steps, and a failed server read on the way
 * leaves through the same exit with the undo snapshot.
 */
#include "core/settings_values.h"
#include "core/sqlhelpers.h"
#include "input/tiles.h"
#include "ledger/billrules.h"
#include "platform/db/view.h"
#include "platform/device/secondscreen.h"
#include "sale/sale.h"
#include "tiles/goodstile.h"
#include "tiles/messages.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

#include <QLabel>
#include <QLineEdit>

namespace memberpos::tiles {

using text::Decimal;

Thobjmt::Thobjmt(TileHost& host, const QString& name, QWidget* parent)
    : GoodsTile(host, name, false, parent)
{
    label_ = tileCaption(this);
    price_ = tileBox("Stextbox2", this);
    unitTime_ = tileBox("Stextbox1", this);
    auto* cover = new input::TouchKey(QStringLiteral("Shape1"), {}, this);
    cover->setOverPicture(true);
    setCover(cover);
    setStyleSheet(QStringLiteral("#%1 { background: #e3eef6; border-radius: 6px; }"
                                 "QLineEdit { font-size: 15px; background: transparent; }")
                      .arg(name));
    // Qt paints a style sheet background on a plain QWidget subclass only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
}

void Thobjmt::resizeEvent(QResizeEvent*)
{
    placeCaptionOverStrips(label_, unitTime_, price_);
}

void Thobjmt::refresh()
{
    label_->setText(pgoodname);
    // A zero unit time or price shows as an empty box instead of a 0.
    unitTime_->setText(ptunitqty.isZero() ? QString()
                                          : QString::fromStdString(ptunitqty.toString(0)));
    price_->setText(pprice.isZero() ? QString()
                                    : QString::fromStdString(pprice.toString(priceDecimals())));
    const bool shown = !pgoodno.trimmed().isEmpty();
    // A tile without a goods code hides its cover along with the texts, so nothing of it is left
    // to press.
    for (QWidget* w : std::initializer_list<QWidget*>{cover(), unitTime_, price_, label_})
        w->setVisible(shown);
    const int size = tileNumber(marks::catalog_font_size);
    QFont f = label_->font();
    // A setting of 0 means 12 points; QFont takes no point size of 0.
    f.setPointSize(size == 0 ? 12 : size);
    label_->setFont(f);
}

bool Thobjmt::touch()
{
    Touch t;
    // A touch that can't start still counts as handled.
    if (!start(t, true))
        return true;
    // Codes as the tables hold them: the member's 10 characters, the goods code's 20.
    t.member = t.member.left(10);
    t.code = t.code.left(20);
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    const bool server = host().psqlquery();
    // Taken before the line number, the member terms and the new line, so that each failure exit
    // below can pass on the state the sale had until then.
    const std::optional<sale::Sale::Snapshot> before = undoPoint(server);
    TileReader reader(host().connection(), server);
    const QStringList serverColumns{QStringLiteral("tunitqty")};

    // A stopped item changes nothing at all.
    if (server) {
        // The server path asks for the stop mark alone. A failed or broken-off lookup ends the
        // touch, because going on could sell a stopped item.
        const core::SqlLookup stop = core::lookupSqlName(
            db::Value{t.code.toStdString()}, QStringLiteral("st_goods"), QStringLiteral("goodno"),
            QStringLiteral("stopmark"), QStringLiteral("stopmark"));
        if (stop.status == core::LookupStatus::Failed ||
            stop.status == core::LookupStatus::BrokenOff)
            return serverFailed(before);
        if (db::asDecimal(stop.value) == Decimal(1)) {
            say(msg::stopped, false);
            return true;
        }
    } else {
        // Without the server the whole goods row is read from the store. A code that isn't found
        // passes this check and is dealt with by the goods lookup further down.
        const Read<GoodsItem> g = reader.goods(t.code);
        if (g.found() && g.row.goods.stopmark == 1) {
            say(msg::stopped, false);
            return true;
        }
    }
    nextLineNumber(t, lines);
    if (!memberTerms(t, reader))
        return serverFailed(before);
    // By goods code only: a barcode is not looked up.
    if (!resolveGoods(t, reader, false, serverColumns, false))
        return serverFailed(before);
    // When no goods came back the line is skipped, but totals and displays below still run on the
    // lines already there.
    if (t.goods) {
        costBasis(t, tileChar(marks::cost_method));
        pricingMethod(t, tileChar(marks::time_pricing), 5);
        newSaleLine(t, true, true, false);
        // Must come after the new line is made: setValue writes to the view's current row.
        lines.setValue("tunitqty", t.ext.tunitqty, db::Fit::Cut);
    }

    if (!totals(t, reader))
        return serverFailed(before);
    // Read after the totals, while the view stands on the line the displays are to show.
    const QString name = currentName(lines, reader);

    if (tileChar(marks::cust_display_on) == u'1' && lines.hasRow())
        poleDisplay(tileChar(marks::cust_display_model), tileChar(marks::disp2_show_total), name,
                    db::asDecimal(lines.value("tradeqty")), db::asDecimal(lines.value("saleprice")),
                    sale.headerNumber("tax") + sale.headerNumber("amount"));
    // The second screen needs both settings: switched on, and in mode 0.
    if (tileChar(marks::scr2_on) == u'1' && tileChar(marks::scr2_mode) == u'0') {
        secondScreen(lines, reader, name);
        host().refreshGrid(); // the host's look at the second screen reads the file again
    }
    return true;
}

bool Thobjmt::readsServer() const
{
    return host().psqlquery();
}

// Recomputes everything from the lines instead of adding the new one, so it also holds when the
// touch added nothing. The order matters: the amount feeds the tax, and both feed closeTotals.
bool Thobjmt::totals(Touch& t, TileReader& reader)
{
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    // Totals.
    const int qd = qtyDecimals(), ad = amountDecimals();
    const int count = lines.rowCount();
    host().setLineCount(count);
    const int q = lines.fieldIndex("tradeqty"), u = lines.fieldIndex("tunitqty");
    Decimal time;
    // Each product is rounded before it is added, so the total equals the sum of the rounded line
    // values. Two lines of 1 x 30 and 2 x 30 give 90, and the time total below shows 90 / 60 = 1.5
    // in brackets.
    for (int i = 0; i < count; ++i)
        time += (db::asDecimal(lines.valueAt(i, q)) * db::asDecimal(lines.valueAt(i, u))).round(qd);
    time = time.round(qd);
    host().setQuantityTotal(QString::fromStdString(time.toString()));
    host().setTimeTotal(QStringLiteral("(") + QString::fromStdString((time / 60).toString(2)) +
                        QStringLiteral(")"));
    const Decimal amount = linesAmount(lines, "tradeqty", "saleprice", ad);
    host().setAmount(amount);
    // The host's present tax stands unless the tax kind is the one tested below. Then it is worked
    // out again: an amount of 200 at a taxrate of 5 gives 200 x 5 x 0.01 = 10, with the 0.01 built
    // from the raw unit to stay exact.
    Decimal tax = host().tax();
    if (host().taxKind().trimmed() == u"三聯")
        tax = (amount * sale.headerNumber("taxrate") * Decimal::fromRaw(Decimal::kOne / 100))
                  .round(ad);
    closeTotals(lines, t, tax, amount, reader, "tradeqty");
    return true;
}

// Sends a summary and then a copy of all lines to the second screen. The copying walks the shared
// view, so the position is noted first and restored at the end.
void Thobjmt::secondScreen(db::View& lines, TileReader& reader, const QString& currentName)
{
    const int qd = qtyDecimals(), pd = priceDecimals(), ad = amountDecimals();
    device::SecondScreen::Summary s;
    // With no current row this is -1, and both text lines of the summary stay empty.
    const int at = lines.hasRow() ? lines.position() : -1;
    if (at >= 0) {
        const Decimal qty = db::asDecimal(lines.value("tradeqty"));
        const Decimal price = db::asDecimal(lines.value("saleprice"));
        s.line1 = currentName;
        s.line2 = QString::fromStdString(qty.toString(qd)) + QStringLiteral(" X ") +
                  QString::fromStdString(price.toString(pd)) + QStringLiteral("=") +
                  QString::fromStdString(ledger::lineAmount(qty, price, ad).toString(ad));
    }
    sale::Sale& sale = host().sale();
    s.itemcount = lines.rowCount();
    s.tamount = (sale.headerNumber("tax") + sale.headerNumber("amount")).round(ad);
    s.withMember = true;
    s.member.ctmno = host().memberCode();
    // The member of the sale's header, read from the store.
    TileReader local(host().connection(), false);
    // This uses a reader of its own set to the store, even when the touch reads goods from the
    // server. If the member isn't found, the summary carries the member code and leaves the other
    // member fields at their defaults.
    const Read<TileMember> m = local.member(sale.headerText("ctmno"));
    if (m.found()) {
        s.member.vipno = m.row.vipno;
        s.member.mobtel = m.row.mobtel;
        s.member.enddate = m.row.enddate;
        s.member.ctmname = m.row.ctmname;
        s.member.attention = m.row.attention;
        s.member.prepay = m.row.prepay.round(ad);
        s.member.photopath = m.row.photo01;
    }
    device::SecondScreen& screen = host().secondScreen();
    screen.writeSummary(s);

    std::vector<device::SecondScreen::Line> mirror;
    const int count = lines.rowCount();
    for (int i = 0; i < count; ++i) {
        // lines.value reads the current row, so the view has to move with the loop.
        lines.moveTo(i);
        device::SecondScreen::Line l;
        l.pkno = db::asInt(lines.value("pkno"));
        // One goods lookup per line, through the touch's own reader, so in server mode a long sale
        // costs as many server reads. Goods not found give an empty name and the line is still
        // mirrored.
        const Read<GoodsItem> g =
            reader.goods(QString::fromStdString(db::asText(lines.value("goodno"))).trimmed());
        l.goodname2 = g.found() ? g.row.goods.goodname : QString();
        l.rem = QString::fromStdString(db::asText(lines.value("rem")));
        l.tradeqty = db::asDecimal(lines.value("tradeqty"));
        l.saleprice = db::asDecimal(lines.value("saleprice"));
        l.tunitqty = db::asDecimal(lines.value("tunitqty"));
        mirror.push_back(l);
    }
    screen.mirrorLines(mirror);
    // Back to the line it was on, or the last.
    if (at >= 0 && at < count)
        lines.moveTo(at);
    else if (count > 0)
        lines.moveTo(count - 1);
}

} // namespace memberpos::tiles
