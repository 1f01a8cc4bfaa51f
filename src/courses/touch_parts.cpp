#include "courses/touch_parts.h"

#include "core/msgbox.h"
#include "framework/errorboundary.h"
#include "framework/showgrid.h"
#include "platform/db/connection.h"

#include <QPushButton>

namespace memberpos::courses {

QFont pixelFont(const QWidget* w, int px, bool bold)
{
    QFont f = w->font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QPushButton* touchButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(72, 48);
    b->setFont(pixelFont(b, 18, true));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

std::optional<QString> pickScheduleKind(db::Session& session, QWidget* parent)
{
    try {
        return framework::pickDistinctValue(session, QStringLiteral("schclass"),
                                            QStringLiteral("skind"), QStringLiteral("lookskind"),
                                            parent);
    } catch (const db::DbError& e) {
        core::msgbox(framework::errorMessage(e));
        return std::nullopt;
    }
}

} // namespace memberpos::courses
