#pragma once
// A central server of the test's own for the counter's tests (skipped without the ODBC
// test server): the installation key in the work folder, and afterwards the three cloud
// links closed and their settings back to the defaults, so no test leaves a link open
// for the next. Mixed into a counter fixture: WithCloud<CounterTest>, WithCloud<MemberTest> …
#include "core/globals.h"
#include "support/cloud_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace memberpos::test {

template <class Base> class WithCloud : public Base {
protected:
    void SetUp() override
    {
        MEMBERPOS_REQUIRE_ODBC();
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        qputenv("MEMBERPOS_KEY_FILE", this->store->work.file("key/install.key").toUtf8());
        server = std::make_unique<CloudServer>();
    }
    void TearDown() override
    {
        this->form.reset();
        server.reset();
        auto& g = core::globals();
        g._xclooudctmconnid.reset();
        g._xcloudpointconnid.reset();
        g._xcloudcpreconnid.reset();
        core::resetLinkDefaults();
        qunsetenv("MEMBERPOS_KEY_FILE");
        Base::TearDown();
    }

    std::unique_ptr<CloudServer> server;
};

} // namespace memberpos::test
