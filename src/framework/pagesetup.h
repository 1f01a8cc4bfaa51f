#pragma once
// Printer page setup of the report toolbar. With page_setup_dialog '1' the toolbar's
// button shows the page-setup dialog and records every value of the confirmed setup as
// rows of csResult, in the shape of the PAGESETUPDLG, DEVMODE and DEVNAMES records the
// values are known by; it does not change the printer reports use. Otherwise the run
// time's own page setup changes the program's printer.
#include "platform/report/rowsource.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace memberpos::framework {

// Little-endian fields of the records.
quint32 buf2dword(const QByteArray& bytes, int offset = 0);
quint16 buf2word(const QByteArray& bytes, int offset = 0);
QByteArray num2dword(quint32 value);
// The NUL-terminated single-byte string at `offset` of `block`.
QString mem2str(const QByteArray& block, int offset);

// The confirmed setup, in the records' own units: paper size and margins in hundredths
// of a millimetre (metric locale) or thousandths of an inch; DEVMODE paper length and
// width in tenths of a millimetre.
struct PageSetupValues {
    qint32 paperWidth = 0, paperHeight = 0;
    qint32 minMargin[4] = {0, 0, 0, 0}; // left, top, right, bottom
    qint32 margin[4] = {0, 0, 0, 0};
    QString deviceName, formName;
    quint16 driverVersion = 0;
    quint16 orientation = 1; // 1 portrait, 2 landscape
    quint16 paperSize = 0;   // the paper's code (9 = A4)
    quint16 paperLength = 0, paperWidthTenths = 0;
    quint16 scale = 100, copies = 1, defaultSource = 0;
    qint16 printQuality = 0, yResolution = 0;
    quint32 mediaType = 0, ditherType = 0;
    QString driver, device, port;
    bool isDefault = false;
};

// The 84-byte PAGESETUPDLG image the dialog starts from: its size 84, all else 0.
QByteArray GetSetupBuffer();

struct PageSetupRecords {
    QByteArray pageSetupDlg; // 84 bytes
    QByteArray devMode;      // 156 bytes
    QByteArray devNames;     // 8-byte header and three strings
};
PageSetupRecords recordsOf(const PageSetupValues& values);
// The values of a printer's current setup (`metric`: the locale's units).
PageSetupValues valuesOf(const QPrinter& printer, bool metric);

// csResult (fields src C(20), name C(40), value C(80)) built from the records: the
// ten PAGESETUPDLG rows, the fifteen DEVMODE rows and the four DEVNAMES rows.
report::VectorRows csResultOf(const PageSetupRecords& records, bool english);

// Shows the page-setup dialog on the system's default printer; when it is confirmed
// csResult is made afresh and true returned; a cancel changes nothing.
bool setprinter(QWidget* owner = nullptr);
// The last confirmed csResult, or nullptr.
const report::VectorRows* csResult();

// The run time's own page setup on `printer` (it changes that printer). True when
// confirmed.
bool runtimePageSetup(QPrinter& printer, QWidget* owner = nullptr);

// Writes the printer's paper size, length, width, default source and copies into the
// layout file's stored printer settings and clears its two stored driver blocks.
// Nothing happens when layout_printer_update is '0'. False when the file could not be
// read or written.
bool set92pzno(const QString& layoutFile, const QPrinter& printer);

} // namespace memberpos::framework
