/*
 * Draws a weighed-goods tile and, when touched, loads the goods item into a label screen. The
 * touch fills the goods fields first, then reads the scale and sets the weight, and may then fire
 * the print, so the screen is complete by the time printing starts. The focus returns to the code
 * field whether or not goods were found.
 */
#include "tiles/thobjpl.h"

#include "core/settings_values.h"
#include "input/tiles.h"
#include "tiles/thobje.h"
#include "tiles/tile_settings.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::tiles {

using text::Decimal;

namespace {

// The lowest byte is red, the reverse of the usual RRGGBB reading: 0xE2EFF4 gives red 244, green
// 239, blue 226.
QColor colourOf(int number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

} // namespace

Thobjpl::Thobjpl(LabelHost& host, const QString& name, QWidget* parent)
    : GoodsTile(host, name, false, parent), label_host_(host)
{
    // Back to front: background, price box, name label, cover.
    shape1_ = new QFrame(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setFrameShape(QFrame::NoFrame);
    // Without this the frame would not paint the palette's Window colour that refresh sets.
    shape1_->setAutoFillBackground(true);
    // The background and the name label let presses through, so they don't catch a touch meant for
    // the tile.
    shape1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    price_ = tileBox("Stextbox1", this);
    price_->setStyleSheet(QStringLiteral("font-size: 15px; background: transparent;"));
    label_ = tileCaption(this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* cover = new input::TouchKey(QStringLiteral("Shape3"), {}, this);
    cover->setOverPicture(true);
    setCover(cover);
}

void Thobjpl::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height();
    // The price strip takes a third of the height up to 26 pixels: a tile 60 high gets 20 and
    // leaves the name 36, one 90 high gets 26.
    const int strip = std::min(26, h / 3);
    shape1_->setGeometry(0, 0, w, h);
    label_->setGeometry(2, 2, w - 4, h - strip - 4);
    price_->setGeometry(2, h - strip, w - 4, strip);
    cover()->setGeometry(0, 0, w, h);
}

void Thobjpl::refresh()
{
    label_->setText(pgoodname);
    QString price;
    if (!pprice.isZero()) {
        price = QString::fromStdString(pprice.toString(priceDecimals())).trimmed();
        // The unit is added just to a shown price, so a zero price leaves the box wholly empty.
        if (!pwunit.trimmed().isEmpty())
            price += QLatin1Char('/') + pwunit.trimmed();
    }
    price_->setText(price);
    label_->setVisible(!pgoodno.trimmed().isEmpty());
    price_->show();
    QPalette p = shape1_->palette();
    p.setColor(QPalette::Window, colourOf(pshowcolor));
    shape1_->setPalette(p);
    // The label's own style sheet, so that the screen's style sheet does not set its font.
    QString style = QStringLiteral("font-size: 16px;");
    if (!pshowsize.trimmed().isEmpty()) {
        // A size that reads as 0 or less keeps the 16 pixel default; a valid one is set in points.
        if (const int size = int(core::settingNumber(pshowsize).toInt()); size > 0)
            style = QStringLiteral("font-size: %1pt;").arg(size);
    }
    // Double quotes are removed because the name is put between quotes in the style sheet and
    // would end the string early.
    if (!pshowfname.trimmed().isEmpty())
        style += QStringLiteral(" font-family: \"%1\";").arg(pshowfname.trimmed().remove(u'"'));
    label_->setStyleSheet(style);
    // Applies the style sheet at once, so the label's font is right even before it is first shown.
    label_->ensurePolished();
}

Decimal Thobjpl::weight()
{
    // With the scale off the weight is 0, which also rules out the automatic print in touch.
    if (tileChar(marks::scale_wizard) != u'1')
        return {};
    return weighOnScale(label_host_.kvmscomqty(), tileNumber(marks::scale_port),
                        tileNumber(marks::scale_retries));
}

bool Thobjpl::touch()
{
    // Cut to 20 characters but not trimmed, since leading blanks count in the goods lookup.
    const QString code = pgoodno.left(20);
    if (code.trimmed().isEmpty()) {
        label_host_.focusCode();
        return true;
    }
    // By the goods code only: a barcode finds nothing here.
    if (const std::optional<GoodsItem> g = readWeighedGoods(label_host_.connection(), code)) {
        const masters::GoodsRow& r = g->goods;
        // The validity is this date plus the goods' effdays: 1 March with 7 days gives 8 March. An
        // invalid date is passed on as a null date, not counted from.
        const QDate from = label_host_.countedFrom();
        label_host_.fillLabel({r.goodno, r.goodname, r.spec, r.unit, g->ext.wunit, r.gw,
                               from.isValid() ? from.addDays(r.effdays) : QDate(), g->ext.wgprice,
                               1});
        const Decimal w = weight();
        label_host_.setWeight(w);
        // A weight of 0 means no reading, so no label is printed for it; a negative one does
        // print.
        if (!w.isZero() && tileChar(marks::label_autoprint) == u'1')
            label_host_.firePrint(QStringLiteral("1"));
    }
    label_host_.focusCode();
    return true;
}

bool Thobjpl::totals(Touch&, TileReader&)
{
    return true; // the label screen keeps no sale
}

} // namespace memberpos::tiles
