#pragma once

// The report output that record and report toolbars hand their work to. The
// toolbars know no report: they pass a mode, a layout, a page range and an
// export program to whatever output the program installed at start-up. Tests
// install a recording output of their own.

#include <QString>

class QWidget;

namespace memberpos::framework {

class Stdforms;

// Output modes, numbered as the report forms pass them on.
enum class ReportMode : int {
    Print = 1,   // current printer; the page range when both ends are non-zero
    Preview = 2, // on screen
    ToFile = 3,  // previewer window from which the report is saved as a file
    Export = 6,  // export program from prg, or the raw rows to a spreadsheet
};

struct ReportRequest {
    ReportMode mode = ReportMode::Preview;
    QString layout;   // report layout name
    int fromPage = 0; // 0 and 0: all pages
    int toPage = 0;
    QString exportProgram; // "ex_<form set>" for exports, else empty
    QWidget* owner = nullptr;
};

class ReportOutput {
public:
    virtual ~ReportOutput() = default;

    // Produces the report over the caller's prepared rows. Returns the number
    // of pages counted, or -1 when the output failed or was cancelled.
    virtual int output(const ReportRequest& request) = 0;

    // Page setup; true when the user confirmed it and the following reports
    // take the chosen printer and paper.
    virtual bool setupPrinter(QWidget* owner) = 0;

    // 列印 of a record toolbar whose form brings no print routine of its own.
    // Nothing happens by default: such a form only changes state.
    virtual void printForm(Stdforms& form) { (void)form; }
};

namespace detail {
inline ReportOutput*& reportOutputSlot()
{
    static ReportOutput* current = nullptr;
    return current;
}
} // namespace detail

// The installed output, or nullptr while none is installed. Not owned.
inline ReportOutput* reportOutput()
{
    return detail::reportOutputSlot();
}

// Installs an output (nullptr removes it) and returns the one it replaced.
inline ReportOutput* setReportOutput(ReportOutput* output)
{
    ReportOutput* previous = detail::reportOutputSlot();
    detail::reportOutputSlot() = output;
    return previous;
}

// Installs an output for the lifetime of a scope (tests, nested dialogs).
class ScopedReportOutput {
public:
    explicit ScopedReportOutput(ReportOutput* output) : previous_(setReportOutput(output)) {}
    ~ScopedReportOutput() { setReportOutput(previous_); }
    ScopedReportOutput(const ScopedReportOutput&) = delete;
    ScopedReportOutput& operator=(const ScopedReportOutput&) = delete;

private:
    ReportOutput* previous_;
};

} // namespace memberpos::framework
