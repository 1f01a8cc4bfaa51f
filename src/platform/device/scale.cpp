#include "platform/device/scale.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>

namespace memberpos::device {

namespace {

const QByteArray kFrameEnd("\r\n");
const QString kDefaultLine = QStringLiteral("9600,n,8,1");

QSettings installIni(const QString& workDir)
{
    return QSettings(QDir(workDir.isEmpty() ? QStringLiteral(".") : workDir)
                         .filePath(QStringLiteral("install.ini")),
                     QSettings::IniFormat);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "+0001.250kg", "-  0.35 kg", "1250g": sign, blanks, the number, blanks, the unit.
bool parseWeightField(const QByteArray& field, ScaleFrame* frame)
{
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    while (i < n && field[i] == ' ')
        ++i;
    const qsizetype numberStart = i;
    bool digits = false;
    while (i < n && (isDigit(field[i]) || field[i] == '.')) {
        digits = digits || isDigit(field[i]);
        ++i;
    }
    if (!digits)
        return false;
    const QByteArray number = field.mid(numberStart, i - numberStart);
    while (i < n && field[i] == ' ')
        ++i;
    const qsizetype unitStart = i;
    while (i < n && isLetter(field[i]))
        ++i;
    const QByteArray unit = field.mid(unitStart, i - unitStart);
    while (i < n && field[i] == ' ')
        ++i;
    if (i != n || unit.isEmpty() || unit.size() > 3)
        return false;
    const auto value = text::Decimal::parse(std::string_view(number.constData(), number.size()));
    if (!value)
        return false;
    frame->weight = negative ? -*value : *value;
    frame->unit = QString::fromLatin1(unit);
    return true;
}

// Puts the control back as the caller had it.
class ControlState {
public:
    explicit ControlState(Kvmscom& control)
        : control_(control), open_(control.portOpen()), port_(control.commPort()),
          settings_(control.settings()), handshaking_(control.handshaking()),
          inputLen_(control.inputLen())
    {
    }
    ~ControlState()
    {
        if (!keepOpen_) {
            control_.setPortOpen(false);
            control_.setCommPort(port_);
        }
        control_.setSettings(settings_);
        control_.setHandshaking(handshaking_);
        control_.setInputLen(inputLen_);
        if (open_ && !keepOpen_)
            control_.setPortOpen(true);
    }
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;
    // A port the caller held open is left open.
    bool wasOpenOn(int port) const { return open_ && port_ == port; }
    void keepOpen() { keepOpen_ = true; }

private:
    Kvmscom& control_;
    bool open_;
    int port_;
    QString settings_;
    int handshaking_;
    int inputLen_;
    bool keepOpen_ = false;
};

} // namespace

bool parseScaleFrame(const QByteArray& line, ScaleFrame* frame)
{
    const QList<QByteArray> fields = line.split(',');
    if (fields.size() != 3)
        return false;
    const QByteArray state = fields[0].trimmed();
    const QByteArray kind = fields[1].trimmed();
    if ((state != "ST" && state != "US") || (kind != "GS" && kind != "NT"))
        return false;
    ScaleFrame parsed;
    if (!parseWeightField(fields[2], &parsed))
        return false;
    parsed.stable = state == "ST";
    *frame = parsed;
    return true;
}

bool cattyText(text::Decimal weight, const QString& unit, QString* text)
{
    const QString u = unit.toLower();
    __int128 microGrams = weight.abs().raw();
    if (u == u"kg")
        microGrams *= 1000;
    else if (u != u"g")
        return false;
    // A tenth of a tael is 37.5 g / 10 = 3.75 g, so tenths = grams * 4 / 15.
    const __int128 tenths = microGrams * 4 / (15 * static_cast<__int128>(text::Decimal::kOne));
    const auto catties = static_cast<long long>(tenths / 160);
    const auto taels = static_cast<int>(tenths % 160 / 10);
    const auto rest = static_cast<int>(tenths % 10);
    *text = QStringLiteral("%1%2.%3.%4")
                .arg(weight.sign() < 0 ? QStringLiteral("-") : QString())
                .arg(catties)
                .arg(taels)
                .arg(rest);
    return true;
}

QString serialLineSettings(int port, const QString& workDir)
{
    // The ini format reads a value with commas as a list of its parts.
    const QVariant value = installIni(workDir).value(QStringLiteral("serial/%1.line").arg(port));
    const QString line =
        (value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                  : value.toString())
            .trimmed();
    return line.isEmpty() ? kDefaultLine : line;
}

int scaleWaitMs(const QString& workDir)
{
    bool ok = false;
    const int ms = installIni(workDir).value(QStringLiteral("scale/wait_ms")).toString().toInt(&ok);
    return ok && ms > 0 ? ms : kScaleWaitMsDefault;
}

ScaleReading readScale(Kvmscom& control, int port)
{
    ScaleReading r;
    const auto fail = [&](const QString& why) {
        r.ok = false;
        r.failure = why;
        return r;
    };
    if (port < 1)
        return fail(QStringLiteral("no scale port %1").arg(port));
    ControlState state(control);
    const QString line = serialLineSettings(port, control.workDir());
    if (state.wasOpenOn(port)) {
        state.keepOpen();
    } else if (!control.setPortOpen(false) || !control.setCommPort(port)) {
        return fail(control.errorString());
    }
    if (!control.setSettings(line))
        return fail(QStringLiteral("port %1: %2").arg(port).arg(control.errorString()));
    if (!control.setHandshaking(kHandshakeNone) || !control.setPortOpen(true))
        return fail(control.errorString());

    // A frame the scale sent for an earlier request, or on its own, is not this answer.
    control.setInputLen(0);
    control.input();
    if (!control.output(QByteArray(1, kScaleEnq)))
        return fail(control.errorString());

    const int waitMs = scaleWaitMs(control.workDir());
    const QDeadlineTimer deadline(waitMs);
    QByteArray received;
    qsizetype end = -1;
    while ((end = received.indexOf(kFrameEnd)) < 0) {
        const auto left = static_cast<int>(deadline.remainingTime());
        if (deadline.hasExpired() || !control.waitForInput(left))
            break;
        received += control.input();
    }
    if (end < 0) {
        r.line = received;
        return fail(received.isEmpty()
                        ? QStringLiteral("the scale did not answer within %1 ms").arg(waitMs)
                        : QStringLiteral("no whole frame within %1 ms").arg(waitMs));
    }
    r.line = received.left(end);
    if (!parseScaleFrame(r.line, &r.frame))
        return fail(QStringLiteral("not a weight frame"));
    if (!r.frame.stable)
        return fail(QStringLiteral("the weight is not stable"));
    r.ok = true;
    return r;
}

text::Decimal weightNumber(const ScaleReading& reading)
{
    return reading.ok ? reading.frame.weight : text::Decimal();
}

QString weightText(const ScaleReading& reading)
{
    QString catties;
    if (!reading.ok || !cattyText(reading.frame.weight, reading.frame.unit, &catties))
        return QStringLiteral("0,0.0.0");
    return QString::fromStdString(reading.frame.weight.toString()) + QLatin1Char(',') + catties;
}

text::Decimal readweight(Kvmscom& control, int port)
{
    return weightNumber(readScale(control, port));
}

QString readweightText(Kvmscom& control, int port)
{
    return weightText(readScale(control, port));
}

} // namespace memberpos::device
