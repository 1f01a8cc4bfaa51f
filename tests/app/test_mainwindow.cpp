/*
 * Checks how the main window takes its look from the settings: its size and touch layout class,
 * its caption, its frame and its status bar. Most tests set marks or run-time options in shared
 * global state, call dress() and read the widget back, then undress() to see the plain look
 * return. The layout class and the dressed size are also checked as free functions, without a
 * window. A StartedFolder comes first wherever settings are used, because the marks are set in the
 * state it prepares.
 */
#include "app/mainwindow.h"

#include "framework/screenshots.h"
#include "support/app_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace memberpos;
using app::MainWindow;
namespace marks = core::marks;

// The order of the rules matters where two could hold. A 1920 window on a 1280 screen is class 1
// because the width rule comes first, and a 1024 window is class 4 on a 1280 screen but class 3 on
// a 1024 one. The narrow rule still takes 1100, while 1101 falls through to the last rule with a
// help width of 1366.
TEST(TouchLayoutClass, FirstRuleThatHoldsDecides)
{
    struct Case {
        int window, screen, checkmode, helpwidth;
    } cases[] = {
        {1366, 1366, 1, 1366}, {1920, 1280, 1, 1366}, // 1366 or wider: class 1 whatever the screen
        {1024, 1280, 4, 1280},                        // the 1280 screen before the narrow rule
        {1280, 1920, 4, 1280}, {1288, 1920, 2, 1288}, {1100, 1920, 3, 1024},
        {1024, 1024, 3, 1024}, {1360, 1920, 1, 1366}, // no rule but the last
        {1101, 1366, 1, 1366},
    };
    for (const auto& k : cases) {
        const auto c = app::touchLayoutClass(k.window, k.screen);
        EXPECT_EQ(c.checkmode, k.checkmode) << k.window << " on " << k.screen;
        EXPECT_EQ(c.helpwidth, k.helpwidth) << k.window << " on " << k.screen;
    }
}

// The size the touch layout class is read from is known before any window maps: the
// screen mode's, or the screen's available geometry for a maximised window.
TEST(MainWindow, DressedSizeComesFromTheScreenModeOrTheAvailableGeometry)
{
    test::StartedFolder folder;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Modes 1 to 3 carry a fixed size; 0 and 9 have none and fall back to the screen's available
    // geometry, so an unknown mode behaves like the maximised one.
    const struct {
        const char* mode;
        QSize size;
    } cases[] = {{"1", {1366, 768}},
                 {"2", {1280, 800}},
                 {"3", {1024, 768}},
                 {"0", screen->availableGeometry().size()},
                 {"9", screen->availableGeometry().size()}};
    for (const auto& c : cases) {
        core::setMark(marks::screen_mode, QString::fromLatin1(c.mode));
        EXPECT_EQ(app::dressedSize(screen), c.size) << c.mode;
    }
    // The mark is still "9" here, so the size could only come from the screen; without one the
    // answer is a default QSize, which is invalid.
    EXPECT_EQ(app::dressedSize(nullptr), QSize());
}

