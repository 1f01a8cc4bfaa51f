#pragma once
// The report toolbar of every report, list and label form: preview, conversion to a
// file, printing (all pages, or a page range chosen on a right click), printer setup,
// export, adjustment of the form's layout and programs, and exit. The toolbar knows no
// report: each output button runs the form's report routine with an output mode and a
// page range, and the routine gathers its rows and hands them with the same mode and
// pages to the report output (reportoutput.h).
#include "framework/control_fwd.h"
#include "framework/reportoutput.h"

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

namespace memberpos::framework {

// A report output that can also let the user pick the printer of the following reports
// (the printer-setup button's right click). Outputs without it are asked for their
// printer setup instead.
class PrinterChoice {
public:
    virtual ~PrinterChoice() = default;
    // True when a printer was chosen; cancelling keeps the current printer.
    virtual bool choosePrinter(QWidget* owner) = 0;
};

class Prtseter : public QFrame {
    Q_OBJECT

public:
    explicit Prtseter(QWidget* parent = nullptr);

    // The report routine of the form (the hidden `runbtn`): it receives the mode, the
    // pages and the export program. Without one, the toolbar hands the request to the
    // report output itself with the layout `playout`.
    using ReportRoutine = std::function<void(Prtseter& toolbar, const ReportRequest& request)>;
    void setReportRoutine(ReportRoutine routine) { routine_ = std::move(routine); }
    // Layout name of the default routine; empty means the form set's name.
    QString playout;

    // runbtn.Click: runs the report routine.
    void run(ReportMode mode, int fromPage = 0, int toPage = 0, const QString& exportProgram = {});
    // The report output call of a routine whose rows are ready (the request's layout and
    // pages as received). Returns the output's answer, -1 without an output.
    int output(const ReportRequest& request);

    // The name of the form set the toolbar sits on (empty outside one).
    QString formSetName() const;

    // The right click of the print button: asks for the page range through the page-range
    // window `getppage` and prints it. The window's answer "NOPRT" or no answer at all
    // (its close box) prints nothing.
    void printPageRange();
    // The printer setup (click) and the printer choice (right click).
    void printerSetup();
    void choosePrinter();
    // The adjust window of the form: `pscrprg`, or Scr_<form set name>.
    void adjust();
    // Writes the exit to the operation log and closes the form.
    void exitForm();

    QPushButton* prvbtn;
    QPushButton* trsbtn;
    QPushButton* prtbtn;
    QPushButton* exitbtn;
    QPushButton* prtsetbtn;
    QPushButton* prgsetbtn;
    QPushButton* exportbtn;
    QPushButton* runbtn; // never visible
    QLabel* runboy;      // shown while a report routine runs

private:
    void runRoutine(const ReportRequest& request);
    ReportRoutine routine_;
};

} // namespace memberpos::framework
