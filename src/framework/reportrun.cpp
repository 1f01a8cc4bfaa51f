/*
 * Turns a report cursor and a named layout into a printout, a preview window, a PDF, a text file,
 * a CSV file or the run of an export script. A toolbar request reaches ReportRunner::output, which
 * takes the ReportCall chosen by the innermost SelectedReport scope and passes it to xReport2,
 * while other callers hand their call over directly. A run loads the layout, may render once just
 * to learn the page total, and renders again with that total among the values. The selected call,
 * the printer, the file opener and the list exporter are process-wide and live in function-local
 * statics. Helpers ending in OrTell show the error themselves, so their callers only stop.
 */
#include "framework/reportrun.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/getppage.h"
#include "framework/messages.h"
#include "framework/pagesetup.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/db/view.h"
#include "platform/report/output.h"
#include "platform/report/preview.h"
#include "platform/script/scripthost.h"
#include "platform/text/rocdate.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <memory>

namespace memberpos::framework {

namespace {

// Holds a borrowed pointer, null outside any SelectedReport scope. Returning a reference lets the
// scope class both read and replace it.
ReportCall*& selectedSlot()
{
    static ReportCall* current = nullptr;
    return current;
}

// Starts with the desktop's opener, so a program that installs nothing can still open an exported
// file.
FileOpener& openerSlot()
{
    static FileOpener opener = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return opener;
}

// Starts empty, unlike the file opener, so xReport tests it before calling it.
ListExporter& listExporterSlot()
{
    static ListExporter exporter;
    return exporter;
}

// Stays empty until currentPrinter() fills it, because a QPrinter should not be built before the
// application object exists.
std::unique_ptr<QPrinter>& printerSlot()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// Adapter with the signature that both the renderer and the script context take for reading a
// setting. A set character outside Latin-1 becomes a zero character.
QString settingsRead(QChar set, int pos, int len)
{
    return core::mark(core::MarkPos{char(set.toLatin1()), pos, len});
}

// The values every layout sees: the company header, the business date, the user, the
// language, then the report's own values and its page count.
QVariantMap runValues(const ReportCall& call)
{
    const core::Globals& g = core::globals();
    QVariantMap v;
    v.insert(QStringLiteral("_xtitle"), g._xtitle.trimmed());
    v.insert(QStringLiteral("_xaddress"), g._xaddress.trimmed());
    v.insert(QStringLiteral("_xtel"), g._xtel.trimmed());
    v.insert(QStringLiteral("_xfax"), g._xfax.trimmed());
    v.insert(QStringLiteral("_xmail"), g._xmail.trimmed());
    v.insert(QStringLiteral("_xip"), g._xip.trimmed());
    v.insert(QStringLiteral("_xetitle"), g._xetitle.trimmed());
    v.insert(QStringLiteral("_xnowuser"), g._xnowuser.trimmed());
    const QChar dateType = core::markChar(core::marks::date_type);
    // An unset business date falls back to the system date, while _printdate takes the system date
    // in either case.
    const QDate today = g._xtoday.isValid() ? g._xtoday : QDate::currentDate();
    v.insert(QStringLiteral("_xtoday"), text::formatDate(today, dateType));
    v.insert(QStringLiteral("_printdate"), text::formatDate(QDate::currentDate(), dateType));
    v.insert(QStringLiteral("_english"), core::englishUi());
    // Inserted after the built-in values, so a report value with the same name, such as _xtitle,
    // replaces the built-in one.
    for (auto it = call.values.begin(); it != call.values.end(); ++it)
        v.insert(it.key(), it.value());
    // Comes last so that a value named nTotpage in the call's own map cannot hide the page total
    // of the run.
    v.insert(QStringLiteral("nTotpage"), call.nTotpage.value_or(0));
    return v;
}

void tell(const report::ReportError& e)
{
    core::msgbox(reportErrorText(e));
}

// Reports a missing or broken layout to the user and returns nullopt, so a caller must not show a
// second message.
std::optional<report::Layout> loadOrTell(const QString& name)
{
    report::ReportError err;
    auto layout = report::loadLayout(reportFolder(), name, &err);
    if (!layout)
        tell(err);
    return layout;
}

// Needs a non-null cursor, which the callers check first. The page total is read from the call at
// this moment, so nTotpage must hold its final value before the pass that is shown or printed.
std::optional<report::Document> renderOrTell(const report::Layout& layout, ReportCall& call)
{
    report::RenderOptions o;
    o.values = runValues(call);
    o.settings = settingsRead;
    o.baseFolder = core::workDir();
    report::ReportError err;
    // Each pass starts on the first record and leaves the cursor there, even after an error, so a
    // counting pass and the pass after it run over the same rows. The caller's earlier position is
    // lost unless the caller saves it, as bz_rpt2pdf does.
    call.cursor->setPosition(0);
    report::Document doc = report::render(layout, *call.cursor, o, &err);
    call.cursor->setPosition(0);
    if (err) {
        tell(err);
        return std::nullopt;
    }
    return doc;
}

// Copies taken from the layout's stored printer environment.
int layoutCopies(const report::Layout& layout)
{
    // The first COPIES= line decides. "COPIES=3" gives 3, while "COPIES=0" or a value that is no
    // number converts to 0 and is raised to 1.
    for (const QString& line :
         layout.printerSettings.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (line.trimmed().startsWith(QLatin1String("COPIES=")))
            return std::max(1, line.trimmed().mid(7).toInt());
    return 1;
}

// Prints with the copies stored in the layout. A from and to of 0 stand for all pages.
bool printOrTell(const report::Layout& layout, const report::Document& doc, int from, int to)
{
    const report::PageRange r = report::pageRange(doc, from, to);
    // Only a range that misses an existing document is refused here, for example 8 to 9 of a
    // 5-page report. A document without pages goes on to printDocument, which decides what to do
    // with it.
    if (r.empty() && doc.pageCount() > 0) {
        core::msgbox(core::text(msg::rangePastEnd).arg(from).arg(to).arg(doc.pageCount()));
        return false;
    }
    report::ReportError err;
    if (!report::printDocument(doc, currentPrinter(), from, to, &err, layoutCopies(layout))) {
        tell(err);
        return false;
    }
    return true;
}

void previewDocument(const report::Layout& layout, const report::Document& doc, QWidget* owner)
{
    report::ReportPreview preview(doc, core::englishUi(), owner);
    // The handler holds the layout and the preview by reference, so it must not run after this
    // function has returned. It prints the whole document, whatever page is on screen.
    preview.setPrintHandler([&] { printOrTell(layout, preview.document(), 0, 0); });
    preview.exec();
}

// How the page total is found: Run renders once and counts, File also writes that rendering to a
// temporary PDF, None keeps the caller's number.
enum class Count { Run, File, None };

// The page_count_method setting wins over the caller: '1' forces a counting run and '2' a file
// count, even when the caller brought its own total. With another setting the caller's number
// decides, so -1 gives File, 0 and -2 give Run, and -3 or 12 give None.
Count countMethod(int nTotpage)
{
    const QChar m = core::markChar(core::marks::page_count_method);
    if (m == u'1')
        return Count::Run;
    if (m == u'2')
        return Count::File;
    switch (nTotpage) {
    case 0:
    case -2:
        return Count::Run;
    case -1:
        return Count::File;
    default:
        return Count::None;
    }
}

// Tries three ways in order: run the named script from the program folder, offer the raw rows as a
// CSV file, offer to create the script from templates. The cursor must be non-null, since the CSV
// way dereferences it.
bool exportRun(const QString& exportProgram, ReportCall& call)
{
    const QString name = exportProgram.trimmed();
    const QString file = name + QStringLiteral(".js");
    const QString path =
        QDir(programFolder()).filePath(script::programFileName(programFolder(), file));
    // The name becomes part of a path, so it has to pass the layout name check before a file of
    // that name is run.
    if (report::validLayoutName(name) && QFileInfo::exists(path)) {
        script::ScriptContext c;
        c.form = call.owner;
        // The script gets the current record as its row. A negative position is raised to 0, and
        // with no records the row stays unset.
        if (call.cursor && call.cursor->rowCount() > 0)
            c.row = call.cursor->rowMap(std::max(0, call.cursor->position()));
        c.values = runValues(call);
        c.settings = settingsRead;
        // An export program writes a whole list: it gets minutes, not the seconds of an
        // adjust program, and sees the report's rows through eprint.
        c.timeoutMs = 10 * 60 * 1000;
        c.extensions = QStringList{QStringLiteral("eprint")};
        // Selects this call while the script runs, so code reached from the script finds it
        // through selectedReport(). The scope ends on the failure return as well.
        SelectedReport selected(call);
        const script::ScriptResult r = script::runFile(path, c);
        if (!r.ok) {
            core::msgbox(core::text(msg::exportProgramFailed).arg(file, r.error));
            return false;
        }
        return true;
    }
    call.nchoice = 0;
    call.nchoice = core::msgbox(core::text(msg::noExportProgram).arg(file));
    if (call.nchoice == core::kAnswerYes) {
        const QString csv = core::tempfile(QStringLiteral("F")) + QStringLiteral(".csv");
        QString why;
        if (!writeCursorCsv(*call.cursor, csv, &why)) {
            core::msgbox(core::text(msg::fileNotWritten).arg(csv, why));
            return false;
        }
        // An opener may have been installed empty, and calling an empty std::function throws, so
        // that case gets the same message as an opener that fails.
        if (!openerSlot() || !openerSlot()(csv)) {
            core::msgbox(core::text(msg::fileNotOpened).arg(csv));
            return false;
        }
        return true;
    }
    // Reached when the CSV offer was not answered with Yes. Any answer but Yes here ends the
    // export with false.
    call.nchoice = 0;
    call.nchoice = core::msgbox(core::text(msg::makeExportProgram).arg(file));
    if (call.nchoice != core::kAnswerYes)
        return false;
    const QDir prg(programFolder());
    const QStringList templates =
        prg.entryList({QStringLiteral("stdrptexport.*")}, QDir::Files, QDir::Name);
    // The name is tested again because a failed name check also leads here, and below it becomes
    // the name of new files.
    if (templates.isEmpty() || !report::validLayoutName(name)) {
        core::msgbox(core::text(msg::noTemplate).arg(QStringLiteral("prg/stdrptexport.*")));
        return false;
    }
    for (const QString& tpl : templates) {
        // Keeps the template's extension: for the name ex_sales, stdrptexport.js becomes
        // ex_sales.js. Nothing is exported in this pass; a later export can then find the script.
        const QString target = prg.filePath(name + u'.' + QFileInfo(tpl).suffix());
        // A file the user already has under that name is never replaced.
        if (!QFileInfo::exists(target))
            QFile::copy(prg.filePath(tpl), target);
    }
    core::msgbox(core::text(msg::madeExportProgram).arg(name));
    return true;
}

// The page-range window of the invoice report: the total, then from and to; leaving
// the last input ends it. There is no cancel: the range shown is the one used.
class Getpageno : public Stdforms {
public:
    // Offers 1 to total as the range. The validator and the length limit keep typed input within 0
    // to 9999.
    Getpageno(int total, QWidget* parent) : Stdforms(QStringLiteral("getpageno"), parent)
    {
        setWindowTitle(core::text(msg::pageWindow));
        auto* h = new QHBoxLayout(this);
        auto* totalLabel = new QLabel(core::text(msg::totalPages).arg(total), this);
        totalLabel->setObjectName(QStringLiteral("label1"));
        auto* fromLabel = new QLabel(core::text(msg::printFrom), this);
        from_ = new QLineEdit(QString::number(1), this);
        from_->setObjectName(QStringLiteral("text1"));
        auto* toLabel = new QLabel(core::text(msg::printTo), this);
        to_ = new QLineEdit(QString::number(total), this);
        to_->setObjectName(QStringLiteral("text2"));
        for (QLineEdit* e : {from_, to_}) {
            e->setMaxLength(4);
            e->setValidator(new QIntValidator(0, 9999, e));
            e->setFixedWidth(60);
        }
        h->addWidget(totalLabel);
        h->addSpacing(12);
        h->addWidget(fromLabel);
        h->addWidget(from_);
        h->addWidget(toLabel);
        h->addWidget(to_);
        // Qt sends editingFinished both on Enter and on loss of focus, so finish() can be called
        // more than once for one window.
        connect(to_, &QLineEdit::editingFinished, this, [this] { finish(); });
        connect(from_, &QLineEdit::returnPressed, this, [this] { to_->setFocus(); });
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        pxytype = 5; // centred on the window below
    }

    // Meaningful once exec() has returned; until finish() has run it gives 1 and 1.
    std::pair<int, int> range() const { return {first_, last_}; }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Closing by the title bar also has to read the inputs, otherwise range() would return its
        // initial values.
        finish();
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // No cancel: Esc leaves like the last input does.
        if (e->key() == Qt::Key_Escape) {
            finish();
            return;
        }
        Stdforms::keyPressEvent(e);
    }

private:
    void finish()
    {
        // The flag is set before the message box opens, because the box takes the focus from the
        // input and can trigger editingFinished again. Without it the swap message could appear
        // twice.
        if (done_)
            return;
        done_ = true;
        // An empty input converts to 0, which is what it holds if the window is closed with
        // nothing typed.
        first_ = from_->text().toInt();
        last_ = to_->text().toInt();
        // A reversed range is put in order rather than refused: 8 to 3 is announced as 3 to 8 and
        // then used that way.
        if (last_ < first_) {
            core::msgbox(core::text(msg::pageRangeSwapped).arg(last_, 5).arg(first_, 5));
            std::swap(first_, last_);
        }
        accept();
    }

    QLineEdit* from_;
    QLineEdit* to_;
    int first_ = 1;
    int last_ = 1;
    bool done_ = false;
};

} // namespace

// --- selection and hooks ------------------------------------------------------------

SelectedReport::SelectedReport(ReportCall& call) : previous_(selectedSlot())
{
    selectedSlot() = &call;
}

// Puts back the outer selection, so nested scopes must end in the reverse order of their start.
SelectedReport::~SelectedReport()
{
    selectedSlot() = previous_;
}

ReportCall* selectedReport()
{
    return selectedSlot();
}

// Returns the opener it replaced, so a caller can put it back afterwards. The old one is moved out
// before the slot is overwritten.
FileOpener setFileOpener(FileOpener opener)
{
    FileOpener previous = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return previous;
}

ListExporter setListExporter(ListExporter exporter)
{
    ListExporter previous = std::move(listExporterSlot());
    listExporterSlot() = std::move(exporter);
    return previous;
}

// Built from the working folder at each call, so nothing has to be refreshed if that folder
// changes.
QString reportFolder()
{
    return QDir(core::workDir()).filePath(QStringLiteral("rpt"));
}

QString programFolder()
{
    return QDir(core::workDir()).filePath(QStringLiteral("prg"));
}

// Creates the printer on first use. The object is never replaced afterwards, so the reference
// stays valid while its settings change.
QPrinter& currentPrinter()
{
    auto& p = printerSlot();
    if (!p)
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *p;
}

// Clears a file name and a file format left by an earlier choice before naming the default
// printer, so that later reports do not go to that file.
void resetCurrentPrinterToDefault()
{
    QPrinter& p = currentPrinter();
    p.setOutputFileName(QString());
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPrinterName(QPrinterInfo::defaultPrinterName());
}

// Kind::None gives an empty string. The switch has no default label, so a compiler that warns
// about unhandled enumerators points here when a kind is added.
QString reportErrorText(const report::ReportError& e)
{
    using K = report::ReportError::Kind;
    switch (e.kind) {
    case K::LayoutMissing:
        return core::text(msg::layoutMissing).arg(e.subject, e.detail);
    case K::LayoutBroken:
        return core::text(msg::layoutBroken).arg(e.subject, e.detail);
    case K::ExpressionFailed:
        return core::text(msg::expressionFailed).arg(e.subject, e.detail);
    case K::PrinterNotReady:
        return core::text(msg::printerNotReady)
            .arg(e.subject.isEmpty() ? QStringLiteral("?") : e.subject, e.detail);
    case K::FileNotWritten:
        return core::text(msg::fileNotWritten).arg(e.subject, e.detail);
    case K::RowsMissing:
        return core::text(msg::rowsMissing).arg(e.subject);
    case K::None:
        break;
    }
    return {};
}

// --- CSV ---------------------------------------------------------------------------

QString csvCell(const QVariant& v)
{
    // A missing value becomes an empty cell, not a zero or the word null.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 is written as
        // 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    QString s = v.toString();
    bool quote = false;
    // Only text gets this far, since numbers returned above. The number -5 stays -5, while the
    // text -5 becomes '-5 inside quotes.
    if (!s.isEmpty() && QStringLiteral("=+-@\t\r").contains(s.at(0))) {
        // A spreadsheet would run it as a formula; the apostrophe keeps it text.
        s.prepend(u'\'');
        quote = true;
    }
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r') ||
        s.startsWith(u' ') || s.endsWith(u' '))
        quote = true;
    if (quote) {
        // Inner quotes are doubled before the outer pair is added, otherwise the outer ones would
        // be doubled too. The text a"b becomes "a""b".
        s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        s = u'"' + s + u'"';
    }
    return s;
}

