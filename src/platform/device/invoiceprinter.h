#pragma once
// The status probe of the two-part roll invoice printer on its serial port: the printer is
// initialised (ESC @), asked for its real-time status (DLE EOT 1), and its first reply byte
// is the answer. The settings learn the byte a ready printer sends; the checkout compares
// the answer with it before an invoice number is used.
#include "platform/device/kvmscom.h"

namespace memberpos::device {

// How long the probe waits for the first reply byte: far more than one byte takes at any
// speed a roll printer runs at, short enough that a silent printer does not hold the counter.
inline constexpr int kProbeWaitMs = 500;

struct InvoicePrinterProbe {
    enum class Outcome { Answered, Silent, PortError };
    Outcome outcome = Outcome::Silent;
    int status = 0; // the first byte read (Answered)
    QString error;  // why the port failed (PortError)
};

// Probes the printer on `port` through `control` with `handshaking` in force; the
// control's own handshaking mode is put back, and the port is closed whatever happened.
InvoicePrinterProbe probeInvoicePrinter(Kvmscom& control, int port, int handshaking);

} // namespace memberpos::device
