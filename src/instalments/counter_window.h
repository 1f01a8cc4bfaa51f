#pragma once
// The look of the instalment windows opened over the counter.
#include <QString>

class QWidget;

namespace memberpos::instalments {

// A window without a title bar over the counter, named `caption` in the operation log:
// framed so it stands out, its type at `px` pixels.
void frameOverCounter(QWidget* window, const QString& caption, int px);

} // namespace memberpos::instalments