// Reads the cells by row and field number and does not move the cursor. An empty cursor gives a
// file with just the heading line. The error pointer may be null.
bool writeCursorCsv(report::RowSource& rows, const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray out("\xEF\xBB\xBF"); // UTF-8 mark, so spreadsheets read the Chinese
    const QStringList names = rows.fields();
    QStringList cells;
    for (const QString& n : names)
        cells << csvCell(n);
    out += cells.join(u',').toUtf8() + "\r\n";
    const int n = rows.rowCount();
    for (int r = 0; r < n; ++r) {
        cells.clear();
        for (int c = 0; c < names.size(); ++c)
            cells << csvCell(rows.value(r, c));
        out += cells.join(u',').toUtf8() + "\r\n";
    }
    f.write(out);
    // The result of write() needs no test of its own, because commit() fails if an earlier write
    // went wrong.
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// --- the procedures ------------------------------------------------------------------

bool printRendered(const report::Document& doc, QPrinter& printer)
{
    report::ReportError err;
    // The layout is loaded again only for its copy count. If it cannot be loaded, the document
    // still prints, with one copy.
    const auto layout = report::loadLayout(reportFolder(), doc.name, &err);
    if (!report::printDocument(doc, printer, 0, 0, &err, layout ? layoutCopies(*layout) : 1)) {
        tell(err);
        return false;
    }
    return true;
}

// Does no page counting: the layout sees nTotpage as the call holds it, or 0 when it is unset.
std::optional<report::Document> renderReport(const QString& layoutName, ReportCall& call)
{
    if (!call.cursor) {
        tell(report::ReportError{report::ReportError::RowsMissing, layoutName, {}});
        return std::nullopt;
    }
    const auto layout = loadOrTell(layoutName);
    if (!layout)
        return std::nullopt;
    return renderOrTell(*layout, call);
}

bool xReport2(int mode, const QString& layoutName, int fromPage, int toPage,
              const QString& exportProgram, ReportCall& call)
{
    // From here on nTotpage has a value, which the dereference in the counting switch relies on.
    if (!call.nTotpage)
        call.nTotpage = 0;
    // Export is handled before any layout is loaded, so it works for a report whose layout is
    // missing.
    if (mode == 6) {
        if (!call.cursor) {
            tell(report::ReportError{report::ReportError::RowsMissing, layoutName, {}});
            return false;
        }
        return exportRun(exportProgram, call);
    }
    // An unknown mode returns false without a message.
    if (mode != 1 && mode != 2 && mode != 3)
        return false;
    if (!call.cursor) {
        tell(report::ReportError{report::ReportError::RowsMissing, layoutName, {}});
        return false;
    }
    core::msgbox(core::text(msg::compiling));
    const auto layout = loadOrTell(layoutName);
    if (!layout) {
        core::clearWaitWindows();
        return false;
    }

    // A layout can print a total such as "1 of 12" only if the total is known before rendering, so
    // the report may be rendered twice. Counting first sets nTotpage to 0, which keeps request
    // codes such as -2 out of the counting pass.
    switch (countMethod(*call.nTotpage)) {
    case Count::Run: {
        call.nTotpage = 0;
        const auto counted = renderOrTell(*layout, call);
        if (!counted)
            return false;
        call.nTotpage = counted->pageCount();
        break;
    }
    case Count::File: {
        call.nTotpage = 0;
        const auto counted = renderOrTell(*layout, call);
        if (!counted)
            return false;
        const QString base = core::tempfile(QStringLiteral("F"));
        report::ReportError err;
        const bool written = report::writePdf(*counted, base + QStringLiteral(".pdf"), &err);
        // Runs before the result is tested, so a failed write goes through the same cleanup.
        core::erasetemp(base);
        if (!written) {
            tell(err);
            return false;
        }
        call.nTotpage = counted->pageCount();
        break;
    }
    case Count::None:
        break;
    }

    core::clearWaitWindows();
    // The previewer form gets just the layout name as its argument and finds the rows through
    // selectedReport(). The selection ends when openForm returns, so the form has to take the call
    // before then. The result is true whatever happened in the form.
    if (mode == 3 && formExists(QStringLiteral("kvpreview"))) {
        SelectedReport selected(call);
        openForm(QStringLiteral("kvpreview"), {layoutName}, call.owner);
        return true;
    }
    // This pass carries the final total, and its document is the one printed or shown.
    const auto doc = renderOrTell(*layout, call);
    if (!doc)
        return false;
    if (mode == 1)
        return printOrTell(*layout, *doc, fromPage, toPage);
    // Mode 2, and mode 3 while the program has no previewer: the preview window, which
    // prints from its own button.
    previewDocument(*layout, *doc, call.owner);
    return true;
}

// With nTotpage unset the window offers pages 1 to 100, because this function does not count pages
// itself.
std::pair<int, int> getpageno(const ReportCall& call, QWidget* parent)
{
    const int total = call.nTotpage.value_or(100);
    Getpageno form(total, parent);
    form.start();
    form.exec();
    return form.range();
}

// Unlike xReport2 it makes no counting pass and leaves nTotpage alone, so a layout prints the
// caller's number as the total, or 0 when there is none.
bool xReport(int mode, const QString& layoutName, int exportType, ReportCall& call)
{
    if (mode != 1 && mode != 2 && mode != 3)
        return false;
    if (!call.cursor) {
        tell(report::ReportError{report::ReportError::RowsMissing, layoutName, {}});
        return false;
    }
    if (mode == 3) {
        int type = exportType;
        // Type 0 asks the setting. A setting of '1' gives type 1, while '0', a blank or a letter
        // ends as type 3, plain text.
        if (type == 0) {
            const QChar m = core::markChar(core::marks::report_export_type);
            type = m.isDigit() ? m.digitValue() : 0;
            if (type == 0)
                type = 3;
        }
        if (type == 1) {
            if (!listExporterSlot()) {
                core::msgbox(core::text(msg::noListExport));
                return false;
            }
            // The exporter gets the call directly and returns nothing, so the result is true once
            // it comes back.
            listExporterSlot()(call);
            return true;
        }
        if (type != 3)
            return false;
        const auto layout = loadOrTell(layoutName);
        if (!layout)
            return false;
        const QString file = core::tempfile(QStringLiteral("F")) + QStringLiteral(".txt");
        core::msgbox(core::text(msg::fileNamePassing).arg(file));
        const auto doc = renderOrTell(*layout, call);
        if (!doc)
            return false;
        report::ReportError err;
        if (!report::writePlainText(*doc, file, &err)) {
            tell(err);
            return false;
        }
        core::msgbox(core::text(msg::fileNameDone).arg(file));
        return true;
    }
    const auto layout = loadOrTell(layoutName);
    if (!layout)
        return false;
    // The question comes after the layout has loaded, so the user is not asked for pages of a
    // report that cannot be produced. Without the question both ends stay 0 and all pages print.
    int from = 0, to = 0;
    if (mode == 1 && core::markChar(core::marks::ask_page_range) == u'1')
        std::tie(from, to) = getpageno(call, call.owner);
    const auto doc = renderOrTell(*layout, call);
    if (!doc)
        return false;
    if (mode == 1)
        return printOrTell(*layout, *doc, from, to);
    previewDocument(*layout, *doc, call.owner);
    return true;
}

bool bz_rpt2pdf(const QString& printerName, const QString& layoutName, const QString& outputFile,
                ReportCall& call)
{
    (void)printerName; // PDF files are written directly; no PDF printer driver is involved
    // Rendering leaves the cursor on the first record, so the caller's position is saved here and
    // put back at the end, on failure too.
    const int position = call.cursor ? call.cursor->position() : 0;
    bool ok = false;
    if (const auto doc = renderReport(layoutName, call)) {
        report::ReportError err;
        ok = report::writePdf(*doc, outputFile, &err);
        if (!ok)
            tell(err);
    }
    // Runs whether or not the PDF was written, so callers find the default printer selected in
    // both cases.
    resetCurrentPrinterToDefault();
    if (call.cursor)
        call.cursor->setPosition(position);
    return ok;
}

// --- a buffered view as a cursor ---------------------------------------------------

ViewRows::ViewRows(db::View& view) : view_(view)
{
    for (int i = 0; i < view.fieldCount(); ++i)
        fields_ << QString::fromStdString(view.field(i).name);
}

int ViewRows::rowCount()
{
    return view_.rowCount();
}

// An empty value becomes an invalid QVariant, which csvCell writes as an empty cell. Decimals are
// handed on as doubles.
QVariant ViewRows::value(int row, int field)
{
    const db::Value& v = view_.valueAt(row, field);
    const db::FieldType type = view_.field(field).type;
    if (std::holds_alternative<std::monostate>(v))
        return {};
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QVariant::fromValue(qlonglong(*i));
    if (const auto* d = std::get_if<text::Decimal>(&v))
        return d->toDouble();
    // What is neither empty, integer nor decimal must be a string here, since std::get throws on
    // another type. Only Char fields lose their trailing blanks; other text keeps them.
    QString s = QString::fromStdString(std::get<std::string>(v));
    if (type == db::FieldType::Char)
        s = core::rightTrimmed(s);
    return s;
}

int ViewRows::position() const
{
    return view_.position();
}

void ViewRows::setPosition(int row)
{
    view_.moveTo(row);
}

// --- the toolbars' report output -----------------------------------------------------

int ReportRunner::output(const ReportRequest& request)
{
    // The request carries no rows, so a toolbar has to be used inside a SelectedReport scope;
    // without one the user gets the rows-missing message and the result is -1.
    ReportCall* call = selectedReport();
    if (!call) {
        tell(report::ReportError{report::ReportError::RowsMissing, request.layout, {}});
        return -1;
    }
    // The owner set by the form takes precedence. A window taken from the request stays in the
    // call after the run.
    if (request.owner && !call->owner)
        call->owner = request.owner;
    // The ReportMode numbers are the mode numbers of xReport2, so the enum is passed on by a plain
    // cast and both must change together.
    const bool ok = xReport2(int(request.mode), request.layout, request.fromPage, request.toPage,
                             request.exportProgram, *call);
    return ok ? call->nTotpage.value_or(0) : -1;
}

bool ReportRunner::setupPrinter(QWidget* owner)
{
    if (core::markChar(core::marks::page_setup_dialog) == u'1')
        return setprinter(owner);
    return runtimePageSetup(currentPrinter(), owner);
}

bool ReportRunner::choosePrinter(QWidget* owner)
{
    return chooseProgramPrinter(owner);
}

bool getPrn(QWidget* owner)
{
    // Only '0' leads to the page setup; any other setting, a blank included, opens the printer
    // choice.
    if (core::markChar(core::marks::printer_choice) == u'0')
        return runtimePageSetup(currentPrinter(), owner);
    return chooseProgramPrinter(owner);
}

bool chooseProgramPrinter(QWidget* owner)
{
    // The dialog works on a copy, so a cancel leaves the program's printer as it was.
    QPrinter chosen(QPrinter::HighResolution);
    // A QPrinter cannot be copied, so its settings are carried over one by one. The copy count is
    // not among them, so the dialog starts from the count of a new QPrinter, which is one.
    chosen.setPrinterName(currentPrinter().printerName());
    chosen.setOutputFormat(currentPrinter().outputFormat());
    chosen.setOutputFileName(currentPrinter().outputFileName());
    chosen.setPageLayout(currentPrinter().pageLayout());
    QPrintDialog dialog(&chosen, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after the dialog was accepted. Another setting from the dialog reaches the
    // program's printer only if it is added here. Page layout and copies come last, so that the
    // change of printer cannot override them.
    QPrinter& p = currentPrinter();
    p.setOutputFormat(chosen.outputFormat());
    p.setOutputFileName(chosen.outputFileName());
    p.setPrinterName(chosen.printerName());
    p.setPageLayout(chosen.pageLayout());
    p.setCopyCount(chosen.copyCount());
    return true;
}

void installReportRunner()
{
    // The output slot does not own its object, so the runner is static and stays valid after this
    // function returns.
    static ReportRunner runner;
    setReportOutput(&runner);
    registerGetppage();
}

// --- the settings snapshot report ----------------------------------------------------

report::VectorRows settingsChangeRows()
{
    struct Pair {
        char set;
        QString core::Globals::*current;
        QString core::Globals::*snapshot;
    };
    // Pairs each settings string with its snapshot through member pointers, so one loop compares
    // them all. The order here is the order of the rows in the report.
    static const Pair pairs[] = {
        {'M', &core::Globals::_xsysmark, &core::Globals::_ysysmark},
        {'2', &core::Globals::_xsysmark2, &core::Globals::_ysysmark2},
        {'3', &core::Globals::_xsysmark3, &core::Globals::_ysysmark3},
        {'4', &core::Globals::_xsysmark4, &core::Globals::_ysysmark4},
        {'5', &core::Globals::_xsysmark5, &core::Globals::_ysysmark5},
        {'6', &core::Globals::_xsysmark6, &core::Globals::_ysysmark6},
        {'7', &core::Globals::_xsysmark7, &core::Globals::_ysysmark7},
        {'8', &core::Globals::_xsysmark8, &core::Globals::_ysysmark8},
        {'9', &core::Globals::_xsysmark9, &core::Globals::_ysysmark9},
        {'0', &core::Globals::_xsysmark0, &core::Globals::_ysysmark0},
    };
    const bool english = core::englishUi();
    report::VectorRows rows({QStringLiteral("markset"), QStringLiteral("markpos"),
                             QStringLiteral("oldchar"), QStringLiteral("newchar"),
                             QStringLiteral("oldlen"), QStringLiteral("newlen")});
    const core::Globals& g = core::globals();
    for (const Pair& p : pairs) {
        const QString& was = g.*p.snapshot;
        const QString& now = g.*p.current;
        QString label;
        if (p.set == 'M')
            label = QStringLiteral("<參 >");
        else if (english && p.set != '2' && p.set != '3')
            label = QStringLiteral("<Parameter%1>").arg(QLatin1Char(p.set));
        else
            label = QStringLiteral("<參%1>").arg(QLatin1Char(p.set));
        // Compares up to the longer string and fills the shorter one with '^'. With AB before and
        // ACD now, the rows are position 2, B to C, and position 3, ^ to D, both with lengths 2
        // and 3. Positions count from 1.
        const qsizetype longer = std::max(was.size(), now.size());
        for (qsizetype i = 0; i < longer; ++i) {
            const QChar a = i < was.size() ? was.at(i) : QLatin1Char('^');
            const QChar b = i < now.size() ? now.at(i) : QLatin1Char('^');
            if (a != b)
                rows.append(
                    {label, int(i + 1), QString(a), QString(b), int(was.size()), int(now.size())});
        }
    }
    return rows;
}

bool printSettingsChanges(int mode, QWidget* owner)
{
    // The rows and the call live on this stack frame, so nothing may keep a pointer to them once
    // xReport2 has returned.
    report::VectorRows rows = settingsChangeRows();
    ReportCall call;
    call.cursor = &rows;
    call.owner = owner;
    call.nTotpage = 0;
    return xReport2(mode, QStringLiteral("rpsysmark"), 0, 0, QString(), call);
}

} // namespace memberpos::framework
