// The start-up program. It takes no arguments: the current directory is the working
// folder. Until the login form exists it prepares the working folder, says that
// logging in is not available yet, and tears down again.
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
    if (init(1) == InitResult::EndProgram)
        return 0;
    globals()._xverno = QStringLiteral("06.00.0214");

    msgbox(text(msg::notReadyToLogin));

    init(0);
    return 0;
}
