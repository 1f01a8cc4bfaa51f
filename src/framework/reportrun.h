#pragma once
// Report output of the report forms: a form builds its result cursor, selects it with
// its page-count wish in nTotpage and calls xReport2 (or the toolbars' ReportOutput,
// which lands here). The run counts the pages, then prints, previews, opens the
// previewer or exports. Layouts come from the working folder's report folder (rpt).
#include "framework/control_fwd.h"
#include "framework/prtseter.h"
#include "framework/reportoutput.h"
#include "platform/report/layout.h"
#include "platform/report/renderer.h"
#include "platform/report/rowsource.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QPrinter;

namespace memberpos::framework {

// What a report form hands to the output: its cursor and its variables.
struct ReportCall {
    report::RowSource* cursor = nullptr;
    // The caller's nTotpage. Unset: the caller declared none (counted as 0 asks).
    // In: 0 / -2 counting run, -1 file count, -3 or a count of the caller's own: no
    // count. Out: the page count the layouts print as the total.
    std::optional<int> nTotpage;
    // Named values the layout and an export program see (the report's filters ...).
    QVariantMap values;
    int nchoice = 0; // the answer of the last question (6 = Yes)
    QWidget* owner = nullptr;
};

// Makes `call` the selected report cursor for the scope: the toolbars' ReportOutput
// and the previewer produce their report from it.
class SelectedReport {
public:
    explicit SelectedReport(ReportCall& call);
    ~SelectedReport();
    SelectedReport(const SelectedReport&) = delete;
    SelectedReport& operator=(const SelectedReport&) = delete;

private:
    ReportCall* previous_;
};
ReportCall* selectedReport();

// Output modes of xReport2: 1 printer, 2 preview, 3 previewer, 6 export. Pages from..to
// when both are non-zero, else all. Returns false when the output failed (the user has
// been told) or nothing was produced.
bool xReport2(int mode, const QString& layout, int fromPage, int toPage,
              const QString& exportProgram, ReportCall& call);

// The invoice report's output: 1 printer (with the page question when ask_page_range
// is '1'), 2 preview, 3 export of `exportType` (1 spreadsheet list, 2 nothing, 3 plain
// text; 0 takes report_export_type). nTotpage is not counted.
bool xReport(int mode, const QString& layout, int exportType, ReportCall& call);

// The page-range question before printing: returns (lnbegpageno, lnendpageno).
std::pair<int, int> getpageno(const ReportCall& call, QWidget* parent = nullptr);

// Prints the report straight into a PDF file; the program's printer is the system's
// default printer afterwards. The printer name is accepted for callers of old.
bool bz_rpt2pdf(const QString& printerName, const QString& layout, const QString& outputFile,
                ReportCall& call);

// Renders the layout over the call's cursor with the run's values (the previewer's way
// in). nullopt when the layout is missing or broken (the user has been told).
std::optional<report::Document> renderReport(const QString& layout, ReportCall& call);

// Prints a rendered document on `printer` with the copies its layout's printer settings
// ask for. False when it failed (the user has been told).
bool printRendered(const report::Document& doc, QPrinter& printer);

// The program's printer: the one reports print on (the system default at first).
QPrinter& currentPrinter();
void resetCurrentPrinterToDefault();
// Makes the printer chosen in the print dialog the program's printer (its name or file,
// page layout and copies); a cancel changes nothing. True when a printer was chosen.
bool chooseProgramPrinter(QWidget* owner = nullptr);
// The shared printer procedure: with printer_choice '0' the page setup of the program's
// printer, otherwise the choice of the program's printer. A cancel changes nothing; true
// when the dialog was confirmed.
bool getPrn(QWidget* owner = nullptr);

// Folders under the working folder.
QString reportFolder();  // rpt
QString programFolder(); // prg

// Opens a file with the desktop's program for it (QDesktopServices); tests replace it.
using FileOpener = std::function<bool(const QString& path)>;
FileOpener setFileOpener(FileOpener opener);
// The spreadsheet list export of the invoice report's export type 1; none installed
// gives a message.
using ListExporter = std::function<void(ReportCall& call)>;
ListExporter setListExporter(ListExporter exporter);

// One CSV cell. Text that a spreadsheet would take for a formula (starting with '=',
// '+', '-', '@', a tab or a carriage return) is written with a leading apostrophe so it
// stays text; numbers are written as numbers.
QString csvCell(const QVariant& value);
// The whole cursor as comma-separated UTF-8 (with BOM): a line of field names, then one
// line per record in the cursor's order.
bool writeCursorCsv(report::RowSource& rows, const QString& path, QString* error);

// The message for a failed run in the current language.
QString reportErrorText(const report::ReportError& error);

// A buffered view as a report cursor; numbers come as numbers, text trimmed of the
// blank padding, dates as their text.
class ViewRows : public report::RowSource {
public:
    explicit ViewRows(db::View& view);
    QStringList fields() const override { return fields_; }
    int rowCount() override;
    QVariant value(int row, int field) override;
    int position() const override;
    void setPosition(int row) override;

private:
    db::View& view_;
    QStringList fields_;
};

// The toolbars' report output over the selected cursor.
class ReportRunner : public ReportOutput, public PrinterChoice {
public:
    int output(const ReportRequest& request) override;
    bool setupPrinter(QWidget* owner) override;
    // The system's printer dialog; the printer chosen prints the following reports.
    bool choosePrinter(QWidget* owner) override;
};

// Installs the report runner as the program's report output and registers the
// page-range window "getppage" (the start-up calls it once).
void installReportRunner();

// The settings snapshot report: one row per changed position since the last snapshot
// (fields markset, markpos, oldchar, newchar, oldlen, newlen), then printed with the
// layout "rpsysmark" in `mode` as xReport2 does.
report::VectorRows settingsChangeRows();
bool printSettingsChanges(int mode, QWidget* owner = nullptr);

} // namespace memberpos::framework
