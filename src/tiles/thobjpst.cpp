/*
 * Builds the coloured tile as a stack of child widgets and fills them from the tile's fields. The
 * constructor creates the stack, resizeEvent() fits it to the tile, and refresh() copies name,
 * price, colour and font into it. The fields are plain members, so a changed colour or size shows
 * only after the next refresh().
 */
#include "input/tiles.h"
#include "tiles/thobjps.h"
#include "tiles/tilehost_interface.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::tiles {

namespace {

constexpr int kDesignPointSize = 12;

QLineEdit* styledBox(const char* name, QWidget* parent)
{
    QLineEdit* b = tileBox(name, parent);
    b->setStyleSheet(QStringLiteral("font-size: 15px; background: transparent;"));
    return b;
}

} // namespace

Thobjpst::Thobjpst(TileHost& host, const QString& name, QWidget* parent)
    : Thobjps(host, name, Kind::Styled, false, parent)
{
    // Sibling widgets stack in order of creation: the frame comes first to lie behind the text,
    // the cover last to lie over it.
    shape1_ = new QFrame(this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setAutoFillBackground(true);
    shape1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    slabel1_ = tileCaption(this);
    slabel1_->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(kDesignPointSize));
    stextbox2_ = styledBox("Stextbox2", this);
    stextbox1_ = styledBox("Stextbox1", this);
    stextbox1_->setText(QStringLiteral("0"));
    auto* cover = new input::TouchKey(QStringLiteral("Shape3"), {}, this);
    cover->setOverPicture(true);
    setCover(cover);
}

void Thobjpst::resizeEvent(QResizeEvent*)
{
    shape1_->setGeometry(0, 0, width(), height());
    placeCaptionOverStrips(slabel1_, stextbox2_, stextbox1_);
}

void Thobjpst::refresh()
{
    slabel1_->setText(pgoodname);
    stextbox1_->setText(QString::fromStdString(pprice.toString(priceDecimals())));
    stextbox2_->setText(pgoodname);
    pshowpic = host().pshowpic();
    pshowpri = host().pshowpri();
    // The colour number holds red in its low byte, blue in its high one.
    QPalette pal = shape1_->palette();
    // The default 16114104 splits into 184, then 225 after the shift by 8, then 245 after the
    // shift by 16.
    pal.setColor(QPalette::Window,
                 QColor(pshowcolor & 0xff, (pshowcolor >> 8) & 0xff, (pshowcolor >> 16) & 0xff));
    shape1_->setPalette(pal);
    // Overwritten on every refresh, so a value set from outside does not last.
    pshowname = pshowpic;
    stextbox1_->setVisible(pshowpri && !pprice.isZero());
    stextbox2_->setVisible(pshowname);
    // The label's own style, so the counter's style for its labels does not override it.
    const int size = pshowsize.trimmed().toInt();
    // toInt() gives 0 for blank or non-numeric text such as "12pt", which then falls back to the
    // design size.
    QString style = QStringLiteral("font-size: %1pt;").arg(size > 0 ? size : kDesignPointSize);
    if (!pshowfname.trimmed().isEmpty())
        style += QStringLiteral(" font-family: \"%1\";").arg(pshowfname.trimmed());
    slabel1_->setStyleSheet(style);
    slabel1_->ensurePolished();
    slabel1_->setVisible(true);
    // Must follow the setVisible() calls above, which would show the widgets again; a tile without
    // goods keeps just its colour.
    if (pgoodno.trimmed().isEmpty()) {
        stextbox1_->hide();
        stextbox2_->hide();
        slabel1_->hide();
    }
}

} // namespace memberpos::tiles
