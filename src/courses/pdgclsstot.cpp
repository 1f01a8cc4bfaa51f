/*
 * Adds up the points used in a period by course kind and goods kind and turns the pairs into a
 * table with one row per course kind. courseKindStatistics does all the data work on a connection
 * and knows nothing of the form. It groups in SQL, spreads the pairs over the columns in memory,
 * then passes the rows through a temporary table to get them back in order. Pdgclsstot::report
 * reads the form's fields, calls it, and sends the rows with the column headings to the layout or
 * the export.
 */
#include "courses/pdgclsstot.h"

#include "core/accounts.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "courses/messages.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/keyboardtarget.h"
#include "input/rangepictures.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/script/scripthost.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

#include <map>

namespace memberpos::courses {

namespace marks = core::marks;

namespace {

constexpr int kRightsRow = 49;
constexpr char kLayout[] = "rpdgclsstot";
constexpr char kExportProgram[] = "ex_pdgclsstot.js";
// The kinds with a column of their own. Arrays and the field list take kColumns + 1, so index 7 is
// a8, the column for the remaining kinds.
constexpr int kColumns = 7;

// "Begins with" over the given code's length, the stored code blank-padded to `width`.
std::string beginsWith(const std::string& field, const QString& given, int width)
{
    // The blanks let a stored code shorter than the given one still yield the full count of
    // characters. Given "A1" and width 25, the first two characters of the padded code are
    // compared with "A1", so "A1" and "A10" match and "A" does not.
    return "substr(" + field + " || '" + std::string(std::size_t(width), ' ') + "', 1, " +
           std::to_string(std::min<qsizetype>(given.size(), width)) + ") = ?";
}

// One list serves the table's creation, the INSERT and the SELECT, so their column order agrees.
// The values are bound by position, so a field added here needs its value at the same place there.
const std::vector<db::FieldDef>& statisticsFields()
{
    using db::FieldType;
    static const std::vector<db::FieldDef> fields = [] {
        std::vector<db::FieldDef> f{{"ckindno", FieldType::Char, 30, 0}};
        for (int i = 1; i <= kColumns + 1; ++i)
            f.push_back({"a" + std::to_string(i), FieldType::Numeric, 14, 4});
        f.push_back({"totpoint", FieldType::Numeric, 14, 4});
        return f;
    }();
    return fields;
}

} // namespace

CourseKindStatistics courseKindStatistics(db::Connection& c, const QDate& from, const QDate& to,
                                          const QString& goodsKind, const QString& courseKind)
{
    const db::Dialect& d = c.dialect();
    const QString g = goodsKind.trimmed();
    const QString k = courseKind.trimmed();
    // The parameters follow the question marks: the two dates, then the goods kind, then the
    // course kind. A new condition must add its text and its value together.
    std::vector<db::Value> params{from.isValid() ? from.toString(Qt::ISODate).toStdString() : "",
                                  to.isValid() ? to.toString(Qt::ISODate).toStdString() : ""};
    // Both joins are inner, so a line without its goods row or its bill does not count.
    std::string where = "i.tradedate BETWEEN ? AND ? AND g.pointtype = 3 AND o.outmark = 0";
    if (!g.isEmpty()) {
        where += " AND " + beginsWith("g.kindno", g, 25);
        params.emplace_back(g.toStdString());
    }
    if (!k.isEmpty()) {
        where += " AND " + beginsWith("o.ckindno", k, 30);
        params.emplace_back(k.toStdString());
    }
    // The used points per pair of course kind and goods kind, in one grouped statement.
    auto r = c.query("SELECT o.ckindno, g.kindno, SUM(-(i.tradeqty * i.pointqty)) FROM opitem i "
                     "JOIN goods g ON g.goodno = i.goodno JOIN outp o ON o.tradeno = i.tradeno "
                     "WHERE " +
                         where + " GROUP BY o.ckindno, g.kindno ORDER BY " +
                         d.machineOrder("o.ckindno") + ", " + d.machineOrder("g.kindno"),
                     params);
    // One group of the query. The sum is negated there: a quantity of 2 with a pointqty of -5
    // counts as 10 points used.
    struct Pair {
        std::string course;
        std::string kind;
        text::Decimal used;
    };
    std::vector<Pair> pairs;
    std::map<QByteArray, std::string> kinds; // Big5 bytes -> the kind, so bytes order them
    while (r->next()) {
        Pair p{db::asText(r->value(0)), db::asText(r->value(1)), db::asDecimal(r->value(2))};
        // A goods kind returns once for each course kind it was used with; emplace keeps the first
        // and ignores the repeats.
        kinds.emplace(QByteArray::fromStdString(text::toBig5(p.kind)), p.kind);
        pairs.push_back(std::move(p));
    }
    CourseKindStatistics out;
    std::vector<std::string> heads;
    for (const auto& [bytes, kind] : kinds) {
        if (int(heads.size()) == kColumns)
            break;
        heads.push_back(kind);
        out.kinds << QString::fromStdString(kind).trimmed();
    }
    // Each pair in the first column its kind heads, or in a8.
    std::map<QByteArray, std::pair<std::string, std::array<text::Decimal, kColumns + 1>>> rows;
    for (const Pair& p : pairs) {
        // The first pair of a course kind creates its row; later pairs add to it.
        auto& row = rows[QByteArray::fromStdString(text::toBig5(p.course))];
        row.first = p.course;
        // Starts at the index of a8, so a kind that heads no column stays there.
        std::size_t col = kColumns;
        for (std::size_t i = 0; i < heads.size(); ++i)
            if (QString::fromStdString(heads[i]).trimmed() ==
                QString::fromStdString(p.kind).trimmed()) {
                col = i;
                break;
            }
        row.second[col] = row.second[col] + p.used;
    }
    // The statistics table, as the layout and the export read it.
    db::Session work(c);
    // The work table belongs to this session, and the statements that fill and read it run on the
    // same connection.
    const std::string table = d.quoteIdent(work.createTempCursor(
        core::tempfile(QStringLiteral("T")).toStdString(), statisticsFields()));
    std::string insert = "INSERT INTO " + table + " (ckindno";
    std::string marks = "?";
    for (const db::FieldDef& f : statisticsFields())
        if (f.name != "ckindno") {
            insert += ", " + f.name;
            marks += ", ?";
        }
    insert += ") VALUES (" + marks + ")";
    for (const auto& [bytes, row] : rows) {
        std::vector<db::Value> values{row.first};
        text::Decimal total;
        for (const text::Decimal& a : row.second) {
            // The total adds the rounded amounts, so the printed columns add up to it exactly. Two
            // amounts of 1.00004 give 1.0000 each and a total of 2.0000, where rounding the sum
            // afterwards would give 2.0001.
            values.emplace_back(a.round(4));
            total = total + a.round(4);
        }
        values.emplace_back(total);
        c.exec(insert, values);
    }
    QStringList names;
    std::string columns;
    for (const db::FieldDef& f : statisticsFields()) {
        names << QString::fromStdString(f.name);
        columns += (columns.empty() ? "" : ", ") + f.name;
    }
    auto s = c.query(
        "SELECT " + columns + " FROM " + table + " ORDER BY " + d.machineOrder("ckindno"), {});
    out.rows = std::make_unique<report::VectorRows>(names);
    while (s->next()) {
        QVariantList row{QString::fromStdString(db::asText(s->value(0)))};
        // Column 0 is the course kind as text; the numeric columns start at 1.
        for (qsizetype i = 1; i < names.size(); ++i)
            row << db::asDecimal(s->value(int(i))).toDouble();
        out.rows->append(row);
    }
    // The rows have been copied into out by now, so the result does not depend on the work table.
    work.closeAll();
    return out;
}

Pdgclsstot::Pdgclsstot(QWidget* parent, const QVariantList& args)
    : TouchReport(QStringLiteral("pdgclsstot"), core::text(msg::pdgclsstotTitle),
                  core::text(msg::pdgclsstotTitle), parent)
{
    constexpr int width = kWidth;
    makePeriod(QStringLiteral("查詢期間 從"));
    // The lengths given below, 25 and 30, are the widths courseKindStatistics passes to
    // beginsWith, so a typed code cannot outgrow the comparison.
    const auto field = [this](const char* name, int width) {
        auto* f = new QLineEdit(this);
        f->setObjectName(QLatin1String(name));
        f->setMaxLength(width);
        return f;
    };
    kind = field("kindno", 25);
    ckind = field("ckindno", 30);
    makeKeyboard(input::KeyboardTarget::Entry::Text);
    auto* kindLabel = new QLabel(QStringLiteral("品項類別"), this);
    auto* kindNote = new QLabel(QStringLiteral("(空白表全部)"), this);
    auto* ckindLabel = new QLabel(QStringLiteral("課程類別"), this);
    auto* ckindNote = new QLabel(QStringLiteral("(空白表全部)"), this);
    makePeriodPicks(msg::calendarImage);
    kindPick = touchkit::image(this, "kindpick", "search2.png", msg::pickImage);
    ckindPick = touchkit::image(this, "ckindpick", "search2.png", msg::pickImage);
    makeFoot(kLayout, msg::keyboardImage, &msg::helpImage);

    constexpr int x = 16;
    int y = 64;
    y = touchkit::placeRangeRows({{dates, dateFromPick, dateToPick}}, x, y, width);
    // Both condition rows share one set of offsets and a pitch of 50. The box ends at 416, the
    // picture runs from 422 to 486 and the note starts at 496.
    for (const auto& [label, box, picture, note] :
         {std::tuple{kindLabel, kind, kindPick, kindNote},
          std::tuple{ckindLabel, ckind, ckindPick, ckindNote}}) {
        label->setGeometry(x, y, 96, 44);
        box->setGeometry(x + 100, y, 300, 44);
        picture->setGeometry(x + 406, y, 64, 44);
        note->setGeometry(x + 480, y, 200, 44);
        y += 50;
    }
    y += 6;
    placeFoot(x, y);
    periodToday();

    connect(kindPick, &QToolButton::clicked, this,
            [this] { pickKind(kind, "kindno", "lookkind"); });
    connect(ckindPick, &QToolButton::clicked, this,
            [this] { pickKind(ckind, "ckindno", "lookckind"); });
    openReport(args, kRightsRow, true);
}

void Pdgclsstot::report(const framework::ReportRequest& request)
{
    const QDate from = framework::typedDate(dates->xbeginno()->text());
    const QDate to = framework::typedDate(dates->xendno()->text());
    const QString kindText = kind->text().trimmed();
    const QString ckindText = ckind->text().trimmed();
    CourseKindStatistics stats =
        courseKindStatistics(session().connection(), from, to, kindText, ckindText);
    // Without rows the user gets a message, and neither the output nor the export program's
    // installation is reached.
    if (stats.rows->rowCount() == 0) {
        core::msgbox(core::text(msg::reportNoData));
        return;
    }
    QVariantMap values;
    const auto value = [&values](const QString& name, const QVariant& v) {
        values.insert(name, v);
    };
    // value(i) gives an empty text past the end of the list, so with three kinds cKindname4 to
    // cKindname7 are still passed, but blank.
    for (int i = 0; i < kColumns; ++i)
        value(QStringLiteral("cKindname%1").arg(i + 1), stats.kinds.value(i));
    const QChar dateType = core::markChar(marks::date_type);
    value(QStringLiteral("ldBdate"), from.isValid() ? text::formatDate(from, dateType) : QString());
    value(QStringLiteral("ldEdate"), to.isValid() ? text::formatDate(to, dateType) : QString());
    value(QStringLiteral("lcKindno"), kindText);
    value(QStringLiteral("lcCkindno"), ckindText);
    // The export program the system carries, unless the shop keeps its own in prg.
    if (request.mode == framework::ReportMode::Export)
        script::installShippedProgram(framework::programFolder(), QLatin1String(kExportProgram));
    touchkit::outputReport(this, request, kLayout, *stats.rows, touchkit::addDecimals(values));
}

// Both pickers list values from the goods table, ckindno included, whereas the report's
// course-kind condition tests the ckindno of the bills.
void Pdgclsstot::pickKind(QLineEdit* field, const char* column, const char* picker)
{
    framework::pickDistinctInto(field, session(), QStringLiteral("goods"), QLatin1String(column),
                                QLatin1String(picker), this);
}

void registerPdgclsstot()
{
    framework::registerFormClass<Pdgclsstot>(QStringLiteral("pdgclsstot"));
    input::registerAdjustWindow({QStringLiteral("scr_pdgclsstot"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::courses
