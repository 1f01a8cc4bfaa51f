/*
 * Sends the confirmed label rows to the output the driver setting selects: a previewed layout, a
 * printed document, a text or CSV file, or a printer library. printLabels is the entry point; it
 * reads the rows from the work table and branches on the driver. Copies travel in two ways: the
 * preview and the documents repeat a row nw times, while the files and the printer libraries get
 * each row once with its count. A library must first be made by bindLabelLibrary with the same
 * settings, and it stays the caller's to free.
 */
#include "reports/label_services.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/reportrun.h"
#include "platform/report/layout.h"
#include "platform/report/output.h"
#include "platform/report/renderer.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "reports/label_printers.h"
#include "reports/labels_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>

namespace memberpos::reports {

namespace {

// A negative width is raised to zero first, because converted to an unsigned size it would become
// an enormous one.
std::string padded(const QString& s, int width)
{
    return text::big5Pad(s.toStdString(), std::size_t(std::max(0, width)));
}

// Uses the configured temporary folder, or the system's when none is set.
QString tempFolder()
{
    const QString t = core::globals()._xtemppath;
    return t.isEmpty() ? QDir::tempPath() : QDir::cleanPath(t);
}

// Quotes inside the text are doubled before the outer pair is added, so the outer ones stay
// single. A value of 5" tube comes out as "5"" tube". Trailing blanks are dropped and leading ones
// kept.
QString csvText(const QString& s)
{
    QString v = core::rightTrimmed(s);
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

void tell(const core::Message& m, const QString& a, const QString& b = {})
{
    QString t = core::text(m).arg(a);
    // The second text is filled in only when its place marker is there, since QString::arg warns
    // about an argument without a marker.
    if (t.contains(QLatin1String("%2")))
        t = t.arg(b);
    core::msgbox(t);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit. After a failed
    // or short write the earlier file is therefore still there unchanged.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        tell(labelmsg::fileNotWritten, path, f.errorString());
        return false;
    }
    return true;
}

// The rows a label is printed for: those with at least one copy.
std::vector<LabelRow> printable(std::vector<LabelRow> rows)
{
    std::erase_if(rows, [](const LabelRow& r) { return r.nw < 1; });
    return rows;
}

// --- 0: the label layout previewed --------------------------------------------------------

QStringList workFields(LabelKind kind)
{
    // The names stand in the same order as the values of workValues, because the cursor pairs the
    // two by position.
    if (kind == LabelKind::Member)
        return {QStringLiteral("ctmno"), QStringLiteral("ctmname"), QStringLiteral("gbarcode"),
                QStringLiteral("vipno"), QStringLiteral("nw"),      QStringLiteral("pnw")};
    return {QStringLiteral("goodno"),    QStringLiteral("goodname"), QStringLiteral("gbarcode"),
            QStringLiteral("listprice"), QStringLiteral("nw"),       QStringLiteral("pnw")};
}

// Any change of order or number here must also be made in workFields. The price goes in as a
// double and the counts as integers, so the layout receives numbers rather than text.
QVariantList workValues(const LabelRow& r, LabelKind kind)
{
    if (kind == LabelKind::Member)
        return {r.ctmno, r.ctmname, r.gbarcode, r.vipno, r.nw, r.pnw};
    return {r.goodno, r.goodname, r.gbarcode, r.listprice.toDouble(), r.nw, r.pnw};
}

void previewLayout(const std::vector<LabelRow>& rows, LabelKind kind, QWidget* owner)
{
    report::VectorRows cursor(workFields(kind));
    // Each copy is a row of its own: a row with nw 3 is appended three times.
    for (const LabelRow& r : rows)
        for (int i = 0; i < r.nw; ++i)
            cursor.append(workValues(r, kind));
    framework::ReportCall call;
    call.cursor = &cursor;
    call.nTotpage = 0;
    call.owner = owner;
    // The first argument is fixed to 2, the preview mode, so this driver shows the labels and
    // leaves printing to the user.
    framework::xReport2(2, labelLayoutName(kind), 0, 0, {}, call);
}

// --- 1 and 7: the label documents ----------------------------------------------------------

struct DocumentField {
    QString name;
    QString value;
};

// Gives the fields one row fills, as name and value. The member label of service 1 has either the
// card number or the member number, and the one left out stays blank in the document.
std::vector<DocumentField> documentFields(int driver, const LabelRow& row, LabelKind kind,
                                          const LabelSettings& s)
{
    const LabelTexts t = labelTexts(row, kind, s, true);
    if (kind == LabelKind::Member) {
        if (driver == 1) {
            std::vector<DocumentField> f{{QStringLiteral("gbarcode"), t.barcode}};
            if (s.cardContent())
                f.push_back({QStringLiteral("vipno"), row.vipno.trimmed()});
            else
                f.push_back({QStringLiteral("ctmno"), row.ctmno.trimmed()});
            return f;
        }
        return {{QStringLiteral("gbarcode"), t.barcode},
                {QStringLiteral("gbarcodec"), t.barcode},
                {QStringLiteral("ctmname"), t.name},
                {QStringLiteral("ctmno"), row.ctmno.trimmed()}};
    }
    if (driver == 1)
        return {{QStringLiteral("gbarcode"), t.barcode},
                {QStringLiteral("goodname"), t.name},
                {QStringLiteral("listprice"), t.price}};
    return {{QStringLiteral("goodno"), t.number},
            {QStringLiteral("gbarcode"), t.barcode},
            {QStringLiteral("gbarcodec"), t.barcode},
            {QStringLiteral("goodname"), t.name},
            {QStringLiteral("listprice"), t.price}};
}

// Must contain each name that documentFields can return for the same driver and kind. The caller
// looks the position up by name, and a name not found would give index -1.
QStringList documentFieldNames(int driver, LabelKind kind)
{
    // The one document of service 1 serves both kinds, so it knows every field name.
    if (driver == 1)
        return {QStringLiteral("gbarcode"), QStringLiteral("vipno"), QStringLiteral("ctmno"),
                QStringLiteral("goodname"), QStringLiteral("listprice")};
    if (kind == LabelKind::Member)
        return {QStringLiteral("gbarcode"), QStringLiteral("gbarcodec"), QStringLiteral("ctmname"),
                QStringLiteral("ctmno")};
    return {QStringLiteral("goodno"), QStringLiteral("gbarcode"), QStringLiteral("gbarcodec"),
            QStringLiteral("goodname"), QStringLiteral("listprice")};
}

// The shipped content of a document the report folder lacks.
QString shippedDocument(const QString& fileName)
{
    // The dot is replaced to form the resource name: "glabel.lbl" becomes
    // ":/layouts/glabel_lbl.json".
    QString base = fileName;
    base.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral(":/layouts/") + base + QStringLiteral(".json");
}

void printDocumentLabels(const std::vector<LabelRow>& rows, LabelKind kind, const LabelSettings& s,
                         int driver)
{
    const QString path = labelDocument(driver, kind);
    // The shipped document is copied only when the report folder has none, so a copy the shop has
    // changed stays in use. A file copied out of the Qt resources is read-only, hence the
    // permissions set afterwards. A copy that fails shows up at the open below, which tells the
    // user.
    if (!QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(shippedDocument(QFileInfo(path).fileName()), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        tell(labelmsg::documentMissing, path, f.errorString());
        return;
    }
    report::ReportError err;
    // A document that opens but does not parse gets the same message as one that cannot be opened,
    // with the parser's detail as the reason.
    const auto layout = report::parseLayout(f.readAll(), path, &err);
    if (!layout) {
        tell(labelmsg::documentMissing, path, err.detail);
        return;
    }
    // Each row fills the document's fields and prints its copies; the copies are pages of
    // one job, so a file printer keeps them all.
    const QStringList names = documentFieldNames(driver, kind);
    report::VectorRows cursor(names);
    for (const LabelRow& r : rows) {
        // Starts with a blank for every field name, so one that this row does not fill prints as
        // empty text and the positions still agree with the cursor's names.
        QVariantList values;
        for (int i = 0; i < names.size(); ++i)
            values << QString();
        for (const DocumentField& d : documentFields(driver, r, kind, s))
            values[names.indexOf(d.name)] = d.value;
        for (int i = 0; i < r.nw; ++i)
            cursor.append(values);
    }
    if (cursor.rowCount() == 0)
        return; // the document was opened and closed without a label
    report::RenderOptions options;
    options.baseFolder = core::workDir();
    // The labels are rendered in full before printing starts, so an error in the document is told
    // without sending a partial job.
    const report::Document doc = report::render(*layout, cursor, options, &err);
    if (err) {
        core::msgbox(framework::reportErrorText(err));
        return;
    }
    if (!report::printDocument(doc, framework::currentPrinter(), 0, 0, &err))
        tell(labelmsg::printerFailed, err.subject, err.detail);
}

// --- 2 and 5: the files ------------------------------------------------------------------------

std::vector<LabelRow> withCopies(std::vector<LabelRow> rows)
{
    // The files carry the text field pnw rather than the number nw, so it has to be derived again
    // after the user has edited the copies.
    for (LabelRow& r : rows)
        r.pnw = fourDigits(r.nw);
    return rows;
}

// Starts the label program named by the htcle entry on the finished file. The entry must be an
// absolute path to an existing executable file; otherwise the user is told, with the entry's own
// name standing in when it is empty.
void startLabelProgram(const QString& file)
{
    const QString program = labelIniValue(core::workDir(), QStringLiteral("htcle"));
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isAbsolute() || !info.isFile() || !info.isExecutable()) {
        tell(labelmsg::labelProgramMissing, program.isEmpty() ? QStringLiteral("HTCLE") : program);
        return;
    }
    // Started detached, so this run does not wait for the program and learns only whether it could
    // be started. It gets the work folder as its current folder, which is where the bare name
    // GLABEL.INI resolves.
    if (!QProcess::startDetached(program, {QStringLiteral("GLABEL.INI"), file}, core::workDir()))
        tell(labelmsg::labelProgramNotStarted, program);
}

// --- 3, 4, 6: the printer languages ------------------------------------------------------------

void ppla(Winppla& lib, const std::vector<LabelRow>& rows, LabelKind kind, const LabelSettings& s)
{
    // The output is opened once for all rows and closed after the last; each row in between draws
    // its fields and then prints them.
    lib.A_CreatePrn(1, QStringLiteral("bacode.prn"));
    lib.A_Set_Darkness(10);
    const QString arial = QStringLiteral("Arial");
    for (const LabelRow& r : rows) {
        const LabelTexts t = labelTexts(r, kind, s, false);
        if (kind == LabelKind::Member) {
            lib.A_Prn_Text_TrueType(8, 1, 20, arial, 1, 10, 0, 0, 0, QStringLiteral("AB3"), t.name,
                                    1);
            lib.A_Prn_Barcode(10, 22, 1, 65, 2, 6, 30, 78, 0, t.barcode);
            lib.A_Prn_Text_TrueType(8, 9, 25, arial, 1, 10, 0, 0, 0, QStringLiteral("AB2"),
                                    t.number, 1);
        } else {
            // A goods label carries the price besides the three fields of a member label.
            lib.A_Prn_Text_TrueType_W(60, 62, 25, 11, arial, 1, 10, 0, 0, 0, QStringLiteral("AB1"),
                                      core::text(labelmsg::pricePrefix) + t.price, 1);
            lib.A_Prn_Text_TrueType(8, 9, 25, arial, 1, 10, 0, 0, 0, QStringLiteral("AB2"),
                                    t.number, 1);
            lib.A_Prn_Text_TrueType(8, 1, 20, arial, 1, 10, 0, 0, 0, QStringLiteral("AB3"), t.name,
                                    1);
            lib.A_Prn_Barcode(10, 22, 1, 65, 2, 6, 30, 78, 0, t.barcode);
        }
        // The row's count goes along with the print command, so the fields are drawn once however
        // many copies are wanted.
        lib.A_Print_Out(1, 1, r.nw, 1);
    }
    lib.A_ClosePrn();
}

void ezpl(Ezweb& lib, const std::vector<LabelRow>& rows, LabelKind kind, const LabelSettings& s)
{
    const QString font = QStringLiteral("細明體");
    lib.openport(s.printer);
    for (const LabelRow& r : rows) {
        // Each row is a job of its own with the full setup repeated, inside one open port. That
        // lets each job carry its own count.
        lib.beginjob(30, 5, 2, 0, 3, 0);
        for (const char* c : {"^Q30,3", "^W50", "^H10", "^S4", "^AT", "^C1", "^R0", "~Q+0", "^O0",
                              "^D0", "^E12", "~R200", "^L"})
            lib.sendcommand(QString::fromLatin1(c));
        // A row with nw 3 sends "^P3".
        lib.sendcommand(QStringLiteral("^P") + QString::number(r.nw));
        const LabelTexts t = labelTexts(r, kind, s, false);
        if (kind == LabelKind::Member) {
            lib.ecTextOut(24, 94, 28, font, t.name);
            lib.sendcommand(QStringLiteral("BA,26,126,2,4,58,0,1,") + t.barcode);
            lib.ecTextOut(28, 60, 28, font, t.number);
        } else {
            lib.sendcommand(QStringLiteral("BA,24,126,2,4,58,0,1,") + t.barcode);
            lib.ecTextOut(26, 94, 28, font, t.name);
            lib.ecTextOut(24, 60, 28, font, t.number);
            lib.ecTextOut(218, 26, 28, font, core::text(labelmsg::pricePrefix) + t.price);
        }
        // Closes the label's content, so the texts and the barcode must have been sent before it.
        lib.sendcommand(QStringLiteral("E"));
        lib.endjob();
    }
    lib.closeport();
}

void tspl(Tsclib& lib, const std::vector<LabelRow>& rows, LabelKind kind, const LabelSettings& s)
{
    const QString font = QStringLiteral("細明體");
    lib.openport(s.printer);
    for (const LabelRow& r : rows) {
        lib.Setup(QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("2"),
                  QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                  QStringLiteral("0"));
        // Clears what the previous row drew, which would otherwise print again under this one.
        lib.clearbuffer();
        const LabelTexts t = labelTexts(r, kind, s, false);
        // The barcode differs between the two kinds only in its horizontal position, 26 for
        // members and 24 for goods.
        const auto code39 = [&](const char* x) {
            lib.barcode(QString::fromLatin1(x), QStringLiteral("126"), QStringLiteral("39"),
                        QStringLiteral("80"), QStringLiteral("1"), QStringLiteral("0"),
                        QStringLiteral("2"), QStringLiteral("4"), t.barcode);
        };
        if (kind == LabelKind::Member) {
            lib.windowsfont(24, 96, 50, 0, 0, 0, font, t.name);
            code39("26");
            lib.windowsfont(28, 60, 50, 0, 0, 0, font, t.number);
        } else {
            code39("24");
            lib.windowsfont(26, 96, 50, 0, 0, 0, font, t.name);
            lib.windowsfont(24, 60, 50, 0, 0, 0, font, t.number);
            lib.windowsfont(218, 26, 50, 0, 0, 0, font,
                            core::text(labelmsg::pricePrefix) + t.price);
        }
        // One set of nw copies, so the buffer is filled once for each row.
        lib.printlabel(QStringLiteral("1"), QString::number(r.nw));
    }
    lib.closeport();
}

} // namespace

// Makes the library for drivers 3, 4 and 6 and returns null for the others. Winppla takes its
// printer from the ini entry here, while the other two are given the name from the settings when
// their port is opened.
std::unique_ptr<LabelLibrary> bindLabelLibrary(const LabelSettings& settings)
{
    switch (settings.driver) {
    case 3:
        return std::make_unique<Winppla>(tempFolder(),
                                         labelIniValue(core::workDir(), QStringLiteral("printer")));
    case 4:
        return std::make_unique<Ezweb>();
    case 6:
        return std::make_unique<Tsclib>();
    default:
        return nullptr;
    }
}

QString labelTextFile()
{
    return QDir(tempFolder()).filePath(QStringLiteral("barcode.txt"));
}

QString labelCsvFile()
{
    return QDir(tempFolder()).filePath(QStringLiteral("barcode.CSV"));
}

// Service 1 uses one document for both kinds; any other driver gets one for each kind.
QString labelDocument(int driver, LabelKind kind)
{
    const QString rpt = framework::reportFolder();
    if (driver == 1)
        return QDir(rpt).filePath(QStringLiteral("glabel.lbl"));
    return QDir(rpt).filePath(kind == LabelKind::Member ? QStringLiteral("lplabelg4.lbx")
                                                        : QStringLiteral("lplabelg3.lbx"));
}

QString labelLayoutName(LabelKind kind)
{
    return kind == LabelKind::Member ? QStringLiteral("lplabelg3") : QStringLiteral("lplabelg2");
}

// Builds one fixed-width line for each row, with no separators, so a reader finds the fields by
// byte position alone. A goods line is 25 + 98 + 14 + 4 = 141 bytes before the line end. A member
// line with name length 20, barcode length 13 and the member number is 20 + 13 + 10 + 4 = 47.
QByteArray labelTextBytes(const std::vector<LabelRow>& rows, LabelKind kind, const LabelSettings& s)
{
    QByteArray out;
    for (const LabelRow& r : rows) {
        std::string line;
        if (kind == LabelKind::Member) {
            line = padded(r.ctmname, s.nameLen) + padded(r.gbarcode, s.barcodeLen) +
                   (s.cardContent() ? padded(r.vipno, s.codeLen) : padded(r.ctmno, 10));
        } else {
            const QString price = QString::fromStdString(r.listprice.toString(4));
            // The price is right-aligned: one of seven characters gets seven blanks in front. The
            // width is a minimum, so a price longer than 14 characters is not cut.
            line = padded(r.gbarcode, 25) + padded(r.goodname, 98) +
                   QStringLiteral("%1").arg(price, 14).toStdString();
        }
        line += padded(r.pnw, 4);
        // Converted after padding, as the widths are counted in Big5 bytes while the line is still
        // being built as Unicode text.
        out += QByteArray::fromStdString(text::toBig5(line)) + "\r\n";
    }
    return out;
}

// The heading and the cells test the same content setting, so the third member column is named
// after the number it holds. The price is written without quotes, the other cells with them.
QByteArray labelCsvBytes(const std::vector<LabelRow>& rows, LabelKind kind, const LabelSettings& s)
{
    const bool member = kind == LabelKind::Member;
    QString out =
        member ? QStringLiteral("ctmname,gbarcode,%1,pnw\r\n")
                     .arg(s.cardContent() ? QStringLiteral("vipno") : QStringLiteral("ctmno"))
               : QStringLiteral("gbarcode,goodname,listprice,pnw\r\n");
    for (const LabelRow& r : rows) {
        QStringList cells;
        if (member)
            cells << csvText(r.ctmname) << csvText(r.gbarcode)
                  << csvText(s.cardContent() ? r.vipno : r.ctmno);
        else
            cells << csvText(r.gbarcode) << csvText(r.goodname)
                  << QString::fromStdString(r.listprice.toString(4));
        cells << csvText(r.pnw);
        out += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return QByteArray::fromStdString(text::toBig5(out.toStdString()));
}

// Works from the table alone, so changes a caller holds in memory must be written there first.
// Rows with fewer than one copy are left out on every path that prints.
void printLabels(db::Connection& c, const std::string& table, LabelKind kind,
                 const LabelSettings& s, LabelLibrary* library, QWidget* owner)
{
    std::vector<LabelRow> rows = readLabelRows(c, table, kind);
    switch (s.driver) {
    case 0:
        previewLayout(printable(rows), kind, owner);
        return;
    case 1:
    case 7:
        printDocumentLabels(printable(rows), kind, s, s.driver);
        return;
    case 2:
    case 5: {
        // The count texts are written back for all rows, including those with no copies, so the
        // table agrees with the rows in memory. Only the printable ones go into the file.
        rows = withCopies(std::move(rows));
        writeLabelRows(c, table, kind, s, rows);
        const bool text = s.driver == 2;
        const QString file = text ? labelTextFile() : labelCsvFile();
        const std::vector<LabelRow> out = printable(rows);
        // writeBytes has already told the user of a failure. Returning here keeps the label
        // program from starting on an old file and the success message from appearing.
        if (!writeBytes(file, text ? labelTextBytes(out, kind, s) : labelCsvBytes(out, kind, s)))
            return;
        if (text)
            startLabelProgram(file);
        else
            core::msgbox(core::text(labelmsg::csvWritten) + QDir::toNativeSeparators(file));
        return;
    }
    case 3:
    case 4:
    case 6: {
        // Driver 3 is exempt because its printer comes from the ini entry read when the library
        // was bound.
        if (s.driver != 3 && s.printer.isEmpty()) {
            core::msgbox(core::text(labelmsg::noPrinterName));
            return;
        }
        if (!library)
            return;
        const std::vector<LabelRow> out = printable(rows);
        // The object's real type picks the printer language, not the driver number, so the library
        // must have been bound with these settings. One of another type matches no branch and
        // prints nothing.
        if (auto* argox = qobject_cast<Winppla*>(library))
            ppla(*argox, out, kind, s);
        else if (auto* godex = qobject_cast<Ezweb*>(library))
            ezpl(*godex, out, kind, s);
        else if (auto* tsc = qobject_cast<Tsclib*>(library))
            tspl(*tsc, out, kind, s);
        // Asked once, after all the rows, so a failed run shows one message and not one for each
        // label. Without a printer name, the message points to the ini entry to fill in.
        if (!library->errorString().isEmpty())
            tell(labelmsg::printerFailed,
                 library->printerName().isEmpty() ? QStringLiteral("install.ini [label] printer")
                                                  : library->printerName(),
                 library->errorString());
        return;
    }
    default:
        return; // 8 and 9 print nothing
    }
}

} // namespace memberpos::reports
