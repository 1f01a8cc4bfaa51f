/*
 * Clicks the buttons of the report toolbar on a small report form and checks what arrives on the
 * other side: a recording output takes the report requests and the printer dialogs, so a click can
 * be checked without a printer. The fixture holds the store, the recorder and the form, and an
 * open observer decides what becomes of the windows that are opened: the page-range window goes to
 * the test's driver if there is one, the others are rejected. Marks are set before the form is
 * opened, and whatever a test registers is taken out again in TearDown.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/oplog.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/getppage.h"
#include "framework/prtseter.h"
#include "framework/reportoutput.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "input/adjustwindow.h"
#include "platform/db/session.h"
#include "support/forms.h"
#include "support/not_yet_available.h"
#include "support/recorded_form.h"
#include "support/store.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace memberpos;
using namespace memberpos::framework;
namespace marks = core::marks;

namespace {

// Records what the toolbar hands to the report output.
class RecordingOutput : public ReportOutput, public PrinterChoice {
public:
    int output(const ReportRequest& r) override
    {
        // Keeps a copy, so a test can still read the request after the click that made it has
        // returned.
        requests.push_back(r);
        return 1;
    }
    bool setupPrinter(QWidget*) override
    {
        ++setups;
        return true;
    }
    bool choosePrinter(QWidget*) override
    {
        ++choices;
        return true;
    }
    std::vector<ReportRequest> requests;
    // Two counters, so that one left and one right click on the same button must show up as one
    // call of each kind.
    int setups = 0;
    int choices = 0;
};

// A bare report form named rptsales. The tests meet that name again as the default layout, in the
// export program ex_rptsales and in the adjust window Scr_rptsales.
class ReportForm : public Stdforms {
public:
    ReportForm() : Stdforms(QStringLiteral("rptsales"))
    {
        // The exit test looks for this title in the sysname column of the log row.
        setWindowTitle(QStringLiteral("銷售報表"));
        resize(900, 200);
        auto* box = new QVBoxLayout(this);
        bar = new Prtseter(this);
        box->addWidget(bar);
        box->addStretch();
    }
    // Owned by the form through Qt's parent and child tie, so the pointer is valid only as long as
    // the form is.
    Prtseter* bar;
};

class PrtseterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::resetSettings(work.path());
        core::globals()._xprgver.clear();
        // The reaction waits for a zero timer, so it runs on a later turn of the event loop and
        // not inside the opening itself. With the form as context object Qt drops the call if the
        // form is destroyed first.
        setOpenObserver([this](Stdforms& f) {
            QTimer::singleShot(0, &f, [this, &f] {
                if (drive && f.formName() == u"getppage") {
                    drive(f);
                    // A driver that did not close the window ends as a refusal instead of leaving
                    // it open.
                    if (f.isVisible())
                        f.reject();
                    return;
                }
                f.reject();
            });
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it has to be gone before the fixture is.
        setOpenObserver({});
        // The form registry outlives the fixture; a name left in it would change what later tests
        // find, above all the one that needs getppage to be absent.
        for (const QString& name : registered)
            unregisterForm(name);
        // The form is destroyed before the default connection is reset, so nothing it does on its
        // way out meets a connection that was just taken away.
        form.reset();
        db::setDefaultConnection(nullptr);
    }

    // Builds a fresh form on each call, so marks set since the last one are in place when it is
    // constructed. The assignment destroys the earlier form, and pointers into that one are dead
    // afterwards.
    ReportForm& open()
    {
        form = std::make_unique<ReportForm>();
        form->start();
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(test::showAndActivate(*form));
        return *form;
    }

    // The program's own adjust window under `name`, a name nothing in the program opens
    // (the report form here is the test's own), each opening recorded.
    std::unique_ptr<test::RecordedForm> adjustWindow(const QString& name)
    {
        input::registerAdjustWindow({name, true, {QStringLiteral("rptsales")}});
        // Noted here so that TearDown unregisters it. The caller has to keep the returned recorder
        // for as long as it wants to read the calls.
        registered << name;
        return std::make_unique<test::RecordedForm>(name);
    }

    test::TestStore store;
    // Refers into store, so store has to stay declared above it.
    test::TempWorkdir& work = store.work;
    RecordingOutput out;
    // Holds the address of out. Members are destroyed in reverse order, so being declared after
    // out makes this one go first.
    ScopedReportOutput installed{&out};
    std::unique_ptr<ReportForm> form;
    QStringList registered;
    // The real page-range window's driver, when a test opens it.
    std::function<void(Stdforms&)> drive;
};

TEST_F(PrtseterTest, OutputButtonsHandTheirModeAndPagesToTheOutput)
{
    struct Case {
        const char* button;
        ReportMode mode;
        // Empty except for the export button, where the form name rptsales gives ex_rptsales.
        const char* exportProgram;
    };
    const Case cases[] = {
        {"prvbtn", ReportMode::Preview, ""},
        {"trsbtn", ReportMode::ToFile, ""},
        {"prtbtn", ReportMode::Print, ""},
        {"exportbtn", ReportMode::Export, "ex_rptsales"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied for each button, so the size check counts this click alone.
        out.requests.clear();
        auto* b = form->bar->findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(out.requests.size(), 1u);
        const ReportRequest& r = out.requests[0];
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.layout, QStringLiteral("rptsales"));
        // A left click asks for no range: 0 and 0, the same pair that the ALL answer gives in the
        // page-range test.
        EXPECT_EQ(r.fromPage, 0);
        EXPECT_EQ(r.toPage, 0);
        EXPECT_EQ(r.exportProgram, QLatin1String(c.exportProgram));
        // runboy is visible while a report routine runs, as checked further down, and must be
        // hidden again once the click has returned.
        EXPECT_FALSE(form->bar->runboy->isVisible());
    }

    // A form's own routine gathers its rows and hands on what it received; one that
    // finds no rows produces nothing.
    bool rows = false;
    bool busyShown = false;
    // Takes the place of the form name as the layout: the requests now say salesday and not
    // rptsales.
    form->bar->playout = QStringLiteral("salesday");
    // With a routine set, a click reaches the output only if the routine calls bar.output. The
    // lambda refers to locals of this test, so the bar must not be clicked after the test body
    // ends.
    form->bar->setReportRoutine([&](Prtseter& bar, const ReportRequest& r) {
        busyShown = bar.runboy->isVisible();
        if (rows)
            bar.output(r);
    });
    out.requests.clear();
    QTest::mouseClick(form->bar->prvbtn, Qt::LeftButton);
    EXPECT_TRUE(busyShown);
    EXPECT_TRUE(out.requests.empty());
    rows = true;
    QTest::mouseClick(form->bar->prvbtn, Qt::LeftButton);
    ASSERT_EQ(out.requests.size(), 1u);
    EXPECT_EQ(out.requests[0].layout, QStringLiteral("salesday"));
}

TEST_F(PrtseterTest, PageRangeWindowAnswers)
{
    struct Case {
        std::optional<QString> answer; // nullopt: the window closed by its close box
        bool prints;
        int from, to;
    };
    const Case cases[] = {
        {QStringLiteral("3-5"), true, 3, 5}, {QStringLiteral("    1-100"), true, 1, 100},
        {QStringLiteral("0-5"), true, 0, 5}, // all pages: the output prints a range only
        {QStringLiteral("7-0"), true, 7, 0}, // when both ends are non-zero
        {QStringLiteral("ALL"), true, 0, 0}, {QStringLiteral("NOPRT"), false, 0, 0},
        {std::nullopt, false, 0, 0},
    };
    // The framework's own page-range window, answered through its options, range field
    // and buttons (or closed by its close box).
    registerGetppage();
    registered << QStringLiteral("getppage");
    test::RecordedForm getppage(QStringLiteral("getppage"));
    // The driver reads this when the window opens, so the loop sets it before each right click.
    std::optional<QString> answer;
    drive = [&answer](Stdforms& f) {
        // A cast to a reference throws if another class is registered under this name, so the
        // wrong window is never driven.
        auto& g = dynamic_cast<Getppage&>(f);
        if (!answer) {
            g.close();
        } else if (*answer == u"NOPRT") {
            QTest::mouseClick(g.cancelButton(), Qt::LeftButton);
        } else if (*answer == u"ALL") {
            QTest::mouseClick(g.allOption(), Qt::LeftButton);
            QTest::mouseClick(g.okButton(), Qt::LeftButton);
        } else {
            // The field is emptied before typing, so the answer replaces whatever the window put
            // there. The leading blanks of the second case are typed as they stand and must still
            // give page 1.
            QTest::mouseClick(g.pagesOption(), Qt::LeftButton);
            g.rangeField()->selectAll();
            QTest::keyClick(g.rangeField(), Qt::Key_Delete);
            QTest::keyClicks(g.rangeField(), *answer);
            QTest::mouseClick(g.okButton(), Qt::LeftButton);
        }
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<close box>")).toStdString());
        answer = c.answer;
        out.requests.clear();
        // The checks follow directly, so the click must not return before the window has been
        // answered and closed.
        QTest::mouseClick(form->bar->prtbtn, Qt::RightButton);
        ASSERT_EQ(out.requests.size(), c.prints ? 1u : 0u);
        if (c.prints) {
            EXPECT_EQ(out.requests[0].mode, ReportMode::Print);
            EXPECT_EQ(out.requests[0].fromPage, c.from);
            EXPECT_EQ(out.requests[0].toPage, c.to);
        }
    }
    // The window opens once per case, also for the two that print nothing: seven cases, seven
    // calls.
    EXPECT_EQ(std::size_t(getppage.calls.size()), std::size(cases));
}

TEST_F(PrtseterTest, WithoutAPageRangeWindowTheRightClickPrintsNothing)
{
    open();
    test::NotYetAvailableWatcher missing;
    // This test does not register getppage, so the right click finds no window of that name; the
    // watcher has to exist before the click to catch the notice.
    QTest::mouseClick(form->bar->prtbtn, Qt::RightButton);
    EXPECT_EQ(missing.shown, QStringList{QStringLiteral("getppage")});
    EXPECT_TRUE(out.requests.empty());
}

TEST_F(PrtseterTest, RefusedRightsAndSettingsHideTheirButtons)
{
    struct Case {
        int position;
        const char* hidden;
    };
    const Case cases[] = {{2, "prtbtn"},    {3, "prvbtn"},    {4, "trsbtn"},
                          {5, "prtsetbtn"}, {6, "exportbtn"}, {7, "prgsetbtn"}};
    // The exit button is in this list but in none of the cases, so it has to stay visible in every
    // round.
    const char* all[] = {"prvbtn",    "trsbtn",    "prtbtn", "prtsetbtn",
                         "exportbtn", "prgsetbtn", "exitbtn"};
    core::setMark(marks::rights_check, QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        // Built by hand and not through open(), because the rights have to be set between start()
        // and showing the form.
        form = std::make_unique<ReportForm>();
        form->start();
        form->pUserright = QStringLiteral("1111111111");
        // Positions count from 1. Position 2 turns 1111111111 into 1011111111, and prtbtn alone
        // must disappear.
        form->pUserright[c.position - 1] = QLatin1Char('0');
        // The form has to be on screen first: isVisible() is false for each child of a hidden
        // window, whatever the rights say.
        ASSERT_TRUE(test::showAndActivate(*form));
        form->applyRights();
        for (const char* name : all) {
            auto* b = form->bar->findChild<QPushButton*>(QLatin1String(name));
            EXPECT_EQ(b->isVisible(), qstrcmp(name, c.hidden) != 0) << name;
        }
    }

    // The export button off by its setting, the adjust button by its own.
    core::setMark(marks::rights_check, QStringLiteral("0"));
    core::setMark(marks::hide_export, QStringLiteral("!"));
    core::setMark(marks::adjust_buttons_off, QStringLiteral("1"));
    open();
    EXPECT_FALSE(form->bar->exportbtn->isVisible());
    EXPECT_FALSE(form->bar->prgsetbtn->isVisible());
    EXPECT_FALSE(form->bar->prgsetbtn->isEnabled());
    // The counter-check: on a form that never got shown, the hidden checks above would pass as
    // well.
    EXPECT_TRUE(form->bar->prvbtn->isVisible());
}

TEST_F(PrtseterTest, EnglishCaptionsKeepTheirAccessKeysAndAdjustOpensTheAdjustWindow)
{
    core::setMark(marks::english_ui, QStringLiteral("!"));
    // The report form's own adjust window (Scr_<form>) and one its pscrprg names: the
    // program's adjust window under names nothing in the program opens, each left at once.
    const auto scr = adjustWindow(QStringLiteral("Scr_rptsales"));
    const auto own = adjustWindow(QStringLiteral("adjsales"));
    open();
    EXPECT_EQ(form->bar->prgsetbtn->text(), QStringLiteral("  Modify(&G)"));
    EXPECT_EQ(form->bar->prvbtn->text(), QStringLiteral("  Preview(&V)"));
    EXPECT_TRUE(form->bar->prtbtn->toolTip().startsWith(QStringLiteral("Press the left button")));
    // The access key is the button's shortcut (the offscreen test platform does not
    // deliver Alt mnemonics, so the button is clicked).
    EXPECT_EQ(form->bar->prgsetbtn->shortcut(), QKeySequence(Qt::ALT | Qt::Key_G));
    // Qt derives the shortcut from the ampersand in the caption, so a caption that loses its (&H)
    // loses the key too.
    EXPECT_EQ(form->bar->exitbtn->shortcut(), QKeySequence(Qt::ALT | Qt::Key_H));
    QTest::mouseClick(form->bar->prgsetbtn, Qt::LeftButton);
    // With pscrprg not set, the window name is Scr_ plus the form name, and the form name is
    // passed as the first argument.
    ASSERT_EQ(scr->calls.size(), 1);
    EXPECT_EQ(scr->calls[0].value(0).toString(), QStringLiteral("rptsales"));

    // A name in pscrprg goes before the derived one: adjsales is opened and the count for
    // Scr_rptsales stays at 1.
    form->pscrprg = QStringLiteral("adjsales");
    QTest::mouseClick(form->bar->prgsetbtn, Qt::LeftButton);
    EXPECT_EQ(own->calls.size(), 1);
    EXPECT_EQ(scr->calls.size(), 1);

    // A report form without an adjust window says so.
    core::ScopedScriptedMessages msgs;
    // Nothing is registered under this name, so the click must end in the message.
    form->pscrprg = QStringLiteral("adjnone");
    QTest::mouseClick(form->bar->prgsetbtn, Qt::LeftButton);
    ASSERT_EQ(msgs->shown().size(), 1u);
    EXPECT_EQ(msgs->last().text, QStringLiteral("This screen has no adjustment window"));
}

TEST_F(PrtseterTest, PrinterSetupAndPrinterChoice)
{
    open();
    QTest::mouseClick(form->bar->prtsetbtn, Qt::LeftButton);
    QTest::mouseClick(form->bar->prtsetbtn, Qt::RightButton);
    EXPECT_EQ(out.setups, 1);
    EXPECT_EQ(out.choices, 1);
    EXPECT_TRUE(out.requests.empty());
}

TEST_F(PrtseterTest, ExitLogsOnlyIntoAnExistingLogTableAndClosesTheForm)
{
    store.attach();
    core::setMark(marks::oplog_on, QStringLiteral("1"));
    db::Connection& c = db::defaultConnection();

    open();
    // Logging is switched on but the table is not there yet: the exit must neither create it nor
    // be held up by its absence.
    QTest::mouseClick(form->bar->exitbtn, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(c.tableExists("syskvlog"));

    core::ensureKvlogTable();
    // The first form has been closed, so the second exit needs a new one. Now that the table
    // exists, this exit writes exactly one row.
    open();
    QTest::mouseClick(form->bar->exitbtn, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    auto cur = c.query("SELECT sysname, tradeno, cmdname FROM syskvlog");
    ASSERT_TRUE(cur->next());
    EXPECT_EQ(db::asText(cur->value(0)), "銷售報表");
    EXPECT_EQ(db::asText(cur->value(1)), "離開列印");
    EXPECT_EQ(db::asText(cur->value(2)), "exitbtn");
    EXPECT_FALSE(cur->next());
}

TEST_F(PrtseterTest, Screenshots)
{
    open();
    takeShots(form.get(), QStringLiteral("prtseter"));
    core::setMark(marks::english_ui, QStringLiteral("!"));
    // Opened again after the mark is set, so these shots come from a form built with the English
    // setting.
    open();
    takeShots(form.get(), QStringLiteral("prtseter-en"));
}

} // namespace
