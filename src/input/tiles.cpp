/*
 * Draws the touch keys and goods tiles, either clear over a background picture or with faces of
 * their own. A TouchKey paints a bevel and a caption shrunk to fit, or only a press mark. A
 * Thobjmp lays such a key over its label and boxes and passes its clicks on as touched. Changes to
 * the tile's public properties show only after refresh.
 */
#include "input/tiles.h"

#include "platform/db/connection.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionButton>

namespace memberpos::input {

TouchKey::TouchKey(const QString& name, const QString& caption, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(name);
    setText(caption);
    // A tap leaves the focus where it was, so an input field in use keeps it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
}

void TouchKey::setOverPicture(bool over)
{
    overPicture_ = over;
    update();
}

QSize TouchKey::sizeHint() const
{
    return {80, 48};
}

QFont TouchKey::captionFont() const
{
    // A caption that does not fit wrapped at the key's size is drawn smaller, down to 7 px.
    QFont f = font();
    // The same 2 px margin as in paintEvent, so measuring and drawing agree: a key of 80 by 48
    // leaves 76 by 44.
    const QRect room = rect().adjusted(2, 2, -2, -2);
    if (room.width() <= 0 || text().isEmpty() || f.pixelSize() <= 0)
        return f;
    for (int px = f.pixelSize(); px > 7; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        // The height offered is practically unlimited, so the result tells how high the wrapped
        // caption gets. Wrapping does not break a word, so each word's width is checked as well.
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                           Qt::AlignCenter | Qt::TextWordWrap, text());
        bool wordsFit = true;
        for (const QString& word : text().split(u' ', Qt::SkipEmptyParts))
            wordsFit = wordsFit && fm.horizontalAdvance(word) <= room.width();
        if (wordsFit && need.height() <= room.height())
            return f;
    }
    f.setPixelSize(7);
    return f;
}

void TouchKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (overPicture_) {
        if (isDown())
            p.fillRect(rect(), QColor(255, 255, 255, 70));
        return;
    }
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                         : palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.setFont(captionFont());
    p.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
}

Thobjmp::Thobjmp(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    slabel1_ = new QLabel(this);
    slabel1_->setObjectName(QStringLiteral("Slabel1"));
    slabel1_->setWordWrap(true);
    slabel1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    stextbox1_ = new QLineEdit(this);
    stextbox1_->setObjectName(QStringLiteral("Stextbox1"));
    stextbox2_ = new QLineEdit(this);
    stextbox2_->setObjectName(QStringLiteral("Stextbox2"));
    for (QLineEdit* box : {stextbox1_, stextbox2_}) {
        box->setEnabled(false);
        box->setFrame(false);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setStyleSheet(QStringLiteral(
            "QLineEdit:disabled { color: #202020; background: transparent; font-size: 14px; }"));
    }
    stextbox1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    shape1_ = new TouchKey(QStringLiteral("Shape1"), {}, this);
    // Keeps the touch area above the label and the boxes, so that it gets the tap wherever the
    // tile is touched.
    shape1_->raise();
    connect(shape1_, &QAbstractButton::clicked, this, &Thobjmp::touched);
    setAutoFillBackground(false);
}

void Thobjmp::setOverPicture(bool over)
{
    // The touch area lies over the name and the boxes: it never draws a face of its own,
    // the tile draws its card where no background picture is.
    shape1_->setOverPicture(true);
    // The rule names the tile itself, so the card's border does not spread to the label and boxes
    // inside it.
    setStyleSheet(over ? QString()
                       : QStringLiteral("#%1 { background: #fdf6e3; border: 1px solid #b0a080; }")
                             .arg(objectName()));
    setAttribute(Qt::WA_StyledBackground, !over);
}

void Thobjmp::refresh(int fontSize, int qtyDecimals, int priceDecimals)
{
    QFont f = slabel1_->font();
    f.setPointSize(fontSize);
    slabel1_->setFont(f);
    slabel1_->setText(pgoodname);
    stextbox1_->setText(ppoint.isZero() ? QString()
                                        : QString::fromStdString(ppoint.toString(qtyDecimals)));
    stextbox2_->setText(pprice.isZero() ? QString()
                                        : QString::fromStdString(pprice.toString(priceDecimals)));
    // The goods number decides, not the name: without one the touch area is hidden too, so a blank
    // tile cannot be tapped.
    const bool shown = !pgoodno.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{shape1_, stextbox1_, stextbox2_, slabel1_})
        w->setVisible(shown);
}

void Thobjmp::resizeEvent(QResizeEvent*)
{
    const int w = width();
    const int h = height();
    // A tile of 120 by 90 gets boxes of 22 px (a third would be 30), a label 64 px high and boxes
    // starting at y = 67. Below a height of 66 the boxes take a third.
    const int boxH = std::min(22, h / 3);
    slabel1_->setGeometry(2, 2, w - 4, h - boxH - 4);
    stextbox1_->setGeometry(2, h - boxH - 1, w / 2 - 2, boxH);
    stextbox2_->setGeometry(w / 2, h - boxH - 1, w / 2 - 2, boxH);
    shape1_->setGeometry(0, 0, w, h);
}

} // namespace memberpos::input
