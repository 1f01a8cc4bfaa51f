#pragma once
// A pole display on serial port 2 for the counter's tests: the work folder's install.ini
// points port 2 at one end of a socat pty pair, the test reads what arrives at the other.
// Mixed into a counter fixture: WithPole<CounterTest>, WithPole<SaleKeys> …
#include "core/settings_catalogue.h"
#include "counter/settings_positions.h"
#include "sale/settings_positions.h"
#include "support/ptypair.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace memberpos::test {

template <class Base> class WithPole : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        if (!pair.ready())
            GTEST_SKIP() << "socat could not make a pty pair";
        QFile ini(this->store->work.file(QStringLiteral("install.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\n2=" + pair.a().toUtf8() + "\n" + moreSerialPorts());
        ini.close();
        peer = std::make_unique<Peer>(pair.b(), QByteArray(), QByteArray());
        ASSERT_TRUE(peer->open());
        this->set(core::marks::cust_display_on, "1");
        this->set(core::marks::cust_display_port, " 2");
        this->set(core::marks::tax_type, "1");
    }
    void TearDown() override
    {
        peer.reset();
        Base::TearDown();
    }
    // Lines of install.ini's [serial] section after port 2's.
    virtual QByteArray moreSerialPorts() const { return {}; }

    // Waits (bounded) until `n` more bytes arrived and returns them; bytes beyond them
    // are left for the next take, so a stray byte shows there.
    QByteArray take(int n)
    {
        const bool arrived =
            QTest::qWaitFor([&] { return peer->received().size() - taken_ >= n; }, 5000);
        EXPECT_TRUE(arrived) << "only " << peer->received().size() - taken_ << " of " << n;
        QByteArray got = peer->received().mid(taken_, n);
        taken_ += int(got.size());
        return got;
    }
    // The bytes that arrived and were not taken.
    QByteArray rest() const { return peer->received().mid(taken_); }

    PtyPair pair;
    std::unique_ptr<Peer> peer;
    int taken_ = 0;
};

} // namespace memberpos::test
