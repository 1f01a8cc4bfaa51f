// The door monitor opened as the program opens it (the main window, the login in it, the
// back-office menu over the login), from the menu's door tile and from the counter's day
// panel, and left with its close picture. From the menu it returns to the menu with either
// value of 9/177. From the day panel it returns to the counter with 9/177 '1', and the
// counter's own exit key later goes back to the menu; with 9/177 '0' the monitor, the day
// panel and the counter close, and the menu with them, as the counter's end signal does.
#include "app/getpass.h"
#include "app/mainwindow.h"
#include "booking/inmonitor.h"
#include "booking/register.h"
#include "booking/settings_positions.h"
#include "core/settings_values.h"
#include "counter/register.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "menu/commands.h"
#include "menu/funmp.h"
#include "menu/register.h"
#include "menu/settings_positions.h"
#include "support/app_fixture.h"
#include "support/first_login.h"
#include "support/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace memberpos;
namespace marks = core::marks;

namespace {

class DoorFromMenu : public ::testing::TestWithParam<db::Engine> {
public:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
    }
};

TEST_P(DoorFromMenu, ClosingTheMonitorReturnsToTheMenu)
{
    for (const char* backToCounter : {"0", "1"}) {
        SCOPED_TRACE(std::string("9/177 = ") + backToCounter);
        test::StartedFolder folder(GetParam());
        ASSERT_TRUE(folder.ok);
        menu::registerMenuForms();
        booking::registerBookingForms();
        core::setMark(marks::access_wizard, QStringLiteral("1"));
        core::setMark(marks::gate_receive_manual, QStringLiteral("1")); // typed: no folder
        core::setMark(marks::gate_back_to_counter, QString::fromLatin1(backToCounter));

        struct Seen {
            bool monitorOpened = false;
            bool menuShownAfter = false;
            bool monitorClosed = false;
            int menus = 0;
        } seen;
        framework::setOpenObserver([&seen](framework::Stdforms& form) {
            if (auto* funmp = qobject_cast<menu::Funmp*>(&form)) {
                ++seen.menus;
                QTimer::singleShot(0, funmp, [funmp] {
                    QTest::mouseClick(funmp->findChild<QAbstractButton*>(QStringLiteral("Image6")),
                                      Qt::LeftButton);
                    auto* page = funmp->page(menu::Funmp::Page::Function);
                    const auto groups = menu::functionGroups();
                    QTest::mouseClick(page->cell(groups[6].cell)->tapArea(), Qt::LeftButton);
                    QTest::mouseClick(page->cell(24)->tapArea(), Qt::LeftButton); // 門禁接收
                });
                return;
            }
            auto* monitor = qobject_cast<booking::Inmonitor*>(&form);
            if (!monitor) {
                QTimer::singleShot(0, &form, [&form] { form.reject(); });
                return;
            }
            seen.monitorOpened = true;
            QTimer::singleShot(0, monitor, [monitor, &seen] {
                auto* funmp = qobject_cast<menu::Funmp*>(monitor->parentWidget());
                QTest::mouseClick(monitor->closeImage, Qt::LeftButton);
                seen.monitorClosed = !monitor->isVisible();
                // The menu's own loop takes this once the monitor is gone, if the menu
                // still runs.
                QTimer::singleShot(0, funmp, [funmp, &seen] {
                    seen.menuShownAfter = funmp->isVisible();
                    if (funmp->isVisible())
                        QTest::mouseClick(
                            funmp->findChild<QAbstractButton*>(QStringLiteral("cmdLogout")),
                            Qt::LeftButton);
                });
            });
        });
        app::MainWindow main;
        main.show();
        app::Getpass login(main.width(), main.height(), &main);
        test::logInWithTheFirstLoginCode(login);
        framework::setOpenObserver({});
        EXPECT_EQ(seen.menus, 1);
        EXPECT_TRUE(seen.monitorOpened);
        EXPECT_TRUE(seen.monitorClosed);
        EXPECT_TRUE(seen.menuShownAfter) << "the monitor's close returns to the menu";
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(login.isVisible()) << "the login waits for the next user";
        framework::unregisterForm(QStringLiteral("funmp"));
    }
}

