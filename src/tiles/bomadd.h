#pragma once
// `bomadd`, the set-item form of the picture tiles: the set's own line under the key the
// tile reserved, and one attached line per component of the set (`bom`/`bitem`), each
// carrying the set's goods code in `prodno` and its quantity per set in `gnote15`. The
// header's imaxno ends at the highest key used. 取消 adds nothing.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QMetaType>
#include <QString>

#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"

#include <cstdint>
#include <vector>

namespace memberpos::sale {
class Sale;
} // namespace memberpos::sale

namespace memberpos::tiles {

// The touch's working values the set form works with, and what it did.
struct BomaddContext {
    sale::Sale* sale = nullptr;
    db::Connection* connection = nullptr; // where the set's components are read
    QString goodno, goodname;
    text::Decimal price, quantity{1}, cost, stax;
    std::int64_t pkno = 0;     // the reserved key of the set's line
    text::Decimal lineNo;      // the set line's number
    bool standardCost = false; // components cost their standard cost
    bool english = false;      // the attached kind in English
    int added = 0;             // lines the form added
};

struct BomComponent {
    QString goodno, goodname;
    text::Decimal bomqty, cost;
};

// The components of a set in line order; a component missing from the goods costs 0.
std::vector<BomComponent> setComponents(db::Connection& c, const QString& prodno,
                                        bool standardCost);
// Adds the set's line and its components' lines to the context's sale.
void addSetLines(BomaddContext& ctx, const std::vector<BomComponent>& parts, int qtyDecimals);

class Bomadd : public framework::Stdforms {
    Q_OBJECT
public:
    // args: a BomaddContext* first.
    Bomadd(const QVariantList& args, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }

private:
    void confirm();

    BomaddContext own_;
    BomaddContext* ctx_ = &own_;
    std::vector<BomComponent> parts_;
    QTableWidget* grid_ = nullptr;
};

void registerBomadd();

} // namespace memberpos::tiles

Q_DECLARE_METATYPE(memberpos::tiles::BomaddContext*)
