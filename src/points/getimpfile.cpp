/*
 * Runs the import script over one file and collects the rows it produces in a grid. For the run an
 * object named imp is placed in the script engine; through it the script reads the file, looks up
 * database fields and appends rows, each checked against the grid's field definitions before it is
 * stored. Problems inside these calls become script errors, which end the run unless the script
 * catches them. runGetimpfile then turns the script's result into an outcome and empties the grid
 * after a failed run.
 */
#include "points/getimpfile.h"

#include "core/settings_catalogue.h"
#include "core/settings_strings.h"
#include "framework/reportrun.h"
#include "platform/db/connection.h"
#include "platform/script/scripthost.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "points/batch_parts.h"
#include "points/messages.h"
#include "points/retpoint_grid.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QObject>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace memberpos::points {

namespace {

constexpr char kProgram[] = "getimpfile.js";
constexpr char kExtension[] = "getimpfile";

// The tables and fields a program may read: the key fields its look-ups go by.
bool readable(const QString& table, const QString& keyField)
{
    // Table and key field are allowed as a pair, so goods by ctmno is refused. The comparison is
    // case-sensitive and lookup lowers both names first; because lookup joins these names into its
    // SQL text, a new pair belongs here before a script can use it.
    return (table == u"goods" && keyField == u"goodno") ||
           (table == u"ctm" && keyField == u"ctmno") ||
           (table == u"vipcnast" && keyField == u"vipno");
}

// The object a script sees as imp. It holds references to the engine and the grid, so it must not
// outlive either. throwError merely records the script error and C++ carries on, which is why each
// call to it is followed by a return.
class ImpHost : public QObject {
    Q_OBJECT

public:
    ImpHost(QJSEngine& engine, GridTable& grid, QString file)
        : engine_(engine), grid_(grid), file_(std::move(file))
    {
    }

