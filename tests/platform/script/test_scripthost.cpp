/*
 * Runs short programs against a small dialog or a bare ScriptContext and checks both what they
 * changed and what the ScriptResult reports. The context carries what a program may see (form,
 * row, settings) and its time limit; runSource, runFile, evaluate and Engine are different ways
 * into the same behaviour and are held to the same results for uncaught throws. The later tests
 * work on program files in a temporary folder: finding them by name, running them, and installing
 * the shipped ones without touching those already there.
 */
#include "platform/script/scripthost.h"
#include "support/testsupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace memberpos::script;

namespace {

// A dialog with named controls for programs to reach. The label, button and panel are children of
// form, and inner is a child of panel, so Qt deletes them with the dialog; the raw pointers are
// good for as long as the struct lives.
struct SampleForm {
    QDialog form;
    QLabel* label;
    QPushButton* button;
    QWidget* panel;
    QLineEdit* inner;
    SampleForm()
    {
        form.setObjectName("Form1");
        form.resize(800, 600);
        label = new QLabel("編號", &form);
        label->setObjectName("label1");
        button = new QPushButton("存檔", &form);
        button->setObjectName("savebtn");
        button->setGeometry(10, 10, 80, 30);
        panel = new QWidget(&form); // unnamed container: looked through
        inner = new QLineEdit(panel);
        inner->setObjectName("text1");
    }
};

} // namespace

TEST(ScriptHost, ProgramMovesRelabelsAndHidesControls)
{
    SampleForm f;
    ScriptContext ctx;
    ctx.form = &f.form;
    const auto r = runSource("ooKey.savebtn.Left = 120; ooKey.savebtn.Top = 40;"
                             "ooKey.savebtn.Width = 99; ooKey.label1.Caption = '會員編號';"
                             "ooKey.text1.Visible = false;",
                             ctx);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Left, Top and Width came from the program; the height of 30 is the one SampleForm gave and
    // must survive the separate assignments.
    EXPECT_EQ(f.button->geometry(), QRect(120, 40, 99, 30));
    EXPECT_EQ(f.label->text(), QString("會員編號"));
    // isHidden() is asked because the form is never shown: isVisible() would be false here even if
    // the program had done nothing.
    EXPECT_TRUE(f.inner->isHidden());
}

TEST(ScriptHost, ErrorKeepsEarlierChangesAndNamesTheLine)
{
    SampleForm f;
    ScriptContext ctx;
    ctx.form = &f.form;
    // The first statement has taken effect when the second fails, and it is not rolled back: the
    // button stays at 7.
    const auto r = runSource("ooKey.savebtn.Left = 7;\nnoSuchThing.Left = 1;\n", ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_TRUE(r.error.contains("noSuchThing"));
    EXPECT_EQ(f.button->x(), 7);
}

TEST(ScriptHost, ProgramsReachNothingButWhatTheyAreGiven)
{
    SampleForm f;
    ScriptContext ctx;
    ctx.form = &f.form;
    ctx.row = {{"ctmno", "A001"}};
    // A stand-alone settings reader that echoes its arguments, so the result shows what getmark
    // passed on: getmark(104, 1) arrives as set M, position 104, length 1 and gives "M104:1".
    ctx.settings = [](QChar set, int pos, int len) {
        return QString("%1%2:%3").arg(set).arg(pos).arg(len);
    };
    // The current row and the settings are readable; widgets' own slots are not there.
    EXPECT_EQ(evaluate("row.ctmno + '/' + getmark(104, 1)", ctx).toString(),
              QString("A001/M104:1"));
    // Reading a property that is not there may give an invalid QVariant, while typeof gives the
    // text "undefined"; either counts as absent.
    for (const char* probe : {"ooKey.savebtn.close", "ooKey.deleteLater", "typeof require",
                              "typeof XMLHttpRequest", "typeof Qt"}) {
        ScriptResult err;
        const QVariant v = evaluate(probe, ctx, &err);
        EXPECT_TRUE(!v.isValid() || v.toString() == "undefined") << probe;
    }
}

TEST(ScriptHost, SyntaxCheckRunsNothing)
{
    SampleForm f;
    // checkSyntax takes the source without a context, so the assignment has no form to act on.
    EXPECT_TRUE(checkSyntax("ooKey.savebtn.Left = 1;").ok);
    const auto bad = checkSyntax("var a = ;\n");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.line, 1);
    // A valid program that would fail at run time passes the syntax check.
    EXPECT_TRUE(checkSyntax("undefinedThing.go();").ok);
}

