#pragma once
// `tileentry`, the test screen of the weighed-entry tile: a page of `thobje` tiles filled
// from the goods, the goods entry fields the tiles fill (code, name, size, unit,
// weight unit, price per weight unit, quantity, weight), the input box and its mode text,
// and the scale's serial-port control. It only shows what a tile fills: no sale is made
// from it. Opened by name only (no menu opens it).
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>

#include "tiles/thobje.h"
#include "tiles/tilescreen.h"

#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace memberpos::tiles {

class Tileentry : public WeighedScreen<EntryHost> {
    Q_OBJECT

public:
    static constexpr int kTiles = 20;

    explicit Tileentry(QWidget* parent = nullptr);
    ~Tileentry() override;

    Thobje* tile(int n) const { return tiles_.at(std::size_t(n - 1)); } // 1-based

    // --- EntryHost ---------------------------------------------------------------------
    void fillGoods(const Fields& f) override;
    void setWeight(text::Decimal weight) override;
    void inputMode(const QString& mode) override;

private:
    void build();
    void fillTiles();

    std::vector<Thobje*> tiles_;
    QLineEdit* fgetkey2_ = nullptr;
    QLineEdit* getkey4_ = nullptr;
    QLineEdit* getkey1_ = nullptr;
    QLineEdit* getkey3_ = nullptr;
    QLineEdit* getkey5_ = nullptr;
    QLineEdit* getkey8_ = nullptr;
    QLineEdit* getkey7_ = nullptr;
    QLineEdit* getkey6_ = nullptr;
    QLineEdit* stextbox4_ = nullptr;
    QLineEdit* stextbox5_ = nullptr;
};

// Registers `tileentry`.
void registerTileentry();

} // namespace memberpos::tiles
