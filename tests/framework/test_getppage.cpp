/*
 * Drives the page range window with mouse and keys and checks the text it answers with, then how
 * that text is turned into pages to print. The answer is ALL, NOPRT, a range such as 1-100, or an
 * empty text when the window is closed from its title bar. answerWith runs one window per case and
 * reads the answer after the modal loop has ended. The report toolbar and the previewer read the
 * same answers by different rules, which the last test sets side by side.
 */
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/getppage.h"
#include "framework/screenshots.h"
#include "support/store.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;

namespace {

// Runs `act` on the window once it is up, then reads the answer.
QString answerWith(const std::function<void(Getppage&)>& act, bool previewer = false)
{
    Getppage form(previewer);
    form.start();
    // The timer fires only once exec below runs its event loop, so the steps meet a window that is
    // already up. Capturing locals by reference holds because exec does not return before the
    // window closes.
    QTimer::singleShot(0, &form, [&] {
        act(form);
        // Whatever the steps did, the window never stays open.
        if (form.isVisible())
            form.done(0);
    });
    form.exec();
    // Closing only ends the modal loop; the form object still exists here and keeps its answer.
    return form.lcPagescope();
}

} // namespace

TEST(Getppage, AnswersOfThePanel)
{
    test::resetSettings();
    struct Case {
        const char* what;
        std::function<void(Getppage&)> act;
        const char* answer;
    } cases[] = {
        {"confirm at once", [](Getppage& f) { QTest::mouseClick(f.okButton(), Qt::LeftButton); },
         "ALL"},
        {"Enter confirms", [](Getppage& f) { QTest::keyClick(&f, Qt::Key_Return); }, "ALL"},
        {"pages, confirm without typing",
         [](Getppage& f) {
             QTest::mouseClick(f.pagesOption(), Qt::LeftButton);
             QTest::mouseClick(f.okButton(), Qt::LeftButton);
         },
         "1-100"},
        {"pages, a typed range",
         [](Getppage& f) {
             QTest::mouseClick(f.pagesOption(), Qt::LeftButton);
             // Delete empties the digit places, but the dash belongs to the field and stays.
             f.rangeField()->selectAll();
             QTest::keyClick(f.rangeField(), Qt::Key_Delete);
             f.rangeField()->setCursorPosition(0);
             QTest::keyClicks(f.rangeField(), "3");
             // The first number has the places 0 to 4 and the dash sits at 5, so 6 is the first
             // place of the second number. Typing 3 and 12 gives "3    -12", with the unused
             // places kept as blanks inside the answer.
             f.rangeField()->setCursorPosition(6);
             QTest::keyClicks(f.rangeField(), "12");
             QTest::mouseClick(f.okButton(), Qt::LeftButton);
         },
         "3    -12"},
        {"pages, the field cleared of its digits",
         [](Getppage& f) {
             QTest::mouseClick(f.pagesOption(), Qt::LeftButton);
             f.rangeField()->selectAll();
             QTest::keyClick(f.rangeField(), Qt::Key_Delete);
             QTest::mouseClick(f.okButton(), Qt::LeftButton);
         },
         "-"},
        {"a range typed, then all again",
         [](Getppage& f) {
             QTest::mouseClick(f.pagesOption(), Qt::LeftButton);
             QTest::mouseClick(f.allOption(), Qt::LeftButton);
             QTest::mouseClick(f.okButton(), Qt::LeftButton);
         },
         "ALL"},
        {"cancel", [](Getppage& f) { QTest::mouseClick(f.cancelButton(), Qt::LeftButton); },
         "NOPRT"},
        {"Esc", [](Getppage& f) { QTest::keyClick(&f, Qt::Key_Escape); }, "NOPRT"},
        {"closed from the title bar", [](Getppage& f) { f.close(); }, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerWith(c.act), QString(c.answer)) << c.what;
}

TEST(Getppage, RangeFieldFollowsTheOptionsAndTheWindowItsCaller)
{
    test::resetSettings();
    Getppage form;
    form.start();
    form.show();
    EXPECT_FALSE(form.rangeField()->isEnabled());
    // Eleven blanks with the dash put in at index 5: the empty range as the field shows it while
    // all pages are chosen.
    EXPECT_EQ(form.rangeField()->displayText(), QString(11, QChar(' ')).replace(5, 1, "-"));
    EXPECT_TRUE(form.allOption()->isChecked());
    QTest::mouseClick(form.pagesOption(), Qt::LeftButton);
    EXPECT_TRUE(form.rangeField()->isEnabled());
    // Choosing pages fills in 1 to 100 around the fixed dash. The outer blanks seen here are gone
    // from the answer, which is 1-100.
    EXPECT_EQ(form.rangeField()->displayText(), QString("    1-100  "));
    QTest::mouseClick(form.allOption(), Qt::LeftButton);
    EXPECT_FALSE(form.rangeField()->isEnabled());
    EXPECT_EQ(form.size(), QSize(240, 180));
    EXPECT_EQ(form.windowTitle(), QString("列印頁數選擇視窗"));
    takeShot(&form, "getppage");
    form.done(0);

    // The title is compared on newly built windows, because the language is set before each is
    // constructed. The flag marks the previewer as caller and changes the English title.
    core::setMark(core::marks::english_ui, "!");
    EXPECT_EQ(Getppage(false).windowTitle(), QString("Print pages to select"));
    EXPECT_EQ(Getppage(true).windowTitle(), QString("Print Pages Select window"));
    // The setting is shared by the whole process and would turn the windows of later tests
    // English.
    core::setMark(core::marks::english_ui, "0");

    // Opened by name, as the report toolbar does.
    registerGetppage();
    // openForm does not return until the window closes, so the key press has to be queued while
    // the form is being opened.
    setOpenObserver([](Stdforms& f) {
        QTimer::singleShot(0, &f, [&f] { QTest::keyClick(&f, Qt::Key_Escape); });
    });
    EXPECT_EQ(openForm("getppage"), std::optional<QString>("NOPRT"));
    // Left in place, the observer would send Esc to forms opened by later tests.
    setOpenObserver({});
}

// The toolbar takes the numbers as they were typed, with a missing one as 0. The previewer makes a
// usable range of them: a start of 0 becomes 1, an end of 0 becomes the start, so 4-0 prints 4 to
// 4, and a reversed 7-2 becomes 2 to 7. ALL prints with both numbers 0, and an empty answer prints
// nothing, just like NOPRT.
TEST(Getppage, WhatEachCallerPrintsForAnAnswer)
{
    struct Case {
        const char* answer;
        PageScope toolbar;
        PageScope previewer;
    } cases[] = {
        {"NOPRT", {false, 0, 0}, {false, 0, 0}},    {"ALL", {true, 0, 0}, {true, 0, 0}},
        {"", {false, 0, 0}, {false, 0, 0}},         {"1-100", {true, 1, 100}, {true, 1, 100}},
        {"3    -12", {true, 3, 12}, {true, 3, 12}}, {"-", {true, 0, 0}, {true, 1, 1}},
        {"0-5", {true, 0, 5}, {true, 1, 5}},        {"4-0", {true, 4, 0}, {true, 4, 4}},
        {"7-2", {true, 7, 2}, {true, 2, 7}},
    };
    for (const Case& c : cases) {
        const PageScope t = toolbarPageScope(c.answer), p = previewerPageScope(c.answer);
        EXPECT_EQ(t.print, c.toolbar.print) << c.answer;
        EXPECT_EQ(t.from, c.toolbar.from) << c.answer;
        EXPECT_EQ(t.to, c.toolbar.to) << c.answer;
        EXPECT_EQ(p.print, c.previewer.print) << c.answer;
        EXPECT_EQ(p.from, c.previewer.from) << c.answer;
        EXPECT_EQ(p.to, c.previewer.to) << c.answer;
    }
}
