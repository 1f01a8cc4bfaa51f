#pragma once
// `mnobjps`, the tile of a weighing counter: a fixed picture with the goods name and
// price. Goods sold by weight take their quantity from the scale, in grams turned into
// catties and taels when the scale reports grams, the container's weight (the tare) taken
// off; the remark carries the weight and, when asked, the tare. A promotion price applies
// between two dates of the goods. Local tables only.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>

#include "tiles/goodstile.h"

class QLabel;
class QLineEdit;

namespace memberpos::tiles {

// A grams reading in catties and taels: 37.5 grams to the tael, 16 taels to the catty.
struct GramsWeight {
    text::Decimal quantity; // catties, with their fraction
    text::Decimal net;      // taels after the tare
    QString remark;         // e.g. "1斤4兩5", "12兩0"
};
// `grams` read, `tareCatties` taken off.
GramsWeight gramsWeight(text::Decimal grams, text::Decimal tareCatties);
// The eight characters of the weight field made from a remark: four for the catties,
// four for the taels, each right-aligned, a missing or zero number as four blanks.
QString weightField(const QString& remark);

class Mnobjps : public GoodsTile {
    Q_OBJECT
public:
    Mnobjps(TileHost& host, const QString& name, QWidget* parent = nullptr);

    void refresh() override;
    bool touch() override;

    QLabel* picture() const { return image1_; }
    QLabel* captionLabel() const { return slabel1_; }
    QLineEdit* priceBox() const { return stextbox1_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool totals(Touch& t, TileReader& reader) override;

private:
    QLabel* image1_;
    QLabel* slabel1_;
    QLineEdit* stextbox1_;
};

} // namespace memberpos::tiles
