// The start-up program. It takes no arguments: the current directory is the working
// folder. Until the login form exists it prepares the working folder, says that
// logging in is not available yet, and tears down again.
#include "app/startup.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/messages.h"
#include "core/msgbox.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    using namespace memberpos::core;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("memberpos"));

    setWorkDir(QDir::currentPath());
    memberpos::app::installHooks();
    if (!memberpos::app::openWorkingStore())
        return 1;
    if (init(1) == InitResult::EndProgram) {
        memberpos::app::closeWorkingStore();
        return 0;
    }
    memberpos::app::applySettingsToLayers();
    globals()._xverno = QStringLiteral("06.00.0214");

    msgbox(text(msg::notReadyToLogin));

    init(0);
    memberpos::app::closeWorkingStore();
    return 0;
}
