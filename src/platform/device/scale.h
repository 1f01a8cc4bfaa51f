#pragma once
// The weighing scale on a serial port. Each reading asks the scale once: ENQ (0x05) goes
// out and one ASCII frame comes back,
//
//     ST,GS,+0001.250kg CR LF
//
// the state (ST stable, US unstable), the kind of weight (GS gross, NT net), the signed
// number and the unit the scale weighs in. Only a stable frame of that form is a reading;
// an unstable, malformed, missing or numberless frame is no reading, and the weight is
// never guessed from it.
//
// The port is one of the port map of install.ini ([serial] `<n>=<device>`); its line
// settings are `[serial] <n>.line=` (default "9600,n,8,1"), and the time a reading waits
// for the frame is `[scale] wait_ms=` (default 500 ms).
#include "platform/device/kvmscom.h"
#include "platform/text/decimal.h"

#include <QByteArray>
#include <QString>

namespace memberpos::device {

inline constexpr int kScaleWaitMsDefault = 500;
inline constexpr char kScaleEnq = '\x05';

// What one frame says. `weight` is the number as the scale sent it, in its own `unit`.
struct ScaleFrame {
    bool stable = false;
    text::Decimal weight;
    QString unit;
};

// The frame of one line (without its CR LF); false for anything not of the frame's form,
// and for a frame whose number field holds no number.
bool parseScaleFrame(const QByteArray& line, ScaleFrame* frame);

// A weight in catties, taels and the rest, as the counter shows it: `catties.taels.rest`,
// 600 g to the catty, 16 taels to the catty, the rest being the first decimal of the
// taels (cut, not rounded). A negative weight carries its sign on the catties ("-0.9.3").
// Only g and kg (in any letter case) convert; false for any other unit.
bool cattyText(text::Decimal weight, const QString& unit, QString* text);

// One reading, with the reason when there is none.
struct ScaleReading {
    bool ok = false; // a stable frame with a number
    ScaleFrame frame;
    QByteArray line; // the frame as received, without CR LF (empty when none came)
    QString failure; // why there is no reading
};

// Asks the scale on `port` once through `control`: the line settings of the port map,
// handshaking off, the bytes already waiting dropped, ENQ, then one frame within the wait
// time. The control's own port, line settings and handshaking are put back, and the port
// is closed again unless it was open on that port before.
ScaleReading readScale(Kvmscom& control, int port);

// The number form: the weight as sent, 0 when there is no reading.
text::Decimal readweight(Kvmscom& control, int port);

// The text form: `weight,catties.taels.rest` ("1.25,2.1.3" for +0001.250kg); "0,0.0.0"
// when there is no reading or the unit does not convert to catties.
QString readweightText(Kvmscom& control, int port);

// The same two forms of a reading already made.
text::Decimal weightNumber(const ScaleReading& reading);
QString weightText(const ScaleReading& reading);

// The settings of the port map and of the scale, as readScale takes them.
QString serialLineSettings(int port, const QString& workDir);
int scaleWaitMs(const QString& workDir);

} // namespace memberpos::device
