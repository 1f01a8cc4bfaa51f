// A form's own rules given to the record toolbar through its declared views, driven
// through the toolbar's buttons on the shift form: what each rule may refuse, the order
// the save runs them in, and the steps the form takes after each action.
#include "framework/screenshots.h"
#include "toolbar_fixture.h"

#include <QLabel>

#include <algorithm>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;

namespace {

// The shift form with rules that record when they ran and say no while told to.
class RuledShiftForm : public ShiftForm {
public:
    std::vector<std::string> ran;
    bool editAllowed = true;
    bool deleteAllowed = true;
    bool saveAllowed = true;
    QString nameAtCheck;
    int actionsDone = 0;

    explicit RuledShiftForm(db::Connection& c) : ShiftForm(c)
    {
        FormViews& v = views();
        v.blankKey = text::Message{"S班別代號沒有輸入", "S The shift was not entered"};
        v.mayEdit = [this] {
            ran.emplace_back("mayEdit");
            return editAllowed;
        };
        v.mayDelete = [this] {
            ran.emplace_back("mayDelete");
            return deleteAllowed;
        };
        v.checkSave = [this] {
            ran.emplace_back("checkSave");
            // The controls are in the row by now.
            nameAtCheck = QString::fromStdString(shifts->text("schname"));
            return saveAllowed;
        };
        v.saved = [this](bool added) { ran.emplace_back(added ? "saved:added" : "saved:edited"); };
        v.added = [this] { ran.emplace_back("added"); };
        v.editing = [this] { ran.emplace_back("editing"); };
        v.left = [this] { ran.emplace_back("left"); };
        QObject::connect(cmd, &Cmdmenu::actionDone, this, [this] { ++actionsDone; });
    }
};

class RecordRules : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<ToolbarStore>(GetParam());
    }
    std::vector<std::string> shiftNames() const
    {
        return store->column("SELECT schname FROM possch ORDER BY schno");
    }
    std::unique_ptr<ToolbarStore> store;
};

TEST_P(RecordRules, ASaveRunsTheKeyCheckThenTheFormsCheckThenStoresAndTellsTheForm)
{
    core::ScopedScriptedMessages msgs;
    RuledShiftForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));

    click(f.cmd->newbtn);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"added"}));
    EXPECT_EQ(f.cmd->lastAction(), Cmdmenu::Action::New);
    // A blank key is refused before the form's check is asked.
    typeInto(f.name, QStringLiteral("早班"));
    click(f.cmd->savebtn);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("班別代號沒有輸入")));
    EXPECT_EQ(f.ran, (std::vector<std::string>{"added"}));
    EXPECT_EQ(f.pcondflag(), kAdding);

    // The form's check refuses: nothing is stored and the form goes on adding.
    typeInto(f.key, QStringLiteral("S1"));
    f.saveAllowed = false;
    click(f.cmd->savebtn);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"added", "checkSave"}));
    EXPECT_EQ(f.nameAtCheck, QStringLiteral("早班"));
    EXPECT_TRUE(shiftNames().empty());
    EXPECT_EQ(f.pcondflag(), kAdding);

    f.saveAllowed = true;
    click(f.cmd->savebtn);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"added", "checkSave", "checkSave", "saved:added"}));
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"早班"}));
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    EXPECT_EQ(f.cmd->lastAction(), Cmdmenu::Action::Save);
    takeShots(&f, "record_rules");
}

TEST_P(RecordRules, AnEditIsToldAsAnEditAndAFailedSaveIsNotToldAsSaved)
{
    store->addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    RuledShiftForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));

    click(f.cmd->editbtn);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"mayEdit", "editing"}));
    typeInto(f.name, QStringLiteral("早晨班"));
    click(f.cmd->savebtn);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"mayEdit", "editing", "checkSave", "saved:edited"}));
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"早晨班"}));

    // Another workstation changed the row: the save fails, the form is not told it saved.
    click(f.cmd->editbtn);
    typeInto(f.name, QStringLiteral("早班"));
    store->other()->exec("UPDATE possch SET schname = '晚班' WHERE schno = 'S1'");
    f.ran.clear();
    click(f.cmd->savebtn);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"checkSave"}));
    EXPECT_EQ(f.pcondflag(), kEditing);
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"晚班"}));
    click(f.cmd->abortbtn);
    EXPECT_EQ(f.ran.back(), "left");
    EXPECT_EQ(f.cmd->lastAction(), Cmdmenu::Action::Undo);
}

TEST_P(RecordRules, ARefusedEditOrDeleteDoesNothingAndEndsInNoAction)
{
    store->addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    RuledShiftForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    f.editAllowed = false;
    f.deleteAllowed = false;

    click(f.cmd->editbtn);
    EXPECT_EQ(f.pcondflag(), kBrowsing);
    click(f.cmd->delbtn);
    EXPECT_EQ(f.ran, (std::vector<std::string>{"mayEdit", "mayDelete"}));
    EXPECT_EQ(f.actionsDone, 0);
    EXPECT_EQ(f.cmd->lastAction(), Cmdmenu::Action::None);
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"早班"}));
    // No question was asked either.
    EXPECT_TRUE(msgs->empty());

    f.deleteAllowed = true;
    msgs->answer(core::kAnswerYes);
    click(f.cmd->delbtn);
    EXPECT_TRUE(shiftNames().empty());
    EXPECT_EQ(f.ran.back(), "left");
    EXPECT_EQ(f.actionsDone, 1);
    EXPECT_EQ(f.cmd->lastAction(), Cmdmenu::Action::Delete);
}

