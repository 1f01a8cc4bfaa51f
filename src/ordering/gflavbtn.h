#pragma once
// The flavour button of the flavour picker: one taste of the list, chosen or dropped for
// the item being ordered within the limits of the flavour set the picker shows.
#include "ordering/tamenubtn.h"

namespace memberpos::ordering {

class Flavorform;

class Gflavbtn : public TasteFace {
    Q_OBJECT
public:
    explicit Gflavbtn(Flavorform& form, QWidget* parent = nullptr);

    bool pselmk = false; // carried; the chosen picture shows whenever the flavour is chosen
    bool pimgmk = false; // carried
    QPushButton* shape3() const { return shapeKey(); }

    // The flavour touch: the picker's codes, names and surcharge written again.
    bool touch() override;

private:
    Flavorform& form_;
};

} // namespace memberpos::ordering
