/*
 * Runs a shop's script program that prints over a serial port, and reports how the run went.
 * runSerialProgram hands the script the print's rows and values and a ComProxy around the
 * counter's serial control, which counts the bytes written. The caller's control is shared, not
 * copied, so the port is closed before and after a run. serialRunProblem turns the outcome into
 * the message for the user, and probeSerialPort tells beforehand whether the port opens.
 */
#include "sale/afterprint_serial.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "framework/reportrun.h"
#include "platform/db/connection.h"
#include "platform/device/kvmscom.h"
#include "platform/script/scripthost.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "sale/serialprogram_messages.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QVariantList>

namespace memberpos::sale {

namespace {

constexpr char kExtension[] = "serialprint";

QByteArray cp950(const QString& text)
{
    return QByteArray::fromStdString(text::toBig5(text.toStdString()));
}

// The unsigned step keeps high bytes positive: 0xA4 becomes 164, where a signed char would give
// -92.
QVariantList numbers(const QByteArray& bytes)
{
    QVariantList out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out << int(static_cast<unsigned char>(b));
    return out;
}

// The serial control as a program sees it: the port is the one the print chose.
class ComProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(int commPort READ commPort CONSTANT)
    Q_PROPERTY(QString settings READ settings WRITE setSettings)
    Q_PROPERTY(int handshaking READ handshaking WRITE setHandshaking)
    Q_PROPERTY(int inputLen READ inputLen WRITE setInputLen)
    Q_PROPERTY(bool portOpen READ portOpen WRITE setPortOpen)

public:
    // Holds only references to the control and the byte counter, so both must outlive the script
    // engine that owns the proxy.
    ComProxy(QJSEngine& engine, device::Kvmscom& com, qint64* sent)
        : engine_(engine), com_(com), sent_(sent)
    {
    }

    int commPort() const { return com_.commPort(); }
    QString settings() const { return com_.settings(); }
    void setSettings(const QString& s)
    {
        // A refused setting becomes a script error, so a program that does not catch it stops here
        // and the run counts as failed.
        if (!com_.setSettings(s))
            engine_.throwError(QStringLiteral("oMscomm1.settings: ") + s);
    }
    int handshaking() const { return com_.handshaking(); }
    void setHandshaking(int mode) { com_.setHandshaking(mode); }
    int inputLen() const { return com_.inputLen(); }
    void setInputLen(int n) { com_.setInputLen(n); }
    bool portOpen() const { return com_.portOpen(); }
    void setPortOpen(bool open)
    {
        if (!com_.setPortOpen(open))
            engine_.throwError(QStringLiteral("oMscomm1.portOpen: ") + com_.errorString());
    }

    // Takes an array of byte numbers for printer commands, or anything else as text in code page
    // 950. A failed write returns false instead of throwing, so the program has to look at the
    // result.
    Q_INVOKABLE bool output(const QJSValue& what)
    {
        QByteArray bytes;
        if (what.isArray()) {
            const int n = what.property(QStringLiteral("length")).toInt();
            for (int i = 0; i < n; ++i)
                bytes.append(char(what.property(quint32(i)).toInt() & 0xFF));
        } else {
            bytes = cp950(what.toString());
        }
        const bool written = com_.output(bytes);
        // Only written bytes count; a total of 0 is what serialRunProblem reports as nothing sent.
        if (written)
            *sent_ += bytes.size();
        return written;
    }
    // Gives text as the byte numbers that output accepts, so a program can join it with command
    // bytes in one array.
    Q_INVOKABLE QVariant encode(const QString& text) const { return numbers(cp950(text)); }
    Q_INVOKABLE int inBufferCount() { return com_.inBufferCount(); }
    Q_INVOKABLE QVariant input() { return numbers(com_.input()); }

private:
    QJSEngine& engine_;
    device::Kvmscom& com_;
    qint64* sent_;
};

void setPort(device::Kvmscom& com, int port)
{
    if (com.portOpen())
        com.setPortOpen(false);
    com.setCommPort(port);
}

} // namespace

QString serialProgramPath(const QString& name)
{
    const QString folder = framework::programFolder();
    // Comes before the name is looked up, so that the lookup sees the folder with the shipped
    // program in it.
    script::installShippedProgram(folder, name + QStringLiteral(".js"));
    return QDir(folder).filePath(script::programFileName(folder, name + QStringLiteral(".js")));
}

