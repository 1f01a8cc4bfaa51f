/*
 * Takes the filters of a label form through to output. The two barcode runs read the settings,
 * bind a printer library and build one WHERE clause, which serves either the shop's own program or
 * the built-in path. The built-in path fills a temporary work table, lets the user edit it in the
 * copy grid, reads it back and hands it to printLabels, so the table and not the vector in memory
 * carries the data between steps. The mailing run copies member rows into its work table in SQL,
 * then expands them into one row per label for a report or a program.
 */
#include "reports/label_runs.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/reportrun.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "reports/keyrange.h"
#include "reports/label_printers.h"
#include "reports/label_programs.h"
#include "reports/label_services.h"
#include "reports/labels_messages.h"
#include "reports/labels_work.h"
#include "reports/settings_positions.h"

#include <QVariantMap>

#include <algorithm>

namespace memberpos::reports {

namespace marks = core::marks;

namespace {

// The year-first form sorts as text in date order, which the range comparison on datadate relies
// on. A null date becomes empty text.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

std::string s(const QString& q)
{
    return q.toStdString();
}

// A work table of the run, dropped and its files erased when the run leaves.
class WorkTable {
public:
    // The areas and the path are set up before the body runs, because createdbf needs both. The
    // table name is the one createdbf reports, so later SQL must use name() or quoted() and not
    // the path.
    WorkTable(db::Session& session, const std::vector<std::string>& fields)
        : areas_(session), path_(core::tempfile(QStringLiteral("F")))
    {
        table_ = db::createdbf(areas_, path_.toStdString(), fields).table();
    }
    // The area is closed before the table is dropped, and the files go last. A database error is
    // swallowed because an exception leaving a destructor would end the program.
    ~WorkTable()
    {
        areas_.close(table_);
        try {
            db::dropTempTable(areas_.connection(), table_);
        } catch (const db::DbError&) {
            // the connection drops its temporary tables when it ends
        }
        core::erasetemp(path_);
    }
    // A copy would drop the same table and erase the same files a second time.
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;
    const std::string& name() const { return table_; }
    std::string quoted() const { return areas_.connection().dialect().quoteIdent(table_); }

private:
    db::TableSet areas_;
    QString path_;
    std::string table_;
};

// The variables shared by the member and goods programs. Content and driver are shifted to count
// from one: content '0' gives nBartype 1, and driver 3 gives nSertype 4.
QVariantMap runValues(const LabelSettings& st)
{
    QVariantMap v;
    v.insert(QStringLiteral("nBartype"), st.content.digitValue() + 1);
    v.insert(QStringLiteral("nSertype"), st.driver + 1);
    v.insert(QStringLiteral("cBarcode_Printer_name"), st.printer);
    v.insert(QStringLiteral("lPrint_run_mode"), false);
    v.insert(QStringLiteral("cqtydec"), core::mark(marks::qty_decimals));
    v.insert(QStringLiteral("cpridec"), core::mark(marks::price_decimals));
    v.insert(QStringLiteral("camodec"), core::mark(marks::amount_decimals));
    return v;
}

// Turns a query result into script-friendly rows. The query's order is kept, and an empty result
// gives an empty list.
QVariantList rowsOf(db::Connection& c, const std::string& sql, const std::vector<db::Value>& p)
{
    QVariantList rows;
    auto cur = c.query(sql, p);
    while (cur->next()) {
        QVariantMap row;
        for (int i = 0; i < cur->columnCount(); ++i) {
            // Decimals become doubles and integers stay whole, so a script can calculate with
            // them. The other types arrive as trimmed text.
            const db::Value v = cur->value(i);
            QVariant value;
            if (const auto* d = std::get_if<text::Decimal>(&v))
                value = d->toDouble();
            else if (const auto* n = std::get_if<std::int64_t>(&v))
                value = qlonglong(*n);
            else
                value = QString::fromStdString(db::asText(v)).trimmed();
            // Lower-case keys let a script use one spelling whatever case the database reports for
            // its columns.
            row.insert(QString::fromStdString(cur->columnName(i)).toLower(), value);
        }
        rows << row;
    }
    return rows;
}

// The copy grid over the work table: true when confirmed.
bool confirmed(const QString& grid, const std::string& table, QWidget* owner)
{
    const auto answer = framework::openForm(grid, {QString::fromStdString(table)}, owner);
    // A form that gives no answer counts as "2", the cancel answer, so closing it without a choice
    // does not print.
    return answer.value_or(QStringLiteral("2")) != QLatin1String("2");
}

void senderValues(QVariantMap& v)
{
    const auto& g = core::globals();
    v.insert(QStringLiteral("xTitle"), g._xtitle);
    v.insert(QStringLiteral("xEtitle"), g._xetitle);
    v.insert(QStringLiteral("xAddress"), g._xaddress);
    v.insert(QStringLiteral("xEaddress1"), g._xeaddress1);
    v.insert(QStringLiteral("xEaddress2"), g._xeaddress2);
    v.insert(QStringLiteral("xTel"), g._xtel);
    v.insert(QStringLiteral("xFax"), g._xfax);
    v.insert(QStringLiteral("xMail"), g._xmail);
}

// Only the mark '1' selects the shop's own program; any other character leaves the built-in run in
// place.
bool userProgram()
{
    return core::markChar(marks::label_prog_source) == QLatin1Char('1');
}

} // namespace

// --- member barcode labels ------------------------------------------------------------------

LabelRunEnd runMemberLabels(db::Session& session, const MemberLabelFilters& f, QWidget* owner)
{
    db::Connection& c = session.connection();
    const LabelSettings st = readLabelSettings();
    // Bound before the branch because both the shop's program and the built-in print use it. This
    // pointer owns the library until the run returns; the calls below only borrow it.
    const auto library = bindLabelLibrary(st);
    const db::Dialect& d = c.dialect();
    // Each bound compares whole, so a blank end admits only blank codes.
    std::string where = " WHERE datadate >= ? AND datadate <= ?";
    // The values must stand in the order of the question marks. andWhere is given the clause and
    // the list together so that both grow in step.
    std::vector<db::Value> params{s(dateText(f.dateFrom)), s(dateText(f.dateTo))};
    andWhere(where, params, keyRange(d, "ctmno", 10, f.ctmFrom, f.ctmTo, Bound::Padded));
    andWhere(where, params, keyRange(d, "salesno", 10, f.salesFrom, f.salesTo, Bound::Padded));
    // Kind and region are not part of the WHERE clause, so the program receives the unfiltered
    // rows of the ranges and the two filters as variables. The length check further down is not
    // applied on this path. The result of runLabelProgram is not looked at, as it has already told
    // the user of a failure.
    if (userProgram()) {
        QVariantMap v = runValues(st);
        v.insert(QStringLiteral("cBctmno"), f.ctmFrom);
        v.insert(QStringLiteral("cEctmno"), f.ctmTo);
        v.insert(QStringLiteral("cBsalesno"), f.salesFrom);
        v.insert(QStringLiteral("cEsalesno"), f.salesTo);
        v.insert(QStringLiteral("dBdatadate"), dateText(f.dateFrom));
        v.insert(QStringLiteral("dEdatadate"), dateText(f.dateTo));
        v.insert(QStringLiteral("cCtmkname"), f.kind);
        v.insert(QStringLiteral("cCrareano"), f.region);
        v.insert(QStringLiteral("nPcount"), f.copies);
        v.insert(QStringLiteral("nBarcodelen"), st.barcodeLen);
        v.insert(QStringLiteral("nCnamelen"), st.nameLen);
        v.insert(QStringLiteral("nCardnolen"), st.codeLen);
        runLabelProgram(QStringLiteral("plabelsetc"), v,
                        rowsOf(c,
                               "SELECT ctmno, ctmname, salesno, datadate, ctmkname, crareano, "
                               "vipno FROM ctm" +
                                   where + " ORDER BY " + d.machineOrder("ctmno"),
                               params),
                        library.get());
        return LabelRunEnd::ProgramRan;
    }
    // Checked before the work table exists, since these lengths shape its fields and the cuts made
    // below.
    if (const auto problem = lengthProblem(st)) {
        core::msgbox(*problem);
        return LabelRunEnd::Stopped;
    }
    WorkTable work(session, memberLabelFields(st));
    std::vector<LabelRow> rows;
    {
        // The cursor lives in its own block, so it is closed before the work table is written on
        // the same connection.
        auto cur = c.query("SELECT ctmno, ctmname, vipno, ctmkname, crareano FROM ctm" + where +
                               " ORDER BY " + d.machineOrder("ctmno"),
                           params);
        const QString kind = f.kind.trimmed();
        const QString region = f.region.trimmed();
        while (cur->next()) {
            const QString ctmkname = QString::fromStdString(db::asText(cur->value(3))).trimmed();
            const QString crareano = QString::fromStdString(db::asText(cur->value(4)));
            // The kind must match in full, while the region need only occur somewhere: a region of
            // "B1" also accepts "AB12". A blank filter accepts every row.
            if (!kind.isEmpty() && ctmkname != kind)
                continue;
            if (!region.isEmpty() && !crareano.contains(region))
                continue;
            LabelRow r;
            r.ctmno = QString::fromStdString(db::asText(cur->value(0))).trimmed();
            // The lengths count Big5 bytes, in which a Chinese character takes two. A name length
            // of 10 therefore holds five Chinese characters or ten Latin ones.
            r.ctmname = QString::fromStdString(
                text::big5Cut(db::asText(cur->value(1)), std::size_t(st.nameLen)));
            r.vipno = QString::fromStdString(
                text::big5Cut(db::asText(cur->value(2)), std::size_t(st.codeLen)));
            r.nw = f.copies;
            // The barcode comes from the card number or the member number, depending on the
            // content setting. The card number used here is already cut to codeLen, so the shorter
            // of codeLen and barcodeLen decides what is left of it.
            r.gbarcode = QString::fromStdString(text::big5Cut(
                s(st.cardContent() ? r.vipno.trimmed() : r.ctmno), std::size_t(st.barcodeLen)));
            rows.push_back(std::move(r));
        }
    }
    // Tested after the kind and region filters, so a range whose members are all filtered out also
    // ends here, before the grid opens.
    if (rows.empty()) {
        core::msgbox(core::text(labelmsg::noData));
        return LabelRunEnd::NoData;
    }
    writeLabelRows(c, work.name(), LabelKind::Member, st, rows);
    if (!confirmed(QStringLiteral("plabbroc2"), work.name(), owner))
        return LabelRunEnd::Cancelled;
    // The grid works on the table, so the rows in memory are stale once it closes. Reading them
    // again picks up the copies and texts the user changed.
    rows = readLabelRows(c, work.name(), LabelKind::Member);
    std::erase_if(rows, [](const LabelRow& r) { return r.ctmno.trimmed().isEmpty(); });
    // printLabels reads the table for itself, so the removal of rows without a number only counts
    // once it is written back.
    writeLabelRows(c, work.name(), LabelKind::Member, st, rows);
    printLabels(c, work.name(), LabelKind::Member, st, library.get(), owner);
    return LabelRunEnd::Printed;
}

// --- goods barcode labels -------------------------------------------------------------------

LabelRunEnd runGoodsLabels(db::Session& session, const GoodsLabelFilters& f, QWidget* owner)
{
    db::Connection& c = session.connection();
    const LabelSettings st = readLabelSettings();
    // Null for a driver without a printer library; the program and print calls below accept that.
    const auto library = bindLabelLibrary(st);
    const db::Dialect& d = c.dialect();
    std::string where = " WHERE 1 = 1";
    std::vector<db::Value> params;
    andWhere(where, params, keyRange(d, "goodno", 20, f.goodFrom, f.goodTo, Bound::Padded));
    // The program gets the whole number range, with the kind only as a variable to filter by. The
    // code length goes in as nListplen here, where the member run calls it nCardnolen.
    if (userProgram()) {
        QVariantMap v = runValues(st);
        v.insert(QStringLiteral("cBgoodno"), f.goodFrom);
        v.insert(QStringLiteral("cEgoodno"), f.goodTo);
        v.insert(QStringLiteral("cKindno"), f.kind);
        v.insert(QStringLiteral("nPcount"), f.copies);
        v.insert(QStringLiteral("nBarcodelen"), st.barcodeLen);
        v.insert(QStringLiteral("nGnamelen"), st.nameLen);
        v.insert(QStringLiteral("nListplen"), st.codeLen);
        runLabelProgram(QStringLiteral("plabelset"), v,
                        rowsOf(c,
                               "SELECT goodno, goodname, gbarcode, kindno, listprice FROM goods" +
                                   where + " ORDER BY " + d.machineOrder("goodno"),
                               params),
                        library.get());
        return LabelRunEnd::ProgramRan;
    }
    if (const auto problem = lengthProblem(st)) {
        core::msgbox(*problem);
        return LabelRunEnd::Stopped;
    }
    WorkTable work(session, goodsLabelFields());
    std::vector<LabelRow> rows;
    // Set before the kind filter, so it tells an empty range from a range in which no row has the
    // wanted kind.
    bool any = false;
    {
        auto cur = c.query("SELECT goodno, goodname, gbarcode, kindno, listprice FROM goods" +
                               where + " ORDER BY " + d.machineOrder("goodno"),
                           params);
        const QString kind = f.kind.trimmed();
        while (cur->next()) {
            any = true;
            if (!kind.isEmpty() &&
                QString::fromStdString(db::asText(cur->value(3))).trimmed() != kind)
                continue;
            LabelRow r;
            r.goodno = QString::fromStdString(db::asText(cur->value(0))).trimmed();
            // Texts are kept at full length here, without the cuts the member run makes while
            // filling its rows.
            r.goodname = QString::fromStdString(db::asText(cur->value(1))).trimmed();
            r.gbarcode = QString::fromStdString(db::asText(cur->value(2))).trimmed();
            r.listprice = db::asDecimal(cur->value(4));
            r.nw = f.copies;
            rows.push_back(std::move(r));
        }
    }
    // Nothing in the range at all; a kind that matches nothing opens an empty grid.
    if (!any) {
        core::msgbox(core::text(labelmsg::noData));
        return LabelRunEnd::NoData;
    }
    writeLabelRows(c, work.name(), LabelKind::Goods, st, rows);
    if (!confirmed(QStringLiteral("plabbrog2"), work.name(), owner))
        return LabelRunEnd::Cancelled;
    rows = readLabelRows(c, work.name(), LabelKind::Goods);
    // A row whose goods number was blanked in the grid, or added without one, is not printed.
    std::erase_if(rows, [](const LabelRow& r) { return r.goodno.trimmed().isEmpty(); });
    // Done after the grid, so the user sees the stored barcode there and a goods number edited in
    // the grid also reaches the barcode. With goods number "A1" and stored barcode "4710", the
    // label carries "A1" unless card content is set.
    if (!st.cardContent())
        for (LabelRow& r : rows)
            r.gbarcode = r.goodno;
    // The table must hold the replaced barcodes before printLabels reads it.
    writeLabelRows(c, work.name(), LabelKind::Goods, st, rows);
    printLabels(c, work.name(), LabelKind::Goods, st, library.get(), owner);
    return LabelRunEnd::Printed;
}

// --- mailing labels -------------------------------------------------------------------------

QString mailLabelLayout(int paper)
{
    // The default serves paper 5, the list. Paper 6 never asks for a layout, because runMailLabels
    // returns before this call.
    switch (paper) {
    case 1:
        return QStringLiteral("lplabelt");
    case 2:
        return QStringLiteral("lplabelc");
    case 3:
        return QStringLiteral("lplabelm");
    case 4:
        return QStringLiteral("lplabelm1");
    default:
        return QStringLiteral("rppost");
    }
}

namespace {

// Writes a field in the form createdbf takes: a Char field ctmno of width 10 becomes "ctmno
// C(10)", and a Numeric field of width 8 with 2 decimals ends in "N(8,2)".
std::string definitionOf(const db::FieldDef& f)
{
    switch (f.type) {
    case db::FieldType::Char:
        return f.name + " C(" + std::to_string(f.width) + ")";
    case db::FieldType::Numeric:
        return f.name + " N(" + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
    case db::FieldType::Integer:
        return f.name + " I";
    case db::FieldType::Date:
        return f.name + " D";
    case db::FieldType::DateTime:
        return f.name + " T";
    case db::FieldType::Memo:
        return f.name + " M";
    case db::FieldType::Logical:
        return f.name + " L";
    }
    // Reached only for a value outside the enumeration; memo is the fallback.
    return f.name + " M";
}

// The form's sort number picks one of four fixed column names, and that name goes into the SQL
// text. An unknown number sorts by member number.
const char* sortField(int sort)
{
    switch (sort) {
    case 2:
        return "ctmname";
    case 3:
        return "addressc";
    case 4:
        return "areano";
    default:
        return "ctmno";
    }
}

} // namespace

// Copies the chosen members into a work table, lets the user set the copies in the grid, then
// expands, sorts and outputs them. The paper format decides between a report layout and the shop's
// program. No result here says that nothing was found: without any labels an empty cursor still
// goes on to the output.
LabelRunEnd runMailLabels(db::Session& session, const MailLabelFilters& f, int mode, QWidget* owner)
{
    db::Connection& c = session.connection();
    const db::Dialect& d = c.dialect();
    // The work table is modelled on the definition of ctm, so without one nothing can be built and
    // the run ends before any table is created.
    const db::TableDef* ctm = c.table("ctm");
    if (!ctm)
        return LabelRunEnd::Nothing;
    std::vector<std::string> defs;
    std::string columns;
    std::string select;
    // The INSERT matches the two lists by position, so both must grow by one entry for each field.
    // The credit column of the copy serves as the number of copies and starts at 1: fields ctmno
    // and credit give "ctmno, credit" and "ctmno, 1".
    for (const db::FieldDef& fd : ctm->fields) {
        defs.push_back(definitionOf(fd));
        columns += (columns.empty() ? "" : ", ") + fd.name;
        select += (select.empty() ? "" : ", ") + (fd.name == "credit" ? std::string("1") : fd.name);
    }
    WorkTable work(session, defs);
    // Member numbers compare as whole numbers of ten characters; postal codes over each
    // bound's own length, a blank bound leaving its side open.
    std::string where = " WHERE 1 = 1";
    std::vector<db::Value> params;
    andWhere(where, params, keyRange(d, "ctmno", 10, f.ctmFrom, f.ctmTo, Bound::Padded));
    // A blank 'to' bound admits no member (not even one without a number).
    if (f.ctmTo.trimmed().isEmpty())
        where += " AND 1 = 0";
    const QString address = f.address.trimmed();
    if (!address.isEmpty()) {
        // Contained anywhere: the typed text is matched as it stands, its wildcards escaped.
        QString pattern = address;
        // The backslash is doubled first; done later, it would also double the ones put before the
        // wildcards. A typed "5%_" becomes "5\%\_".
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        where += " AND addressc LIKE ? ESCAPE '\\'";
        const std::string like = s(QLatin1Char('%') + pattern + QLatin1Char('%'));
        params.emplace_back(like);
    }
    andWhere(where, params, keyRange(d, "areano", 10, f.areaFrom, f.areaTo, Bound::Trimmed));
    // The member number as second key settles the order of members with the same name, address or
    // postal code.
    const std::string order = d.machineOrder(sortField(f.sort)) + ", " + d.machineOrder("ctmno");
    c.exec("INSERT INTO " + work.quoted() + " (" + columns + ") SELECT " + select + " FROM ctm" +
               where + " ORDER BY " + order,
           params);
    if (!confirmed(QStringLiteral("plabbroc"), work.name(), owner))
        return LabelRunEnd::Cancelled;

    // One row of the print cursor per label, in the sort order.
    const QStringList fields{QStringLiteral("ctmno"), QStringLiteral("ctmname"),
                             QStringLiteral("attention"), QStringLiteral("addressc"),
                             QStringLiteral("areano")};
    // The sort key is kept beside the printed values because those are trimmed and need not stay
    // in the column the key came from.
    struct Label {
        QVariantList values;
        std::string key;
    };
    std::vector<Label> labels;
    {
        // Reads the rows back in the order they are stored, through the row identifier each engine
        // offers. The stable sort below leans on this order for equal keys. The sort column is
        // selected a second time as column 6, so the key sits at one place whichever field was
        // chosen.
        auto cur =
            c.query("SELECT ctmno, ctmname, attention, addressc, areano, credit, " +
                    std::string(sortField(f.sort)) + " FROM " + work.quoted() +
                    (c.engine() == db::Engine::Sqlite ? " ORDER BY rowid" : " ORDER BY ctid"));
        while (cur->next()) {
            const QString no = QString::fromStdString(db::asText(cur->value(0))).trimmed();
            if (no.isEmpty())
                continue;
            QVariantList values;
            for (int i = 0; i < 5; ++i)
                values << QString::fromStdString(db::asText(cur->value(i))).trimmed();
            // Copies become repeated entries: 3 gives three equal labels in a row, and zero or
            // less gives none.
            const std::int64_t copies = db::asInt(cur->value(5));
            for (std::int64_t n = 0; n < copies; ++n)
                labels.push_back({values, db::asText(cur->value(6))});
        }
    }
    // Sorted again because the grid may have changed the names, addresses or codes since the
    // insert. A stable sort keeps the copies of one member together even when another member has
    // the same key.
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
        return text::machineCompare(a.key, b.key) < 0;
    });
    report::VectorRows cursor(fields);
    QVariantList programRows;
    // The same labels go to the report cursor by position and to the program's rows by field name,
    // so the order of fields must match the SELECT above.
    for (const Label& l : labels) {
        cursor.append(l.values);
        QVariantMap row;
        for (int i = 0; i < fields.size(); ++i)
            row.insert(fields[i], l.values[i]);
        programRows << row;
    }
    QVariantMap values;
    senderValues(values);
    // This branch ignores the output mode and the report layouts. The program gets the sender's
    // details as variables and one row for each label, with the copies already expanded.
    if (f.paper == 6) {
        // The label printer of the shop's program is the one the barcode labels use.
        const auto library = bindLabelLibrary(readLabelSettings());
        runLabelProgram(QStringLiteral("plabelcset"), values, programRows, library.get());
        return LabelRunEnd::ProgramRan;
    }
    // Mode 3 goes on only for the list. By this point the grid has been confirmed, and the work
    // table is dropped on return as usual.
    if (f.paper <= 4 && mode == 3)
        return LabelRunEnd::Nothing;
    framework::ReportCall call;
    // The call holds only the address of the cursor, so the cursor must stay alive until xReport2
    // returns.
    call.cursor = &cursor;
    call.values = values;
    call.owner = owner;
    if (f.paper == 5)
        call.nTotpage = 0;
    framework::xReport2(mode, mailLabelLayout(f.paper), 0, 0, {}, call);
    return LabelRunEnd::Printed;
}

} // namespace memberpos::reports
