#pragma once
// The shop's own label programs of the prg folder (plabelset for goods labels, plabelsetc
// for member labels, plabelcset for mailing labels), run in the script host in place of
// the built-in run. A program sees the run's variables by name, the rows of its ranges
// read-only as `rows` (one object per row, fields by name), and for the printer-library
// services the chosen library's functions as builtins of the same names.
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace memberpos::reports {

class LabelLibrary;

// The program's file in the prg folder (whatever the case of its name on disk).
QString labelProgramPath(const QString& name);

// Runs the program. A missing file shows "W程序檔:<path> 未建立!" and a failing one its
// error; false in both cases.
bool runLabelProgram(const QString& name, const QVariantMap& values, const QVariantList& rows,
                     LabelLibrary* library);

} // namespace memberpos::reports