TEST(ScriptHost, EndlessProgramIsStopped)
{
    ScriptContext ctx;
    // The time limit is what ends the loop below; without one the test would hang.
    ctx.timeoutMs = 200;
    const auto r = runSource("while (true) {}", ctx);
    EXPECT_FALSE(r.ok);
}

// A stopped program says why: too long, unreadable as a program, or failed while running.
TEST(ScriptHost, StoppedProgramSaysWhy)
{
    SampleForm f;
    ScriptContext ctx;
    ctx.form = &f.form;
    ctx.timeoutMs = 200;
    const struct {
        const char* source;
        ScriptResult::Stop stop;
    } cases[] = {
        {"ooKey.savebtn.Left = 1;", ScriptResult::Stop::None},
        {"while (true) {}", ScriptResult::Stop::TooLong},
        {"var a = ;", ScriptResult::Stop::Syntax},
        {"noSuchThing.Left = 1;", ScriptResult::Stop::Error},
        {"throw new Error('stop');", ScriptResult::Stop::Error},
    };
    // One context serves the whole table, so the syntax case that follows the endless loop also
    // shows that a timeout does not carry over into the next run.
    for (const auto& c : cases) {
        const auto r = runSource(QString::fromLatin1(c.source), ctx);
        EXPECT_EQ(r.stop, c.stop) << c.source;
        EXPECT_EQ(r.ok, c.stop == ScriptResult::Stop::None) << c.source;
    }
    EXPECT_EQ(checkSyntax("var a = ;").stop, ScriptResult::Stop::Syntax);
}

