// The start-up program. It takes no arguments: the current directory is the working
// folder.
#include "app/program.h"
#include "input/register.h"
#if MEMBERPOS_WITH_MAINTENANCE
#include "maintenance/autondx.h"
#endif

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("memberpos"));
    memberpos::input::registerInputForms();
#if MEMBERPOS_WITH_MAINTENANCE
    memberpos::maintenance::registerMaintenanceForms();
#endif
    return memberpos::app::runProgram();
}
