#pragma once
// Computed columns the list pickers share.
#include "framework/showgrid.h"

#include <QString>

namespace memberpos::masters {

// The name of the row's code `codeField` in `table` (looked up by `key`, the name in
// `nameField`, as getfldname finds it), trimmed; empty for a blank code or one not on file.
framework::PickColumn codeNameColumn(const char* codeField, const char* table, const char* key,
                                     const char* nameField, const QString& header, int width);

} // namespace memberpos::masters