TEST_P(DoorFromMenu, ClosingTheMonitorOfTheCountersDayPanel)
{
    struct Case {
        const char* backToCounter;
        bool counterBack; // the counter is there again after the monitor
        bool menuAfter;   // the menu is there again after the counter
    };
    for (const Case c : {Case{"1", true, true}, Case{"0", false, false}}) {
        SCOPED_TRACE(std::string("9/177 = ") + c.backToCounter);
        test::StartedFolder folder(GetParam());
        ASSERT_TRUE(folder.ok);
        menu::registerMenuForms();
        counter::registerCounterForms();
        booking::registerBookingForms();
        core::setMark(marks::access_wizard, QStringLiteral("1"));
        core::setMark(marks::gate_receive_manual, QStringLiteral("1"));
        core::setMark(marks::gate_back_to_counter, QString::fromLatin1(c.backToCounter));

        struct Seen {
            int monitors = 0;
            bool counterBack = false;
            bool menuAfter = false;
        } seen;
        QPointer<menu::Funmp> menuForm;
        framework::setOpenObserver([&seen, &menuForm](framework::Stdforms& form) {
            const QString name = form.formName();
            if (auto* funmp = qobject_cast<menu::Funmp*>(&form)) {
                menuForm = funmp;
                QTimer::singleShot(0, funmp, [funmp] {
                    QTest::mouseClick(funmp->mainTile(11)->tapArea(), Qt::LeftButton); // 櫃檯作業
                });
            } else if (name == u"output4") {
                QTimer::singleShot(0, &form, [&form, &seen, &menuForm] {
                    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("Shape45")),
                                      Qt::LeftButton); // 日報: the day panel, then the monitor
                    seen.counterBack = form.isVisible();
                    // The menu takes this once the counter is gone, if it still runs.
                    QTimer::singleShot(0, menuForm, [&seen, &menuForm] {
                        seen.menuAfter = menuForm && menuForm->isVisible();
                        if (seen.menuAfter)
                            QTest::mouseClick(
                                menuForm->findChild<QAbstractButton*>(QStringLiteral("cmdLogout")),
                                Qt::LeftButton);
                    });
                    if (form.isVisible())
                        QTest::mouseClick(
                            form.findChild<QAbstractButton*>(QStringLiteral("Shape1")),
                            Qt::LeftButton); // the counter's exit key
                });
            } else if (name == u"dateopt") {
                QTimer::singleShot(0, &form, [&form] {
                    for (auto* b : form.findChildren<QAbstractButton*>())
                        if (b->text().contains(QStringLiteral("門禁接收處理")))
                            QTest::mouseClick(b, Qt::LeftButton);
                });
            } else if (auto* monitor = qobject_cast<booking::Inmonitor*>(&form)) {
                ++seen.monitors;
                QTimer::singleShot(0, monitor, [monitor] {
                    QTest::mouseClick(monitor->closeImage, Qt::LeftButton);
                });
            } else {
                QTimer::singleShot(0, &form, [&form] { form.reject(); });
            }
        });
        app::MainWindow main;
        main.show();
        app::Getpass login(main.width(), main.height(), &main);
        test::logInWithTheFirstLoginCode(login);
        framework::setOpenObserver({});
        EXPECT_EQ(seen.monitors, 1);
        EXPECT_EQ(seen.counterBack, c.counterBack);
        EXPECT_EQ(seen.menuAfter, c.menuAfter);
        EXPECT_TRUE(login.isVisible());
        framework::unregisterForm(QStringLiteral("funmp"));
    }
}

} // namespace

MEMBERPOS_BOTH_ENGINES(DoorFromMenu);
