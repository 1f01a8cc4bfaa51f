/*
 * Asks the invoice printer for one status byte over a port control that the caller lends. A port
 * failure ends the probe early, while a printer that sends nothing leaves the outcome at Silent.
 */
#include "platform/device/invoiceprinter.h"

namespace memberpos::device {

namespace {
const QByteArray kInitialise("\x1b\x40", 2);
const QByteArray kStatusRequest("\x10\x04\x01", 3);
} // namespace

InvoicePrinterProbe probeInvoicePrinter(Kvmscom& control, int port, int handshaking)
{
    InvoicePrinterProbe r;
    const int handshakingBefore = control.handshaking();
    // Each return after this point passes here. The port closes first, so the old handshaking mode
    // is only stored, not applied to an open line.
    const auto finish = [&](bool failed) {
        if (failed) {
            r.outcome = InvoicePrinterProbe::Outcome::PortError;
            r.error = control.errorString();
        }
        control.setPortOpen(false);
        control.setHandshaking(handshakingBefore);
        return r;
    };
    if (!control.setPortOpen(false) || !control.setCommPort(port) ||
        !control.setHandshaking(handshaking) || !control.setPortOpen(true))
        return finish(true);
    if (!control.output(kInitialise))
        return finish(true);
    control.setInputLen(0);
    if (!control.output(kStatusRequest))
        return finish(true);
    if (control.waitForInput(kProbeWaitMs)) {
        const QByteArray reply = control.input();
        if (!reply.isEmpty()) {
            r.outcome = InvoicePrinterProbe::Outcome::Answered;
            // Going through unsigned char keeps high bytes positive: 0x96 gives 150, not -106.
            r.status = static_cast<unsigned char>(reply.at(0));
        }
    }
    return finish(false);
}

} // namespace memberpos::device
