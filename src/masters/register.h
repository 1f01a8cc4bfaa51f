#pragma once
// Registers every form and picker of the master data under its name, so other forms open
// them through openForm. Called once at start-up.
namespace memberpos::masters {

void registerMastersForms();

} // namespace memberpos::masters
