#pragma once
// The serial-port control of the counter's devices (invoice printer, pole display, cash
// drawer, serial receipt printers). Forms and device programs see a port only through
// these few operations, the ones the counter's device programs were written against:
// a port number, the line settings, open and close, handshaking, write, the read length,
// the count of bytes waiting and read.
//
// Port n is the device that <working folder>/install.ini names in its [serial] group
// (`n=/dev/ttyUSB0`); a port it does not name is /dev/ttyS<n-1>.
#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

namespace memberpos::device {

// Handshaking modes as the device programs set them.
inline constexpr int kHandshakeNone = 0;
inline constexpr int kHandshakeRtsCts = 2;

// The device of port `port` for the installation in `workDir`; empty for a port below 1.
QString serialDevice(int port, const QString& workDir);

class Kvmscom {
public:
    // `workDir` is the working folder whose install.ini maps the ports.
    explicit Kvmscom(QString workDir);
    ~Kvmscom();
    Kvmscom(const Kvmscom&) = delete;
    Kvmscom& operator=(const Kvmscom&) = delete;

    // The working folder whose install.ini maps the ports.
    const QString& workDir() const { return workDir_; }

    int commPort() const { return port_; }
    // Takes effect at the next open; false while the port is open.
    bool setCommPort(int port);

    // "speed,parity,data bits,stop bits", e.g. "9600,n,8,1" (parity n, e, o, m or s; stop
    // bits 1, 1.5 or 2). False, and the settings unchanged, for a text that is not one.
    QString settings() const { return settings_; }
    bool setSettings(const QString& settings);

    bool portOpen() const;
    // Opens (true) or closes (false) the port; false with errorString() when it fails.
    bool setPortOpen(bool open);

    // 0 none, 2 hardware RTS/CTS; applied at once to an open port.
    int handshaking() const { return handshaking_; }
    bool setHandshaking(int mode);

    // Writes the bytes and waits until they have left; false on an error.
    bool output(const QByteArray& bytes);

    // How many bytes a read takes: 0 takes everything waiting.
    int inputLen() const { return inputLen_; }
    void setInputLen(int length) { inputLen_ = length < 0 ? 0 : length; }
    // The bytes that have arrived and are not read yet.
    int inBufferCount();
    // Reads up to inputLen() bytes (all waiting with 0); empty when none is waiting.
    QByteArray input();

    // Waits until at least one byte is waiting or `msecs` have passed; true when a byte is
    // there. The devices that must wait for an answer use this instead of a counted pause.
    bool waitForInput(int msecs);

    // The reason of the last failure.
    QString errorString() const { return error_; }

private:
    bool fail(const QString& reason);
    bool applyLine();

    QString workDir_;
    std::unique_ptr<QSerialPort> serial_;
    int port_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    int handshaking_ = kHandshakeNone;
    int inputLen_ = 0;
    QString error_;
};

// Writes the bytes on `port` through the control the way the display programs send: the
// port set, the handshaking saved and switched off, open, write, close, the handshaking
// put back. A port below 1, or one that cannot be set or opened, sends nothing and says
// nothing. False when nothing was sent.
bool sendWithoutHandshake(Kvmscom& com, int port, const QByteArray& bytes);

// The frame of the eight-digit customer display: ESC 'Q' 'A', the figure, CR, then ESC
// 's' and the digit of the lamp to light ('1' the unit price, '2' the total).
QByteArray disp8Frame(const QByteArray& figure, char lamp);

} // namespace memberpos::device
