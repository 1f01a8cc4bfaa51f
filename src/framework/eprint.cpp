/*
 * Exports a report cursor to an xlsx workbook, steered by the script engine's global variables and
 * by hook functions that these name. The script function eprint does a whole run: it parses the
 * column table, writes the title block, the rows, the group subtotals and the end line, then saves
 * and opens the file. A program can also drive the pieces itself, with excelon first and exceloff
 * last. The state of the open export lives in one ExportState, which push copies to the globals
 * before a hook runs and pull reads back after it. An error raised in any nested step is held and
 * thrown into the script once, when the outermost call returns.
 */
#include "framework/eprint.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/desktophelpers.h"
#include "framework/messages.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/report/xlsx.h"
#include "platform/script/scripthost.h"
#include "platform/text/rocdate.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJSEngine>
#include <QJSValueIterator>
#include <QPointer>

#include <algorithm>

namespace memberpos::framework {

namespace {

const QString kKai = QStringLiteral("標楷體");
const QString kMing = QStringLiteral("新細明體");
const QString kGraman = QStringLiteral("GRAMAN");

// Digits other than 2 and 3 fall through to kKai, a null QChar included, so a column whose style
// text is empty still gets a font.
QString fontOfDigit(QChar d)
{
    if (d == u'2')
        return kMing;
    if (d == u'3')
        return kGraman;
    return kKai;
}

// Stricter than fontOfDigit: listdataImpl sets font, weight and size from a cell's prefix only
// when both style digits pass this test.
bool fontDigit(QChar c)
{
    return c == u'1' || c == u'2' || c == u'3';
}

// The sheet as the export programs reach it (`omyexcel`): rows and columns from 1.
class SheetProxy : public QObject {
    Q_OBJECT
public:
    explicit SheetProxy(QObject* parent) : QObject(parent) {}
    // Points into the host's open export and is null between exports. It is cleared before that
    // export is destroyed, so a script that kept the omyexcel object then finds each call doing
    // nothing.
    report::Sheet* sheet = nullptr;

