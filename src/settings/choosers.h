#pragma once
// What the buttons beside the settings boxes open: the printer chooser of a "..." button,
// the layout editor and the program editor. Every settings form uses these, so a test
// answers the printer dialog in one place.
#include "core/messages.h"

#include <QString>
#include <functional>

class QWidget;

namespace memberpos::settingsforms {

// Asks for a printer (Qt's print dialog over the installed printers, starting on
// `current`). The chosen printer's name, or an empty text when the user cancels: the
// box then stands empty.
QString choosePrinter(QWidget* parent, const QString& current);

// Tests answer the dialog through this; an empty function gives the real dialog back.
// Returns the chooser it replaced.
using PrinterChooser = std::function<QString(QWidget* parent, const QString& current)>;
PrinterChooser setPrinterChooser(PrinterChooser chooser);

// Opens the layout rpt/<name>.json in the plain editor. A layout the program ships is
// copied into the report folder first; a layout that is neither there nor shipped gives
// a message naming the file. True when the editor was opened.
bool editLayout(QWidget* parent, const QString& name);

// Opens the program prg/<name>.js in the plain editor, then "S請按確定鈕開始編譯程式!"
// and the compile. A missing file gives `missing` (%1: the file). True when the editor
// was opened.
bool editProgram(QWidget* parent, const QString& name, const core::Message& missing);

} // namespace memberpos::settingsforms
