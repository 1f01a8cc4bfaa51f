#pragma once
// Registers every form of the invoice subsystem under its name, so other forms open them
// through openForm. Called once at start-up.
namespace memberpos::invoice {

void registerInvoiceForms();

} // namespace memberpos::invoice
