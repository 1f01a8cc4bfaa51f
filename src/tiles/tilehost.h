#pragma once
// `tilehost`, the test counter of the goods tiles: the host the tiles need, opened by
// name only (no menu opens it). Twenty tiles of the chosen class filled from the goods,
// the sale's member, tax kind, currency and rate, receipt type, the boxes and the lines
// grid the tiles write, the keypad key, a 新單 key that discards the open document, a
// line-removal key, and a panel with the last text sent to the pole display and the
// second screen's rows. The open sale lives in the `tl` views and goes through the
// counter's `Sale`; this screen never saves it.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QByteArray>
#include <QString>

#include "framework/control_fwd.h"
#include "tiles/tilehost_interface.h"
#include "tiles/tilescreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QGridLayout;

namespace memberpos::device {
class SecondScreen;
}
namespace memberpos::framework {
struct GridColumn;
}

namespace memberpos::tiles {

class GoodsTile;

// The tile classes the host places.
enum class TileClass {
    Rent = 0,
    Tax = 1,
    Time = 2,
    Scale = 3,  // thobjps
    Pack = 4,   // thobjp
    Styled = 5, // thobjpst
    Tare = 6,   // mnobjps
    Promo = 7,
    ServerPromo = 8,
    Process = 9,
};

class Tilehost : public TileScreen<TileHost> {
    Q_OBJECT

public:
    static constexpr int kTiles = 20;

    explicit Tilehost(QWidget* parent = nullptr);
    ~Tilehost() override;

    TileClass tileClass() const { return class_; }
    GoodsTile* tile(int n) const { return tiles_.at(std::size_t(n - 1)); } // 1-based
    // The bytes last sent to the pole display and to the eight-digit display.
    QByteArray lastPole() const { return lastPole_; }

    // --- TileHost ----------------------------------------------------------------------
    sale::Sale& sale() override { return *sale_; }
    db::View& rentHeader() override { return *rent_; }
    db::View& rentLines() override { return *rentitem_; }
    bool psqlquery() const override;
    int pdispport() const override;
    int foreignPriceDecimals() const override;
    int foreignAmountDecimals() const override;
    QString memberCode() const override;
    QString taxKind() const override;
    text::Decimal tax() const override;
    void setLineCount(int count) override;
    void setQuantityTotal(const QString& text) override;
    void setAmount(text::Decimal amount) override;
    void setTax(text::Decimal tax) override;
    void setTotal(text::Decimal total) override;
    void setForeignAmount(text::Decimal amount) override;
    void setTimeTotal(const QString& text) override;
    void setCurrentName(const QString& text) override;
    void setCurrentNumber(const QString& text) override;
    void setCurrentQuantity(const QString& text) override;
    void refreshGrid() override;
    void keypad() override;
    void sendPole(const QByteArray& bytes) override;
    void sendDisp8(const QByteArray& bytes) override;
    device::SecondScreen& secondScreen() override;
    bool pnoweight() const override;
    QString readweight(int port, bool textForm) override;
    void focusCombinationKey() override;
    void markedGoods() override;
    int nPshowipicx() const override;
    void showGoodsPhoto(const QString& path) override;
    QString xSoftverno() const override;

private:
    void build();
    void newSale();
    void placeTiles();
    void fillTiles();
    void headerChanged();
    void deleteLine();
    void showScreenRows();
    void showPole(const QByteArray& bytes);
    db::View& lines() const;
    bool renting() const { return class_ == TileClass::Rent; }
    QString amountText(text::Decimal v) const;
    framework::GridColumn fifthColumn() const;
    void keepLineAmount(db::View& v);

    TileClass class_ = TileClass::Time;
    db::View* outp_ = nullptr;
    db::View* opitem_ = nullptr;
    db::View* opitems_ = nullptr;
    db::View* rent_ = nullptr;
    db::View* rentitem_ = nullptr;
    std::unique_ptr<sale::Sale> sale_;
    std::unique_ptr<device::Kvmscom> kvmscom_;
    std::unique_ptr<device::Kvmscom> kvmscom2_;
    std::unique_ptr<device::Kvmscom> kvmscomqty_; // the scale, made at its first reading
    std::unique_ptr<device::SecondScreen> screen_;
    QByteArray lastPole_;

    std::vector<GoodsTile*> tiles_;
    QGridLayout* tileGrid_ = nullptr;
    QComboBox* classBox_ = nullptr;
    QLineEdit* fgetkey2_ = nullptr;
    QComboBox* getkey11_ = nullptr;
    QLineEdit* curtype_ = nullptr;
    QLineEdit* exrate_ = nullptr;
    QComboBox* recptype_ = nullptr;
    QLineEdit* stextbox8_ = nullptr;
    QLineEdit* stextbox9_ = nullptr;
    QLineEdit* getkey6_ = nullptr;
    QLineEdit* getkey7_ = nullptr;
    QLineEdit* stextbox3_ = nullptr;
    QLineEdit* getkey8_ = nullptr;
    QLineEdit* stextbox11_ = nullptr;
    QLineEdit* stextbox1_ = nullptr;
    QLineEdit* stextbox2_ = nullptr;
    QLineEdit* stextbox10_ = nullptr;
    framework::Xbrowse* xbrowse1_ = nullptr;
    int gridClass_ = -1; // the class the grid's columns are set for
    QPushButton* shape9_ = nullptr;
    QPushButton* shape64_ = nullptr;
    QPushButton* scmdbtn28_ = nullptr;
    QCheckBox* pnoweight_ = nullptr;
    QLabel* gphoto_ = nullptr; // the goods photo (its image3)
    QLabel* polePanel_ = nullptr;
    QListWidget* screenRows_ = nullptr;
    // What the panel last showed of the second screen's file: read again after a tile
    // wrote to it, or when the file changed on the disk.
    bool screenWritten_ = true;
    std::string screenFile_;
    std::int64_t screenStamp_ = -1;
    std::int64_t screenSize_ = -1;
};

// Registers `tilehost`.
void registerTilesForms();

} // namespace memberpos::tiles
