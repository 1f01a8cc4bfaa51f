#pragma once
// The flavour picker an item touch opens for an item with flavour sets: the tastes on 35
// flavour buttons, the item's flavour sets one at a time with their limits, the names
// chosen and their surcharge. 確定 hands the choice back; 取消 and Esc leave it as given.
//
// Arguments of an opening by name: the FlavourChoice*, the top and left of the window, the
// item's directory code, its key, the flavour codes so far, the item's name and the
// flavour names so far.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ordering/look.h"
#include "ordering/repository.h"
#include "ordering/tamenubtn.h"
#include "ordering/tgmenubtn_flavour.h"
#include "platform/text/decimal.h"

#include <memory>
#include <vector>

namespace memberpos::ordering {

class Gflavbtn;

// A flavour set's most and fewest flavours; they hold only when both are above 0.
struct FlavourLimits {
    int maxqty = 0;
    int minqty = 0;
    bool apply() const { return maxqty != 0 && minqty != 0; }
};

inline constexpr int kFlavourButtons = 35;
inline constexpr char kFlavourPicker[] = "flavorform";

class Flavorform : public framework::Stdforms {
    Q_OBJECT
public:
    explicit Flavorform(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Flavorform() override;

    // --- the picker's properties ---------------------------------------------------------
    QString pnowthno; // the flavour set shown
    QString pmemo;    // the codes chosen
    QString prem;     // their names
    text::Decimal paddprice;
    bool psqlquery = false;

    // The item's flavour sets in set order, and the one shown.
    const std::vector<QString>& flavourSets() const { return sets_; }
    int currentSet() const { return current_; }
    void showSet(int index);
    // The limits of the set shown, from the store's own flavour sets (on either path).
    FlavourLimits limits();

    const std::vector<Gflavbtn*>& flavourButtons() const { return buttons_; }
    // Every flavour button chosen exactly when the codes hold its code.
    void markFlavours(const QString& codes);
    // The codes and what the tastes make of them.
    void setChoice(const QString& codes, const TasteSum& sum);

    // The reads of the tastes and flavour sets on the path psqlquery names.
    OrderingRepository& repository();

    QLabel* setCaption = nullptr;             // the item and the flavour set shown
    QLabel* limitCaption = nullptr;           // the set's limits
    framework::Stextbox* stextbox2 = nullptr; // the names chosen
    framework::Stextbox* stextbox3 = nullptr; // their surcharge
    QPushButton* previousSetButton = nullptr;
    QPushButton* nextSetButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLayout();
    void fill();

    FlavourChoice own_;
    FlavourChoice* choice_ = &own_;
    QString tsmno_;
    long long pkno_ = 0;
    QString itemName_;
    OrderingLook look_;
    std::unique_ptr<OrderingRepository> local_;
    std::unique_ptr<OrderingRepository> server_;
    std::vector<QString> sets_;
    int current_ = 0;
    std::vector<Gflavbtn*> buttons_;
    std::vector<QLabel*> captions_;
};

void registerFlavorform();

} // namespace memberpos::ordering