TEST(MainWindow, CaptionFrameAndSizeFollowTheSettings)
{
    test::StartedFolder folder;
    auto& g = core::globals();
    g._xtitle = QStringLiteral(" 岱禾 美容　中心 ");
    g._xverno = QStringLiteral("06.00.0214");
    // The title was given blanks at both ends, a plain one inside and a full-width one (U+3000);
    // the caption drops them all, so trimming the ends alone would not pass.
    EXPECT_EQ(MainWindow::caption(),
              QStringLiteral("岱禾會員點數儲值系統 公司名稱:岱禾美容中心   軟體版本:V06.00.0214"));
    // "!" switches the caption to English, but the company name stays as it was entered. The mark
    // is set back to "0" afterwards so the window cases below run in the first language.
    core::setMark(marks::english_ui, QStringLiteral("!"));
    EXPECT_EQ(MainWindow::caption(),
              QStringLiteral("Korvane Member Points and Stored Value System  "
                             "Company:岱禾美容中心   Version:V06.00.0214"));
    core::setMark(marks::english_ui, QStringLiteral("0"));

    struct Case {
        const char* windowed;
        const char* screenMode;
        QSize size; // empty: maximised
    } cases[] = {
        {"0", "1", {1366, 768}}, {"1", "2", {1280, 800}}, {"1", "3", {1024, 768}},
        {"0", "4", {}},          {"1", "0", {}},
    };
    // A new window for each case, so no size or flag is carried over from the one before.
    for (const auto& k : cases) {
        core::setMark(marks::windowed, QString::fromLatin1(k.windowed));
        core::setMark(marks::screen_mode, QString::fromLatin1(k.screenMode));
        MainWindow w;
        w.dress();
        // Lets the pending show and resize events arrive before the window's state is read.
        QApplication::processEvents();
        const Qt::WindowFlags f = w.windowFlags();
        EXPECT_FALSE(f.testFlag(Qt::WindowCloseButtonHint)) << "no close box";
        EXPECT_EQ(f.testFlag(Qt::FramelessWindowHint), *k.windowed == '0') << k.windowed;
        EXPECT_EQ(w.windowTitle(), MainWindow::caption());
        EXPECT_FALSE(w.windowIcon().isNull());
        EXPECT_TRUE(w.wallpaperShown());
        // A default QSize is -1 by -1 and counts as empty, which is how a case asks for a
        // maximised window.
        if (k.size.isEmpty()) {
            EXPECT_TRUE(w.isMaximized()) << k.screenMode;
        } else {
            EXPECT_EQ(w.size(), k.size) << k.screenMode;
        }

        w.undress();
        EXPECT_TRUE(w.windowTitle().isEmpty());
        EXPECT_TRUE(w.windowIcon().isNull());
        EXPECT_FALSE(w.wallpaperShown());
        // The plain look is maximised even when the dressed window had a fixed size.
        EXPECT_TRUE(w.isMaximized());
    }
}

// The status bar follows the run-time options: hidden or shown as the start-up set them,
// shown again at the end; its date and clock take the options' format.
TEST(MainWindow, StatusBarFollowsTheRuntimeOptions)
{
    test::StartedFolder folder;
    // Day 5 of month 1 makes the two date orders read differently and also shows the leading
    // zeros.
    core::globals()._xtoday = QDate(2024, 1, 5);
    core::RuntimeOptions& o = core::runtimeOptions();
    MainWindow w;
    struct Case {
        bool shown;
        core::DateOrder order;
        const char* date;
    } cases[] = {
        {false, core::DateOrder::YearMonthDay, "2024/01/05"},
        {true, core::DateOrder::YearMonthDay, "2024/01/05"},
        {true, core::DateOrder::DayMonthYear, "05/01/2024"},
    };
    for (const auto& c : cases) {
        o.statusBar = c.shown;
        o.dateOrder = c.order;
        o.fourDigitYears = true;
        // The same window is dressed again for each case, so dress() has to read the options anew
        // and not only the first time.
        w.dress();
        QApplication::processEvents();
        auto* bar = w.findChild<QStatusBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), c.shown) << c.date;
        auto* clock = bar->findChild<QLabel*>(QStringLiteral("statusclock"));
        ASSERT_NE(clock, nullptr);
        // Checked for the hidden bar too: its text is formatted whether or not it is shown. Only
        // the start is compared, since more text may follow the date.
        EXPECT_TRUE(clock->text().startsWith(QString::fromLatin1(c.date)))
            << clock->text().toStdString();
        if (c.shown) {
            EXPECT_EQ(bar->geometry().bottom(), w.rect().bottom()) << "under the window";
        }
    }
    // The end restores the run time's own: the status bar is shown on the plain look.
    o.statusBar = false;
    // The option was turned off just before, so a visible bar at the end can only come from what
    // init(0) and undress() restore.
    core::init(0);
    w.undress();
    QApplication::processEvents();
    EXPECT_TRUE(w.findChild<QStatusBar*>()->isVisible());
}

// Compares nothing itself; title, version and screen mode are fixed so that the pictures show the
// same caption and a 1366 by 768 window on each run.
TEST(MainWindow, Screenshots)
{
    test::StartedFolder folder;
    core::globals()._xtitle = QStringLiteral("岱禾美容中心");
    core::globals()._xverno = QStringLiteral("06.00.0214");
    core::setMark(marks::screen_mode, QStringLiteral("1"));
    MainWindow w;
    w.dress();
    framework::takeShots(&w, QStringLiteral("mainwindow"));
}
