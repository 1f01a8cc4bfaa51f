#pragma once
// Every screen of the program registered by name, as the start-up program does before it
// runs: the subsystems' forms, the report runner, the spreadsheet export and the
// previewer. Tests that walk the program's screens register them the same way.
namespace memberpos::app {

void registerAllForms();

} // namespace memberpos::app
