#pragma once
// Raw bytes to a printer, untouched by any driver: the drawer kick, and every control
// sequence a receipt or invoice printer takes as it is. The printer is named as the
// settings name it: a name that is a path (a device file such as /dev/usb/lp0, or the
// far end of a serial adapter) gets the bytes written to that file; any other name is a
// print queue of the printing system, which receives the bytes as one raw job.
#include <QByteArray>
#include <QString>

namespace memberpos::device {

// True when `printer` names a device file rather than a print queue. Queue names never
// hold a slash, so an absolute path cannot be mistaken for one.
bool isDevicePrinter(const QString& printer);

class RawPrinter {
public:
    virtual ~RawPrinter() = default;
    // Sends `bytes` to `printer` as they are; `title` names the job in the queue. False,
    // with errorString(), when the printer could not take them.
    virtual bool send(const QString& printer, const QByteArray& bytes,
                      const QString& title = QString()) = 0;
    QString errorString() const { return error_; }

protected:
    bool fail(const QString& reason)
    {
        error_ = reason;
        return false;
    }
    QString error_;
};

// The real printers: device files by write, queues by a raw job.
class SystemRawPrinter final : public RawPrinter {
public:
    bool send(const QString& printer, const QByteArray& bytes,
              const QString& title = QString()) override;
};

// The printer output the program uses; SystemRawPrinter unless a test put another in
// place. Never null.
RawPrinter& rawPrinter();
// Puts `printer` in place of the real one (nullptr restores it); the caller keeps it alive
// while it is in place.
void setRawPrinter(RawPrinter* printer);

} // namespace memberpos::device
