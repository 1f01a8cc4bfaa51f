#pragma once
// Runs the user-adjustable programs of the prg folder and report expressions in Qt's
// JavaScript engine. A program sees only what it is given: the form's controls as
// proxies it may move, resize, relabel, show or hide, the current row (read-only) and
// read access to the settings. No files, no processes, no SQL.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QJSEngine;
class QJSValue;
class QWidget;

namespace memberpos::script {

struct ScriptResult {
    // Why a program stopped, for the message the user sees.
    enum class Stop {
        None,
        TooLong, // the watchdog stopped it
        Syntax,  // it could not be read as a program
        Error,   // it failed while running (or its file could not be read)
    };
    bool ok = true;
    QString error; // "SyntaxError: ..." / "ReferenceError: ..." with the line
    int line = 0;
    Stop stop = Stop::None;
};

struct ScriptContext {
    QWidget* form = nullptr; // bound as `ooKey`; its named controls are its properties
    QVariantMap row;         // the current cursor row, field name -> value (read-only)
    QVariantMap values;      // further named values (report runs: nTotpage, filters, ...)
    // Settings reader behind getmark(pos, len) / getnmark(set, pos, len).
    std::function<QString(QChar set, int pos, int len)> settings;
    int timeoutMs = 5000; // a program that runs longer is stopped
    // The engine extensions (below) this program is given, by name; none unless named.
    // Only export programs get "eprint", whose helpers write and open files.
    QStringList extensions;
};

// Builtins another part of the program offers the engines that name them in their
// context (the spreadsheet list export's eprint and its helpers): called with each such
// new engine once its context is bound. An empty extension removes the one of that name.
using EngineExtension = std::function<void(QJSEngine& engine)>;
void setEngineExtension(const QString& name, EngineExtension extension);

// For engines of a caller's own: calls `function` (no arguments, no `this`) and tells a
// throw of anything (an Error, a text, a number) from a return. Gives what it returned,
// or with `threw` set what it threw.
QJSValue callCaught(QJSEngine& engine, const QJSValue& function, bool& threw);
// Evaluates `source` the same way.
QJSValue evaluateCaught(QJSEngine& engine, const QString& source, bool& threw);

// The name of program file `fileName` ("Scr_ctm.js") in `folder` as it is on disk: the
// file whose name matches whatever the case of either (the same program is written
// "scr_ctm" in one place and "Scr_ctm" in another, and a case-sensitive file system must
// not split it into one that runs and one that is edited). An exact match wins; the name
// as given when there is no such file.
QString programFileName(const QString& folder, const QString& fileName);

// The programs the system ships (the standard serial receipts rptset1.js ... rptset4.js),
// by file name.
QStringList shippedPrograms();

// Copies the shipped program `fileName` into `folder` when the folder holds no program of
// that name (whatever its case): a shop's own file is never replaced. True when the folder
// then holds the program.
bool installShippedProgram(const QString& folder, const QString& fileName);

// Syntax check only: nothing of the program runs.
ScriptResult checkSyntax(const QString& source);

// Runs a program's source. Whatever it changed before an error stays changed.
ScriptResult runSource(const QString& source, const ScriptContext& context,
                       const QString& fileName = QString());

// Runs a program file; a missing file is not an error (ok, nothing runs) and `ran`
// tells whether the file existed.
ScriptResult runFile(const QString& path, const ScriptContext& context, bool* ran = nullptr);

// Evaluates one expression (report fields) and returns its value; `error` is set on failure.
QVariant evaluate(const QString& expression, const ScriptContext& context,
                  ScriptResult* error = nullptr);

// A reusable engine for many evaluations (a report evaluates its fields once per row):
// set the row, evaluate, set the next row, ...
class Engine {
public:
    explicit Engine(const ScriptContext& context);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void setRow(const QVariantMap& row);
    void setValue(const QString& name, const QVariant& value);
    QVariant evaluate(const QString& expression, ScriptResult* error = nullptr);
    ScriptResult run(const QString& source, const QString& fileName = QString());

private:
    struct Impl;
    Impl* d;
};

} // namespace memberpos::script
