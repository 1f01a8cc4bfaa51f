/*
 * Sells one goods item per touch, weighing it first when its settings ask for that, and then
 * brings the totals and customer displays up to date. `touch()` finds the goods, settles quantity
 * and remark from the scale reading and the tare, adds the sale line and overwrites its price
 * during a promotion. `totals()` then works out amount and tax from all the lines, and the display
 * steps read its results. A touch that finds no goods or is refused for its weight adds no line
 * but still runs the totals and display steps. The two free functions turn grams into catties and
 * taels and cut a remark into display columns.
 */
#include "tiles/mnobjps.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/tiles.h"
#include "ledger/billrules.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"
#include "sale/sale.h"
#include "tiles/messages.h"
#include "tiles/thobjps.h"
#include "tiles/thobjps_messages.h"
#include "tiles/thobjps_settings.h"
#include "tiles/tile_settings.h"
#include "tiles/tilehost_interface.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>

namespace memberpos::tiles {

using text::Decimal;
namespace pm = marks::pics;

namespace {

} // namespace

// With 918.75 grams and a tare of 0.25 catties: 918.75 / 37.5 = 24.5 taels, less 4 leaves 20.5, so
// the quantity is 1.28125 catties and the remark "1斤4兩5". The remark cuts off anything below a
// tenth of a tael, while the quantity keeps it. Below one catty the 斤 part is left out, but the 兩
// part is written even when it is 0.
GramsWeight gramsWeight(Decimal grams, Decimal tareCatties)
{
    GramsWeight w;
    const Decimal taels = grams / Decimal::parse("37.5").value_or(Decimal(1));
    w.net = taels - tareCatties * 16;
    w.quantity = w.net / 16;
    const Decimal catties = (w.net / 16).truncate(0);
    const Decimal remaining = w.net - catties * 16;
    const Decimal wholeTaels = remaining.truncate(0);
    const Decimal tenth = ((remaining - wholeTaels) * 10).truncate(0);
    w.remark =
        (catties.isZero() ? QString()
                          : QString::fromStdString(catties.toString(0)) + QStringLiteral("斤")) +
        QString::fromStdString(wholeTaels.toString(0)) + QStringLiteral("兩") +
        QString::fromStdString(tenth.toString(0));
    return w;
}

// "1斤4兩5" gives "   1   4": the tenths after 兩 are dropped. Without 斤 the taels are read from the
// start, so "12兩0" gives four blanks and then "  12". Text that is not a number counts as zero and
// becomes blanks. A number of more than four digits is not cut and makes the field longer.
QString weightField(const QString& remark)
{
    const auto group = [](const QString& digits) {
        const int n = digits.trimmed().toInt();
        return n == 0 ? QString(4, u' ') : QString::number(n).rightJustified(4, u' ');
    };
    const int jin = remark.indexOf(QStringLiteral("斤"));
    const int liang = remark.indexOf(QStringLiteral("兩"));
    const QString catties = jin >= 0 ? remark.left(jin) : QString();
    const int from = jin >= 0 ? jin + 1 : 0;
    const QString taels = liang >= from ? remark.mid(from, liang - from) : QString();
    return group(catties) + group(taels);
}

Mnobjps::Mnobjps(TileHost& host, const QString& name, QWidget* parent)
    : GoodsTile(host, name, false, parent)
{
    image1_ = tilePicture(this);
    slabel1_ = tileCaption(this);
    slabel1_->setStyleSheet(QStringLiteral("font-size: 16px; background: rgba(255,255,255,150);"));
    stextbox1_ = tileBox("Stextbox1", this);
    stextbox1_->setStyleSheet(
        QStringLiteral("font-size: 15px; background: rgba(255,255,255,170);"));
    stextbox1_->setText(QStringLiteral("0"));
    // The fixed picture of the shop's picture folder, else the program's own.
    const QString shop = QDir(core::workDir()).filePath(QStringLiteral("jpg/objps.png"));
    image1_->setPixmap(QPixmap(QFile::exists(shop) ? shop : QStringLiteral(":/tiles/objps.png")));
    // Created last, so it lies above the picture, caption and price box and takes their clicks.
    auto* cover = new input::TouchKey(QStringLiteral("Shape3"), {}, this);
    cover->setOverPicture(true);
    setCover(cover);
}

void Mnobjps::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height();
    // At a height of 60 the strip is 20: the caption takes the upper 40 and the price box the last
    // 20, so the two do not overlap.
    const int strip = std::min(24, h / 3);
    image1_->setGeometry(0, 0, w, h);
    slabel1_->setGeometry(0, 0, w, std::min(h - strip, 2 * strip));
    stextbox1_->setGeometry(0, h - strip, w, strip);
    cover()->setGeometry(0, 0, w, h);
}

