// The start-up program. It takes no arguments: the current directory is the working
// folder.
#include "app/program.h"
#include "app/program_forms.h"
#include "framework/errorboundary.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Every event runs inside the error boundary: an error under a click becomes the
    // system's message and the form stays usable.
    memberpos::framework::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("memberpos"));
    memberpos::app::registerProgramForms();
    return memberpos::app::runProgram();
}
