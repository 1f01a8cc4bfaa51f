#include "framework/udfbtn.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_strings.h"
#include "framework/messages.h"
#include "framework/stdforms.h"
#include "platform/script/scripthost.h"

#include <QDir>

namespace memberpos::framework {

Udfbtn::Udfbtn(QWidget* parent) : QPushButton(QStringLiteral("Command1"), parent)
{
    setMinimumSize(88, 44); // a touch button: room for a finger
    connect(this, &QPushButton::clicked, this, [this] { runProgram(); });
}

QString Udfbtn::programName() const
{
    return objectName().trimmed() + QStringLiteral("_click");
}

bool Udfbtn::runProgram()
{
    const QString folder = QDir(core::workDir()).filePath(QStringLiteral("prg"));
    const QString path = QDir(folder).filePath(
        script::programFileName(folder, programName() + QStringLiteral(".js")));
    bool ran = false;
    script::ScriptResult r;
    if (!objectName().trimmed().isEmpty()) {
        script::ScriptContext ctx;
        ctx.form = window();
        ctx.settings = [](QChar set, int pos, int len) { return core::getnmark(set, pos, len); };
        r = script::runFile(path, ctx, &ran);
    }
    if (ran && r.ok)
        return true;
    // A missing program and one that broke off are told apart: the second names its error.
    if (ran)
        core::msgbox(core::text(msg::buttonProgramBroken).arg(programName()) + u'\n' +
                     programFailure(r));
    else
        core::msgbox(core::text(msg::buttonProgramMissing).arg(programName()));
    return false;
}

} // namespace memberpos::framework
