#include "members/ctmimport.h"

#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/eprint.h"
#include "framework/formregistry.h"
#include "framework/reportrun.h"
#include "framework/simplecontrols.h"
#include "input/touchwidgets.h"
#include "members/form_common.h"
#include "members/lookups.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "members/vipcnast_number.h"
#include "platform/db/tablehelpers.h"
#include "platform/db/view.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>
#include <map>
#include <set>

namespace memberpos::members {

using namespace parts;

namespace {

// How a column goes into the member.
enum class Kind { Text, Date, Points, Sex, Blood, Marriage, PassCode, Staff };

struct Column {
    const char* title;
    int width; // bytes read
    const char* field;
    Kind kind = Kind::Text;
};

const Column kColumns[kImportColumns] = {
    {"會員代號", 10, "ctmno"},
    {"會員類別", 20, "ctmkname"},
    {"建檔日期", 10, "datadate", Kind::Date},
    {"會員名稱", 50, "ctmname"},
    {"出生日期", 10, "birthdate", Kind::Date},
    {"身分證號", 10, "idno"},
    {"地　　址", 60, "addressc"},
    {"電子信箱", 50, "email"},
    {"聯絡電話", 20, "tel1"},
    {"傳真電話", 20, "fax1"},
    {"行動電話", 20, "mobtel"},
    {"聯絡人", 30, "attention"},
    {"備　　註", 250, "rem"},
    {"發票抬頭", 50, "ctmnamer"},
    {"發票統編", 10, "ctmidno"},
    {"最近儲值日", 10, "lastadd", Kind::Date},
    {"儲點基數", 20, "baspoint", Kind::Points},
    {"有效起日", 10, "stdate", Kind::Date},
    {"有效止日", 10, "enddate", Kind::Date},
    {"識別卡號", 40, "vipno"},
    {"通行密碼", 25, "password", Kind::PassCode},
    {"業務代號", 20, "salesno", Kind::Staff},
    {"郵遞區號", 10, "areano"},
    {"最高學歷", 20, "eundem"},
    {"性　　別", 4, "sex", Kind::Sex},
    {"血　　型", 4, "blood", Kind::Blood},
    {"婚　　姻", 4, "marrymk", Kind::Marriage},
    {"照片路徑", 50, "photo01"},
};

constexpr int kStaffWidth = 10;

// The code of a text among the codes, compared whole; 0 for any other text.
int codeOf(const QString& text, std::initializer_list<const char*> codes)
{
    int n = 1;
    for (const char* c : codes) {
        if (text == QString::fromUtf8(c))
            return n;
        ++n;
    }
    return 0;
}

// The number the text begins with (leading blanks skipped), and whether it is the whole
// text; 0 when it begins with none.
std::pair<text::Decimal, bool> leadingNumber(const QString& t)
{
    const QString s = t.trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    const int digitsFrom = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    int digits = i - digitsFrom;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return {text::Decimal{}, s.isEmpty()};
    QString number = s.left(i);
    if (number.startsWith(u'+'))
        number.remove(0, 1);
    if (number.endsWith(u'.'))
        number.chop(1);
    const std::optional<text::Decimal> v = text::Decimal::parse(number.toStdString());
    // The points base holds nine whole digits; a longer number is no points base.
    if (!v || v->abs() >= text::Decimal(1'000'000'000))
        return {text::Decimal{}, false};
    return {v->round(3), i == s.size()};
}

db::Value dateValue(const QDate& d)
{
    return db::Value{d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string()};
}

// One value of the file as the work table holds it: cut at the width, then trimmed.
QString readValue(const QStringList& values, int column, int width)
{
    if (column >= values.size())
        return {};
    return QString::fromStdString(text::big5Cut(values[column].toStdString(), width)).trimmed();
}

} // namespace

const std::array<QString, kImportColumns>& importTitles()
{
    static const std::array<QString, kImportColumns> titles = [] {
        std::array<QString, kImportColumns> t;
        for (int i = 0; i < kImportColumns; ++i)
            t[i] = QString::fromUtf8(kColumns[i].title);
        return t;
    }();
    return titles;
}

int titleMismatch(const QStringList& titles)
{
    // Blanks do not count: a title written "地址" is the column "地　　址".
    const auto bare = [](const QString& t) {
        QString out;
        for (QChar c : t)
            if (!c.isSpace()) // the full-width blank too
                out.append(c);
        return out;
    };
    for (int i = 0; i < kImportColumns; ++i)
        if (i >= titles.size() || bare(titles[i]) != bare(importTitles()[i]))
            return i + 1;
    return titles.size() == kImportColumns ? 0 : kImportColumns + 1;
}

ImportMember convertRecord(const CsvRecord& record, QChar dateType, std::vector<ImportNote>& notes)
{
    ImportMember m;
    m.line = record.line;
    m.ctmno = readValue(record.values, 0, kColumns[0].width);
    auto note = [&](int column, const QString& read) {
        notes.push_back({record.line, m.ctmno, QString::fromUtf8(kColumns[column].title),
                         NoteKind::NotConverted, read});
    };
    for (int i = 1; i < kImportColumns; ++i) {
        const Column& col = kColumns[i];
        const QString v = readValue(record.values, i, col.width);
        db::Value value;
        switch (col.kind) {
        case Kind::Text:
            value = db::Value{v.toStdString()};
            break;
        case Kind::Staff:
            value = db::Value{text::big5Cut(v.toStdString(), kStaffWidth)};
            break;
        case Kind::PassCode:
            value = db::Value{protectPassCode(v).toStdString()};
            break;
        case Kind::Date: {
            const std::optional<QDate> d = importDate(v, dateType);
            if (!d)
                note(i, v);
            const QDate date = d.value_or(QDate());
            value = dateValue(date);
            if (std::string_view(col.field) == "datadate")
                m.datadate = date;
            else if (std::string_view(col.field) == "stdate")
                m.stdate = date;
            else if (std::string_view(col.field) == "enddate")
                m.enddate = date;
            break;
        }
        case Kind::Points: {
            const auto [number, whole] = leadingNumber(v);
            if (!whole)
                note(i, v);
            m.baspoint = number;
            value = db::Value{number};
            break;
        }
        case Kind::Sex:
        case Kind::Blood:
        case Kind::Marriage: {
            const int code = col.kind == Kind::Sex     ? codeOf(v, {"男", "女", "公司"})
                             : col.kind == Kind::Blood ? codeOf(v, {"A", "B", "AB", "O", "其他"})
                                                       : codeOf(v, {"已婚"});
            if (code == 0 && !v.isEmpty())
                note(i, v);
            value = db::Value{std::int64_t(code)};
            break;
        }
        }
        if (std::string_view(col.field) == "vipno")
            m.vipno = v;
        m.fields.emplace_back(col.field, std::move(value));
    }
    return m;
}

ImportResult importMembers(db::TableSet& set, const std::vector<CsvRecord>& records,
                           const ImportOptions& options)
{
    ImportResult result;
    std::vector<ImportNote>& notes = result.notes;

    // The first line of each member number counts; the rest are named in the report.
    std::vector<ImportMember> kept;
    std::map<int, std::vector<ImportNote>> converted;
    std::set<QString> seen;
    for (const CsvRecord& r : records) {
        // A line whose shape is not the layout's could put any value in any field.
        if (r.unclosedQuote) {
            notes.push_back(
                {r.line, QString(), QString(), NoteKind::QuoteOpen, r.values.value(0).left(60)});
            continue;
        }
        if (r.values.size() != kImportColumns) {
            notes.push_back({r.line, readValue(r.values, 0, kColumns[0].width), QString(),
                             NoteKind::ColumnCount,
                             core::text(msg::noteColumnsRead).arg(r.values.size())});
            continue;
        }
        std::vector<ImportNote> conversions;
        ImportMember m = convertRecord(r, options.dateType, conversions);
        if (m.ctmno.isEmpty()) {
            notes.push_back({r.line, QString(), QString(), NoteKind::Dropped, QString()});
            continue;
        }
        if (!seen.insert(m.ctmno).second) {
            notes.push_back({r.line, m.ctmno, QString(), NoteKind::Repeated, QString()});
            continue;
        }
        // Named only for a line that is written.
        converted[r.line] = std::move(conversions);
        kept.push_back(std::move(m));
    }
    // In member-number order, so two runs over overlapping files lock in the same order.
    std::stable_sort(kept.begin(), kept.end(), [](const ImportMember& a, const ImportMember& b) {
        return text::machineCompare(a.ctmno.toStdString(), b.ctmno.toStdString()) < 0;
    });

    db::Connection& c = set.connection();
    const std::string today = options.today.toString(Qt::ISODate).toStdString();
    const std::string user = options.user.trimmed().toStdString();
    std::vector<ImportNote> applied;
    int added = 0, replaced = 0, cards = 0;
    bool cancelled = false;
    // The card table's lock keeps the test for an existing card and the new card row
    // together: two workstations importing one new card number open it once.
    const bool locked = underCardTableLock(c, [&] {
        db::openfile(set, "ctm");
        db::UnlockOnExit unlock(set);
        db::OpenTable* ctm = set.selected();
        try {
            db::SaveTransaction save(c);
            std::map<QString, QString> opened; // cards this run adds, and their members
            for (const ImportMember& m : kept) {
                const bool found = ctm->locate({{"ctmno", db::Value{m.ctmno.toStdString()}}});
                if (found && options.mode == ImportMode::Ignore) {
                    applied.push_back({m.line, m.ctmno, QString(), NoteKind::LeftAlone, {}});
                    continue;
                }
                if (found && !db::lockrdb(set)) {
                    cancelled = true;
                    return;
                }
                const std::vector<ImportNote>& conversions = converted[m.line];
                applied.insert(applied.end(), conversions.begin(), conversions.end());
                bool cardExists = false;
                bool heldByOther = false;
                if (!m.vipno.isEmpty()) {
                    if (const auto it = opened.find(m.vipno); it != opened.end()) {
                        cardExists = true;
                        heldByOther = it->second != m.ctmno;
                    } else {
                        auto r = c.query("SELECT ctmno FROM vipcnast WHERE rtrim(vipno) = ?",
                                         {m.vipno.toStdString()});
                        while (r->next()) {
                            cardExists = true;
                            const QString owner =
                                QString::fromStdString(db::asText(r->value(0))).trimmed();
                            if (!owner.isEmpty() && owner != m.ctmno)
                                heldByOther = true;
                        }
                    }
                }
                std::vector<std::pair<std::string, db::Value>> fields = m.fields;
                if (heldByOther) {
                    applied.push_back(
                        {m.line, m.ctmno, importTitles()[19], NoteKind::CardHeld, m.vipno});
                    for (auto& [name, value] : fields)
                        if (name == "vipno")
                            value = found ? ctm->value("vipno") : db::Value{std::string()};
                }
                std::string sql;
                std::vector<db::Value> params;
                if (found) {
                    sql = "UPDATE ctm SET ";
                    for (std::size_t i = 0; i < fields.size(); ++i) {
                        sql += (i ? ", " : "") + fields[i].first + " = ?";
                        params.push_back(fields[i].second);
                    }
                    sql += " WHERE rtrim(ctmno) = ?";
                    params.emplace_back(m.ctmno.toStdString());
                    ++replaced;
                } else {
                    sql = "INSERT INTO ctm (ctmno";
                    std::string marks = "?";
                    params.emplace_back(m.ctmno.toStdString());
                    for (const auto& [name, value] : fields) {
                        sql += ", " + name;
                        marks += ", ?";
                        params.push_back(value);
                    }
                    sql += ") VALUES (" + marks + ")";
                    ++added;
                }
                c.exec(sql, params);
                if (!m.vipno.isEmpty() && !cardExists && (found || options.newMembersOpenCards)) {
                    const QDate opening = found ? options.today : m.datadate;
                    c.exec("INSERT INTO vipcnast (datadate, vipno, ctmno, salesno, issueday, "
                           "batvdate, eatvdate, baspoint) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           {found ? db::Value{today} : dateValue(opening),
                            db::Value{m.vipno.toStdString()}, db::Value{m.ctmno.toStdString()},
                            db::Value{user}, dateValue(m.datadate), dateValue(m.stdate),
                            dateValue(m.enddate), db::Value{m.baspoint}});
                    opened[m.vipno] = m.ctmno;
                    ++cards;
                }
            }
            save.commit();
        } catch (const db::DbError& e) {
            result.outcome = ImportResult::Failed;
            result.failure = QString::fromUtf8(e.what());
        }
    });
    // The next run opens the member table anew.
    if (set.isOpen("ctm"))
        set.close("ctm");
    if (!locked || cancelled) {
        result.outcome = ImportResult::Cancelled;
        applied.clear();
    } else if (result.outcome == ImportResult::Done) {
        result.added = added;
        result.replaced = replaced;
        result.cards = cards;
    }
    notes.insert(notes.end(), applied.begin(), applied.end());
    std::stable_sort(notes.begin(), notes.end(),
                     [](const ImportNote& a, const ImportNote& b) { return a.line < b.line; });
    result.read = int(records.size());
    std::set<int> skippedLines;
    for (const ImportNote& note : notes) {
        if (note.kind == NoteKind::NotConverted)
            ++result.unconverted;
        else if (note.kind != NoteKind::CardHeld)
            skippedLines.insert(note.line);
    }
    result.skipped = int(skippedLines.size());
    return result;
}

QByteArray importTemplate()
{
    QStringList titles;
    for (const QString& t : importTitles())
        titles.append(t);
    return QByteArray::fromStdString(text::toBig5(titles.join(u',').toStdString())) + "\r\n";
}

// ---------------------------------------------------------------------------------------

Ctmimport::Ctmimport(QWidget* parent, const QVariantList&)
    : Stdforms(QStringLiteral("ctmimport"), parent)
{
    setWindowTitle(core::text(msg::importTitle));
    // The screen's inputs are always open: it edits no record.
    setPcondflag(framework::kEditing);
    constexpr int width = 760;
    constexpr int x = 16;
    int y = 16;

    auto* pathLabel = new framework::Slabel(core::text(msg::importPath), this);
    pathLabel->setGeometry(x, y, 200, 36);
    path = new QLineEdit(this);
    path->setObjectName(QStringLiteral("path"));
    path->setText(templatePath().left(templatePath().size() - QStringLiteral("ctm.csv").size()));
    path->setGeometry(x + 204, y, 420, 36);
    browse = touchkit::image(this, "browse", "seekbtn.jpg", msg::importBrowse);
    browse->setToolTip(core::text(msg::importChooseLabel));
    browse->setGeometry(x + 630, y - 4, 64, 44);
    y += 52;

    auto* modeLabel = new framework::Slabel(core::text(msg::importMode), this);
    modeLabel->setGeometry(x, y, 200, 36);
    mode = new framework::Opkey(this);
    mode->setObjectName(QStringLiteral("mode"));
    mode->setHorizontal(true);
    mode->button(1)->setText(core::text(msg::importReplace));
    mode->button(2)->setText(core::text(msg::importIgnore));
    mode->setValue(1);
    mode->setGeometry(x + 204, y, 240, 40);
    y += 56;

    importButton = new framework::Scmdbtn(core::text(msg::importRun), this);
    importButton->setObjectName(QStringLiteral("importbtn"));
    templateButton = new framework::Scmdbtn(core::text(msg::importTemplate), this);
    templateButton->setObjectName(QStringLiteral("templatebtn"));
    closeButton = new framework::Scmdbtn(core::text(msg::importClose), this);
    closeButton->setObjectName(QStringLiteral("closebtn"));
    importButton->setGeometry(x, y, 150, 48);
    templateButton->setGeometry(x + 160, y, 150, 48);
    closeButton->setGeometry(x + 320, y, 150, 48);
    y += 64;

    int hy = y;
    for (const core::Message* m : {&msg::importHint1, &msg::importHint2, &msg::importHint3}) {
        auto* hint = new framework::Slabel(core::text(*m), this);
        hint->setGeometry(x, hy, width - 32, 26);
        hy += 28;
    }
    y = hy + 8;

    report = new QTableWidget(0, 5, this);
    report->setObjectName(QStringLiteral("report"));
    report->setHorizontalHeaderLabels({core::text(msg::noteLine), core::text(msg::noteCtmno),
                                       core::text(msg::noteColumn), core::text(msg::noteWhat),
                                       core::text(msg::noteText)});
    report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report->verticalHeader()->hide();
    report->horizontalHeader()->setStretchLastSection(true);
    report->setColumnWidth(0, 60);
    report->setColumnWidth(1, 110);
    report->setColumnWidth(2, 110);
    report->setColumnWidth(3, 260);
    report->setGeometry(x, y, width - 32, 260);
    y += 260 + 8;
    exportButton = new framework::Scmdbtn(core::text(msg::importExport), this);
    exportButton->setObjectName(QStringLiteral("exportbtn"));
    exportButton->setGeometry(width - 16 - 150, y, 150, 44);
    exportButton->setEnabled(false);
    setFixedSize(width, y + 44 + 16);

    connect(browse, &QToolButton::clicked, this, [this] { chooseFile(); });
    connect(importButton, &QPushButton::clicked, this, [this] { runImport(); });
    connect(templateButton, &QPushButton::clicked, this, [this] { writeTemplate(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportReport(); });
}

QString Ctmimport::templatePath()
{
    const QString temp = core::tempFolderPath(core::globals()._xtemppath);
    return QDir(QDir(core::workDir()).absoluteFilePath(temp)).filePath(QStringLiteral("ctm.csv"));
}

void Ctmimport::chooseFile()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("importdialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::FileName, core::text(msg::importChooseLabel));
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::importChooseOpen));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    path->setText(chosen ? dialog.selectedFiles().first() : QString());
}

void Ctmimport::runImport()
{
    const QString file = path->text().trimmed();
    const QFileInfo info(file);
    // An empty path names no file, as much as a missing one.
    if (file.isEmpty() || !info.exists()) {
        core::msgbox(core::text(msg::importMissing));
        return;
    }
    QFile in(file);
    if (info.isDir() || !in.open(QIODevice::ReadOnly)) {
        core::msgbox(core::text(msg::importUnreadable).arg(file));
        return;
    }
    const QByteArray bytes = in.readAll();
    const CsvRead read = readImportFile(bytes);
    if (read.badLine) {
        core::msgbox(core::text(msg::importUndecodable).arg(read.badLine));
        return;
    }
    // A file of another layout (goods, staff) is not read as members.
    if (const int column = titleMismatch(read.titles)) {
        if (column <= kImportColumns && column <= read.titles.size())
            core::msgbox(core::text(msg::importNotMemberFile)
                             .arg(column)
                             .arg(importTitles()[column - 1], read.titles[column - 1]));
        else
            core::msgbox(
                core::text(msg::importTitleColumns).arg(read.titles.size()).arg(kImportColumns));
        return;
    }
    ImportOptions options;
    options.mode = mode->value() == 2 ? ImportMode::Ignore : ImportMode::Replace;
    options.newMembersOpenCards =
        markIs(marks::new_ctm_opens_card, '1') || markIs(marks::import_with_cards, '1');
    const core::Globals& g = core::globals();
    options.today = g._xtoday.isValid() ? g._xtoday : QDate::currentDate();
    options.user = g._xnowuser;
    options.dateType = core::markChar(marks::date_type);

    db::TableSet set(session());
    const ImportResult result = importMembers(set, read.records, options);
    showReport(result);
    switch (result.outcome) {
    case ImportResult::Done:
        core::msgbox(core::text(msg::importDone)
                         .arg(result.read)
                         .arg(result.added)
                         .arg(result.replaced)
                         .arg(result.skipped)
                         .arg(result.cards)
                         .arg(result.unconverted));
        break;
    case ImportResult::Failed:
        core::msgbox(core::text(msg::importSaveFailed));
        break;
    case ImportResult::Cancelled:
        break;
    }
}

void Ctmimport::showReport(const ImportResult& result)
{
    report->setRowCount(0);
    for (const ImportNote& n : result.notes) {
        const int row = report->rowCount();
        report->insertRow(row);
        const core::Message* what = nullptr;
        switch (n.kind) {
        case NoteKind::Dropped:
            what = &msg::noteDropped;
            break;
        case NoteKind::Repeated:
            what = &msg::noteRepeated;
            break;
        case NoteKind::LeftAlone:
            what = &msg::noteLeftAlone;
            break;
        case NoteKind::NotConverted:
            what = &msg::noteNotConverted;
            break;
        case NoteKind::CardHeld:
            what = &msg::noteCardHeld;
            break;
        case NoteKind::ColumnCount:
            what = &msg::noteColumnCount;
            break;
        case NoteKind::QuoteOpen:
            what = &msg::noteQuoteOpen;
            break;
        }
        const QStringList cells{QString::number(n.line), n.ctmno, n.column, core::text(*what),
                                n.text};
        for (int i = 0; i < cells.size(); ++i)
            report->setItem(row, i, new QTableWidgetItem(cells[i]));
    }
    exportButton->setEnabled(report->rowCount() > 0);
}

void Ctmimport::exportReport()
{
    const QStringList fields{QStringLiteral("line"), QStringLiteral("ctmno"),
                             QStringLiteral("title"), QStringLiteral("note"),
                             QStringLiteral("readtext")};
    std::vector<QVariantList> rows;
    for (int r = 0; r < report->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < report->columnCount(); ++c)
            row << (report->item(r, c) ? report->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    report::VectorRows cursor(fields, std::move(rows));
    framework::ReportCall call;
    call.cursor = &cursor;
    call.owner = this;
    // Type, decimals, width, font, size, spacing, caption and field of each column.
    const int widths[] = {6, 12, 12, 40, 40};
    call.values[QStringLiteral("nfieldn")] = int(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        call.values[QStringLiteral("cFldtype%1").arg(i + 1)] =
            QStringLiteral("C,0,%1,21,11,00,%2,%3")
                .arg(widths[i], 4, 10, QLatin1Char('0'))
                .arg(report->horizontalHeaderItem(i)->text(), fields[i]);
    call.values[QStringLiteral("cfunction")] = core::text(msg::importReportTitle);
    call.values[QStringLiteral("ncontentline")] = 0;
    call.values[QStringLiteral("nheadline")] = 0;
    framework::SelectedReport selected(call);
    framework::eprintCall(call);
}

void Ctmimport::writeTemplate()
{
    const QString file = templatePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(importTemplate()) < 0 ||
        !out.flush()) {
        core::msgbox(core::text(msg::templateFailed).arg(file));
        return;
    }
    out.close();
    core::msgbox(core::text(msg::templateSaved).arg(file));
}

void registerCtmimport()
{
    framework::registerForm(
        QStringLiteral("ctmimport"),
        [](QWidget* parent, const QVariantList& args) { return new Ctmimport(parent, args); });
}

} // namespace memberpos::members
