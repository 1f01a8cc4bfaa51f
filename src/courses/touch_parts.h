#pragma once
// What the course screens for fingers share: fonts in pixels, the big keys, and the pick
// of a schedule kind.
#include "platform/db/db_fwd.h"

#include <QFont>
#include <QString>

#include <optional>

class QPushButton;
class QWidget;

namespace memberpos::courses {

// The widget's font at `px` pixels.
QFont pixelFont(const QWidget* w, int px, bool bold = false);
// A key at least 72 by 48 with an 18-pixel bold caption.
QPushButton* touchButton(QWidget* parent, const char* name, const QString& caption);
// The schedule kinds in use, listed by lookskind: the one chosen, or nullopt when none was
// chosen or the schedules could not be read (the user has been told).
std::optional<QString> pickScheduleKind(db::Session& session, QWidget* parent);

} // namespace memberpos::courses
