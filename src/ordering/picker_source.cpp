#include "ordering/host.h"
#include "ordering/ts_tables.h"

#include <QWidget>

namespace memberpos::ordering {

void takeHostSource(QWidget* parent, const std::map<QString, QVariant>& settings,
                    db::Connection& conn, bool& psqlquery, OrderingLook& look,
                    std::unique_ptr<OrderingRepository>& local)
{
    if (auto* host = dynamic_cast<OrderingHost*>(parent)) {
        psqlquery = host->psqlquery;
        look = host->look();
    } else {
        look = lookFromSettings(settings);
        if (const auto it = settings.find(QStringLiteral("psqlquery")); it != settings.end())
            psqlquery = it->second.toBool();
    }
    ensureTsDatabase(conn);
    local = localRepository(conn);
}

} // namespace memberpos::ordering
