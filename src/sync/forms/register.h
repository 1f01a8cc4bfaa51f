#pragma once
// Registers the upload and download forms under their names ("updsys", "downsys").
namespace memberpos::sync::forms {

void registerSyncForms();

} // namespace memberpos::sync::forms