    Q_INVOKABLE void cell(int row, int col, const QJSValue& value)
    {
        if (!ok(row, col))
            return;
        report::SheetCell& c = sheet->cell(row, col);
        if (value.isNumber())
            c.value = value.toNumber();
        else if (value.isBool())
            c.value = value.toBool();
        else if (value.isDate())
            c.value = value.toDateTime().date();
        else if (value.isNull() || value.isUndefined())
            c.value = QVariant();
        else {
            // The text format keeps a code such as 00123 as text when the cell is edited in the
            // spreadsheet program, where a number would lose its zeros.
            c.value = value.toString();
            c.style.numFormat = QStringLiteral("@");
        }
    }
    Q_INVOKABLE QVariant value(int row, int col) const
    {
        if (!ok(row, col))
            return {};
        const report::SheetCell* c = sheet->find(row, col);
        return c ? c->value : QVariant();
    }
    // Style "標準", "粗體" or "斜體"; size 0 keeps the size.
    Q_INVOKABLE void font(int row, int col, const QString& name, const QString& style, double size)
    {
        if (!ok(row, col))
            return;
        report::CellStyle& s = sheet->cell(row, col).style;
        s.fontName = name;
        s.bold = style == u"粗體";
        s.italic = style == u"斜體";
        if (size > 0)
            s.fontSize = size;
    }
    Q_INVOKABLE void align(int row, int col, bool centred, bool top)
    {
        if (!ok(row, col))
            return;
        report::CellStyle& s = sheet->cell(row, col).style;
        s.centred = centred;
        s.top = top;
    }
    Q_INVOKABLE void wrap(int row, int col, bool on)
    {
        if (ok(row, col))
            sheet->cell(row, col).style.wrap = on;
    }
    Q_INVOKABLE void numberFormat(int row, int col, const QString& format)
    {
        if (ok(row, col))
            sheet->cell(row, col).style.numFormat = format;
    }
    // Edge 7 left, 8 top, 9 bottom, 10 right; weight 2 thin, -4138 medium, 0 none.
    Q_INVOKABLE void border(int row, int col, int edge, int weight)
    {
        if (!ok(row, col))
            return;
        // A weight other than 0 and -4138 gives a thin line, so 4 draws the same edge as 2.
        const report::CellBorder b = weight == 0       ? report::CellBorder::None
                                     : weight == -4138 ? report::CellBorder::Medium
                                                       : report::CellBorder::Thin;
        report::CellStyle& s = sheet->cell(row, col).style;
        switch (edge) {
        case 7:
            s.left = b;
            break;
        case 8:
            s.topEdge = b;
            break;
        case 9:
            s.bottom = b;
            break;
        case 10:
            s.right = b;
            break;
        default:
            break;
        }
    }
    Q_INVOKABLE void columnWidth(int col, double width)
    {
        if (sheet && col >= 1)
            sheet->setColumnWidth(col, width);
    }

private:
    // Also false while no export is open, which is why the cell methods need no null test of their
    // own.
    bool ok(int row, int col) const { return sheet && row >= 1 && col >= 1; }
};

// One export's state, from excelon to exceloff.
struct ExportState {
    // Owned here, while the proxy holds a bare pointer to it, so the two must be set and cleared
    // together.
    report::Sheet sheet;
    std::vector<EprintColumn> cols;
    // The sheet row written next. npgrow runs beside it but starts again at 0 in each title block.
    int nrow = 1;
    int npgrow = 1;
    int npage = 1;
    // Handed to the hooks with npage and npgrow. The loop in eprintImpl starts no new page itself,
    // so page breaks are up to a hook that calls listtitle.
    int nejectrow = 60;
    int ncounter = 0;
    int nsubcounter = 0;
    // Number of groups closed so far, raised before the subtotal hook runs, so the first subtotal
    // sees 1.
    int nsubno = 0;
    // A hook sets this to "1" to end the list after the current row.
    QString cexitmark;
    // The row text about to be written, which the cPlistprg hook may replace.
    QString csavedata;
};

// Emptied when an export is closed, so that the next one does not run hooks or group by a mark
// left over from this one.
const char* const kHooksCleared[] = {"cTitleprg",  "cFuncprg", "cHeadprg", "cContentprg",
                                     "cSubtotprg", "cEndprg",  "cSubmark"};
// The order must match the array indexes that push fills, from arrays[0] for afname to arrays[8]
// for atotsum.
const char* const kColumnArrays[] = {"afname", "aftype",     "afdec",   "afstyle", "afsize",
                                     "afcap",  "afcolwidth", "asubsum", "atotsum"};

// The folder every export is written to (the temp folder), as a full path.
QString exportFolder()
{
    return QDir(core::workDir()).absoluteFilePath(core::globals()._xtemppath);
}

// True for an existing file inside the export folder, links resolved on both sides.
bool inExportFolder(const QString& file)
{
    if (file.trimmed().isEmpty())
        return false;
    const QFileInfo info(QDir(core::workDir()).absoluteFilePath(file));
    // The canonical path is empty for a file that does not exist, so the test below turns missing
    // files away too.
    const QString path = info.canonicalFilePath();
    const QString folder = QFileInfo(exportFolder()).canonicalFilePath();
    if (path.isEmpty() || folder.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The slash keeps a sibling folder out: with the folder /work/temp, the file
    // /work/temp2/a.xlsx shares the first letters but does not match.
    return path.startsWith(folder + QLatin1Char('/'));
}

// The object behind the script functions, holding at most one open export. It is a child of the
// engine and lives as long as it. The cursor comes from a callback that is asked again at each
// start, so a cursor selected since the last export is picked up.
class EprintHost : public QObject {
    Q_OBJECT
public:
    EprintHost(QJSEngine& engine, std::function<report::RowSource*()> rows)
        : QObject(&engine), engine_(&engine), rowsOf_(std::move(rows)), proxy_(new SheetProxy(this))
    {
    }

    Q_INVOKABLE void eprint()
    {
        // No begin here, since begin demands an open export. eprintImpl raises the depth itself
        // and raise lowers it again.
        eprintImpl();
        raise();
    }
    Q_INVOKABLE void listtitle()
    {
        if (begin())
            listtitleImpl();
        // Runs even when begin refused, because begin has already raised the depth. Skipping it
        // would keep the error from reaching the program.
        end();
    }
    Q_INVOKABLE void listdata(int columns, const QString& row, const QJSValue& lineType)
    {
        // An omitted line type means 1, side borders, which differs from an explicit 0, no
        // borders.
        if (begin())
            listdataImpl(columns, row, lineType.isUndefined() ? 1 : lineType.toInt());
        end();
    }
    Q_INVOKABLE void eprint_s()
    {
        if (begin())
            subtotalImpl();
        end();
    }
    Q_INVOKABLE void eprint_e()
    {
        if (begin())
            totalImpl();
        end();
    }
    Q_INVOKABLE void excelon(const QString& visible)
    {
        (void)visible; // the workbook opens when it is finished
        // Stays outside begin and end because it is the call that opens the export. excelonImpl
        // publishes the new state itself.
        excelonImpl();
    }
    Q_INVOKABLE void exceloff(const QString& visible)
    {
        if (begin())
            exceloffImpl(visible);
        // The export is gone by now, so there is no state to push and only the error is passed on.
        raise();
    }
    // An exported file opens in the desktop's program; the gridlines stay as the file
    // has them. Only a file of the export folder opens: the desktop would start whatever
    // program a file of any other place names.
    Q_INVOKABLE bool excelopen(const QString& file, int gridlines)
    {
        (void)gridlines;
        return openExported(QStringLiteral("excelopen"), file);
    }
    Q_INVOKABLE bool wordopen(const QString& file)
    {
        return openExported(QStringLiteral("wordopen"), file);
    }

private:
    bool openExported(const QString& function, const QString& file)
    {
        if (!inExportFolder(file)) {
            engine_->throwError(QStringLiteral("%1: \"%2\" is no file of the export folder %3")
                                    .arg(function, file, exportFolder()));
            return false;
        }
        return openFileOnDesktop(file);
    }

    // --- the engine's variables ---------------------------------------------------
    QJSValue global(const QString& name) const { return engine_->globalObject().property(name); }
    void setGlobal(const QString& name, const QJSValue& v)
    {
        engine_->globalObject().setProperty(name, v);
    }
    QString text(const QString& name) const
    {
        const QJSValue v = global(name);
        // Without this test an unset variable would read as the word "undefined" and pass for a
        // title or a hook name.
        return v.isUndefined() || v.isNull() ? QString() : v.toString();
    }
    // The fallback serves unset variables only. Text goes through valueOfText, so "12" gives 12
    // and "abc" gives 0, not `otherwise`.
    int number(const QString& name, int otherwise = 0) const
    {
        const QJSValue v = global(name);
        if (v.isUndefined() || v.isNull())
            return otherwise;
        if (v.isNumber())
            return v.toInt();
        return int(valueOfText(v.toString()).toInt());
    }

    void push();
    void pull();
    // A function called by the program: the export must be open. Nested calls (a hook
    // that writes rows) keep the error of the run they belong to.
    bool begin()
    {
        // Only the outermost call clears the old error. When eprint runs a hook that calls
        // listdata, the depth is 2 there and an error already noted stays, so the inner call does
        // nothing.
        ++depth_;
        if (depth_ == 1)
            failed_ = false;
        if (!st_) {
            fail(QStringLiteral("no list is being written (excelon was not called)"));
            return false;
        }
        pull();
        return !failed_;
    }
    void end()
    {
        push();
        raise();
    }
    // The program sees the first error once the outermost call returns to it.
    void raise()
    {
        if (depth_ > 0)
            --depth_;
        // Inside a nested call the error stays in failed_, and the outer steps stop by testing
        // that flag.
        if (depth_ == 0 && failed_) {
            failed_ = false;
            engine_->throwError(error_);
            error_ = QJSValue();
        }
    }
    void fail(const QString& why)
    {
        // The first error wins, since later ones are mostly its consequences.
        if (!failed_)
            error_ = engine_->newErrorObject(QJSValue::GenericError, why);
        failed_ = true;
    }
    void failWith(const QJSValue& error)
    {
        if (!failed_)
            error_ = error;
        failed_ = true;
    }

    // Runs the hook the variable names; "*" runs `builtin`. False when none ran.
    bool runHook(const QString& variable, const std::function<void()>& builtin = {});

    // --- the current record --------------------------------------------------------
    void setRecord(int record);
    QVariant evaluate(const QString& expression);
    QVariant columnValue(int col); // 1-based, cached for the record

    // --- writing -----------------------------------------------------------------------
    void nextRow()
    {
        ++st_->nrow;
        ++st_->npgrow;
    }
    // Sets the value and the font of a cell in the current row. Borders, alignment and number
    // format are left as they are, for the caller to set on the cell returned. The row does not
    // advance until nextRow.
    report::SheetCell& put(int col, const QVariant& value, const QString& font, bool bold,
                           double size)
    {
        report::SheetCell& c = st_->sheet.cell(st_->nrow, col);
        c.value = value;
        c.style.fontName = font;
        c.style.bold = bold;
        c.style.italic = false;
        c.style.fontSize = size;
        return c;
    }
    void listtitleImpl();
    void listdataImpl(int columns, const QString& row, int lineType);
    void subtotalImpl();
    void totalImpl();
    void exceloffImpl(const QString& visible);
    // Builds the coded cell text that listdataImpl takes apart: style "12", size "11" and value
    // "amt" give "12,11,amt". The commas must fall at positions 2 and 5 for the prefix to be
    // recognized.
    QString rowCell(int col, const QString& value) const;
    // A sum line's row: `label` in column `labelColumn` (a bare '@' in the columns before
    // it), each summed column's `sum`, NULL in the others.
    QString sumRow(int labelColumn, const QString& label, text::Decimal EprintColumn::*sum) const;
    void excelonImpl();
    void eprintImpl();

    QJSEngine* engine_;
    std::function<report::RowSource*()> rowsOf_;
    SheetProxy* proxy_;
    // Set exactly while an export is open, which is what begin tests.
    std::optional<ExportState> st_;
    // Borrowed from the callback, not owned. Null when no cursor is selected; excelon allows that,
    // eprint reports it as an error.
    report::RowSource* rows_ = nullptr;
    int record_ = 0;
    // One slot per column for the current record. An empty slot means not evaluated yet, while a
    // slot holding an empty QVariant is a result and is not evaluated again.
    std::vector<std::optional<QVariant>> cache_;
    // Functions compiled from column expressions and the end condition, keyed by their text.
    // eprint empties it at the start of a run.
    QHash<QString, QJSValue> compiled_;
    bool failed_ = false;
    QJSValue error_;
    int depth_ = 0;
};

// Publishes the state as script globals. The column arrays are built anew each time, so an array a
// script kept from an earlier call is a stale copy.
void EprintHost::push()
{
    if (!st_)
        return;
    ExportState& s = *st_;
    setGlobal(QStringLiteral("nrow"), s.nrow);
    setGlobal(QStringLiteral("npgrow"), s.npgrow);
    setGlobal(QStringLiteral("npage"), s.npage);
    setGlobal(QStringLiteral("nejectrow"), s.nejectrow);
    setGlobal(QStringLiteral("ncounter"), s.ncounter);
    setGlobal(QStringLiteral("nsubcounter"), s.nsubcounter);
    setGlobal(QStringLiteral("nsubno"), s.nsubno);
    setGlobal(QStringLiteral("cexitmark"), s.cexitmark);
    setGlobal(QStringLiteral("csavedata"), s.csavedata);
    const int n = int(s.cols.size());
    QJSValue arrays[9];
    // One element more than there are columns: scripts count columns from 1 and element 0 stays
    // unset.
    for (QJSValue& a : arrays)
        a = engine_->newArray(uint(n + 1));
    for (int i = 0; i < n; ++i) {
        const EprintColumn& c = s.cols[size_t(i)];
        const uint at = uint(i + 1);
        arrays[0].setProperty(at, c.afname);
        arrays[1].setProperty(at, QString(c.aftype));
        arrays[2].setProperty(at, c.afdec);
        arrays[3].setProperty(at, c.afstyle);
        arrays[4].setProperty(at, c.afsize);
        arrays[5].setProperty(at, c.afcap);
        arrays[6].setProperty(at, c.afcolwidth);
        arrays[7].setProperty(at, c.asubsum.toDouble());
        arrays[8].setProperty(at, c.atotsum.toDouble());
    }
    for (int i = 0; i < 9; ++i)
        setGlobal(QString::fromLatin1(kColumnArrays[i]), arrays[i]);
    setGlobal(QStringLiteral("omyexcel"), engine_->newQObject(proxy_));
}

// Takes back what a script may change: the counters, the two texts and the two sum arrays. Changes
// to the other column arrays are not read and vanish at the next push.
void EprintHost::pull()
{
    if (!st_)
        return;
    ExportState& s = *st_;
    s.nrow = number(QStringLiteral("nrow"), s.nrow);
    s.npgrow = number(QStringLiteral("npgrow"), s.npgrow);
    s.npage = number(QStringLiteral("npage"), s.npage);
    s.nejectrow = number(QStringLiteral("nejectrow"), s.nejectrow);
    s.ncounter = number(QStringLiteral("ncounter"), s.ncounter);
    s.nsubcounter = number(QStringLiteral("nsubcounter"), s.nsubcounter);
    s.nsubno = number(QStringLiteral("nsubno"), s.nsubno);
    // Unlike the counters, which keep their value when the variable is unset, these two texts
    // become empty.
    s.cexitmark = text(QStringLiteral("cexitmark"));
    s.csavedata = text(QStringLiteral("csavedata"));
    const QJSValue sub = global(QStringLiteral("asubsum"));
    const QJSValue tot = global(QStringLiteral("atotsum"));
    for (size_t i = 0; i < s.cols.size(); ++i) {
        const QJSValue a = sub.property(quint32(i + 1));
        const QJSValue b = tot.property(quint32(i + 1));
        if (a.isNumber())
            s.cols[i].asubsum = text::Decimal::fromDouble(a.toNumber());
        if (b.isNumber())
            s.cols[i].atotsum = text::Decimal::fromDouble(b.toNumber());
    }
}

// The variable may hold a function, or the name of a global one. A false result covers both "no
// hook" and "hook failed", so a caller with default output must test failed_ before writing it.
bool EprintHost::runHook(const QString& variable, const std::function<void()>& builtin)
{
    if (failed_)
        return false;
    QJSValue hook = global(variable);
    if (hook.isUndefined() || hook.isNull())
        return false;
    if (!hook.isCallable()) {
        const QString name = hook.toString().trimmed();
        if (name.isEmpty())
            return false;
        if (name == u"*" && builtin) {
            // The builtin works on the export state directly, so it needs no push before it and no
            // pull after it.
            builtin();
            return true;
        }
        hook = global(name);
        if (!hook.isCallable()) {
            fail(QStringLiteral("%1 names no function: %2").arg(variable, name));
            return false;
        }
    }
    // The hook must see the current counters and sums, and what it changes must count for the rows
    // that follow. When it throws, pull is skipped and its changes to the counters are dropped.
    push();
    bool threw = false;
    const QJSValue r = script::callCaught(*engine_, hook, threw);
    if (threw) {
        failWith(r);
        return false;
    }
    pull();
    return true;
}

void EprintHost::setRecord(int record)
{
    record_ = record;
    // The cache is renewed even when the record is past the end, so no value of the previous
    // record can be taken for the new one. It is sized by the columns, so they must be set before
    // this call.
    cache_.assign(st_ ? st_->cols.size() : 0, std::nullopt);
    // Past the last record the field globals keep the last record's values, so the closing hooks
    // can still read them.
    if (!rows_ || record < 0 || record >= rows_->rowCount())
        return;
    const QVariantMap row = rows_->rowMap(record);
    QJSValue obj = engine_->newObject();
    QJSValue g = engine_->globalObject();
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QJSValue v = engine_->toScriptValue(it.value());
        obj.setProperty(it.key(), v);
        g.setProperty(it.key(), v);
    }
    // Set after the fields, so a field that is itself called row is reached as row.row.
    g.setProperty(QStringLiteral("row"), obj);
}

QVariant EprintHost::evaluate(const QString& expression)
{
    if (failed_)
        return {};
    auto it = compiled_.find(expression);
    if (it == compiled_.end()) {
        // The line break before the closing bracket lets an expression end in a // comment without
        // swallowing the bracket.
        const QJSValue f = engine_->evaluate(QStringLiteral("(function(){return (") + expression +
                                             QStringLiteral("\n);})"));
        if (f.isError()) {
            failWith(f);
            return {};
        }
        it = compiled_.insert(expression, f);
    }
    bool threw = false;
    const QJSValue v = script::callCaught(*engine_, it.value(), threw);
    if (threw) {
        failWith(v);
        return {};
    }
    // A script date loses its time of day here and is written as a plain date.
    if (v.isDate())
        return v.toDateTime().date();
    return v.toVariant();
}

QVariant EprintHost::columnValue(int col)
{
    if (col < 1 || size_t(col) > cache_.size() || !rows_ || record_ >= rows_->rowCount())
        return {};
    std::optional<QVariant>& slot = cache_[size_t(col - 1)];
    // Evaluated at most once per record, so the value printed, the value summed and the value
    // compared as group key are the same one.
    if (!slot)
        slot = evaluate(st_->cols[size_t(col - 1)].afname);
    return *slot;
}

QString EprintHost::rowCell(int col, const QString& value) const
{
    const EprintColumn& c = st_->cols[size_t(col - 1)];
    return c.afstyle + u',' + c.afsize + u',' + value;
}

// Writes four blocks from the top: title, function name, head lines and column captions. A hook
// replaces either of the first two. For the last two the line counts decide: above 0 the built-in
// lines are written, otherwise the hook runs.
void EprintHost::listtitleImpl()
{
    ExportState& s = *st_;
    // Must come before the first hook, which sees the page row already counted from this title on.
    s.npgrow = 0;
    const int mid = std::max(1, number(QStringLiteral("nmidcol"), 1));
    if (!runHook(QStringLiteral("cTitleprg"))) {
        if (failed_)
            return;
        const core::Globals& g = core::globals();
        put(mid, g._xtitle.trimmed(), kKai, true, 18).style.centred = true;
        nextRow();
        if (!g._xaddress.trimmed().isEmpty()) {
            const QString line = g._xaddress.trimmed() + QStringLiteral("     TEL:") +
                                 g._xtel.trimmed() + QStringLiteral("     FAX:") +
                                 g._xfax.trimmed();
            put(mid, line, kKai, false, 9).style.centred = true;
            nextRow();
        }
        const QDate today = g._xtoday.isValid() ? g._xtoday : QDate::currentDate();
        put(1,
            QStringLiteral("列印日期:") +
                text::formatDate(today, core::markChar(core::marks::date_type)) +
                QStringLiteral("/頁次:") + QString::number(s.npage),
            kKai, false, 10);
        nextRow();
    }
    if (failed_)
        return;
    if (!runHook(QStringLiteral("cFuncprg"))) {
        if (failed_)
            return;
        put(mid, text(QStringLiteral("cfunction")), kKai, true, 14).style.centred = true;
        nextRow();
    }
    if (failed_)
        return;
    const int heads = number(QStringLiteral("nheadline"));
    if (heads > 0) {
        for (int i = 1; i <= heads; ++i) {
            QString line = text(QStringLiteral("cHead%1").arg(i));
            // A leading '!' asks for a wrapped head line and is not printed.
            const bool wrap = line.startsWith(u'!');
            if (wrap)
                line.remove(0, 1);
            report::SheetCell& c = put(1, line, kKai, false, 11);
            c.style.numFormat = QStringLiteral("@");
            c.style.wrap = wrap;
            nextRow();
        }
    } else {
        runHook(QStringLiteral("cHeadprg"));
    }
    if (failed_)
        return;
    // Used as a switch: a count of 3 still writes one caption row.
    if (number(QStringLiteral("ncontentline")) > 0) {
        for (size_t i = 0; i < s.cols.size(); ++i) {
            const EprintColumn& col = s.cols[i];
            const QChar styleDigit = col.afstyle.size() > 1 ? col.afstyle.at(1) : QChar();
            const int size = int(valueOfText(col.afsize).toInt());
            report::SheetCell& c =
                put(int(i) + 1, col.afcap,
                    fontOfDigit(col.afstyle.isEmpty() ? QChar() : col.afstyle.at(0)),
                    styleDigit == u'2', size > 0 ? size : 11);
            c.style.italic = styleDigit == u'3';
            c.style.numFormat = QStringLiteral("@");
            c.style.topEdge = report::CellBorder::Medium;
            c.style.bottom = report::CellBorder::Medium;
            c.style.left = report::CellBorder::Thin;
            c.style.right = report::CellBorder::Thin;
        }
        nextRow();
    } else {
        runHook(QStringLiteral("cContentprg"));
    }
}

// Writes one row given as "#cell#cell#". Each cell is a bare '@' (value left alone), or an
// optional "style,size," prefix followed by NULL, $number, @text, !date or a name. Borders go by
// the line type, and a negative type also wraps the text and sets it to the top.
void EprintHost::listdataImpl(int columns, const QString& rowString, int lineType)
{
    ExportState& s = *st_;
    const QStringList parts = rowString.split(u'#');
    const bool wrapTop = lineType < 0;
    // Type -2 draws the borders of type 2 with wrapped text; -99 wraps and draws no borders.
    const int kind = lineType == -99 ? 0 : std::abs(lineType);
    bool stopped = false;
    for (int col = 1; col <= columns; ++col) {
        // The text before the first '#' is part 0, so the part numbers match the columns from 1:
        // in "#a#b#" column 2 is "b".
        const QString part = col < parts.size() ? parts.at(col) : QString();
        // An empty part ends the row early. The cells after it get no value and no border, but the
        // row still counts.
        if (part.isEmpty()) {
            stopped = true;
            break;
        }
        report::SheetCell& c = s.sheet.cell(s.nrow, col);
        if (part != u"@") {
            QString value = part;
            // "12,11,amt" has commas at 2 and 5, so the value starts at position 6 and is "amt".
            // Style 1 and 2 then mean kKai in bold, and the size is 11.
            const bool coded = part.size() >= 6 && part.at(2) == u',' && part.at(5) == u',';
            if (coded) {
                value = part.mid(6);
                const QChar f = part.at(0);
                const QChar st = part.at(1);
                if (fontDigit(f) && fontDigit(st)) {
                    c.style.fontName = fontOfDigit(f);
                    c.style.bold = st == u'2';
                    c.style.italic = st == u'3';
                    const int size = int(valueOfText(part.mid(3, 2)).toInt());
                    if (size > 0)
                        c.style.fontSize = size;
                }
            }
            QVariant v;
            // Leaves v empty, which clears the cell's value, whereas a bare '@' keeps what was
            // there.
            if (value == u"NULL") {
            } else if (value.startsWith(u'$')) {
                v = valueOfText(value.mid(1)).toDouble();
            } else if (value.startsWith(u'@')) {
                v = value.mid(1);
            } else if (value.startsWith(u'!')) {
                const auto d =
                    text::parseDate(value.mid(1).trimmed(), core::markChar(core::marks::date_type));
                // A text that is no date is written as it stands, without the '!'.
                v = d ? QVariant(*d) : QVariant(value.mid(1));
            } else {
                // A name: a column's own expression gives that column's value on the
                // record, a field name the field; anything else is plain text.
                bool found = false;
                for (size_t k = 0; k < s.cols.size() && !found; ++k)
                    if (s.cols[k].afname == value) {
                        v = columnValue(int(k) + 1);
                        found = true;
                    }
                if (!found && rows_ && record_ < rows_->rowCount()) {
                    const int field = rows_->fields().indexOf(value.trimmed());
                    if (field >= 0) {
                        v = rows_->value(record_, field);
                        found = true;
                    }
                }
                if (!found)
                    v = value;
                if (failed_)
                    return;
            }
            c.value = v;
            if (v.typeId() == QMetaType::QString)
                c.style.numFormat = QStringLiteral("@");
            if (wrapTop) {
                c.style.wrap = true;
                c.style.top = true;
            }
        }
        const auto thin = report::CellBorder::Thin;
        switch (kind) {
        case 1:
            c.style.left = c.style.right = thin;
            break;
        case 2:
            // Frames the row as one box: with three columns, the left edge goes to column 1 and
            // the right edge to column 3.
            c.style.topEdge = c.style.bottom = thin;
            if (col == 1)
                c.style.left = thin;
            if (col == columns)
                c.style.right = thin;
            break;
        case 3:
            c.style.left = c.style.right = c.style.topEdge = c.style.bottom = thin;
            break;
        case 4:
            c.style.topEdge = c.style.bottom = thin;
            break;
        case 7:
            c.style.topEdge = thin;
            break;
        case 8:
            c.style.bottom = thin;
            break;
        default:
            break;
        }
    }
    // A space right of the list keeps the last column's text from running over.
    if (!stopped && lineType != 0 && lineType != -99)
        s.sheet.cell(s.nrow, columns + 1).value = QStringLiteral(" ");
    nextRow();
}

// For three columns with the label in column 2 and a sum of 150 at two decimals the result looks
// like "#@#12,11,@label#12,11,$150.00#". The '@' before the label keeps it from being looked up as
// a column or field name. A summed column at or before the label shows no sum.
QString EprintHost::sumRow(int labelColumn, const QString& label,
                           text::Decimal EprintColumn::*sum) const
{
    const ExportState& s = *st_;
    const int n = int(s.cols.size());
    QString row = QStringLiteral("#");
    for (int col = 1; col <= n; ++col) {
        const EprintColumn& c = s.cols[size_t(col - 1)];
        if (col < labelColumn)
            row += u'@';
        else if (col == labelColumn)
            row += rowCell(col, u'@' + label);
        else if (c.summed())
            row += rowCell(
                col, u'$' + QString::fromStdString((c.*sum).round(c.afdec).toString(c.afdec)));
        else
            row += rowCell(col, QStringLiteral("NULL"));
        row += u'#';
    }
    return row;
}

void EprintHost::subtotalImpl()
{
    const ExportState& s = *st_;
    const QString row =
        sumRow(2, core::text(msg::subtotalRows).arg(s.nsubcounter, 4), &EprintColumn::asubsum);
    // An nlinetype of 0 or unset gives a subtotal without borders; any other value frames it. The
    // total in totalImpl is framed either way.
    listdataImpl(int(s.cols.size()), row, number(QStringLiteral("nlinetype")) == 0 ? 0 : 2);
}

void EprintHost::totalImpl()
{
    const ExportState& s = *st_;
    const QString row =
        sumRow(1, core::text(msg::totalRows).arg(s.ncounter, 4), &EprintColumn::atotsum);
    listdataImpl(int(s.cols.size()), row, 2);
}

// Closes the export in a fixed order: the end hook while the state is still there, the file, the
// cleared globals, the freed state, and last the desktop program. An empty `file` from here on
// means there is nothing to open.
void EprintHost::exceloffImpl(const QString& visible)
{
    // The total line appears only when cEndprg is "*" or a hook writes it itself.
    runHook(QStringLiteral("cEndprg"), [this] { totalImpl(); });
    // A failed end hook skips the file, but the cleanup below must still run or the export would
    // stay open.
    const bool failed = failed_;
    QString file;
    if (!failed) {
        const QString base = core::tempfile(QStringLiteral("F"));
        QDir().mkpath(QFileInfo(base).absolutePath());
        file = base + QStringLiteral(".xlsx");
        QString why;
        if (!report::writeXlsx(st_->sheet, file, &why)) {
            core::msgbox(core::text(msg::fileNotWritten).arg(file, why));
            file.clear();
        }
    }
    // runHook takes an empty text as no hook, and an empty cSubmark means no groups.
    for (const char* name : kHooksCleared)
        setGlobal(QString::fromLatin1(name), QString());
    for (const char* name : kColumnArrays)
        setGlobal(QString::fromLatin1(name), QJSValue());
    setGlobal(QStringLiteral("nejectrow"), QJSValue());
    setGlobal(QStringLiteral("omyexcel"), QJSValue());
    // Before the reset, which destroys the sheet the proxy points to.
    proxy_->sheet = nullptr;
    st_.reset();
    if (!file.isEmpty() && visible == u"1" && !openFileOnDesktop(file))
        core::msgbox(core::text(msg::fileNotOpened).arg(file));
}

void EprintHost::excelonImpl()
{
    // Starts from fresh values; an export that was still open is dropped without being written.
    st_.emplace();
    st_->sheet.setGridlines(false);
    proxy_->sheet = &st_->sheet;
    rows_ = rowsOf_ ? rowsOf_() : nullptr;
    setRecord(rows_ ? std::max(0, rows_->position()) : 0);
    push();
}

void EprintHost::eprintImpl()
{
    // Does the part of begin that fits here, without its demand for an open export.
    ++depth_;
    failed_ = false;
    compiled_.clear();
    rows_ = rowsOf_ ? rowsOf_() : nullptr;
    if (!rows_) {
        fail(QStringLiteral("eprint: no report cursor is selected"));
        return;
    }
    // 1-2: the column table; a malformed column definition stops before anything is written.
    const int n = number(QStringLiteral("nfieldn"));
    std::vector<EprintColumn> cols;
    // The whole table is parsed before excelonImpl runs, so a bad definition leaves no half-open
    // export behind.
    for (int i = 1; i <= n; ++i) {
        const QString definition = text(QStringLiteral("cFldtype%1").arg(i));
        auto c = parseColumnDefinition(definition);
        if (!c) {
            core::msgbox(core::text(msg::malformed).arg(definition));
            return;
        }
        cols.push_back(std::move(*c));
    }
    const QString submark = text(QStringLiteral("cSubmark")).trimmed();
    // The number says how many leading columns are blanked on repeated rows, while the first
    // column alone decides where a group ends. With "2", columns 1 and 2 print once per group. A
    // text without a number still groups but blanks nothing.
    const int groupCols = int(valueOfText(submark).toInt());
    const bool groups = !submark.isEmpty() && submark != u"0";

    core::msgbox(core::text(msg::converting));
    excelonImpl();
    ExportState& s = *st_;
    // After excelonImpl, which replaces the state and would drop the columns.
    s.cols = std::move(cols);
    const int perPage = int(valueOfText(core::mark(core::marks::list_page_rows)).toInt());
    s.nejectrow = perPage > 0 ? perPage : 60;
    s.nrow = 1;
    s.npgrow = 1;
    s.npage = 1;
    s.cexitmark.clear();
    for (size_t i = 0; i < s.cols.size(); ++i) {
        const EprintColumn& c = s.cols[i];
        // A hidden column is kept at almost no width, so the column numbers of rows, sums and
        // hooks stay the same.
        s.sheet.setColumnWidth(int(i) + 1, c.hidden()         ? 0.01
                                           : c.afcolwidth > 0 ? c.afcolwidth
                                                              : 8.38);
    }
    const int count = rows_->rowCount();
    // The list starts at the cursor's present record, not at the first. A negative position starts
    // at 0, and one at the end gives titles and closing lines without rows.
    int record = std::clamp(rows_->position(), 0, count);
    // Repeats the call made in excelonImpl, when there were no columns yet and the cache had no
    // slots.
    setRecord(record);
    QVariant groupKey = columnValue(1);
    bool firstOfGroup = true;
    push();

    listtitleImpl();
    while (!failed_ && record < count) {
        // Read again for each record, so a hook can change the condition as the list runs. It is
        // tested before the row is written: the record that meets it is not listed.
        const QString endStatus = text(QStringLiteral("cEndstatus"));
        if (!endStatus.trimmed().isEmpty()) {
            const QVariant stop = evaluate(endStatus);
            if (failed_ || stop.toBool())
                break;
        }
        // Counted before the hooks, so cPlistprg already sees the number of the row it is about to
        // change.
        ++s.ncounter;
        ++s.nsubcounter;
        QString row = QStringLiteral("#");
        for (int col = 1; col <= int(s.cols.size()); ++col) {
            // With cSubmark "1" and the keys A, A, B, the first column prints A, blank, B.
            const bool blank = groups && !firstOfGroup && col <= groupCols;
            row += rowCell(col, blank ? QStringLiteral("NULL") : s.cols[size_t(col - 1)].afname) +
                   u'#';
        }
        s.csavedata = row;
        runHook(QStringLiteral("cPlistprg"));
        if (failed_)
            break;
        // runHook has pulled the variable back, so this is the hook's version of the row, or the
        // same row when there is no hook.
        row = s.csavedata;
        listdataImpl(int(s.cols.size()), row, number(QStringLiteral("nlinetype")));
        runHook(QStringLiteral("cListprg"));
        if (failed_)
            break;
        for (size_t i = 0; i < s.cols.size(); ++i) {
            EprintColumn& c = s.cols[i];
            if (!c.summed())
                continue;
            // Sums come from the column's expression and not from the row text, so a figure
            // changed by cPlistprg does not alter them. This must happen before the record moves
            // on.
            const QVariant v = columnValue(int(i) + 1);
            text::Decimal d;
            if (v.typeId() == QMetaType::QString)
                d = valueOfText(v.toString());
            else if (v.canConvert<double>())
                d = text::Decimal::fromDouble(v.toDouble());
            // Each value is rounded before it is added: with no decimals, 10.4 and 10.4 add up to
            // 20 and not 21.
            d = d.round(c.afdec);
            c.asubsum = c.asubsum + d;
            c.atotsum = c.atotsum + d;
        }
        if (failed_)
            break;
        ++record;
        // The cursor moves along with the list, so scripts that read it see the record whose
        // fields are in the globals.
        rows_->setPosition(record);
        setRecord(record);
        if (groups) {
            const QVariant key = record < count ? columnValue(1) : QVariant();
            // The next record is already current when the subtotal runs, so a hook finds that
            // record's fields, except after the last one. The end of the cursor closes the last
            // group even though no new key follows.
            if (record >= count || key != groupKey) {
                ++s.nsubno;
                runHook(QStringLiteral("cSubtotprg"), [this] { subtotalImpl(); });
                groupKey = key;
                firstOfGroup = true;
                // Cleared after the subtotal has used them. The grand totals run on.
                for (EprintColumn& c : s.cols)
                    if (c.summed())
                        c.asubsum = text::Decimal();
                s.nsubcounter = 0;
            } else {
                firstOfGroup = false;
            }
        }
        if (failed_ || s.cexitmark == u"1")
            break;
    }
    // Leaves the cursor at the first record not finished, which is the row count after a full
    // list.
    rows_->setPosition(record);
    if (failed_) {
        // The error goes on to the program; nothing is written or opened.
        proxy_->sheet = nullptr;
        st_.reset();
        return;
    }
    // Destroys the state that `s` refers to, so `s` must not be used below this call.
    exceloffImpl(QStringLiteral("1"));
    // Not among the variables exceloffImpl clears, so it is emptied here.
    setGlobal(QStringLiteral("cexitmark"), QString());
}

} // namespace

// Reads fixed positions up to the caption: "N,2,0010,12,11,00,Total,amt*qty" gives type N, 2
// decimals, width 10, style "12", size "11", caption "Total" and expression "amt*qty". The caption
// runs from position 18 to the seventh comma, so it cannot hold a comma itself. The expression
// can, as in Math.max(a,b). Fewer than seven commas give no column.
std::optional<EprintColumn> parseColumnDefinition(const QString& definition)
{
    int commas = 0;
    qsizetype seventh = -1;
    for (qsizetype i = 0; i < definition.size(); ++i)
        if (definition.at(i) == u',' && ++commas == 7) {
            seventh = i;
            break;
        }
    if (seventh < 0)
        return std::nullopt;
    EprintColumn c;
    c.definition = definition;
    c.aftype = definition.isEmpty() ? QChar() : definition.at(0).toUpper();
    c.afdec =
        definition.size() > 2 && definition.at(2).isDigit() ? definition.at(2).digitValue() : 0;
    c.afcolwidth = valueOfText(definition.mid(4, 4)).toDouble();
    c.afstyle = definition.mid(9, 2);
    c.afsize = definition.mid(12, 2);
    // The test keeps a negative length from mid, for which -1 would mean the whole rest of the
    // text.
    c.afcap = seventh > 18 ? definition.mid(18, seventh - 18) : QString();
    c.afname = definition.mid(seventh + 1);
    return c;
}

// Reads the number a text starts with and ignores the rest: " -3.50 kg" gives -3.50, "1,234" gives
// 1, and "abc" or a lone "." gives 0.
text::Decimal valueOfText(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        ++i;
    bool digits = false;
    // isDigit also accepts digits of other scripts, such as full-width ones; the bound ends the
    // number there, so the parser gets ASCII only.
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return {};
    QString number = s.mid(start, i - start);
    // "5." is handed to the parser as "5".
    if (number.endsWith(u'.'))
        number.chop(1);
    try {
        return text::Decimal::parse(number.toStdString()).value_or(text::Decimal());
    } catch (const std::overflow_error&) {
        // A number too large for Decimal counts as 0, like a text without digits.
        return {};
    }
}

void bindEprint(QJSEngine& engine, std::function<report::RowSource*()> rows)
{
    // Not deleted here: the host's constructor makes it a child of the engine, which destroys it.
    auto* host = new EprintHost(engine, std::move(rows));
    QJSValue h = engine.newQObject(host);
    QJSValue g = engine.globalObject();
    for (const char* name : {"eprint", "listtitle", "listdata", "eprint_s", "eprint_e", "excelon",
                             "exceloff", "excelopen", "wordopen"})
        g.setProperty(QString::fromLatin1(name), h.property(QString::fromLatin1(name)));
}

// Runs one export in an engine of its own, which goes away with the host on return. True means no
// script error: a malformed column or a file that could not be written has shown its own message
// and still gives true.
bool eprintCall(ReportCall& call)
{
    QJSEngine engine;
    report::RowSource* rows = call.cursor;
    bindEprint(engine, [rows] { return rows; });
    QJSValue g = engine.globalObject();
    for (auto it = call.values.begin(); it != call.values.end(); ++it)
        g.setProperty(it.key(), engine.toScriptValue(it.value()));
    // Set after the call's values, so a field of the current record wins over a value of the same
    // name.
    if (rows && rows->position() >= 0 && rows->position() < rows->rowCount()) {
        const QVariantMap row = rows->rowMap(rows->position());
        for (auto it = row.begin(); it != row.end(); ++it)
            g.setProperty(it.key(), engine.toScriptValue(it.value()));
    }
    bool threw = false;
    const QJSValue r = script::evaluateCaught(engine, QStringLiteral("eprint()"), threw);
    if (threw) {
        core::msgbox(core::text(msg::listExportFailed).arg(r.toString()));
        return false;
    }
    return true;
}

void installSpreadsheetExport()
{
    script::setEngineExtension(QStringLiteral("eprint"), [](QJSEngine& engine) {
        // Looks up the selected report when an export starts, not when the engine is made, so one
        // engine can serve different reports.
        bindEprint(engine, [] {
            ReportCall* call = selectedReport();
            return call ? call->cursor : nullptr;
        });
    });
    // The result can be dropped because eprintCall has already shown a failure to the user.
    setListExporter([](ReportCall& call) { eprintCall(call); });
}

} // namespace memberpos::framework

#include "eprint.moc"
