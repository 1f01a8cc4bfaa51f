/*
 * Checks the carrier and donation code of a sale, searches the table `lovecode` and replaces its
 * contents from a CSV file. An import runs in three steps that callers chain: decodeLoveFile turns
 * the bytes into text, parseLoveCsv turns the text into rows, and replaceLoveCodes writes them.
 * The first two do not touch the database, so the old list stays in place until the rows are
 * complete. The table links the import to the checks: while it is empty, checkCarrierAndCode
 * judges a code by its form alone.
 */
#include "invoice/lovecode.h"

#include "core/tempfile.h"
#include "masters/goods.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"

#include <QStringDecoder>
#include <QStringList>

namespace memberpos::invoice {

namespace {

// Ranges are compared directly because QChar's own letter and digit tests also accept characters
// outside ASCII.
bool isCarrierChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'.' || c == u'+' ||
           c == u'-';
}

// The fields of one CSV line; `pos` moves past the line's end. A quoted field may hold
// commas, line breaks and doubled quotes.
QStringList csvLine(const QString& text, qsizetype& pos)
{
    // The line `"a ""b"", c",d` gives two fields: `a "b", c` and `d`. A quote that is not closed
    // takes in the rest of the text.
    QStringList fields;
    QString field;
    bool quoted = false;
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (quoted) {
            if (c == u'"') {
                if (pos < text.size() && text[pos] == u'"') {
                    field += u'"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            break;
        } else if (c == u'\r') {
            // CR LF counts as one line end; a CR alone ends the line as well.
            if (pos < text.size() && text[pos] == u'\n')
                ++pos;
            break;
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here. The result therefore holds at
    // least one field, even for an empty line.
    fields << field;
    return fields;
}

} // namespace

bool isMobileBarcode(const QString& carrier)
{
    // The length is tested first, so carrier[0] exists. "/ABC+123" passes; "/ABC123" has only 7
    // characters and fails.
    if (carrier.size() != 8 || carrier[0] != u'/')
        return false;
    for (qsizetype i = 1; i < carrier.size(); ++i)
        if (!isCarrierChar(carrier[i]))
            return false;
    return true;
}

bool isDonationCodeForm(const QString& code)
{
    if (code.size() < 3 || code.size() > 7)
        return false;
    for (const QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

LoveCheck checkCarrierAndCode(db::Connection& connection, const QString& carrier,
                              const QString& code)
{
    // This comes before the form checks, so two filled fields answer Both even when one of them is
    // malformed.
    if (!carrier.isEmpty() && !code.isEmpty())
        return LoveCheck::Both;
    if (!carrier.isEmpty() && !isMobileBarcode(carrier))
        return LoveCheck::BadCarrier;
    // With no code there is nothing to look up, and the database is not asked.
    if (code.isEmpty())
        return LoveCheck::Ok;
    if (!isDonationCodeForm(code))
        return LoveCheck::BadCode;
    auto count = connection.query("SELECT count(*) FROM lovecode");
    if (count->next() && db::asInt(count->value(0)) == 0)
        return LoveCheck::Ok; // no list imported yet: the form alone is checked
    auto found =
        connection.query("SELECT loveid FROM lovecode WHERE loveid = ?", {code.toStdString()});
    return found->next() ? LoveCheck::Ok : LoveCheck::UnknownCode;
}

std::string searchLoveCodes(db::Session& session, const QString& code, const QString& name)
{
    using db::FieldType;
    const std::vector<db::FieldDef> fields{{"loveid", FieldType::Char, 10, 0},
                                           {"lovename", FieldType::Char, 100, 0}};
    // Only the last part of the temporary path serves as the cursor's name. The caller has to
    // close the cursor once it is done with it.
    std::string table = session.createTempCursor(
        core::tempfile(QStringLiteral("F")).section(u'/', -1).toStdString(), fields);
    db::Connection& c = session.connection();
    std::string where;
    std::vector<db::Value> params;
    const bool lite = c.engine() == db::Engine::Sqlite;
    const std::pair<const char*, QString> typed[] = {{"loveid", code.trimmed()},
                                                     {"lovename", name.trimmed()}};
    for (const auto& [field, text] : typed) {
        // A blank criterion adds no condition; with both blank the whole list is copied.
        if (text.isEmpty())
            continue;
        where += std::string(where.empty() ? " WHERE " : " AND ") + field + " LIKE ? ESCAPE '\\'";
        params.emplace_back(masters::containsPattern(text));
        // The embedded store's LIKE folds the case of letters; the piece must be there as
        // typed.
        if (lite) {
            where += std::string(" AND instr(") + field + ", ?) > 0";
            // Parameters are bound by position, so this one must directly follow the pattern. Code
            // "91" alone on SQLite gives two conditions on `loveid` and two parameters.
            params.emplace_back(text.toStdString());
        }
    }
    c.exec("INSERT INTO " + c.dialect().quoteIdent(table) +
               " (loveid, lovename) SELECT loveid, lovename FROM lovecode" + where +
               " ORDER BY loveid",
           params);
    return table;
}

QString decodeLoveFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder keeps an error flag, which shows whether the bytes really were UTF-8; if not,
    // the text is dropped and the bytes are read again as Big5.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromStdString(text::fromBig5(bytes.toStdString()));
}

std::vector<LoveCodeRow> parseLoveCsv(const QString& text)
{
    // Widths of a1 .. a6 in Big5 bytes, as the rows are cut on the way in.
    static constexpr std::size_t widths[6] = {10, 100, 10, 60, 10, 30};
    std::vector<LoveCodeRow> rows;
    qsizetype pos = 0;
    csvLine(text, pos); // the header
    while (pos < text.size()) {
        const qsizetype start = pos;
        QStringList fields = csvLine(text, pos);
        // An empty line and a line holding only `""` both parse to one empty field. The first
        // character tells them apart, and the quoted one still gives a row.
        if (fields.size() == 1 && fields[0].isEmpty() && text.mid(start, 1) != u"\"")
            continue; // an empty line
        std::string cols[6];
        // Missing fields stay empty strings, and fields after the sixth are ignored.
        for (int i = 0; i < 6 && i < fields.size(); ++i)
            cols[i] = text::big5Cut(fields[i].toStdString(), widths[i]);
        auto trimmed = [](const std::string& s) {
            return QString::fromStdString(s).trimmed().toStdString();
        };
        // The order follows LoveCodeRow, not the file: `1,Name,919,Short,12345678,City` gives
        // loveid 919, vat 12345678, then Name, Short and City. The first column is not kept.
        rows.push_back({trimmed(cols[2]), trimmed(cols[4]), trimmed(cols[1]), trimmed(cols[3]),
                        trimmed(cols[5])});
    }
    return rows;
}

void replaceLoveCodes(db::Connection& connection, const std::vector<LoveCodeRow>& rows)
{
    // The delete and the inserts take effect together at commit(); an exception before it leaves
    // the block uncommitted. With no rows the table ends up empty.
    db::Transaction t(connection);
    connection.exec("DELETE FROM lovecode");
    auto insert = connection.prepare(
        "INSERT INTO lovecode (loveid, vat, lovename, shortname, cityname) VALUES (?, ?, ?, ?, ?)");
    for (const LoveCodeRow& r : rows)
        insert->exec({r.loveid, r.vat, r.lovename, r.shortname, r.cityname});
    t.commit();
}

} // namespace memberpos::invoice
