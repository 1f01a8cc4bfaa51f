/*
 * Tests the adjustment window and the text editor it opens on a start-up program, an export
 * program or a report layout. A test opens a window, picks radio options with `choose` and clicks
 * Image1 with `ok`. The observer set in SetUp then drives the editor from the event loop, and the
 * click returns once the editor has closed. What happened is read from three places: the lists
 * `edited` and `openedWith`, the files in the working folder and the scripted messages. Files and
 * `typed` must therefore be prepared before `ok`.
 */
#include "core/msgbox.h"
#include "framework/screenshots.h"
#include "input/adjustwindow.h"
#include "input/input_fixture.h"
#include "platform/report/layout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <optional>

namespace memberpos::test {
namespace {

using input::AdjustWindow;
using input::Fileeditor;

class AdjustWindowTest : public InputTest {
protected:
    void SetUp() override
    {
        // The base class must run first: it resets the settings for the working folder and
        // registers the input screens.
        InputTest::SetUp();
        // QFile creates no folders when it opens a file for writing, so without these two
        // writeProgram would fail.
        QDir(work.path()).mkpath(QStringLiteral("prg"));
        QDir(work.path()).mkpath(QStringLiteral("rpt"));
        // The editor: records its file and the text it opened with, types `typed` over the
        // text, saves, closes.
        onOpen(QStringLiteral("editfile"), [this](framework::Stdforms& f) {
            // The cast holds because onOpen passes on only forms named editfile.
            auto& editor = static_cast<Fileeditor&>(f);
            // Stored relative to the working folder, so tests can compare with fixed names such as
            // "prg/Scr_rsalc.js".
            edited.append(QDir(work.path()).relativeFilePath(editor.path()));
            openedWith.append(editor.edit()->toPlainText());
            if (typed) {
                editor.edit()->selectAll();
                // Typing an empty string sends no keys and would leave the selected text in place.
                // The Delete key is what empties the editor in that case.
                QTest::keyClick(editor.edit(), Qt::Key_Delete);
                QTest::keyClicks(editor.edit(), *typed);
                click(editor.findChild<QWidget*>(QStringLiteral("Save")));
            }
            // If the save was refused, the text is still unsaved and this click brings up the
            // closing question, for which the test must have an answer queued.
            click(editor.findChild<QWidget*>(QStringLiteral("Close")));
        });
    }
    std::unique_ptr<AdjustWindow> open(const QString& name, const QVariantList& args = {})
    {
        // The flag is true for windows that also serve a report, and the list names its layouts.
        // Two layouts give the window the Opkey2 choice; a single one does not. A name missing
        // from this table makes `at` throw.
        static const std::map<QString, input::AdjustSpec> specs = {
            {QStringLiteral("scr_chgpoint"), {QStringLiteral("scr_chgpoint"), false, {}}},
            {QStringLiteral("scr_vipcnast"), {QStringLiteral("scr_vipcnast"), false, {}}},
            {QStringLiteral("scr_rsalc"), {QStringLiteral("scr_rsalc"), false, {}}},
            {QStringLiteral("scr_psaleshare"),
             {QStringLiteral("scr_psaleshare"),
              true,
              {QStringLiteral("rpsaleshare1"), QStringLiteral("rpsaleshare2")}}},
            {QStringLiteral("scr_pdayrsalc"),
             {QStringLiteral("scr_pdayrsalc"), true, {QStringLiteral("rpdayrsalc")}}},
        };
        auto w = std::make_unique<AdjustWindow>(specs.at(name), nullptr, args);
        w->show();
        return w;
    }
    // Replaces the content of an existing file. The assertion leaves only this helper when it
    // fails; the calling test runs on with the failure recorded.
    void writeProgram(const QString& relative, const QByteArray& text)
    {
        QFile f(work.file(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A missing file and an empty one both give an empty array, so tests that care about the
    // difference ask QFile::exists.
    QByteArray read(const QString& relative)
    {
        QFile f(work.file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void choose(AdjustWindow& w, const char* group, int option)
    {
        auto* g = w.findChild<QWidget*>(QLatin1String(group));
        ASSERT_NE(g, nullptr);
        auto* b = g->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(option));
        ASSERT_NE(b, nullptr);
        // Clicks near the left edge, where the round indicator sits, since a button wider than its
        // label need not react at its centre. The check after it proves that the click took
        // effect.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        EXPECT_TRUE(b->isChecked());
    }
    static void ok(AdjustWindow& w) { click(w.findChild<QWidget*>(QStringLiteral("Image1"))); }
    // Keeps the order in which the messages were shown, so comparing the whole list also proves
    // that no further message came up.
    static std::vector<QString> texts(core::ScriptedMessages& m)
    {
        std::vector<QString> out;
        for (const auto& s : m.shown())
            out.push_back(s.text);
        return out;
    }

    // Catches the messages of tests that make no script of their own. Tests that loop over cases
    // create a local one per pass, so each pass starts with an empty list.
    core::ScopedScriptedMessages messages;
    QStringList edited;
    QStringList openedWith;
    // Unset, the editor is opened and closed without a change. Set, even to an empty string, its
    // text replaces the content and is saved.
    std::optional<QString> typed;
};

// The layout as the system ships it.
QByteArray shipped(const QString& layout)
{
    // Reads from the resources built into the program, not from the working folder. An unknown
    // layout name gives an empty array.
    QFile f(QStringLiteral(":/layouts/") + layout + QStringLiteral(".json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(AdjustWindowTest, ScreenOnlyWindowsEditTheStartupProgramTheFrameRuns)
{
    for (const char* name : {"scr_chgpoint", "scr_vipcnast", "scr_rsalc"}) {
        SCOPED_TRACE(name);
        // Cuts off "scr_": "scr_chgpoint" becomes "chgpoint", and the program is
        // "prg/Scr_chgpoint.js".
        const QString form = QString::fromLatin1(name).mid(4);
        const QString program = QStringLiteral("prg/Scr_") + form + QStringLiteral(".js");
        core::ScopedScriptedMessages m;
        edited.clear();
        auto w = open(QString::fromLatin1(name));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("調整處理視窗"));
        EXPECT_EQ(w->startupProgramFile(), program);

        // The first click finds no program: one message, no editor, no file created, and the
        // window stays open.
        ok(*w);
        EXPECT_EQ(texts(*m), std::vector<QString>{QStringLiteral("欄位名稱調整檔(") + program +
                                                  QStringLiteral("),不存在")});
        EXPECT_TRUE(edited.isEmpty());
        EXPECT_FALSE(QFile::exists(work.file(program)));
        EXPECT_TRUE(w->isVisible());

        writeProgram(program, "ooKey.caption = 1;\n");
        // The same window is clicked again, which shows that it looks for the file at each click
        // and not just when it opens.
        ok(*w);
        EXPECT_EQ(edited, QStringList{program});
        EXPECT_EQ(m->last().text, QStringLiteral("請按確定鈕開始編譯程式!"));
        EXPECT_TRUE(w->isVisible());
    }
}

// The program is edited under the name it has on disk, whatever its case: the one the
// frame runs, never a second file beside it.
TEST_F(AdjustWindowTest, ProgramIsEditedUnderItsNameOnDiskWhateverItsCase)
{
    writeProgram(QStringLiteral("prg/scr_chgpoint.js"), "// lower case\n");
    writeProgram(QStringLiteral("prg/EX_PDAYRSALC.js"), "// capitals\n");
    auto w = open(QStringLiteral("scr_chgpoint"));
    EXPECT_EQ(w->startupProgramFile(), QStringLiteral("prg/scr_chgpoint.js"));
    ok(*w);
    EXPECT_EQ(edited, QStringList{QStringLiteral("prg/scr_chgpoint.js")});
    EXPECT_EQ(messages->last().text, QStringLiteral("請按確定鈕開始編譯程式!"));
    w->close();

    // The argument names the calling report. It leads to ex_pdayrsalc.js, which is found here
    // under its capitals.
    auto report = open(QStringLiteral("scr_pdayrsalc"), {QStringLiteral("pdayrsalc")});
    EXPECT_EQ(report->exportProgramFile(), QStringLiteral("prg/EX_PDAYRSALC.js"));
    // On a file system that tells case apart, this shows that no second program was made beside
    // the lower-case one.
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("prg/Scr_chgpoint.js"))));
}

TEST_F(AdjustWindowTest, EditedProgramIsSavedAndCheckedAfterTheEditorCloses)
{
    struct Case {
        const char* source;
        bool compiles;
    } cases[] = {{"var a = 1;", true}, {"var a = ;", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        core::ScopedScriptedMessages m;
        // The program must exist beforehand, or the window would only report it as missing.
        writeProgram(QStringLiteral("prg/Scr_chgpoint.js"), "// old\n");
        typed = QString::fromLatin1(c.source);
        auto w = open(QStringLiteral("scr_chgpoint"));
        ok(*w);
        // Holds for both sources: a program with a syntax error is saved too, and the check comes
        // afterwards.
        EXPECT_EQ(read(QStringLiteral("prg/Scr_chgpoint.js")), QByteArray(c.source));
        const auto shown = texts(*m);
        // A good program brings only the compile prompt; a broken one adds the stop message.
        // Asserting the size first keeps shown[0] from reading an empty list.
        ASSERT_EQ(shown.size(), c.compiles ? 1u : 2u);
        EXPECT_EQ(shown[0], QStringLiteral("請按確定鈕開始編譯程式!"));
        if (!c.compiles) {
            EXPECT_EQ(m->last().kind, core::MessageKind::Stop);
            EXPECT_TRUE(m->last().text.contains(QStringLiteral("Scr_chgpoint.js")));
        }
    }
}

TEST_F(AdjustWindowTest, ReportOptionOpensTheChosenLayout)
{
    struct Case {
        const char* window;
        int layout; // option of Opkey2, 0 when the window has none
        const char* file;
    } cases[] = {
        {"scr_psaleshare", 1, "rpt/rpsaleshare1.json"},
        {"scr_psaleshare", 2, "rpt/rpsaleshare2.json"},
        {"scr_pdayrsalc", 0, "rpt/rpdayrsalc.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        edited.clear();
        // Passes the window name without "scr_" as the caller, so "scr_psaleshare" gets
        // "psaleshare".
        auto w = open(QString::fromLatin1(c.window), {QString::fromLatin1(c.window).mid(4)});
        if (c.layout)
            choose(*w, "Opkey2", c.layout);
        else
            EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("Opkey2")), nullptr);
        // Opkey1 is left untouched, so this also shows that a window given a caller starts on the
        // report option.
        ok(*w);
        EXPECT_EQ(edited, QStringList{QString::fromLatin1(c.file)});
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_TRUE(messages->empty());
}

// Before a report's first print its layout is not yet in the report folder: the editor
// opens on the shipped layout, copied in as the print copies it; a layout of the shop's
// own is opened as it stands.
TEST_F(AdjustWindowTest, ReportOptionOpensTheLayoutThePrintTakes)
{
    // Only the second layout is put in place. The first is absent from the folder and has to come
    // from the shipped ones.
    writeProgram(QStringLiteral("rpt/rpsaleshare2.json"), "{\"shop\": 1}");
    struct Case {
        int layout;
        const char* file;
        QByteArray expected;
    } cases[] = {
        {1, "rpt/rpsaleshare1.json", shipped(QStringLiteral("rpsaleshare1"))},
        {2, "rpt/rpsaleshare2.json", "{\"shop\": 1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, a missing resource would leave both sides of the later comparisons empty
        // and equal.
        ASSERT_FALSE(c.expected.isEmpty());
        openedWith.clear();
        auto w = open(QStringLiteral("scr_psaleshare"), {QStringLiteral("psaleshare")});
        choose(*w, "Opkey2", c.layout);
        ok(*w);
        EXPECT_EQ(openedWith, QStringList{QString::fromUtf8(c.expected)});
        // `typed` is unset, so the editor saves nothing: the bytes found here are the copied
        // layout in the first case and the untouched file in the second.
        EXPECT_EQ(read(QString::fromLatin1(c.file)), c.expected);
    }
    EXPECT_TRUE(messages->empty());
}

// A layout that does not load is never saved over one that does: the editor says why and
// the file keeps its layout, so the print still works. Over a file that does not load
// either nothing is lost, and a layout that loads is saved.
TEST_F(AdjustWindowTest, LayoutThatDoesNotLoadIsNotSavedOverOneThatDoes)
{
    const QString file = QStringLiteral("rpt/rpdayrsalc.json");
    const QByteArray good = shipped(QStringLiteral("rpdayrsalc"));
    // A small layout that still loads: the format mark and a single band. The "no band" case below
    // has the same mark without bands and is refused.
    const QByteArray small =
        R"({"format": "memberpos-layout/1", "bands": {"detail": {"height": 5}}})";
    // Refusal depends on both sides. `{"bands"` does not load, yet it is saved over "{", which
    // does not load either; the unclosed object is refused because a good layout would be lost.
    struct Case {
        const char* what;
        QByteArray before; // empty: no file yet (the shipped layout is copied in)
        QString typed;
        QByteArray after;
        bool refused;
    } cases[] = {
        {"emptied shipped layout", {}, QString(), good, true},
        {"unclosed object", good, QStringLiteral("{\"bands\": {"), good, true},
        {"no band", good, QStringLiteral("{\"format\": \"memberpos-layout/1\"}"), good, true},
        {"broken over broken", "{", QStringLiteral("{\"bands\""), "{\"bands\"", false},
        {"loads", good, QString::fromLatin1(small), small, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::ScopedScriptedMessages m;
        // A refused save is followed by the question on closing over the unsaved text.
        m->answer(core::kAnswerOk).answer(core::kAnswerNo);
        // Clears what the previous case left behind, so that an empty `before` really means no
        // file.
        QFile::remove(work.file(file));
        if (!c.before.isEmpty())
            writeProgram(file, c.before);
        // Assigning a QString sets the optional even when the string is empty, so the first case
        // clears the editor and tries to save nothing at all.
        typed = c.typed;
        auto w = open(QStringLiteral("scr_pdayrsalc"), {QStringLiteral("pdayrsalc")});
        ok(*w);
        EXPECT_EQ(read(file), c.after);
        const auto shown = texts(*m);
        ASSERT_EQ(shown.empty(), !c.refused);
        if (c.refused) {
            EXPECT_TRUE(shown.front().startsWith(QStringLiteral("報表格式檔 ")));
            EXPECT_TRUE(shown.front().contains(QStringLiteral("有誤,未存檔,原檔保留:")));
            EXPECT_TRUE(shown.front().contains(QStringLiteral("rpdayrsalc.json")));
            EXPECT_EQ(m->shown().front().kind, core::MessageKind::Stop);
            report::ReportError err;
            // Loads the layout from the report folder, which proves that the kept file is still
            // usable and not merely unchanged.
            EXPECT_TRUE(report::loadLayout(work.file(QStringLiteral("rpt")),
                                           QStringLiteral("rpdayrsalc"), &err))
                << err.detail.toStdString();
        }
    }
}

TEST_F(AdjustWindowTest, ExportOptionEditsTheCallersExportProgram)
{
    auto w = open(QStringLiteral("scr_pdayrsalc"), {QStringLiteral("pdayrsalc")});
    // Option 3 of Opkey1 is the export program and option 2, chosen further down, the screen's
    // start-up program.
    choose(*w, "Opkey1", 3);
    ok(*w);
    EXPECT_EQ(texts(*messages),
              std::vector<QString>{QStringLiteral("匯出檔(prg/ex_pdayrsalc.js),不存在")});
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("prg/ex_pdayrsalc.js"))));

    writeProgram(QStringLiteral("prg/ex_pdayrsalc.js"), "var rows = 0;\n");
    // The option chosen earlier still holds, so a second click on the same window opens the file
    // that now exists.
    ok(*w);
    EXPECT_EQ(edited, QStringList{QStringLiteral("prg/ex_pdayrsalc.js")});
    // Screen in the same window edits the start-up program.
    choose(*w, "Opkey1", 2);
    ok(*w);
    EXPECT_EQ(messages->last().text, QStringLiteral("欄位名稱調整檔(prg/Scr_pdayrsalc.js),不存在"));

    click(w->findChild<QWidget*>(QStringLiteral("Image2")));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AdjustWindowTest, EditorAsksBeforeDroppingChanges)
{
    // This test drives the editor itself, so the observer from SetUp is taken out before an editor
    // is shown.
    framework::setOpenObserver({});
    writeProgram(QStringLiteral("prg/Scr_rsalc.js"), "var a = 1;");
    // Order matters, as the file is written once before the loop and each pass expects to open
    // "var a = 1;". Yes is the one answer that changes the file, so it comes last.
    struct Case {
        int answer;
        bool closes;
        const char* stored;
    } cases[] = {{core::kAnswerCancel, false, "var a = 1;"},
                 {core::kAnswerNo, true, "var a = 1;"},
                 {core::kAnswerYes, true, "var b = 2;"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        core::ScopedScriptedMessages m;
        // Queued before the click, because the question comes up while Close is being handled.
        m->answer(c.answer);
        Fileeditor editor(nullptr, {work.file(QStringLiteral("prg/Scr_rsalc.js"))});
        editor.show();
        EXPECT_EQ(editor.edit()->toPlainText(), QStringLiteral("var a = 1;"));
        editor.edit()->selectAll();
        // Typing over the selection replaces it, so no Delete key is needed for a text that is not
        // empty.
        QTest::keyClicks(editor.edit(), QStringLiteral("var b = 2;"));
        click(editor.findChild<QWidget*>(QStringLiteral("Close")));
        EXPECT_EQ(m->last().kind, core::MessageKind::YesNoCancel);
        EXPECT_EQ(editor.isVisible(), !c.closes);
        EXPECT_EQ(read(QStringLiteral("prg/Scr_rsalc.js")), QByteArray(c.stored));
    }
}

// The standard window, as 調整 of a form without a window of its own opens it by name: it
// names the program it was given, edits that program and checks it after the editor, and
// a program with a syntax error is stopped with the message naming it.
TEST_F(AdjustWindowTest, StandardWindowEditsAndChecksTheProgramItIsGiven)
{
    ASSERT_TRUE(framework::formExists(QStringLiteral("scr_stdadj")));
    struct Case {
        const char* typed;
        bool compiles;
    } cases[] = {{"ooKey.Caption = 'Members';", true}, {"var a = ;", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        core::ScopedScriptedMessages m;
        writeProgram(QStringLiteral("prg/Scr_cashio.js"), "// old\n");
        edited.clear();
        typed = QString::fromUtf8(c.typed);
        QString named;
        // Does the same work as the observer from SetUp, which answers only to the editor and is
        // replaced here because the adjustment window must be driven too.
        const auto editor = [this](framework::Stdforms& f) {
            auto& e = static_cast<Fileeditor&>(f);
            edited.append(QDir(work.path()).relativeFilePath(e.path()));
            e.edit()->selectAll();
            QTest::keyClick(e.edit(), Qt::Key_Delete);
            QTest::keyClicks(e.edit(), *typed);
            click(e.findChild<QWidget*>(QStringLiteral("Save")));
            click(e.findChild<QWidget*>(QStringLiteral("Close")));
        };
        framework::setOpenObserver([&](framework::Stdforms& f) {
            // Waits until the form's event loop runs. With the form as context, the call is
            // dropped if the form is destroyed first.
            QTimer::singleShot(0, &f, [&f, &named, editor] {
                if (f.formName() == QLatin1String("editfile")) {
                    editor(f);
                    return;
                }
                if (auto* label = f.findChild<QLabel*>(QStringLiteral("programName")))
                    named = label->text();
                // Opens the editor, for which the observer fires a second time. The click returns
                // after the editor has closed, and only then does Image2 close the window.
                click(f.findChild<QWidget*>(QStringLiteral("Image1")));
                click(f.findChild<QWidget*>(QStringLiteral("Image2")));
            });
        });
        framework::openForm(QStringLiteral("scr_stdadj"), {QStringLiteral("Scr_cashio")});
        // The observer holds references to variables of this pass, so it must be gone before the
        // pass ends.
        framework::setOpenObserver({});
        EXPECT_EQ(named, QStringLiteral("調整程式:Scr_cashio"));
        EXPECT_EQ(edited, QStringList{QStringLiteral("prg/Scr_cashio.js")});
        EXPECT_EQ(read(QStringLiteral("prg/Scr_cashio.js")), QByteArray(c.typed));
        const auto shown = texts(*m);
        ASSERT_EQ(shown.size(), c.compiles ? 1u : 2u);
        EXPECT_EQ(shown[0], QStringLiteral("請按確定鈕開始編譯程式!"));
        if (!c.compiles) {
            EXPECT_EQ(m->last().kind, core::MessageKind::Stop);
            EXPECT_TRUE(m->last().text.startsWith(QStringLiteral("程式編譯錯誤 ")));
            EXPECT_TRUE(m->last().text.contains(QStringLiteral("Scr_cashio.js")));
        }
    }
    // A form without a program yet: the window says which file is missing and makes none.
    core::ScopedScriptedMessages m;
    // The loop above leaves its last program on disk, so it has to be removed to get the case of a
    // missing one.
    QFile::remove(work.file(QStringLiteral("prg/Scr_cashio.js")));
    edited.clear();
    // Built directly instead of through openForm, so the test can click it without an observer.
    // The last flag of the spec marks the standard window.
    auto w = std::make_unique<AdjustWindow>(
        input::AdjustSpec{QStringLiteral("scr_stdadj"), false, {}, {}, true}, nullptr,
        QVariantList{QStringLiteral("Scr_cashio")});
    w->show();
    ok(*w);
    EXPECT_EQ(texts(*m),
              std::vector<QString>{QStringLiteral("欄位名稱調整檔(prg/Scr_cashio.js),不存在")});
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("prg/Scr_cashio.js"))));
}

TEST_F(AdjustWindowTest, MarkerFileShowsTheAdjustKeys)
{
    EXPECT_FALSE(input::adjustKeysShown());
    // The file is empty: its presence in the working folder is enough to show the keys.
    writeProgram(QStringLiteral("sysinit.set"), "");
    EXPECT_TRUE(input::adjustKeysShown());
}

TEST_F(AdjustWindowTest, Screenshots)
{
    // Covers a window with a choice of layouts and one without; the standard window follows below.
    for (const char* name : {"scr_psaleshare", "scr_chgpoint"}) {
        auto w = open(QString::fromLatin1(name));
        takeShots(w.get(), QString::fromLatin1(name));
    }
    AdjustWindow standard({QStringLiteral("scr_stdadj"), false, {}, {}, true}, nullptr,
                          {QStringLiteral("Scr_cashio")});
    takeShots(&standard, QStringLiteral("scr_stdadj"));
}

} // namespace
} // namespace memberpos::test