void Mnobjps::refresh()
{
    slabel1_->setText(pgoodname);
    stextbox1_->setText(QString::fromStdString(pprice.toString(priceDecimals())));
    pshowpic = host().pshowpic();
    pshowpri = host().pshowpri();
    pshowname = pshowpic;
    image1_->show();
    stextbox1_->setVisible(pshowpri);
    slabel1_->show();
    // A tile without goods keeps its picture but shows neither name nor price, whatever the host's
    // settings say.
    if (pgoodno.trimmed().isEmpty()) {
        stextbox1_->hide();
        slabel1_->hide();
    }
}

bool Mnobjps::touch()
{
    Touch t;
    // When the touch may not start, nothing is sold and no total or display is touched; the result
    // is still true.
    if (!start(t, false))
        return true;
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    TileReader reader(host().connection(), false);
    nextLineNumber(t, lines);
    if (host().psqlquery()) {
        // This tile reads the store only: on the server path it finds no goods.
        say(msg::noGoods, true);
    } else {
        resolveGoods(t, reader, true, {}, true);
    }
    if (t.goods) {
        const bool wizard = tileOn(pm::scale_wizard);
        QStringList goodsCols, extCols{QStringLiteral("pqty"),     QStringLiteral("pgoodno"),
                                       QStringLiteral("taremk"),   QStringLiteral("probdate"),
                                       QStringLiteral("proedate"), QStringLiteral("proprice")};
        if (wizard) {
            goodsCols << QStringLiteral("gw");
            extCols << QStringLiteral("weightmk");
        }
        const Read<TileReader::Columns> x = reader.columns(t.resolved, goodsCols, extCols);
        // A column that was not read comes back as an empty text, and `number` below turns any
        // text value into zero. A flag such as `weightmk`, read only when `scale_wizard` is on,
        // therefore counts as off when it is absent.
        const auto get = [&](const char* name) -> db::Value {
            const auto it = x.row.find(name);
            return it == x.row.end() ? db::Value{std::string()} : it->second;
        };
        const auto number = [&](const char* name) {
            const db::Value v = get(name);
            return std::holds_alternative<std::string>(v) ? Decimal() : db::asDecimal(v);
        };
        t.price = t.goods->listprice;
        t.cost = t.goods->cost;
        t.quantity = 1;
        // The grams branch replaces these blanks with the weight; the other branch appends the
        // tare to them.
        QString rem = QStringLiteral("   ");
        bool add = true;
        if (number("weightmk") == Decimal(1) && wizard && tileOn(pm::scale_manual, '0')) {
            // The scale is read at least once, even with a setting of 0, and the first reading
            // that is not zero ends the loop.
            const int tries = std::max(1, tileNumber(pm::scale_retries));
            const int port = tileNumber(pm::scale_port);
            Decimal r;
            for (int i = 0; i < tries && r.isZero(); ++i)
                r = parseNumberReading(host().readweight(port, false));
            // The stored `gw` applies unless the operator is asked; the answer then replaces it
            // and is not added to it. Nothing is asked after a zero reading, which is refused
            // further down anyway.
            Decimal tare = number("gw");
            if (!r.isZero() && tileOn(pm::tare_ask) && number("taremk") == Decimal(1)) {
                // lnGw starts at 0: a cancel, or 0 typed, is no tare.
                const std::optional<QString> answer =
                    framework::openForm(QStringLiteral("gettare"), {}, this);
                tare = answer ? parseNumberReading(*answer) : Decimal();
            }
            const int qd = qtyDecimals();
            if (tileOn(pm::scale_text)) {
                // Here the reading is in grams and the tare in catties; the remark gives the tare
                // in whole taels, so 0.25 catties is written as 4兩.
                const GramsWeight w = gramsWeight(r, tare);
                t.quantity = w.quantity;
                rem = w.remark;
                if (tileOn(pm::tare_remark) && !tare.isZero())
                    rem += QStringLiteral("載具重:") +
                           QString::fromStdString((tare * 16).truncate(0).toString(0)) +
                           QStringLiteral("兩");
            } else {
                // Reading and tare are subtracted as they are, in one unit, and at least three
                // decimals are kept even if the quantity setting has fewer.
                t.quantity = (r - tare).round(std::max(qd, 3));
                if (tileOn(pm::tare_remark) && !tare.isZero())
                    rem += QStringLiteral("載具重:") +
                           QString::fromStdString(tare.truncate(0).toString(0));
            }
            // Zero is tested before the sign: a reading of 0 with a tare gives a negative
            // quantity, but is to be reported as no weight and not as a container that is too
            // heavy.
            if (r.isZero() || t.quantity.isZero()) {
                say(msg::pics::zeroWeight, true);
                add = false;
            } else if (t.quantity.sign() < 0) {
                // A container heavier than what the scale read: nothing is weighed.
                say(msg::pics::belowTare, true);
                add = false;
            }
        }
        if (add) {
            newSaleLine(t, true, true, true);
            // A `pqty` of zero or one that is absent counts as 1: a quantity of 2 gives a
            // `wtradeqty` of 2, and with a `pqty` of 12 it gives 24.
            const Decimal pqty = number("pqty").isZero() ? Decimal(1) : number("pqty");
            lines.setValue("rem", rem.toStdString(), db::Fit::Cut);
            lines.setValue("wtradeqty", t.quantity * pqty, db::Fit::Cut);
            lines.setValue("goodno2", trimmedText(get("pgoodno")).toStdString(), db::Fit::Cut);
            const QString from = trimmedText(get("probdate")), to = trimmedText(get("proedate"));
            const QString today = QDate::currentDate().toString(Qt::ISODate);
            // Both dates must be filled and both days belong to the promotion. The comparison is
            // between texts, which orders dates correctly only in the year-month-day form that
            // `today` has.
            if (!from.isEmpty() && !to.isEmpty() && from <= today && today <= to) {
                lines.setValue("saleprice", number("proprice"), db::Fit::Cut);
                lines.setValue("saleprice2", number("proprice"), db::Fit::Cut);
            }
        }
    }

    // Runs after the promotion price is written, because the amount is taken from the lines'
    // `saleprice`.
    totals(t, reader);
    const int qd = qtyDecimals(), pd = priceDecimals(), ad = amountDecimals();
    const Decimal total = sale.headerNumber("amount") + sale.headerNumber("tax");
    // Mode 0 sends the current line's price, 1 the total with tax and 2 the quantity or weight;
    // any other mode sends nothing. Without a current line there is no price or quantity to read,
    // so the step is skipped.
    if (tileOn(pm::disp8_on1) && tileOn(pm::disp8_on2) && lines.hasRow()) {
        const QChar mode = tileChar(marks::disp2_show_total);
        QByteArray figure;
        char lamp = '2';
        if (mode == u'0') {
            figure =
                QByteArray::fromStdString(db::asDecimal(lines.value("saleprice")).toString(pd));
            lamp = '1';
        } else if (mode == u'1') {
            figure = QByteArray::fromStdString(total.toString(ad));
        } else if (mode == u'2') {
            // Trimming removes only the outer blanks: "1斤4兩5" is sent as "1   4", with the gap
            // between catties and taels kept.
            figure = tileOn(pm::weight_field) && tileOn(pm::scale_text)
                         ? weightField(trimmedText(lines.value("rem"))).trimmed().toUtf8()
                         : QByteArray::fromStdString(
                               db::asDecimal(lines.value("tradeqty")).toString(qd));
        }
        if (mode == u'0' || mode == u'1' || mode == u'2')
            host().sendDisp8(device::disp8Frame(figure, lamp));
    }
    if (tileOn(pm::tare_scr2_on) && tileOn(pm::tare_scr2_mode, '0')) {
        // The count is the sum of the quantities and not the number of lines: lines of 3 and 2
        // give 5.
        Decimal items;
        for (int i = 0; i < lines.rowCount(); ++i)
            items += db::asDecimal(lines.valueAt(i, lines.fieldIndex("tradeqty")));
        writeSaleScreen(host(), lines, reader, total, int(items.toInt()), qd, pd, ad);
        host().refreshGrid();
    }
    return true;
}

// Recomputes from all the lines on each call, so it can be repeated without adding anything twice.
bool Mnobjps::totals(Touch& t, TileReader&)
{
    sale::Sale& sale = host().sale();
    db::View& lines = sale.lines();
    const int ad = amountDecimals();
    const Decimal amount = linesAmount(lines, "tradeqty", "saleprice", ad);
    sale.setHeader("taxamount", amount);
    sale.setHeader("taxamount0", Decimal());
    Decimal tax = host().tax();
    // With `taxmark` 1 the tax is one twentieth of the amount, added on top: 1000 gives 50 and a
    // total of 1050. Otherwise the tax the host already holds is kept.
    if (sale.headerNumber("taxmark") == Decimal(1))
        tax = (amount * Decimal::fromRaw(Decimal::kOne / 20)).round(ad);
    positionLines(lines, t);
    host().setAmount(amount);
    host().setTax(tax);
    host().setTotal(amount + tax);
    host().refreshGrid();
    return true;
}

} // namespace memberpos::tiles
