#pragma once
// `getpromo`, the list of combination promotions: the promotions of one goods item valid
// at a sale's date and time are put in a scratch list, the cashier picks one, and the
// number chosen comes back (blank: none). Callers give what they know of the sale and get
// the chosen promotion, so any counter can offer them.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "platform/text/decimal.h"

#include <QString>

#include <optional>
#include <vector>

namespace memberpos::tiles {

// What is asked: the goods that triggers the promotions, the sale's date ('YYYY-MM-DD')
// and time of day ('HH:MM').
struct PromoQuery {
    QString goodno;
    QString date;
    QString time;
};

struct Promotion {
    QString promono, goodno, goodno2, pbdate, pedate, pbtime, petime;
    int promtype = 0, promt2 = 0;
    text::Decimal mprice, mdis;
    // The partner's name the list shows; empty: the name of the goods `goodno2`.
    QString goodname2;
};

// The combination promotions (kind 2) of the goods whose days and times hold the sale's,
// by last day, first time and kind.
std::vector<Promotion> findPromotions(db::Connection& c, const PromoQuery& q);

// Lists the promotions found in `getpromo` and returns the one chosen; nullopt when none
// was found, none was chosen, or the number answered is not among them. The scratch list
// is gone afterwards, whatever happened.
std::optional<Promotion> getpromo(db::Connection& c, const PromoQuery& q, QWidget* parent);
// The same list of promotions found elsewhere (any counter's own offers).
std::optional<Promotion> choosePromotion(db::Connection& c, const std::vector<Promotion>& found,
                                         QWidget* parent);

framework::PickerSpec getpromoSpec();
void registerGetpromo();

} // namespace memberpos::tiles