    Q_INVOKABLE QVariant readLines(const QString& codepage)
    {
        QByteArray bytes;
        if (!readAll(bytes))
            return {};
        const QString cp = codepage.trimmed().toUpper();
        QString text;
        if (cp == u"CP950" || cp == u"BIG5" || cp == u"950") {
            text = QString::fromStdString(text::fromBig5(bytes.toStdString()));
        } else if (cp == u"UTF-8" || cp == u"UTF8") {
            // Without this the byte order mark would stay at the front of the first line and spoil
            // the first field.
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            text = QString::fromUtf8(bytes);
        } else {
            engine_.throwError(core::text(msg::importCodepage).arg(codepage));
            return {};
        }
        // The pairs have to go before the single carriage returns. In the other order "a\r\nb"
        // would become "a\n\nb" and gain an empty line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        QStringList lines = text.split(u'\n');
        // A closing line end makes split give one empty piece too many: "a\nb\n" yields a, b and
        // an empty text, which goes. Just one is dropped, so an empty line before it stays, and an
        // empty file gives an empty list.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    Q_INVOKABLE QVariant readBytes()
    {
        QByteArray bytes;
        if (!readAll(bytes))
            return {};
        QVariantList out;
        out.reserve(bytes.size());
        // char may be signed; through unsigned char the byte 0xA4 reaches the script as 164 and
        // not as -92.
        for (char b : bytes)
            out << int(static_cast<unsigned char>(b));
        return out;
    }

    // Builds the whole row in a local vector and hands it to the grid at the very end, so a
    // refused row leaves nothing half written.
    Q_INVOKABLE void append(const QJSValue& row)
    {
        // The row is not in the grid yet, so its number in an error text is the present count plus
        // one.
        const int n = grid_.rows() + 1;
        const auto badText = [this, n](const QString& field, const QString& why) {
            engine_.throwError(core::text(msg::importBadRow).arg(n).arg(field, why));
        };
        const auto bad = [&badText](const QString& field, const core::Message& why) {
            badText(field, core::text(why));
        };
        if (!row.isObject()) {
            bad(QString(), msg::importNotARow);
            return;
        }
        // One slot per grid field, in the grid's order; fields the script leaves out keep a
        // default value.
        std::vector<db::Value> values(grid_.fields().size());
        QJSValueIterator it(row);
        bool hasDate = false;
        bool hasCard = false;
        bool hasPoints = false;
        while (it.hasNext()) {
            it.next();
            const QString name = it.name();
            const int i = grid_.fieldIndex(name.toStdString());
            if (i < 0) {
                bad(name, msg::importNoSuchField);
                return;
            }
            const db::FieldDef& f = grid_.fields()[i];
            const QJSValue v = it.value();
            switch (f.type) {
            case db::FieldType::Date: {
                const QString t = v.toString().trimmed();
                // ISO is tried first and the date layout of the settings second. Either way the
                // grid receives ISO text.
                QDate d = QDate::fromString(t, Qt::ISODate);
                if (!d.isValid()) {
                    const auto parsed = text::parseDate(t, core::markChar(core::marks::date_type));
                    d = parsed ? *parsed : QDate();
                }
                if (!d.isValid()) {
                    bad(name, msg::importBadDate);
                    return;
                }
                values[i] = d.toString(Qt::ISODate).toStdString();
                hasDate = true;
                break;
            }
            case db::FieldType::Numeric: {
                // N(13,3): nine digits before the point at most. A number past that is
                // refused before it becomes a decimal, which could not hold 1e20.
                constexpr double limit = 1e9;
                // Stays empty for anything but a finite number within the limit or a text that
                // parses, so NaN, true or null end in the bad-number error. The second range check
                // is needed for texts, which skip the first.
                std::optional<text::Decimal> d;
                if (v.isNumber() && std::isfinite(v.toNumber()) && std::abs(v.toNumber()) < limit)
                    d = text::Decimal::fromDouble(v.toNumber());
                else if (v.isString())
                    d = text::Decimal::parse(v.toString().trimmed().toStdString());
                if (!d || d->abs() >= text::Decimal(1000000000)) {
                    bad(name, msg::importBadNumber);
                    return;
                }
                // A fraction the quantity picture cannot show is no quantity of this shop.
                const int decimals = std::min(f.decimals, qtyDecimals());
                // Rounding must leave the value unchanged: with one decimal allowed 2.5 passes,
                // while 2.55 changes and is refused instead of being quietly rounded.
                if (d->round(decimals) != *d) {
                    badText(name, core::text(msg::importTooManyDecimals).arg(decimals));
                    return;
                }
                values[i] = *d;
                hasPoints = true;
                break;
            }
            default: {
                // null and undefined become empty text; toString would store the words themselves.
                const std::string t =
                    v.isUndefined() || v.isNull() ? std::string() : v.toString().toStdString();
                // The width counts Big5 bytes, not characters: a Chinese character takes two, so a
                // field of width 10 holds five of them.
                if (text::big5Width(t) > static_cast<std::size_t>(f.width)) {
                    bad(name, msg::importTooWide);
                    return;
                }
                values[i] = t;
                if (name == u"vipno")
                    hasCard = true;
                break;
            }
            }
        }
        // The error names the first absent field in the order date, card, points.
        if (!hasDate || !hasCard || !hasPoints) {
            bad(!hasDate ? QStringLiteral("datadate")
                         : (!hasCard ? QStringLiteral("vipno") : QStringLiteral("pointqty")),
                msg::importMissingField);
            return;
        }
        grid_.append(values);
    }

    // Returns one field of one row. The wanted field must exist in the table's schema, and its
    // name is then taken from there; a refused pair, an unknown table and an unknown field end in
    // the same error.
    Q_INVOKABLE QVariant lookup(const QString& table, const QString& keyField, const QVariant& key,
                                const QString& field)
    {
        const QString t = table.trimmed().toLower();
        const QString k = keyField.trimmed().toLower();
        const QString f = field.trimmed().toLower();
        db::Connection& c = grid_.connection();
        const db::TableDef* def = readable(t, k) ? c.table(t.toStdString()) : nullptr;
        const db::FieldDef* wanted = nullptr;
        if (def)
            for (const db::FieldDef& d : def->fields)
                if (QString::fromStdString(d.name) == f)
                    wanted = &d;
        if (!wanted) {
            engine_.throwError(core::text(msg::importNoLookup).arg(table, keyField, field));
            return {};
        }
        // Names checked against the schema above; the key is bound.
        auto r = c.query("SELECT " + wanted->name + " FROM " + t.toStdString() + " WHERE " +
                             k.toStdString() + " = ? ORDER BY " + k.toStdString(),
                         {key.toString().trimmed().toStdString()});
        // Without a matching row the empty value follows the field's type, so it goes through the
        // same conversions below as a found one.
        const db::Value v = r->next() ? r->value(0) : db::emptyValue(wanted->type);
        if (const auto* s = std::get_if<std::string>(&v))
            return QString::fromStdString(*s);
        // Scripts calculate in doubles, so a decimal loses its exact form here; append turns the
        // number back into a decimal.
        if (const auto* d = std::get_if<text::Decimal>(&v))
            return d->toDouble();
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return qlonglong(*i);
        return QString();
    }

private:
    // Raises the script error itself, so a caller that gets false just returns.
    bool readAll(QByteArray& out)
    {
        QFile file(file_);
        if (!file.open(QIODevice::ReadOnly)) {
            engine_.throwError(core::text(msg::importUnreadable).arg(file_));
            return false;
        }
        out = file.readAll();
        return true;
    }

    QJSEngine& engine_;
    GridTable& grid_;
    QString file_;
};

QString settingsRead(QChar set, int pos, int len)
{
    return core::getnmark(set, pos, len);
}

} // namespace

QString getimpfilePath()
{
    const QString folder = framework::programFolder();
    return QDir(folder).filePath(script::programFileName(folder, QLatin1String(kProgram)));
}

ImportOutcome runGetimpfile(GridTable& grid, const QString& filePath, int timeoutMs)
{
    ImportOutcome out;
    // Set before the existence check, so that a Missing outcome can still name the path. In that
    // case the grid is left untouched.
    out.program = getimpfilePath();
    if (!QFileInfo(out.program).isFile()) {
        out.kind = ImportOutcome::Kind::Missing;
        return out;
    }
    // The lambda keeps a reference to the caller's grid. That is why the extension is cleared
    // again right after the run: left registered, it would point to a grid that may be gone.
    script::setEngineExtension(QLatin1String(kExtension), [&grid, filePath](QJSEngine& engine) {
        auto* host = new ImpHost(engine, grid, filePath);
        // The host has no parent, so the engine's garbage collector is what deletes it.
        QJSEngine::setObjectOwnership(host, QJSEngine::JavaScriptOwnership);
        engine.globalObject().setProperty(QStringLiteral("imp"), engine.newQObject(host));
    });
    script::ScriptContext c;
    c.values.insert(QStringLiteral("cTfilepath"), filePath);
    c.values.insert(QStringLiteral("cGridalias"), grid.pgridalias);
    c.values.insert(QStringLiteral("cGridtfile"), grid.pgridtfile);
    c.settings = settingsRead;
    c.timeoutMs = timeoutMs;
    c.extensions = QStringList{QLatin1String(kExtension)};
    const script::ScriptResult r = script::runFile(out.program, c);
    script::setEngineExtension(QLatin1String(kExtension), {});
    if (!r.ok) {
        // A watchdog stop is told apart from other failures; the error text is kept for both.
        out.kind = r.stop == script::ScriptResult::Stop::TooLong ? ImportOutcome::Kind::TooLong
                                                                 : ImportOutcome::Kind::Failed;
        out.detail = r.error;
        // Half a file is no import: what the program appended goes.
        grid.removeAll();
    }
    return out;
}

} // namespace memberpos::points

#include "getimpfile.moc"
