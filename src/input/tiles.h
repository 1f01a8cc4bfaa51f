#pragma once
// The touch pieces of the counter screen: keys that are transparent areas over the
// counter's background picture (captioned buttons where the picture is missing, so a
// bare working folder stays usable), and the goods tile `thobjmp`.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include "framework/control_fwd.h"
#include "platform/text/decimal.h"

namespace memberpos::input {

class TouchKey : public QAbstractButton {
    Q_OBJECT
    // The font the caption is drawn in: the key's own, made smaller until the caption fits.
    Q_PROPERTY(QFont captionFont READ captionFont)

public:
    TouchKey(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // Over the background picture the key draws nothing but a press mark.
    void setOverPicture(bool over);
    bool overPicture() const { return overPicture_; }

    QSize sizeHint() const override;
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool overPicture_ = false;
};

// A goods tile: name label `Slabel1`, points box `Stextbox1`, price box `Stextbox2` and
// the touch area `Shape1` over them.
class Thobjmp : public QWidget {
    Q_OBJECT

public:
    explicit Thobjmp(const QString& name, QWidget* parent = nullptr);

    QString pgoodno;
    QString pgoodname;
    text::Decimal pprice;
    text::Decimal ppoint;

    // Shows the properties: the name in `fontSize` points, points and price through
    // their decimals ('' for 0); everything hidden on a blank tile.
    void refresh(int fontSize, int qtyDecimals, int priceDecimals);
    void setOverPicture(bool over);

    QLabel* nameLabel() const { return slabel1_; }
    QLineEdit* pointsBox() const { return stextbox1_; }
    QLineEdit* priceBox() const { return stextbox2_; }
    TouchKey* touchArea() const { return shape1_; }

signals:
    void touched();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* slabel1_;
    QLineEdit* stextbox1_;
    QLineEdit* stextbox2_;
    TouchKey* shape1_;
};

} // namespace memberpos::input
