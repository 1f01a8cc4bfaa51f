#pragma once
// The choice pickers an item touch opens while it builds an order line: the size and
// taste picker `tsbomadd1` (sizes, taste groups and the current group's tastes) and the
// set-meal picker `tsbomadd2` (set-meal groups and the current group's items), each also
// registered full screen for the mobile layout (`mtsbomadd1`, `mtsbomadd2`). The buttons
// change the touch's PickerContext while the picker is open; the text boxes mirror its
// texts and sums after every touch.
//
// Arguments of an opening by name: the PickerContext*, the top and left of the window,
// the category key, the item key, the menu code, one value the pickers do not use and,
// for the size and taste picker, the taste source ('0' the item's own taste groups,
// anything else its category's).
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ordering/look.h"
#include "ordering/picker_context.h"
#include "ordering/picker_source.h"
#include "ordering/repository.h"

#include <memory>
#include <vector>

namespace memberpos::ordering {

class Gmenubtns;
class Gmenubtno;
class Pointbtns;

// The grids of the two pickers.
enum class PickGrid { Sizes, TasteGroups, TasteDetails, MealGroups, MealItems };

// The widest memo an order line keeps; a choice whose entry would not fit is refused.
inline constexpr int kMemoWidth = 250;
// The widest quantity a set-meal memo entry holds.
inline constexpr int kMemoQuantityMax = 99999;

class Tsbomadd : public framework::Stdforms, public PickerSource {
    Q_OBJECT
public:
    enum class Kind { SizeTaste = 1, SetMeal = 2 };
    Tsbomadd(Kind kind, bool mobile, QWidget* parent = nullptr, const QVariantList& args = {});
    ~Tsbomadd() override;

    Kind kind() const { return kind_; }
    bool mobile() const { return mobile_; }

    // --- the picker's properties ---------------------------------------------------------
    QString ptsmenuno;
    long long ptskno = 0;
    long long ptsgno = 0;
    QString ptsgsno;       // the current group
    long long ptsgxno = 0; // the first detail of the current group
    QString podatatype = QStringLiteral("0");
    int pmtotbtns = 6, pmtotbtno = 6, pmtotbtnoi = 12, pmtotbtnp = 6, pmtotbtnpi = 12;
    int ptsmpageo = 0, ptsmpageon = 1, ptsmpageoi = 0, ptsmpageoin = 1;
    int ptsmpagep = 0, ptsmpagepn = 1, ptsmpagepi = 0, ptsmpagepin = 1;
    QString detailStyle = QStringLiteral("0"); // "1": the detail rows' own colours and fonts

    PickerContext& context() { return *ctx_; }
    const OrderingLook& look() const { return look_; }

    // The places of a grid (the pager's included), its page count and current page.
    int& total(PickGrid g);
    int& pages(PickGrid g);
    int& current(PickGrid g);
    QFrame* container(PickGrid g) const;
    Pointbtns* pager(PickGrid g) const;
    // The choice buttons of the sizes, tastes and set-meal items; the group buttons.
    const std::vector<Gmenubtns*>& choices(PickGrid g) const;
    const std::vector<Gmenubtno*>& groups(PickGrid g) const;

    framework::Stextbox* stextbox1 = nullptr;
    framework::Stextbox* stextbox2 = nullptr;
    framework::Stextbox* stextbox3 = nullptr;
    framework::Stextbox* stextbox4 = nullptr;
    QPushButton* okButton = nullptr;     // 確定
    QPushButton* cancelButton = nullptr; // 取消

    // The text boxes written from the context.
    void mirror();
    // Every grid drawn again.
    void redrawAll();

public slots:
    // 取消 and Esc: the choice goes back to what the item came with.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildGrid(PickGrid g, int places);
    void placeLayout();
    void firstFill();

    Kind kind_;
    bool mobile_;
    PickerContext own_;
    PickerContext* ctx_ = &own_;
    PickerContext opened_; // the choice as it was when the picker opened
    QFrame* containers_[5] = {};
    Pointbtns* pagers_[5] = {};
    std::vector<Gmenubtns*> choices_[5];
    std::vector<Gmenubtno*> groups_[5];
    std::vector<QWidget*> captions_;
};

// --- what the group buttons, the choice buttons and the pagers share -------------------

// The list a grid shows, in line order.
ListQuery pickerList(const Tsbomadd& picker, PickGrid g);
// Every place of a grid emptied and hidden, with its pager. `resetLook`: the group
// buttons also take the default font and colours (the detail buttons always do).
void clearPickerGrid(Tsbomadd& picker, PickGrid g, bool resetLook);
// The grid cleared (as clearPickerGrid) and the rows put on places 1, 2 …; the pager
// shown with the first row when `showPager`. The taste groups' names are read first:
// after a failed read (reported) the grid is left as it was and the answer is false.
bool fillPickerGrid(Tsbomadd& picker, PickGrid g, const std::vector<OrderingRow>& rows,
                    bool showPager, bool resetLook);
// A failed server read: the one message the user sees, the server's words in the log.
void pickerReadFailed(const QString& why);

// Registers the four pickers and the quantity keypad's names `tqtyadd` and `mtqtyadd`.
void registerTsbomadd();

} // namespace memberpos::ordering
