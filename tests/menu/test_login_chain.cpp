// The menu between the login and the carry-forward: the login opens the real menu, and
// only leaving it through the carry-forward tile makes the login start the carry-forward.
#include "app/getpass.h"
#include "framework/stextbox.h"
#include "menu/funmp.h"
#include "menu/register.h"
#include "menu/settings_positions.h"
#include "support/app_fixture.h"
#include "support/first_login.h"
#include "support/forms.h"
#include "support/recorded_form.h"
#include "sync/forms/register.h"

#include <QPushButton>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace memberpos;

namespace {

// Each pass runs a whole login. The login call comes back after the menu has been left, so the
// clicks that leave it have to be planted beforehand through the open observer, and the results
// are read once the call returns.
TEST(LoginChain, OnlyTheCarryForwardTileStartsTheCarryForward)
{
    struct Case {
        // "tile" is a marker compared in the observer. The other values are object names handed to
        // findChild, so they must match the menu's controls exactly.
        const char* exit; // "tile", or a control that logs out
        bool carries;
    };
    for (const Case c : {Case{"tile", true}, Case{"cmdLogout", false}, Case{"logoutArea", false}}) {
        test::StartedFolder folder;
        ASSERT_TRUE(folder.ok);
        // Set in all three passes, so the way out of the menu is the one thing that differs
        // between a run that carries forward and one that does not.
        core::setMark(core::marks::carry_forward_wizard, QStringLiteral("1"));
        menu::registerMenuForms();
        // The program's own carry-forward, left by Esc as soon as it shows.
        sync::forms::registerSyncForms();
        test::RecordedForm carry{QStringLiteral("clstran")};
        // The observer holds c by reference, so it has to be removed before the pass ends. It sees
        // each form that opens and sorts them by type first, then by name.
        framework::setOpenObserver([&c](framework::Stdforms& form) {
            auto* funmp = qobject_cast<menu::Funmp*>(&form);
            if (!funmp) {
                if (form.formName() == u"clstran")
                    QTimer::singleShot(0, &form, [&form] {
                        // Esc is tried first, as a user would. The reject is a fallback for a form
                        // still showing, since the login cannot return while that window holds
                        // control.
                        QTest::keyClick(&form, Qt::Key_Escape);
                        if (form.isVisible())
                            form.reject();
                    });
                return;
            }
            // Queued with no delay rather than clicked at once: the observer runs while the menu
            // is opening, and the clicks need its event loop running.
            QTimer::singleShot(0, funmp, [funmp, &c] {
                QTest::mouseClick(funmp->findChild<QAbstractButton*>(QStringLiteral("Image6")),
                                  Qt::LeftButton);
                auto* page = funmp->page(menu::Funmp::Page::Function);
                // Cell 11 has to be tapped before cell 26, the carry-forward tile. The logout
                // cases go through it too, and then press a control of the menu itself.
                QTest::mouseClick(page->cell(11)->tapArea(), Qt::LeftButton); // 系統維護
                if (QString::fromLatin1(c.exit) == u"tile")
                    QTest::mouseClick(page->cell(26)->tapArea(), Qt::LeftButton);
                else
                    QTest::mouseClick(
                        funmp->findChild<QAbstractButton*>(QString::fromLatin1(c.exit)),
                        Qt::LeftButton);
            });
        });
        app::Getpass login(1366, 768);
        test::logInWithTheFirstLoginCode(login);
        framework::setOpenObserver({});
        // One recorded opening for the tile, none for the two logouts. The exit name is printed
        // because the three passes share this line.
        EXPECT_EQ(carry.calls.size(), c.carries ? 1 : 0) << c.exit;
        // A logout brings the user back to a visible login, while the carry-forward leaves it
        // hidden.
        EXPECT_EQ(login.isVisible(), !c.carries) << c.exit;
        // The next pass registers the menu forms again, so the name is released first.
        framework::unregisterForm(QStringLiteral("funmp"));
    }
}

} // namespace
