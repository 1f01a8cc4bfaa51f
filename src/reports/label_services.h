#pragma once
// The eight label print services, one per value of label_driver, over a label work table
// the copy grid has confirmed:
//   0  the label layout previewed by the report writer (goods lplabelg2, members
//      lplabelg3); the user prints from the preview
//   1  the label document rpt/glabel.lbl, 7 the templates rpt/lplabelg4.lbx (members) and
//      rpt/lplabelg3.lbx (goods): label layouts of our report writer whose fields carry
//      the names the label programs set; each row fills them and prints its copies on
//      the program's printer
//   2  barcode.txt in the temp folder (fixed-width Big5, CRLF), then the outside label
//      program started detached with "GLABEL.INI" and the file's path
//   3  PPLA bytes in bacode.prn of the temp folder, sent to the printer install.ini names
//   4  EZPL and 6 TSPL bytes to barcode_printer
//   5  barcode.CSV in the temp folder
// Rows with fewer than one copy print nothing; 8 and 9 do nothing. A printer, a file or
// a program that cannot be reached gives a message naming it.
#include "platform/db/db_fwd.h"
#include "reports/labels_work.h"

#include <QString>

#include <memory>
#include <string>

class QWidget;

namespace memberpos::reports {

class LabelLibrary;

// The library of services 3, 4 and 6, bound at the start of a run (null for the others).
std::unique_ptr<LabelLibrary> bindLabelLibrary(const LabelSettings& settings);

// The files of services 2 and 5, and the documents of 1 and 7.
QString labelTextFile();
QString labelCsvFile();
QString labelDocument(int driver, LabelKind kind); // the report-folder path

// The label layout of service 0.
QString labelLayoutName(LabelKind kind);

// Runs the service of `settings.driver` over the rows of `table`. `library` is the one
// bindLabelLibrary gave for services 3, 4 and 6.
void printLabels(db::Connection& c, const std::string& table, LabelKind kind,
                 const LabelSettings& settings, LabelLibrary* library, QWidget* owner = nullptr);

// The bytes of barcode.txt and barcode.CSV for rows already carrying their pnw.
QByteArray labelTextBytes(const std::vector<LabelRow>& rows, LabelKind kind,
                          const LabelSettings& settings);
QByteArray labelCsvBytes(const std::vector<LabelRow>& rows, LabelKind kind,
                         const LabelSettings& settings);

} // namespace memberpos::reports
