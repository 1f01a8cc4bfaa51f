#pragma once
// Registers the forms and procedures of the central-server link and of data safety under
// their names: the upload and download forms ("updsys", "downsys"), the carry-forward
// ("clstran"), the folder backup ("pbackup"), the settings console ("kvtool"), and the
// weekly backup's two procedures, "backup7" (the login's exit) and "backupcld" (the menu's
// tile).
namespace memberpos::sync::forms {

void registerSyncForms();

// The weekly backup run as a procedure opened by name: it shows no form of its own and
// gives no answer. Once copying has begun it ends the program.
void registerBackupProcedures();

} // namespace memberpos::sync::forms
