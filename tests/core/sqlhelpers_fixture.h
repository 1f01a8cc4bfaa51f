#pragma once
// A fresh run-time state for the central-server tests: settings strings of zeros, the
// working folder and installation key in a temp folder, scripted messages, no link, and
// look-up retries that never wait.
#include "core/central_settings.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "core/sqlhelpers.h"
#include "platform/odbc/link.h"
#include "support/odbc.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace memberpos::test {

class CentralFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MEMBERPOS_KEY_FILE", dir.file("key/install.key").toUtf8());
        resetSettings(dir.path());
        core::Globals& g = core::globals();
        g._xlog_head.clear();
        g._xprgver = QStringLiteral("DBF");
        g._xnowuser = QStringLiteral("A001");
        g._xnowpwd.clear();
        g._xsysrunid = QStringLiteral("_RUN000001");
        g._xtoday = QDate(2024, 3, 5);
        previous_ = core::setSqlRetryControl(
            {std::chrono::milliseconds(0), [this](std::chrono::milliseconds pause) {
                 lastPause = pause;
                 ++waits;
                 return breakOnWait > 0 && waits >= breakOnWait;
             }});
    }
    void TearDown() override
    {
        odbc::closeAllLinks();
        core::setSqlRetryControl(previous_);
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
    }

    // Opens a link to the test server and puts it into _xconnectionid.
    int openTestLink()
    {
        const int h = odbc::openLink(testLinkParams());
        core::globals()._xconnectionid = h;
        return h;
    }
    // A statement on its own link, outside the code under test.
    void serverExec(const QString& sql, const QVariantList& params = {})
    {
        if (admin_ <= 0)
            admin_ = odbc::openLink(testLinkParams());
        const auto r = odbc::runStatement(admin_, sql, params);
        ASSERT_TRUE(r.ok) << sql.toStdString() << ": " << r.error.toStdString();
    }
    odbc::StatementResult serverQuery(const QString& sql, const QVariantList& params = {})
    {
        if (admin_ <= 0)
            admin_ = odbc::openLink(testLinkParams());
        return odbc::runStatement(admin_, sql, params);
    }
    // The texts of the messages shown so far.
    std::vector<QString> shownTexts()
    {
        std::vector<QString> out;
        for (const auto& m : messages->shown())
            out.push_back(m.text);
        return out;
    }

    TempWorkdir dir;
    core::ScopedScriptedMessages messages;
    int waits = 0;
    int breakOnWait = 0; // > 0: the user breaks off at that wait
    std::chrono::milliseconds lastPause{-1};

private:
    core::SqlRetryControl previous_;
    int admin_ = 0;
};

} // namespace memberpos::test
