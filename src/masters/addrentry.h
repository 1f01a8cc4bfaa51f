#pragma once
// The touch address entry `getaddr` ("地址輸入法"): an address text built from three picks
// in the address tree (county, district, road) and a pad of address words and digits,
// handed back to the form that opened it. OK answers the text as the box shows it; cancel
// answers the empty text.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QString>

#include <array>

namespace memberpos::masters {

class Getaddr : public framework::Stdforms {
    Q_OBJECT

public:
    // The characters of the pad, in the pad's order.
    static constexpr int kCharacterKeys = 40;
    static const std::array<const char*, kCharacterKeys>& padCharacters();
    static constexpr int kKeyWidth = 64;
    static constexpr int kKeyHeight = 56;

    explicit Getaddr(QWidget* parent = nullptr, const QVariantList& args = {});

    QLineEdit* textBox() const { return text_; }
    QString countyKey() const { return countyKey_; }
    QString districtKey() const { return districtKey_; }
    // A key by its caption ("縣", "0", ...) or by name: "countykey", "districtkey",
    // "roadkey", "okkey", "cancelkey".
    QAbstractButton* key(const QString& captionOrName) const;

private:
    void pickCounty();
    void pickDistrict();
    void pickRoad();
    void type(const QString& character);
    void focusTextAtEnd();

    QLineEdit* text_ = nullptr;
    QString countyKey_;
    QString districtKey_;
};

// The caller's side: opens `getaddr` and sets `box` to its own text without surrounding
// blanks followed by the answer, with the focus and the cursor at its end. A cancel (the
// empty answer) leaves the text as it was.
void getaddrInto(QLineEdit* box);

} // namespace memberpos::masters
