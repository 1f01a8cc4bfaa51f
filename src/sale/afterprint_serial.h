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
//   getmark(pos, len), getnmark(set, pos, len)   the settings, read-only
//   _xtitle, _xaddress, _xtel, _xnowuser, _xtoday the company header and the user, as the
//                                    report layouts see them
//
// No files, no processes, no SQL. The port is closed again when the program ends. A
// shipped program (the standard receipts rptset1 ... rptset4) the prg folder lacks is
// copied there first; a shop's own file is never replaced.
#include "platform/report/rowsource.h"

#include <QString>
#include <QVariantMap>

namespace memberpos::device {
class Kvmscom;
}

namespace memberpos::sale {

struct SerialRun {
    bool ran = false; // the program file existed
    bool ok = true;   // it ran to its end
    QString error;
    qint64 sent = 0; // the bytes it handed the port
};

// The path of program `name` in the programs folder; a shipped program the folder lacks
// is copied there first.
QString serialProgramPath(const QString& name);

// What the cashier is told of a run of program `name`: missing, failed (with the error)
// or sent nothing to the printer; empty when it printed.
QString serialRunProblem(const QString& name, const SerialRun& run);

// Sets `com` to `port` and opens and closes it: false when the port cannot be opened.
bool probeSerialPort(device::Kvmscom& com, int port);

// Runs program `name` once over `rows` with `values`, `com` set to `port`.
SerialRun runSerialProgram(const QString& name, device::Kvmscom& com, int port,
                           report::RowSource& rows, const QVariantMap& values,
                           int timeoutMs = 5000);

} // namespace memberpos::sale
