// A storage error under a click ends at the error boundary: the user sees the system's own
// message, the detail goes to the operation log, and the form goes on from where it was.
// Failures are injected into a navigator move, the requery after 新增 and a picker's read,
// on both engines.
#include "framework/errorboundary.h"
#include "framework/formregistry.h"
#include "framework/messages.h"
#include "platform/db/messages.h"
#include "sample_maintenance_form.h"

#include "core/oplog.h"

#include <QTimer>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;

namespace {

class ErrorBoundary : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<ToolbarStore>(GetParam());
        core::setMark(core::marks::oplog_on, QStringLiteral("1"));
        core::ensureKvlogTable(*store->conn);
    }

    // The log rows the boundary wrote, as "okmark|detail".
    std::vector<std::string> logged() const
    {
        return store->column("SELECT okmark || '|' || rem FROM syskvlog WHERE cmdname = 'error'");
    }

    std::unique_ptr<ToolbarStore> store;
    core::ScopedScriptedMessages msgs;
};

} // namespace

TEST_P(ErrorBoundary, FailedNavigatorMoveShowsTheMessageAndTheNextMoveWorks)
{
    store->addGroup("A");
    store->addGroup("B");
    FailingConnection failing(*store->conn);
    PhraseForm f(failing);
    ASSERT_TRUE(showAndActivate(f));
    ASSERT_EQ(f.key->text(), QStringLiteral("A"));

    failing.failure = db::DbError::Kind::Connection;
    failing.failReads = true;
    click(f.nav->nextbtn);
    ASSERT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(msgs->last().text, core::text(db::msg::storeUnreachable));
    EXPECT_EQ(logged(), (std::vector<std::string>{"connection|read refused (test)"}));
    EXPECT_EQ(f.pcondflag(), kBrowsing);

    failing.failReads = false;
    ASSERT_TRUE(f.nav->nextbtn->isEnabled());
    click(f.nav->nextbtn);
    EXPECT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(f.key->text(), QStringLiteral("B"));
}

TEST_P(ErrorBoundary, FailedRequeryAfterNewLeavesTheDocumentToUndoOrSave)
{
    store->addGroup("A");
    FailingConnection failing(*store->conn);
    PhraseForm f(failing);
    ASSERT_TRUE(showAndActivate(f));
    // The group is numbered as 新增 enters adding, as a document screen numbers its new
    // document, so the lines are read for that number.
    QObject::connect(&f, &Stdforms::condflagChanged, &f, [&f](int state) {
        if (state == kAdding)
            f.head->setValue("phmstno", db::Value{std::string("N1")});
    });

    failing.failReads = true;
    click(f.cmd->newbtn);
    failing.failReads = false;
    ASSERT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(msgs->last().text, core::text(msg::storeFailed).mid(1));
    EXPECT_EQ(logged().size(), 1u);
    // The new group is being added: it can be undone or saved, nothing else.
    EXPECT_EQ(f.pcondflag(), kAdding);
    EXPECT_TRUE(f.cmd->abortbtn->isEnabled());
    EXPECT_TRUE(f.cmd->savebtn->isEnabled());
    EXPECT_FALSE(f.cmd->newbtn->isEnabled());
    EXPECT_FALSE(f.nav->nextbtn->isEnabled());

    click(f.cmd->abortbtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.key->text(), QStringLiteral("A"));
    click(f.cmd->newbtn);
    EXPECT_EQ(f.key->text(), QStringLiteral("N1"));
    click(f.cmd->savebtn);
    EXPECT_EQ(msgs->shown().size(), 1u) << msgs->last().text.toStdString();
    EXPECT_EQ(store->column("SELECT phmstno FROM phmst ORDER BY phmstno"),
              (std::vector<std::string>{"A", "N1"}));
}

TEST_P(ErrorBoundary, PickerThatCannotReadOpensNothingAndTheFieldPicksLater)
{
    store->conn->exec("INSERT INTO sales (salesno, salesname) VALUES ('S02', '周業務')");
    registerMemberPickers();
    // The picker reads through the process connection: it is the failing one here.
    auto owned = std::make_unique<FailingConnection>(store->open());
    FailingConnection& failing = *owned;
    db::setDefaultConnection(std::move(owned));
    store->conn = &failing;
    MemberForm f(failing);
    ASSERT_TRUE(showAndActivate(f));
    QStringList opened;
    setOpenObserver([&opened](Stdforms& form) {
        opened.append(form.formName());
        form.pkeyvalue = QStringLiteral("S02");
        QTimer::singleShot(0, &form, [&form] { form.accept(); });
    });

    click(f.cmd->newbtn);
    f.sales->text1()->setFocus();
    failing.failReads = true;
    QTest::keyClick(f.sales->text1(), Qt::Key_F2);
    failing.failReads = false;
    ASSERT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(msgs->last().text, core::text(msg::storeFailed).mid(1));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(f.sales->text(), QString());
    EXPECT_EQ(f.pfuture2.toString(), QString()) << "no picker is taken for open";

    QTest::keyClick(f.sales->text1(), Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{QStringLiteral("seeksales")});
    EXPECT_EQ(f.sales->text(), QStringLiteral("S02"));
    EXPECT_EQ(f.salesName->text(), QStringLiteral("周業務"));
    EXPECT_EQ(msgs->shown().size(), 1u);
    setOpenObserver({});
    unregisterMemberPickers();
}

// An update conflict names the table and the row in the user's language.
TEST(ErrorBoundaryMessages, ConflictNamesTheRowAndTheRestSayWhatToDo)
{
    const db::DbError conflict(db::DbError::Kind::Conflict,
                               "update conflict in possch: the row schno=S1 was changed");
    EXPECT_EQ(errorMessage(conflict),
              QStringLiteral("W其他工作站已異動或刪除此筆資料: possch schno=S1"));
    EXPECT_EQ(errorMessage(db::DbError(db::DbError::Kind::Connection, "server closed")),
              QStringLiteral("W") + core::text(db::msg::storeUnreachable));
    EXPECT_EQ(errorMessage(std::runtime_error("x")), core::text(msg::actionFailed));
}

MEMBERPOS_BOTH_ENGINES(ErrorBoundary);
