#pragma once
// Memo text joined into one line.
#include <QString>
#include <QStringView>

namespace memberpos::core {

// The text trimmed and its lines joined into one, without line breaks.
QString getmemotrim(QStringView text);

} // namespace memberpos::core
