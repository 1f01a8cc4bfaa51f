/*
 * Turns the voucher held by the parent voucher form into one report output. A click on a print
 * picture is passed to an off-screen toolbar, whose report routine is report(); that calls
 * buildVoucherPrint() and hands the result to xReport2. The build copies the voucher lines into a
 * temporary table, adds filler lines in the page style, reads the rows back into memory and drops
 * the table, so the report writer works from the copy kept in last_. For the user layout,
 * readRptset() supplies the columns from which textLine() and headingLine() build strings with the
 * same order and widths.
 */
#include "cash/pcashfmt.h"

#include "cash/cash_pickers.h"
#include "cash/cash_widgets.h"
#include "cash/cashio_form.h"
#include "cash/messages.h"
#include "cash/settings_positions.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/reportrun.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "input/messages.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/createdbf.h"
#include "platform/db/ddl.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"
#include "touchkit/touchform.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::cash {

namespace {

// Both the number of filler lines and nTotalpage come from this value, so it has to match the
// detail lines that rpcashfmt and udf_rpcashfmt put on a page.
constexpr int kLinesPerPage = 10;
const QChar kFullWidthBlank(0x3000);

// The work table: the fields of a voucher line, then the text line and the item's name.
const std::vector<std::string>& workFields()
{
    // The order matters: the rows are read back by position against these entries, and a field's
    // name is taken as the text before the first blank of its entry.
    static const std::vector<std::string> fields{
        "tradeno C(10)",   "line_no N(5,1)",  "itemno C(10)",  "rem C(50)",
        "tpricea N(14,2)", "tpriceb N(14,2)", "checkno C(10)", "cashdate D(8)",
        "paybank C(20)",   "amount N(10,4)",  "datadate D(8)", "ctmno C(10)",
        "goodno C(20)",    "pkno INT",        "fldname M",     "itemname C(100)"};
    return fields;
}
// The fields copied unchanged from a voucher line, in the order of the INSERT. buildVoucherPrint()
// picks values by position, so line_no, itemno, rem, tpricea and tpriceb have to stay at 1 to 5.
const char* const kLineFields[] = {"tradeno",  "line_no", "itemno",   "rem",     "tpricea",
                                   "tpriceb",  "checkno", "cashdate", "paybank", "amount",
                                   "datadate", "ctmno",   "goodno",   "pkno"};

// Width of a text field as the work table declares it. Only the names that kindOf() calls Text get
// here, so what falls through is itemno.
int fieldWidth(const QString& name)
{
    if (name == u"itemname")
        return 100;
    if (name == u"rem")
        return 50;
    return 10; // itemno
}

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// Exactly `bytes` Big5 bytes: cut on a character boundary, then blank-filled.
QString fitted(const QString& s, int bytes)
{
    // A negative width would turn into a huge size_t, so it counts as 0 and gives an empty text.
    const std::size_t w = std::size_t(std::max(0, bytes));
    return qs(text::big5Pad(text::big5Cut(s.toStdString(), w), w));
}

// Right-aligned in `bytes` (a text longer is cut to it first).
QString rightAligned(const QString& s, int bytes)
{
    const std::size_t w = std::size_t(std::max(0, bytes));
    const std::string cut = text::big5Cut(s.toStdString(), w);
    // The cut text is at most w bytes wide, so the subtraction cannot fall below zero. Blanks are
    // counted in bytes, not characters: two Chinese characters in a width of 10 take 4 bytes and
    // get 6 blanks in front.
    return QString(int(w - text::big5Width(cut)), QLatin1Char(' ')) + qs(cut);
}

enum class ColumnKind { LineNo, Text, Amount, None };

// Names are compared in lower case, which readRptset() has already applied. A name outside this
// list gives None even when the work table has such a field, as with checkno, and is then left out
// of both the text line and the heading.
ColumnKind kindOf(const QString& name)
{
    if (name == u"line_no")
        return ColumnKind::LineNo;
    if (name == u"itemno" || name == u"itemname" || name == u"rem")
        return ColumnKind::Text;
    if (name == u"tpricea" || name == u"tpriceb")
        return ColumnKind::Amount;
    return ColumnKind::None;
}

QString blankTo(const QString& s, int width)
{
    return fitted(s, width);
}

} // namespace

