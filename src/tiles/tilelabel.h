#pragma once
// `tilelabel`, the test screen of the weighed-label tile: a page of `thobjpl` tiles filled
// from the goods, the label fields the tiles fill, the date the validity is counted from,
// the weight, the scale's serial-port control and the print button `scmdbtn2`, which
// prints the fields on one price label (layout "lplabelw") through the report output. The
// request carries `printchotype`: '1' when a tile printed at once after a weighing, '0'
// when the button was pressed. Opened by name only (no menu opens it).
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>

#include "tiles/thobjpl.h"
#include "tiles/tilescreen.h"

#include <memory>
#include <vector>

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace memberpos::tiles {

inline constexpr const char* kPriceLabelLayout = "lplabelw";

class Tilelabel : public WeighedScreen<LabelHost> {
    Q_OBJECT

public:
    static constexpr int kTiles = 20;

    explicit Tilelabel(QWidget* parent = nullptr);
    ~Tilelabel() override;

    Thobjpl* tile(int n) const { return tiles_.at(std::size_t(n - 1)); } // 1-based

    // --- LabelHost ---------------------------------------------------------------------
    QDate countedFrom() const override;
    void fillLabel(const Fields& f) override;
    void setWeight(text::Decimal weight) override;
    void firePrint(const QString& printchotype) override;
    void focusCode() override;

private:
    void build();
    void fillTiles();
    void print();

    QString printchotype_ = QStringLiteral("0");
    std::vector<Thobjpl*> tiles_;
    QLineEdit* getkey1_ = nullptr;
    QLineEdit* stextbox1_ = nullptr;
    QLineEdit* stextbox2_ = nullptr;
    QLineEdit* stextbox3_ = nullptr;
    QLineEdit* stextbox4_ = nullptr;
    QLineEdit* stextbox5_ = nullptr;
    QLineEdit* getkey6_ = nullptr;
    QLineEdit* getkey5_ = nullptr;
    QLineEdit* getkey3_ = nullptr;
    QLineEdit* getkey4_ = nullptr;
    QLineEdit* getkey2_ = nullptr;
    QPushButton* scmdbtn2_ = nullptr;
};

// Registers `tilelabel`.
void registerTilelabel();

} // namespace memberpos::tiles