// One program whatever the case of its name on disk; an exact match wins.
TEST(ScriptHost, ProgramFileIsFoundWhateverTheCaseOfItsName)
{
    memberpos::test::TempWorkdir wd;
    const QString prg = wd.file("prg");
    QDir().mkpath(prg);
    // scr_ctm.js and SCR_CTM.js are two files only where the file system tells case apart, which
    // this test needs.
    for (const char* name : {"Scr_password.js", "scr_ctm.js", "SCR_CTM.js", "ex_psales.js"}) {
        QFile file(prg + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Scr_ctm.js equals neither file exactly but matches two without case; SCR_CTM.js, the first
    // in byte order, is expected. Scr_none.js matches nothing and comes back as asked.
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"scr_password.js", "Scr_password.js"}, {"Scr_password.js", "Scr_password.js"},
        {"SCR_PASSWORD.JS", "Scr_password.js"}, {"scr_ctm.js", "scr_ctm.js"},
        {"SCR_CTM.js", "SCR_CTM.js"},           {"Scr_ctm.js", "SCR_CTM.js"},
        {"Ex_PSales.js", "ex_psales.js"},       {"Scr_none.js", "Scr_none.js"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(programFileName(prg, c.asked), QString(c.found)) << c.asked;
    // A folder that does not exist is treated like one without the program: the asked name is
    // returned unchanged.
    EXPECT_EQ(programFileName(wd.file("no such folder"), "scr_x.js"), QString("scr_x.js"));
}

TEST(ScriptHost, MissingFileRunsNothing)
{
    memberpos::test::TempWorkdir wd;
    ScriptContext ctx;
    // Starts as true so that the false checked below must have been set by runFile.
    bool ran = true;
    // A missing program is no error: the result is ok, and ran is what tells a caller that nothing
    // was there.
    EXPECT_TRUE(runFile(wd.file("prg/Scr_none"), ctx, &ran).ok);
    EXPECT_FALSE(ran);
    QFile file(wd.file("prog.js"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("var x = 1 +;");
    // Closed first so that the text is on disk when runFile opens the file.
    file.close();
    EXPECT_FALSE(runFile(wd.file("prog.js"), ctx, &ran).ok);
    // ran is true although the program has a syntax error: it says that a file was taken up, not
    // that it succeeded.
    EXPECT_TRUE(ran);
}

TEST(ScriptHost, EngineReusedAcrossRows)
{
    ScriptContext ctx;
    Engine engine(ctx);
    engine.setValue("nTotpage", 3);
    int sum = 0;
    for (int i = 1; i <= 3; ++i) {
        // Each call puts a new qty in place while nTotpage, set once before the loop, stays: 2 + 4
        // + 6 = 12.
        engine.setRow({{"qty", i}});
        sum += engine.evaluate("qty * 2").toInt();
    }
    EXPECT_EQ(sum, 12);
    EXPECT_EQ(engine.evaluate("nTotpage").toInt(), 3);
}

// Whatever a program throws stops it as a failure that names the value thrown, whether it
// runs as a program, as a program file or as an expression; a program whose last value is
// a text or a number ran to its end.
TEST(ScriptHost, AnyUncaughtThrowIsAFailure)
{
    memberpos::test::TempWorkdir wd;
    const struct {
        const char* source;
        bool ok;
        const char* said; // part of the message
        int line;
    } cases[] = {
        {"var n = 1;\nthrow 'unknown card on line 3';", false, "unknown card on line 3", 2},
        {"throw 42;", false, "42", 1},
        {"\n\nthrow {card: 'A1', why: 'unknown'};", false, R"({"card":"A1","why":"unknown"})", 3},
        {"throw undefined;", false, "undefined", 1},
        {"throw null;", false, "null", 1},
        {"throw new Error('stop');", false, "stop", 1},
        {"(function () { throw 'deep'; })();", false, "deep", 1},
        {"'a text as the last value'", true, "", 0},
        {"42", true, "", 0},
        {"try { throw 'caught'; } catch (e) {}", true, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ScriptContext ctx;
        const ScriptResult asProgram = runSource(QString::fromUtf8(c.source), ctx);
        QFile file(wd.file("thrower.js"));
        // Every case reuses this file name, so the previous source has to go.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.source);
        file.close();
        const ScriptResult asFile = runFile(wd.file("thrower.js"), ctx);
        ScriptResult asExpression;
        evaluate(QString::fromUtf8(c.source), ctx, &asExpression);
        Engine reused(ctx);
        const ScriptResult asReused = reused.run(QString::fromUtf8(c.source));
        // The four ways of running must agree on the line as well, so an expression may not report
        // a shifted one.
        for (const ScriptResult& r : {asProgram, asFile, asExpression, asReused}) {
            EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
            if (c.ok)
                continue;
            EXPECT_EQ(r.stop, ScriptResult::Stop::Error);
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.said))) << r.error.toStdString();
            EXPECT_EQ(r.line, c.line) << r.error.toStdString();
        }
    }
}

// The shipped programs (the standard receipts) are copied into a folder that lacks them,
// writable; a shop's own file, whatever the case of its name, is never replaced; a name
// the system does not ship is not made.
TEST(ScriptHost, ShippedProgramIsCopiedOnlyWhereNoneIs)
{
    // The list is compared whole, so shipping another program means changing this expectation.
    EXPECT_EQ(shippedPrograms(),
              (QStringList{"rptset1.js", "rptset2.js", "rptset3.js", "rptset4.js"}));
    memberpos::test::TempWorkdir wd;
    const QString prg = wd.file("prg");
    // A failed ASSERT returns from the lambda only, which is why it returns nothing; the test
    // itself goes on.
    const auto write = [&](const char* name, const char* text) {
        QDir().mkpath(prg);
        QFile f(prg + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const auto read = [&](const QString& name) {
        QFile f(prg + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write("RPTSET2.JS", "var own = 2;");
    write("rptset3.js", "var own = 3;");
    EXPECT_TRUE(installShippedProgram(prg, "rptset1.js")); // the folder is made too
    EXPECT_TRUE(read("rptset1.js").contains("oMscomm1.output"));
    EXPECT_TRUE(QFileInfo(prg + "/rptset1.js").isWritable());
    EXPECT_TRUE(checkSyntax(QString::fromUtf8(read("rptset1.js"))).ok);
    // True means that the folder has the program, not that a copy was made: RPTSET2.JS already
    // answers for rptset2.js and stays as it is.
    EXPECT_TRUE(installShippedProgram(prg, "rptset2.js"));
    EXPECT_TRUE(installShippedProgram(prg, "rptset3.js"));
    EXPECT_EQ(read("RPTSET2.JS"), QByteArray("var own = 2;"));
    EXPECT_EQ(read("rptset3.js"), QByteArray("var own = 3;"));
    EXPECT_FALSE(installShippedProgram(prg, "rptset5.js"));
    EXPECT_FALSE(installShippedProgram(prg, "getimpfile.js"));
    QStringList names = QDir(prg).entryList(QDir::Files);
    names.sort();
    // The exact list shows that no second rptset2.js appeared beside RPTSET2.JS and that the
    // refused names left no file. The sort tells case apart, so capitals come first.
    EXPECT_EQ(names, (QStringList{"RPTSET2.JS", "rptset1.js", "rptset3.js"}));
}