// An empty result means there is nothing to say. The order matters: a missing program also has ok
// false, but no error text to show.
QString serialRunProblem(const QString& name, const SerialRun& run)
{
    const QString file =
        QStringLiteral("prg/") +
        script::programFileName(framework::programFolder(), name + QStringLiteral(".js"));
    if (!run.ran)
        return core::text(msg::serialProgramMissing).arg(file);
    if (!run.ok)
        return core::text(msg::serialProgramFailed).arg(file, run.error);
    if (run.sent == 0)
        return core::text(msg::serialProgramSentNothing).arg(file);
    return {};
}

// Sends nothing; the control is left closed and set to `port`.
bool probeSerialPort(device::Kvmscom& com, int port)
{
    setPort(com, port);
    if (!com.setPortOpen(true))
        return false;
    com.setPortOpen(false);
    return true;
}

SerialRun runSerialProgram(const QString& name, device::Kvmscom& com, int port,
                           report::RowSource& rows, const QVariantMap& values, int timeoutMs)
{
    SerialRun out;
    const QString path = serialProgramPath(name);
    // Leaves before the control is touched and before `ran` is set, which tells a missing program
    // from one that failed.
    if (!QFileInfo(path).isFile()) {
        out.ok = false;
        return out;
    }
    out.ran = true;
    // Only chooses the port: the program itself has to set portOpen before it sends.
    setPort(com, port);
    QVariantList table;
    for (int i = 0; i < rows.rowCount(); ++i)
        table << rows.rowMap(i);
    qint64* sent = &out.sent;
    // The rows are captured by value, but the control and the counter by reference and pointer, so
    // this function is valid only during the present call.
    script::setEngineExtension(QLatin1String(kExtension), [&com, table, sent](QJSEngine& engine) {
        auto* proxy = new ComProxy(engine, com, sent);
        // The engine deletes the proxy, so nothing here may delete it or keep the pointer.
        QJSEngine::setObjectOwnership(proxy, QJSEngine::JavaScriptOwnership);
        QJSValue global = engine.globalObject();
        global.setProperty(QStringLiteral("oMscomm1"), engine.newQObject(proxy));
        global.setProperty(QStringLiteral("rows"), engine.toScriptValue(table));
    });
    script::ScriptContext c;
    // The company header and the user as the layouts have them; the print's own values
    // over them.
    const core::Globals& g = core::globals();
    c.values.insert(QStringLiteral("_xtitle"), g._xtitle.trimmed());
    c.values.insert(QStringLiteral("_xaddress"), g._xaddress.trimmed());
    c.values.insert(QStringLiteral("_xtel"), g._xtel.trimmed());
    c.values.insert(QStringLiteral("_xnowuser"), g._xnowuser.trimmed());
    c.values.insert(QStringLiteral("_xtoday"),
                    text::formatDate(g._xtoday.isValid() ? g._xtoday : QDate::currentDate(),
                                     core::markChar(core::marks::date_type)));
    for (auto it = values.begin(); it != values.end(); ++it)
        c.values.insert(it.key(), it.value());
    // Inserted after the print's values, so an nPortno among them cannot hide the real port.
    c.values.insert(QStringLiteral("nPortno"), port);
    c.settings = [](QChar set, int pos, int len) { return core::getnmark(set, pos, len); };
    // With no rows the row stays at its default, since front() on an empty list is undefined.
    if (!table.isEmpty())
        c.row = table.front().toMap();
    c.timeoutMs = timeoutMs;
    c.extensions = QStringList{QLatin1String(kExtension)};
    const script::ScriptResult r = script::runFile(path, c);
    // Takes the function out again because its counter lives in `out`, which ends with this call;
    // a later engine would write through a dangling pointer.
    script::setEngineExtension(QLatin1String(kExtension), {});
    // Whatever the program left open, the control is the counter's again.
    if (com.portOpen())
        com.setPortOpen(false);
    out.ok = r.ok;
    out.error = r.error;
    return out;
}

} // namespace memberpos::sale

#include "afterprint_serial.moc"