std::optional<std::vector<RptsetRow>> readRptset(const QString& path, const QString& funno,
                                                 QString* error)
{
    std::vector<RptsetRow> out;
    QFile f(path);
    // Tested before open(), so that a missing file gives an empty list while one that exists but
    // cannot be opened is an error with a message.
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    // Valid JSON whose top level is an object is refused too; the parser has no error to report
    // then, so a text of its own is set.
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        if (error)
            *error = parse.error != QJsonParseError::NoError
                         ? parse.errorString() + QStringLiteral(" @%1").arg(parse.offset)
                         : QStringLiteral("not an array of rows");
        return std::nullopt;
    }
    const QJsonArray rows = doc.array();
    for (const auto& v : rows) {
        // An element that is not an object becomes an empty one, whose printmk reads as 0, so the
        // test below drops it without failing the file. A printmk written as the string "1" is
        // dropped the same way, because toInt() takes numbers only.
        const QJsonObject o = v.toObject();
        RptsetRow r;
        r.funno = o.value(QLatin1String("funno")).toString().trimmed();
        r.pkno = o.value(QLatin1String("pkno")).toInteger();
        r.fldname = o.value(QLatin1String("fldname")).toString().trimmed().toLower();
        r.fldcap = o.value(QLatin1String("fldcap")).toString();
        r.printmk = o.value(QLatin1String("printmk")).toInt();
        // A width of -5 becomes 0 and one of 300 becomes 254. A text column of width 0 still adds
        // its separating blank to the line.
        r.fldlen = std::clamp(o.value(QLatin1String("fldlen")).toInt(), 0, 254);
        if (r.funno == funno && r.printmk == 1)
            out.push_back(r);
    }
    // The sort is stable, so rows that share a pkno keep their order in the file.
    std::stable_sort(out.begin(), out.end(),
                     [](const RptsetRow& a, const RptsetRow& b) { return a.pkno < b.pkno; });
    return out;
}

// Joins the columns in the order given, each followed by one blank, the last one included.
// headingLine() walks the same list by the same rules, so a change of width, order or separator
// here has to be made there as well or the captions no longer stand over their values.
QString textLine(const std::vector<RptsetRow>& columns, const PrintLine& line, int decimals)
{
    QString out;
    for (const RptsetRow& c : columns) {
        const int w = c.fldlen;
        switch (kindOf(c.fldname)) {
        case ColumnKind::LineNo:
            // line_no carries one decimal in the table and is printed without it. rightJustified()
            // only fills, so a number longer than the column is kept whole.
            out += qs(line.lineNo.round(0).toString(0)).rightJustified(w, QLatin1Char(' '));
            break;
        case ColumnKind::Text: {
            const QString& value = c.fldname == u"itemno"     ? line.itemno
                                   : c.fldname == u"itemname" ? line.itemname
                                                              : line.rem;
            // The value is first filled to its field width, then followed by full-width blanks in
            // case the column is wider than the field, and the whole is cut to w. Itemno A01 in a
            // column of 14 gives 3 characters, 7 blanks and 2 full-width blanks of 2 bytes each;
            // in a column of 6 it gives A01 and 3 blanks.
            out += fitted(blankTo(value, fieldWidth(c.fldname)) + QString(w, kFullWidthBlank), w);
            break;
        }
        case ColumnKind::Amount: {
            const text::Decimal& d = c.fldname == u"tpricea" ? line.tpricea : line.tpriceb;
            out += qs(d.toString(decimals)).rightJustified(w, QLatin1Char(' '));
            break;
        }
        case ColumnKind::None:
            // This continues the loop over the columns, so an unknown name skips the separating
            // blank below as well.
            continue;
        }
        out += QLatin1Char(' ');
    }
    return out;
}

QString headingLine(const std::vector<RptsetRow>& columns)
{
    QString out;
    for (const RptsetRow& c : columns) {
        const int w = c.fldlen;
        switch (kindOf(c.fldname)) {
        case ColumnKind::LineNo:
        case ColumnKind::Amount:
            // Captions of number columns stand right-aligned like the numbers under them, but a
            // caption that is too long is cut to the column.
            out += rightAligned(c.fldcap.trimmed(), w);
            break;
        case ColumnKind::Text:
            // No field width comes in here: a caption of 4 bytes in a column of 10 is followed
            // directly by 3 full-width blanks.
            out += fitted(c.fldcap.trimmed() + QString(w, kFullWidthBlank), w);
            break;
        case ColumnKind::None:
            continue;
        }
        out += QLatin1Char(' ');
    }
    return out;
}

bool voucherUserLayout()
{
    // Only a digit other than '0' turns the user layout on; a blank or a letter leaves the
    // standard one.
    const QChar c = core::markChar(core::marks::voucher_user_layout);
    return c.isDigit() && c != QLatin1Char('0');
}

