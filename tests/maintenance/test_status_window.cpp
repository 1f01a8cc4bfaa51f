// The status window of the maintenance runs over a real embedded store: its texts in the
// user's language, and never over the message box a run ends with.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/databases.h"
#include "maintenance/maintenance_runs.h"
#include "maintenance/status_window.h"
#include "platform/db/connection.h"
#include "platform/db/locks.h"
#include "platform/db/session.h"
#include "support/store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace memberpos;

namespace {

struct Store : test::TestStore {
    Store()
    {
        startWith([](db::Connection& c) { database::ensureDatabases(c); });
        db::locksFor(*conn);
    }
    ~Store()
    {
        core::setMark(core::marks::english_ui, QStringLiteral("0"));
        db::releaseLocksFor(*conn);
    }

    // A maintain run of one database's tables, its texts shown in `status`.
    void maintain(maintenance::StatusWindow& status)
    {
        maintenance::MaintenanceRunner runner(*conn, db::locksFor(*conn), status, work.path(),
                                              {{"oi", {"CASH", "COSTI3"}}});
        runner.maintain(QStringLiteral("BAK\\"));
    }
};

} // namespace

TEST(StatusWindow, ProgressTextsAreInTheUsersLanguage)
{
    Store store;
    for (const auto& [english, text] :
         {std::pair{false, QStringLiteral("資料表 COSTI3 索引重建中...")},
          std::pair{true, QStringLiteral("Reindexing COSTI3...")}}) {
        core::setMark(core::marks::english_ui, QString::fromLatin1(english ? "!" : "0"));
        core::ScopedScriptedMessages messages;
        QWidget form;
        maintenance::StatusWindow status(&form);
        store.maintain(status);
        EXPECT_TRUE(status.history().contains(text)) << status.history().join('|').toStdString();
    }
}

// The box that ends a run comes up while the status window still shows the last table; the
// status window must neither hide its OK button nor stay above it.
TEST(StatusWindow, StepsAsideForTheMessageBoxThatEndsTheRun)
{
    Store store;
    auto previous = core::setMessageHandler(core::makeQtMessageHandler());
    QWidget form;
    form.resize(800, 600);
    form.show();
    maintenance::StatusWindow status(&form);
    EXPECT_FALSE(status.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << "above every window, the message boxes too";

    QString boxText;
    bool statusShownWithTheBox = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxText = box->text();
        statusShownWithTheBox = status.isVisible();
        box->buttons().first()->click();
    });
    poll.start(10);
    store.maintain(status);
    poll.stop();
    core::setMessageHandler(std::move(previous));

    EXPECT_EQ(boxText, QStringLiteral("資料索引完成"));
    EXPECT_FALSE(statusShownWithTheBox);
    // The next run's text brings it back.
    status.displayStatus("...");
    EXPECT_TRUE(status.isVisible());
}
