#pragma once
// The caller-ID box of the counter telephone. The start-up declares it when invoices run
// with the box (invoice_wizard '2') and frees it at shutdown; nothing else drives it yet.
// The box's own driver exists for another desktop only, so the program talks to it
// through this interface, and a stand-in that does nothing answers until a driver for
// this system is written.
#include <QString>
#include <functional>
#include <memory>

namespace memberpos::device {

class CallerIdBox {
public:
    virtual ~CallerIdBox() = default;
    // Opens the box; false when no box answers.
    virtual bool initDevice() = 0;
    // Releases the box (safe when it was never opened).
    virtual void freeDevice() = 0;
    // The number of the line's last caller; empty when there is none.
    virtual QString callerId() = 0;
    virtual void clearCallerId() = 0;
};

// The stand-in: no box, no caller; counts the releases so a start-up can be checked.
class StandInCallerIdBox : public CallerIdBox {
public:
    bool initDevice() override { return false; }
    void freeDevice() override { ++freed_; }
    QString callerId() override { return {}; }
    void clearCallerId() override {}
    int freed() const { return freed_; }

private:
    int freed_ = 0;
};

// Makes the box the program uses (the stand-in unless a factory was set).
using CallerIdFactory = std::function<std::unique_ptr<CallerIdBox>()>;
void setCallerIdFactory(CallerIdFactory factory);
std::unique_ptr<CallerIdBox> makeCallerIdBox();

} // namespace memberpos::device
