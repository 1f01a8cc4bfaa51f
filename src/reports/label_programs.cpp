/*
 * Runs one of the shop's scripts by name and reports whether it succeeded. The path is resolved
 * first, then a script context is filled with the caller's variables, the rows and a settings
 * reader, and the script host runs the file. A label library, when given, reaches the script
 * through an engine extension registered under a fixed name just before the run and emptied just
 * after it. A missing file and a script error both end in a message box and false.
 */
#include "reports/label_programs.h"

#include "core/msgbox.h"
#include "core/settings_strings.h"
#include "framework/reportrun.h"
#include "platform/script/scripthost.h"
#include "reports/label_printers.h"
#include "reports/labels_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>

namespace memberpos::reports {

namespace {

constexpr char kExtension[] = "labelprinter";

} // namespace

QString labelProgramPath(const QString& name)
{
    const QString folder = framework::programFolder();
    return QDir(folder).filePath(script::programFileName(folder, name + QStringLiteral(".js")));
}

bool runLabelProgram(const QString& name, const QVariantMap& values, const QVariantList& rows,
                     LabelLibrary* library)
{
    const QString path = labelProgramPath(name);
    if (!QFileInfo(path).isFile()) {
        core::msgbox(core::text(labelmsg::programMissing).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    script::ScriptContext c;
    c.values = values;
    // Inserted after the caller's values, so an entry of the same name among them is replaced.
    c.values.insert(QStringLiteral("rows"), rows);
    c.settings = [](QChar set, int pos, int len) { return core::getnmark(set, pos, len); };
    if (library) {
        script::setEngineExtension(QLatin1String(kExtension), [library](QJSEngine& engine) {
            // The caller keeps the library in its own smart pointer. An object without a parent
            // would otherwise pass to the script engine with newQObject, and its garbage collector
            // could delete it a second time.
            QJSEngine::setObjectOwnership(library, QJSEngine::CppOwnership);
            QJSValue lib = engine.newQObject(library);
            QJSValue global = engine.globalObject();
            global.setProperty(QStringLiteral("labelLibrary"), lib);
            // Each function called by its bare name, with the library as its object.
            const QJSValue bind =
                engine.evaluate(QStringLiteral("(function (lib, name) { return function () {"
                                               " return lib[name].apply(lib, arguments); }; })"));
            // One call of bind per name gives each wrapper its own copy of the name to look up.
            for (const QString& f : library->functionNames())
                global.setProperty(f, bind.call({lib, QJSValue(f)}));
        });
        c.extensions = QStringList{QLatin1String(kExtension)};
    }
    const script::ScriptResult r = script::runFile(path, c);
    // The extension captured a raw library pointer, so it is emptied before the caller can free
    // the library.
    if (library)
        script::setEngineExtension(QLatin1String(kExtension), {});
    if (!r.ok) {
        core::msgbox(
            core::text(labelmsg::programFailed).arg(QDir::toNativeSeparators(path), r.error));
        return false;
    }
    return true;
}

} // namespace memberpos::reports
