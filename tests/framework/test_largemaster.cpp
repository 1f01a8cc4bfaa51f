// A maintenance form over a master table of a shop that has run for years: the record
// navigator and the record toolbar find their rows by keyed reads, so moving to either
// end, stepping and saving a new document hold a bounded number of rows in memory.
#include "toolbar_fixture.h"

#include <cstdio>
#include <fstream>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;

namespace {

long long residentKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    return 0;
}

std::string groupKey(int i)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "G%06d", i);
    return buf;
}

TEST(LargeMaster, MovesAndSavesOverAHundredThousandHeadersWithFlatMemory)
{
    constexpr int kRows = 100000;
    ToolbarStore store;
    {
        db::Transaction tx(*store.conn);
        auto insert = store.conn->prepare("INSERT INTO phmst (phmstno) VALUES (?)");
        for (int i = 0; i < kRows; ++i)
            insert->exec({groupKey(i)});
        tx.commit();
    }
    store.addPhrase(groupKey(kRows - 1), 1, "last group's phrase");
    core::ScopedScriptedMessages msgs;
    PhraseForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));
    f.nav->onoffbtn(3); // as after a save: every move offered
    const QString first = QString::fromStdString(groupKey(0));
    const QString last = QString::fromStdString(groupKey(kRows - 1));
    ASSERT_EQ(f.key->text(), first);

    // One round of every move first, so what stays resident from then on is the form's
    // working set; then many rounds that must not add to it.
    const auto round = [&] {
        click(f.nav->endbtn);
        ASSERT_EQ(f.key->text(), last);
        ASSERT_EQ(f.items->rowCount(), 1);
        click(f.nav->backbtn);
        ASSERT_EQ(f.key->text(), QString::fromStdString(groupKey(kRows - 2)));
        click(f.nav->topbtn);
        ASSERT_EQ(f.key->text(), first);
        click(f.nav->nextbtn);
        ASSERT_EQ(f.key->text(), QString::fromStdString(groupKey(1)));
        click(f.nav->backbtn);
        ASSERT_EQ(f.key->text(), first);
    };
    round();
    const long long before = residentKb();
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        round();
        if (HasFatalFailure())
            return;
    }

    // A new document saved through the record toolbar: it is found again after the save
    // as the last row of the master.
    click(f.cmd->newbtn);
    ASSERT_EQ(f.pcondflag(), kAdding);
    typeInto(f.key, QStringLiteral("H000001"));
    click(f.cmd->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.key->text(), QStringLiteral("H000001"));
    EXPECT_EQ(store.column("SELECT count(*) FROM phmst"),
              (std::vector<std::string>{std::to_string(kRows + 1)}));
    click(f.nav->backbtn);
    EXPECT_EQ(f.key->text(), last);
    click(f.nav->endbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("H000001"));
    click(f.nav->topbtn);
    EXPECT_EQ(f.key->text(), first);

    const long long growthMb = (residentKb() - before) / 1024;
    EXPECT_LT(growthMb, 50) << "resident memory grew by " << growthMb << " MB";
    EXPECT_LE(f.head->heldRows(), static_cast<std::size_t>(db::View::kWindow) + 2);
}

} // namespace