TEST_P(RecordRules, ASaveOrDeleteOfTheFormsOwnReplacesTheToolbarsWrite)
{
    store->addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    RuledShiftForm f(*store->conn);
    int ownSaves = 0;
    int ownDeletes = 0;
    f.views().save = [&] { ++ownSaves; };
    f.views().remove = [&] { ++ownDeletes; };
    ASSERT_TRUE(showAndActivate(f));

    // Only while the form takes typing.
    click(f.cmd->savebtn);
    EXPECT_EQ(ownSaves, 0);
    click(f.cmd->editbtn);
    typeInto(f.name, QStringLiteral("早晨班"));
    click(f.cmd->savebtn);
    EXPECT_EQ(ownSaves, 1);
    // The toolbar wrote nothing itself, and asked none of the rules of its own save.
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"早班"}));
    EXPECT_EQ(std::count(f.ran.begin(), f.ran.end(), "checkSave"), 0);
    click(f.cmd->abortbtn);

    click(f.cmd->delbtn);
    EXPECT_EQ(ownDeletes, 1);
    EXPECT_TRUE(msgs->empty());
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"早班"}));
}

TEST_P(RecordRules, SaveTogetherStoresTheOtherRowsOnlyWithTheRecord)
{
    store->addShift("S1", "早班");
    store->addShift("S2", "晚班");
    core::ScopedScriptedMessages msgs;
    RuledShiftForm f(*store->conn);
    bool stored = false;
    bool failFirst = false;
    std::string otherName = "夜班";
    f.views().save = [&] {
        stored = f.cmd->saveTogether([&](db::Connection& c) {
            c.exec("UPDATE possch SET schname = ? WHERE schno = 'S2'", {otherName});
            if (failFirst)
                throw db::DbError(db::DbError::Kind::Other, "refused");
        });
    };
    ASSERT_TRUE(showAndActivate(f));

    // What runs first fails: the record is not stored, nor the other row.
    failFirst = true;
    click(f.cmd->editbtn);
    typeInto(f.name, QStringLiteral("早晨班"));
    click(f.cmd->savebtn);
    EXPECT_FALSE(stored);
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.startsWith(QStringLiteral("存檔不成功")));
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"早班", "晚班"}));
    EXPECT_EQ(f.pcondflag(), kEditing);

    // Saved again as it stands: both are stored.
    failFirst = false;
    click(f.cmd->savebtn);
    EXPECT_TRUE(stored);
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"早晨班", "夜班"}));
    EXPECT_EQ(f.pcondflag(), kBrowsing);

    // The record's own write fails (changed elsewhere): the other row goes back too.
    click(f.cmd->editbtn);
    typeInto(f.name, QStringLiteral("早班"));
    otherName = "深夜班";
    store->other()->exec("UPDATE possch SET schname = '午班' WHERE schno = 'S1'");
    click(f.cmd->savebtn);
    EXPECT_FALSE(stored);
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"午班", "夜班"}));
    EXPECT_EQ(f.pcondflag(), kEditing);
}

TEST_P(RecordRules, APictureFieldShowsTheRowsPathAndTakesOnlyAPathThatFits)
{
    store->addShift("S1", "早班");
    core::ScopedScriptedMessages msgs;
    RuledShiftForm f(*store->conn);
    auto* picture = pictureLabel(&f);
    picture->resize(80, 60);
    f.binder().bindPicture(picture, QStringLiteral("schname"), 10);
    ASSERT_TRUE(showAndActivate(f));
    f.binder().show();
    EXPECT_EQ(picture->property("photopath").toString(), QStringLiteral("早班"));

    click(f.cmd->editbtn);
    // Longer than the field: refused with the message, the row keeps its path.
    EXPECT_FALSE(f.binder().takePicture(picture, QStringLiteral("jpg/a-long-name.jpg")));
    ASSERT_FALSE(msgs->empty());
    EXPECT_TRUE(msgs->last().text.contains(QStringLiteral("jpg/a-long-name.jpg")));
    EXPECT_EQ(f.shifts->text("schname"), "早班");
    EXPECT_TRUE(f.binder().takePicture(picture, QStringLiteral("jpg/a.jpg")));
    EXPECT_EQ(f.shifts->text("schname"), "jpg/a.jpg");
    click(f.cmd->savebtn);
    EXPECT_EQ(shiftNames(), (std::vector<std::string>{"jpg/a.jpg"}));
    EXPECT_EQ(picture->property("photopath").toString(), QStringLiteral("jpg/a.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordRules,
                         ::testing::Values(db::Engine::Sqlite, db::Engine::Postgres),
                         [](const auto& info) {
                             return info.param == db::Engine::Sqlite ? std::string("Sqlite")
                                                                     : std::string("Postgres");
                         });

} // namespace
