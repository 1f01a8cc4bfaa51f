// The start-up program. It takes no arguments: the current directory is the working
// folder.
#include "app/program.h"
#include "input/register.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("memberpos"));
    memberpos::input::registerInputForms();
    return memberpos::app::runProgram();
}
