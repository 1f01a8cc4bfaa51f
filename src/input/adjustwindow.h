#pragma once
// Adjust windows: a site adapts a form without a new version of the system by editing
// the form's report layouts (rpt/<layout>.json), its start-up program and its export
// program (prg/<program>.js). Each adjustable form has a small window of its own, named
// after the start-up program the frame runs (Scr_<form>), that offers these edits; a
// program is checked for syntax once its editor is closed.
//
// The plain editor of layouts and programs is the form "editfile" (argument: the file
// path): it saves on 存檔 (Alt+S) and asks before closing over unsaved changes. It saves a
// layout only when the layout loads, or over a file that does not load either.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QStringList>

class QButtonGroup;
class QPlainTextEdit;

namespace memberpos::input {

// The layout extension of the report folder and the program extension of prg.
inline constexpr char kLayoutExtension[] = ".json";
inline constexpr char kProgramExtension[] = ".js";

struct AdjustSpec {
    QString name;              // the window's name, e.g. "scr_psaleshare"
    bool threeOptions = false; // Report, Screen and Export; otherwise Screen only
    // Layouts of the Report option; two of them are chosen between as 明細 / 總表. An entry
    // "prg:<program>" is a program of the prg folder in place of a layout.
    QStringList layouts;
    // The names of the layouts in the second option group, one per layout, where they are
    // not 明細 / 總表 (the member list's 一般 / 地址, the goods list's six).
    QStringList layoutNames{};
    // The standard window of a form without one of its own: the program it edits is named
    // by its first argument instead of by the window.
    bool programFromCaller = false;
};

class AdjustWindow : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the calling form set's name (the Export option's program is ex_<name>); for
    // the standard window, the adjust program's name.
    AdjustWindow(const AdjustSpec& spec, QWidget* parent, const QVariantList& args);

    const AdjustSpec& spec() const { return spec_; }
    // The option chosen in Opkey1 (1 Report, 2 Screen, 3 Export; 1 in a one-option
    // window) and in Opkey2 (the layout's number: 1 明細, 2 總表, or as layoutNames).
    int option() const;
    int layoutOption() const;

    // Paths relative to the working folder.
    QString layoutFile() const;
    QString startupProgramFile() const;
    QString exportProgramFile() const;

    // The OK image: runs the chosen adjustment; the window stays open.
    void runChosen();

private:
    // "prg/<name>.js" as it is on disk, whatever the case of its name.
    static QString programFile(const QString& name);
    void editLayout(const QString& layout);
    void editProgram(const QString& relativePath, const core::Message& missing);

    AdjustSpec spec_;
    QString callerProgram_; // the standard window's program, as its caller named it
    QButtonGroup* opkey1_ = nullptr;
    QButtonGroup* opkey2_ = nullptr;
};

// The plain editor of a layout or program file.
class Fileeditor : public framework::Stdforms {
    Q_OBJECT

public:
    Fileeditor(QWidget* parent, const QVariantList& args);

    QString path() const { return path_; }
    QPlainTextEdit* edit() const { return edit_; }
    // Writes the text to the file (whole, or not at all); false after its message. A layout
    // (a .json file) that does not load is not written over one that does.
    bool save();
    // Closes, asking first when the text has unsaved changes.
    void closeEditor();

private:
    QString path_;
    QPlainTextEdit* edit_ = nullptr;
};

// Registers an adjust window under its name.
void registerAdjustWindow(const AdjustSpec& spec);
// The name of the standard adjust window that 調整 opens for a form without one of its own.
inline constexpr char kStandardAdjustWindow[] = "scr_stdadj";
// The adjust windows of the touch-input subsystem's forms, the standard one and the editor.
void registerAdjustWindows();

// The program a window edits for its Screen option: its pscrprg, or its own name, with
// the prefix written as the frame looks it up (Scr_).
QString startupProgramName(const QString& windowName, const QString& pscrprg = {});

// Whether the adjust keys of the back-office menu, the about box, the front counter and
// the points desk are shown: the marker file sysinit.set is in the working folder.
bool adjustKeysShown();

// Checks a program file's syntax as the compiler would; the error is shown in a stop box.
// True when it compiled.
bool compileProgram(const QString& path);

} // namespace memberpos::input