std::optional<VoucherPrint> buildVoucherPrint(db::Session& session, db::View& head, db::View& lines,
                                              bool receipt)
{
    VoucherPrint out;
    // The receipt takes precedence over the switch: with it chosen, the column file is not read
    // and no text line is built.
    const bool user = !receipt && voucherUserLayout();
    std::vector<RptsetRow> columns;
    if (user) {
        const QString path =
            QDir(framework::reportFolder()).filePath(QStringLiteral("rptset.json"));
        QString error;
        const auto read = readRptset(path, QStringLiteral("pcashfmt"), &error);
        // Leaving here comes before the work table is created, so there is nothing to clean up.
        if (!read) {
            core::msgbox(
                core::text(msg::rptsetUnreadable)
                    .arg(QDir::toNativeSeparators(QStringLiteral("rpt/rptset.json")), error));
            return std::nullopt;
        }
        columns = *read;
    }
    const int decimals = amountDecimals();
    db::Connection& c = session.connection();

    // 1. The work table of this output.
    db::TableSet areas(session);
    const std::string path = core::tempfile(QStringLiteral("F")).toStdString();
    db::OpenTable& work = db::createdbf(areas, path, workFields());
    const std::string table = work.table();
    // The loop adds one mark for each copied field, and two more follow for fldname and itemname.
    // The values pushed for each line below must keep that order, the two extra ones last.
    std::string insert = "INSERT INTO " + c.dialect().quoteIdent(table) + " (";
    std::string marks;
    for (const char* f : kLineFields) {
        insert += std::string(f) + ", ";
        marks += "?, ";
    }
    insert += "fldname, itemname) VALUES (" + marks + "?, ?)";

    NameLookup names(QStringLiteral("costi"), QStringLiteral("itemno"), QStringLiteral("itemname"));
    text::Decimal income;
    text::Decimal expense;
    const int n = lines.rowCount();
    for (int i = 0; i < n; ++i) {
        std::vector<db::Value> values;
        for (const char* f : kLineFields)
            values.push_back(lines.valueAt(i, lines.fieldIndex(f)));
        const QString itemno = qs(db::asText(values[2]));
        const QString itemname = names.name(itemno);
        const PrintLine pl{db::asDecimal(values[1]),
                           itemno,
                           itemname,
                           qs(db::asText(values[3])),
                           db::asDecimal(values[4]),
                           db::asDecimal(values[5])};
        // Summed as Decimal over all the lines, those without an item number included; the totals
        // become double only once, when they are handed over, so no rounding builds up from line
        // to line.
        income += pl.tpricea;
        expense += pl.tpriceb;
        // A line with a blank item number keeps its row and its amounts but gets an empty fldname,
        // even in the user layout.
        const bool text = user && !itemno.trimmed().isEmpty();
        values.emplace_back(text ? textLine(columns, pl, decimals).toStdString() : std::string());
        values.emplace_back(itemname.toStdString());
        c.exec(insert, values);
    }

    // 2. The page style's filler lines up to the next ten.
    if (!receipt && n % kLinesPerPage != 0) {
        const std::string fill =
            "INSERT INTO " + c.dialect().quoteIdent(table) + " (rem, fldname) VALUES (?, ?)";
        // Starts at the number of lines already on the last page: 23 lines start i at 3 and add 7
        // fillers, which makes 30 rows. Only the first filler carries the marker texts, the others
        // are blank. With 20 lines, or none, no filler is added.
        for (int i = n % kLinesPerPage, first = 1; i < kLinesPerPage; ++i, first = 0)
            c.exec(fill,
                   {first ? core::text(msg::fillerMarker).toStdString() : std::string(),
                    first && user ? core::text(msg::fillerTextLine).toStdString() : std::string()});
    }

    // 3. Read back in its order for the report writer, then dropped.
    QStringList fieldNames;
    for (const std::string& f : workFields())
        fieldNames << qs(f.substr(0, f.find(' ')));
    out.rows = report::VectorRows(fieldNames);
    {
        // fetchedRows() is used as the limit only after the loop has fetched everything. The
        // enclosing block ends the scope of this handle before the table is closed and dropped.
        const auto rows = framework::scratchRows(c, table);
        while (!rows->allFetched())
            rows->fetchMore();
        for (int r = 0; r < rows->fetchedRows(); ++r) {
            QVariantList row;
            for (int f = 0; f < fieldNames.size(); ++f) {
                const db::Value& v = rows->valueAt(r, f);
                // Amounts and integer keys are passed on as numbers and the rest as text, so the
                // report writer receives numeric values for numeric fields.
                if (const auto* d = std::get_if<text::Decimal>(&v))
                    row << d->toDouble();
                else if (const auto* k = std::get_if<std::int64_t>(&v))
                    row << qlonglong(*k);
                else
                    row << qs(db::asText(v));
            }
            out.rows.append(row);
        }
    }
    // The rows are already in out, so a failure to close does not stop the output. The drop has a
    // try of its own and is attempted even when closing failed.
    try {
        areas.close(db::aliasOf(path));
    } catch (const db::DbError&) {
    }
    try {
        db::dropTempTable(c, table);
    } catch (const db::DbError&) {
        // the connection drops its temporary tables when it ends
    }
    core::erasetemp(qs(path));

    out.layout = receipt ? QStringLiteral("rpcashm")
                 : user  ? QStringLiteral("udf_rpcashfmt")
                         : QStringLiteral("rpcashfmt");
    out.values.insert(QStringLiteral("lcTradeno"), qs(head.text("tradeno")));
    out.values.insert(QStringLiteral("ldDatadate"), qs(head.text("datadate")));
    out.values.insert(QStringLiteral("nTpricea"), income.toDouble());
    out.values.insert(QStringLiteral("nTpriceb"), expense.toDouble());
    out.values.insert(QStringLiteral("camodec"), decimals);
    if (!receipt) {
        // Counts the voucher lines without the fillers. The page count rounds up: 23 lines give
        // (23 + 9) / 10 = 3 pages, 20 give 2 and none gives 0.
        out.values.insert(QStringLiteral("nTotrecno"), n);
        out.values.insert(QStringLiteral("nTotalpage"), (n + kLinesPerPage - 1) / kLinesPerPage);
    }
    if (user)
        out.values.insert(QStringLiteral("cBindfldcap"), headingLine(columns));
    return out;
}

