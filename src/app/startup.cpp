#include "app/startup.h"

#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "database/databases.h"
#include "framework/stdforms.h"
#include "platform/db/ddl.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"

namespace memberpos::app {

namespace marks = core::marks;

void applySettingsToLayers()
{
    db::HelperOptions options = db::helperOptions();
    options.english = core::markChar(marks::english_ui) == QLatin1Char('!');
    options.dateType = core::markChar(marks::date_type).toLatin1();
    options.wait.askRetry = [](const std::string& message) {
        return core::msgbox(QString::fromStdString(message)) == core::kAnswerRetry;
    };
    db::setHelperOptions(options);
}

void installHooks()
{
    core::initHooks().operationLogTable = [] {
        if (db::hasDefaultConnection())
            core::ensureKvlogTable();
    };
    core::setTempTableCloser([](const QString& alias) {
        if (db::hasDefaultConnection())
            db::dropTempTable(db::defaultConnection(), alias.toStdString());
    });
    framework::Stdforms::setEntryLogger([](const QString& caption, const QString&) {
        if (core::markChar(marks::oplog_on) != QLatin1Char('1') || !db::hasDefaultConnection())
            return;
        const QString backEnd = core::logBackEnd();
        core::insertlog(
            caption, framework::tr2(QStringLiteral("進入處理"), QStringLiteral("Enter ther form")),
            QStringLiteral("Form1"), QString(), QString(), QString(), backEnd);
    });
}

bool openWorkingStore()
{
    try {
        auto connection = database::openDatabases(core::workDir().toStdString());
        db::Connection& c = *connection;
        db::setDefaultConnection(std::move(connection));
        db::locksFor(c);
        return true;
    } catch (const std::exception& e) {
        core::msgbox(framework::tr2(QStringLiteral("W資料庫無法開啟:"),
                                    QStringLiteral("WThe database cannot be opened: ")) +
                     QString::fromUtf8(e.what()));
        return false;
    }
}

void closeWorkingStore()
{
    if (!db::hasDefaultConnection())
        return;
    db::releaseLocksFor(db::defaultConnection());
    db::setDefaultConnection(nullptr);
}

} // namespace memberpos::app
