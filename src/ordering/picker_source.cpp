/*
 * Gives a picker its reader and its place on the screen. takeHostSource has to run before
 * repository(), which dereferences the local reader made there.
 */
#include "ordering/picker_source.h"

#include "core/globals.h"
#include "ordering/host.h"
#include "ordering/ts_tables.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace memberpos::ordering {

OrderingRepository& PickerSource::repository()
{
    if (!psqlquery)
        return *local_;
    // Replacing the reader destroys the previous one, so a reference from an earlier call must not
    // be kept across this one.
    server_ = serverRepository(core::globals()._xconnectionid);
    return *server_;
}

void PickerSource::takeHostSource(QWidget* parent, const std::map<QString, QVariant>& settings,
                                  db::Connection& conn)
{
    // A null parent also fails the cast and falls back to the settings.
    if (auto* host = dynamic_cast<OrderingHost*>(parent)) {
        psqlquery = host->psqlquery;
        look_ = host->look();
    } else {
        look_ = lookFromSettings(settings);
        if (const auto it = settings.find(QStringLiteral("psqlquery")); it != settings.end())
            psqlquery = it->second.toBool();
    }
    ensureTsDatabase(conn);
    local_ = localRepository(conn);
}

QRect pickerPlace(int top, int left, int width, int height)
{
    QRect screen(0, 0, 1366, 768);
    if (QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int w = std::min(width, screen.width());
    const int h = std::min(height, screen.height());
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // forbids: at full width 1366 from 0, right() is 1365 and 1365 - 1366 = -1, raised to 0.
    const int x = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() - w));
    const int y = std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() - h));
    return QRect(x, y, w, h);
}

} // namespace memberpos::ordering