// --- the window ------------------------------------------------------------------------

Pcashfmt::Pcashfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("pcashfmt"), parent)
{
    setWindowTitle(core::text(msg::pcashfmtCaption));
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 5;
    setPcondflag(framework::kEditing);
    // The two views are pointed to, not copied, so an output prints what the form's buffers hold
    // at that moment, and they must stay alive as long as this window can print. Under any other
    // parent both stay null and report() does nothing.
    if (auto* voucher = qobject_cast<Cashio*>(parent)) {
        head_ = voucher->head;
        lines_ = voucher->lines;
    }
    constexpr int width = 640;
    touchkit::touchDialogTitle(this, core::text(msg::pcashfmtTitle), width - 32);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 64, 16, 12);

    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("收支單號"), this));
    tradeno = new QLineEdit(this);
    tradeno->setObjectName(QStringLiteral("tradeno"));
    tradeno->setReadOnly(true);
    tradeno->setFocusPolicy(Qt::NoFocus);
    tradeno->setMinimumHeight(40);
    tradeno->setFixedWidth(180);
    // For display only; the number printed is read from the header view. Without arguments the
    // field is blank.
    tradeno->setText(args.value(0).toString().trimmed());
    number->addWidget(tradeno);
    number->addSpacing(24);
    receipt = new QCheckBox(QStringLiteral("收據式"), this);
    receipt->setObjectName(QStringLiteral("check1"));
    receipt->setMinimumHeight(44);
    number->addWidget(receipt);
    number->addStretch(1);
    top->addLayout(number);
    top->addStretch(1);

    const auto picture = [this](const char* name, const char* file, const QString& caption) {
        auto* b = new input::PictureButton(QLatin1String(name), QLatin1String(file), caption, this);
        b->setFixedSize(80, 56);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    printImage = picture("printimage", "printbtn.jpg", QStringLiteral("列印"));
    previewImage = picture("previewimage", "previewbtn.jpg", QStringLiteral("預視"));
    convertImage = picture("convertimage", "convertbtn.jpg", QStringLiteral("轉檔"));
    exportImage = picture("exportimage", "exportbtn.jpg", QStringLiteral("匯出"));
    printerImage = picture("printerimage", "printerbtn.jpg", QStringLiteral("印表機"));
    quitImage = picture("quitimage", "exitbtn.jpg", QStringLiteral("離開"));
    adjustImage = picture("adjustimage", "adjbtn.jpg", QStringLiteral("調整"));
    manualImage = picture("manualimage", "helpbtn.jpg", QStringLiteral("說明"));
    keyboardImage = picture("keyboardimage", "keyboardbtn.jpg", QStringLiteral("鍵盤"));
    auto* images = new QHBoxLayout;
    for (input::PictureButton* b :
         {printImage, previewImage, convertImage, exportImage, printerImage, quitImage})
        images->addWidget(b);
    images->addStretch(1);
    for (input::PictureButton* b : {adjustImage, manualImage, keyboardImage})
        images->addWidget(b);
    top->addLayout(images);

    // The report toolbar the pictures run; its own buttons stay out of sight.
    toolbar = new framework::Prtseter(this);
    toolbar->setObjectName(QStringLiteral("prtseter1"));
    toolbar->setGeometry(0, -400, toolbar->sizeHint().width(), toolbar->sizeHint().height());
    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });
    // The pictures do no printing themselves. click() has no effect on a disabled button, so a
    // toolbar button that is disabled also makes its picture do nothing.
    connect(printImage, &QToolButton::clicked, toolbar->prtbtn, &QPushButton::click);
    connect(previewImage, &QToolButton::clicked, toolbar->prvbtn, &QPushButton::click);
    connect(convertImage, &QToolButton::clicked, toolbar->trsbtn, &QPushButton::click);
    connect(exportImage, &QToolButton::clicked, toolbar->exportbtn, &QPushButton::click);
    connect(printerImage, &QToolButton::clicked, this, [this] { toolbar->printerSetup(); });
    // The signal connected below is emitted only under this policy; it makes a right click choose
    // the printer while a plain click opens the printer setup.
    printerImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(printerImage, &QWidget::customContextMenuRequested, this,
            [this] { toolbar->choosePrinter(); });
    connect(quitImage, &QToolButton::clicked, this, [this] { toolbar->exitForm(); });
    connect(adjustImage, &QToolButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("scr_pcashfmt"), {QStringLiteral("pcashfmt")}, this);
    });
    connect(manualImage, &QToolButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::pcashfmtCaption)}, this);
    });
    // No field of this window takes the keyboard.
    keyboardImage->setEnabled(false);

    setFixedSize(width, 240);
    pUserright = QStringLiteral("1111111111");
    // Comes last, when the controls, the toolbar and the connections are in place.
    start(args);
}

