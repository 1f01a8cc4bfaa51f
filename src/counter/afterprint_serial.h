#pragma once
// The host of the serial receipt and invoice programs `prg/<name>.js` (rptset1 ... rptset4,
// udf_recppr3): the shop's own writers for printers on a serial port. A program runs under
// the script host's watchdog and sees nothing but
//
//   the named values of the print    (cTradeno, nAmount, ...) as globals
//   rows                             the line table: an array of rows (field -> value);
//                                    row and the bare field names are its first row
//   oMscomm1                         the counter's serial control, set to the printer's
//                                    port and closed:
//     .commPort                      the port (read only)
//     .settings, .handshaking, .inputLen, .portOpen   as the control has them
//     .output(x)                     a text is sent as code page 950 bytes, an array of
//                                    numbers as those bytes; false when it failed
//     .encode(text)                  the text's code page 950 bytes as an array of numbers
//     .inBufferCount(), .input()     bytes waiting; the waiting bytes as numbers
//
// No files, no processes, no SQL. The port is closed again when the program ends.
#include "platform/report/rowsource.h"

#include <QString>
#include <QVariantMap>

namespace memberpos::device {
class Kvmscom;
}

namespace memberpos::counter {

struct SerialRun {
    bool ran = false; // the program file existed
    bool ok = true;   // it ran to its end
    QString error;
};

// The path of program `name` in the programs folder.
QString serialProgramPath(const QString& name);

// Sets `com` to `port` and opens and closes it: false when the port cannot be opened.
bool probeSerialPort(device::Kvmscom& com, int port);

// Runs program `name` once over `rows` with `values`, `com` set to `port`.
SerialRun runSerialProgram(const QString& name, device::Kvmscom& com, int port,
                           report::RowSource& rows, const QVariantMap& values,
                           int timeoutMs = 5000);

} // namespace memberpos::counter
