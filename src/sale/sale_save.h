#pragma once
// The one save of a sale. The whole bill goes into one transaction: the bill number and
// the invoice numbers it takes, header, lines and staff shares, stock, points (the card's,
// the points goods', the cloud ledger's queue and generated cards), the booking's
// check-in, the member's last top-up date, the instalment plan, the prepaid change and
// the rows for the central server's outbox. The counters' file locks are taken before
// the transaction begins, in the fixed order of ledger::lockOrder, and held until it has
// ended, so a save that fails or is killed uses no number. Nothing here opens a dialog
// or a message: a refusal carries its message out, to be shown once the transaction has
// ended and the locks are given up.
#include "core/heldlock.h"
#include "core/messages.h"
#include "sale/sale.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace memberpos::sale {

// The bill-number mode a sale of `kind` is numbered by: the counter's setting; the points
// desk has no number box, so a typed mode (or any mode below the by-day one) takes the
// serial there, and every mode above the by-day one numbers by month.
QChar billNumberMode(SaleKind kind);

// The file locks a save holds: the bill counter's, the invoice roll's, the card counter's.
// Taken when it is made: the locks the save of a sale with `decision` needs, in the fixed
// order, outside any transaction (the sale's save has not begun); given up when it goes.
struct SaleLocks {
    SaleLocks(db::Connection& connection, const CheckoutDecision& decision);
    std::optional<core::HeldLock> bill, roll, card;
    bool held = true; // false: a wait was cancelled, nothing may be saved
};

// The steps of the save, in their order.
enum class SaveStep {
    BillNumber,     // the bill number, typed or taken
    InvoiceNumbers, // the numbers from the invoice roll
    Bill,           // header and lines through their views
    Stock,          // the stock of every line's goods
    Points,         // card, points goods, generated cards, the cloud queue
    Shares,         // the staff shares through their view
    Booking,        // the booking checked in
    LastTopUp,      // the member's last top-up date
    Instalments,    // the instalment plan's rows
    PrepaidChange,  // the prepaid tender for the central balance
};
inline constexpr SaveStep kSaveSteps[] = {
    SaveStep::BillNumber,  SaveStep::InvoiceNumbers, SaveStep::Bill,    SaveStep::Stock,
    SaveStep::Points,      SaveStep::Shares,         SaveStep::Booking, SaveStep::LastTopUp,
    SaveStep::Instalments, SaveStep::PrepaidChange};
const char* saveStepName(SaveStep step);
// Called as each step begins (a test may throw from it to fail the save there); none
// by default.
void setSaveStepObserver(std::function<void(SaveStep)> observer);

// A save that stopped on purpose; `message` (when set) is shown once it has ended, as
// `text` when that is set (the message with its values filled in).
class SaleRefused : public std::runtime_error {
public:
    explicit SaleRefused(const core::Message* message = nullptr, QString text = {})
        : std::runtime_error("refused"), message(message), text(std::move(text))
    {
    }
    const core::Message* message;
    QString text;
    // What is shown: `text`, else the message's own text; empty when neither is set.
    QString shown() const;
};

// Writes the sale, prepared (Sale::prepareForSave), within `save` under `locks`; the
// bill's number is answered. Throws SaleRefused or the store's error; the caller rolls
// back (the transaction's end does) and puts the sale back as it was.
QString saveSale(db::SaveTransaction& save, Sale& sale, const CheckoutDecision& decision,
                 const SaleLocks& locks);

// The instalment dialog's answer ({"instpay": {field: value}, "instpitem": [{...}]}) as a
// plan, each value typed by its table's field; nullopt for an empty answer.
std::optional<InstalmentPlan> instalmentPlanOf(db::Connection& connection, const QString& answer);

} // namespace memberpos::sale