void Pcashfmt::report(const framework::ReportRequest& request)
{
    if (!head_ || !lines_)
        return;
    // Each output is built anew from the form's views, so changes made there since the last print
    // are included. The result replaces the previous one, also when it is empty because the column
    // file could not be read.
    last_ = buildVoucherPrint(session(), *head_, *lines_, receipt->isChecked());
    if (!last_)
        return;
    pkeyvalue = last_->values.value(QStringLiteral("lcTradeno")).toString();
    framework::ReportCall call;
    // The call holds only a pointer to the rows. They live in the member, not in a local, so they
    // remain valid after this method returns, until the next output replaces them.
    call.cursor = &last_->rows;
    call.nTotpage = -1;
    call.owner = this;
    call.values = last_->values;
    framework::xReport2(int(request.mode), last_->layout, request.fromPage, request.toPage,
                        request.exportProgram, call);
}

void registerPcashfmt()
{
    framework::registerForm(QStringLiteral("pcashfmt"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Pcashfmt(parent, args);
                            });
    // The adjust window offers the receipt or the page layout by a box of its own.
    const input::AdjustSpec spec{QStringLiteral("scr_pcashfmt"),
                                 true,
                                 {QStringLiteral("rpcashfmt"), QStringLiteral("rpcashm")}};
    // The spec is captured by value because the factory can run after this function has returned.
    framework::registerForm(
        QStringLiteral("scr_pcashfmt"),
        [spec](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
            auto* w = new input::AdjustWindow(spec, parent, args);
            auto* choice = w->findChild<QGroupBox*>(QStringLiteral("Opkey2"));
            auto* box = new QCheckBox(QStringLiteral("收據式"), w);
            box->setObjectName(QStringLiteral("check1"));
            box->setMinimumHeight(40);
            if (choice) {
                // The two options stay behind the box, which picks one.
                for (QAbstractButton* b : choice->findChildren<QAbstractButton*>())
                    b->hide();
                choice->layout()->addWidget(box);
                // Ticking the box checks Option2 and clearing it checks Option1; the hidden
                // buttons still hold the choice. With the group as context object, the connection
                // ends when the group is destroyed.
                QObject::connect(box, &QCheckBox::toggled, choice, [choice](bool on) {
                    if (auto* b = choice->findChild<QAbstractButton*>(
                            on ? QStringLiteral("Option2") : QStringLiteral("Option1")))
                        b->setChecked(true);
                });
            }
            return w;
        });
}

} // namespace memberpos::cash
