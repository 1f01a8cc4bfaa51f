#pragma once
// The cash-account screens, registered by name: the account items and their picker and
// adjust window, the voucher form, the voucher search and its pickers.
namespace memberpos::cash {

void registerCashForms();

} // namespace memberpos::cash
