// The door monitor opened from the back-office menu's door tile, as the program opens it
// (the main window, the login in it, the menu over the login), left with its close
// picture: the menu is still there afterwards, with either value of 9/177, and is left
// only by its own logout.
#include "app/getpass.h"
#include "app/mainwindow.h"
#include "booking/inmonitor.h"
#include "booking/register.h"
#include "booking/settings_positions.h"
#include "core/settings_values.h"
#include "framework/stextbox.h"
#include "input/touchwidgets.h"
#include "menu/commands.h"
#include "menu/funmp.h"
#include "menu/register.h"
#include "menu/settings_positions.h"
#include "support/app_fixture.h"
#include "support/forms.h"

#include <QAbstractButton>
#include <QApplication>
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
        login.open();
        login.show();
        QApplication::setActiveWindow(&login);
        for (QWidget* box : {static_cast<QWidget*>(login.accountBox()),
                             static_cast<QWidget*>(login.passwordBox())}) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClicks(box, QStringLiteral("5831"));
        }
        QTest::mouseClick(login.loginButton(), Qt::LeftButton);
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

} // namespace

MEMBERPOS_BOTH_ENGINES(DoorFromMenu);
