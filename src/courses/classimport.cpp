/*
 * Turns a comma-separated file into the lessons of the schedule form's buffer and shows which
 * lines were refused. The file is read, decoded and checked completely in memory before the lesson
 * view is touched, so every early return leaves the view as it was. The window passes the typed
 * path and the date type setting to the import, then words its outcome in a message. It closes by
 * itself only when no line was refused; otherwise the refused lines stay listed below the buttons.
 */
#include "courses/classimport.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "courses/messages.h"
#include "courses/schedule_rules.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "platform/db/view.h"
#include "platform/text/csv.h"
#include "touchkit/touchform.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::courses {

// Works in three passes: read and decode the bytes, convert and check each record into `rows`,
// then replace the view's contents. The view is changed only after the last return that reports a
// failure.
LessonImport importLessonFile(db::View& lessons, const QString& path, QChar dateType)
{
    LessonImport result;
    const QFileInfo info(path);
    // A folder also counts as Missing. The path box starts on the temporary folder, so an import
    // pressed before a file is chosen ends here.
    if (path.trimmed().isEmpty() || !info.isFile()) {
        result.outcome = ImportOutcome::Missing;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = ImportOutcome::Unreadable;
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before an error, so without this test a half-read file
    // would replace the lessons as if it were whole.
    if (file.error() != QFileDevice::NoError) {
        result.outcome = ImportOutcome::Unreadable;
        return result;
    }
    const text::CsvRead read = text::readCsv(bytes);
    // One undecodable line refuses the whole file, before any record is looked at; 0 means that
    // there was none.
    if (read.badLine != 0) {
        result.outcome = ImportOutcome::Undecodable;
        result.badLine = read.badLine;
        return result;
    }
    // The lines the save would drop are named here instead, so that no lesson of the file
    // disappears without a word.
    std::vector<ImportedLesson> rows;
    rows.reserve(read.records.size());
    for (const text::CsvRecord& r : read.records) {
        // Counted before the checks, and each record then goes either to `notes` or to `rows`. Ten
        // records with one open quote and two bad dates give read 10, three notes and imported 7.
        ++result.read;
        // Tested before the conversion, because after an open quote the values need not sit in
        // their own columns.
        if (r.unclosedQuote) {
            result.notes.push_back({r.line, LessonNoteKind::QuoteOpen, r.values.value(0).left(60)});
            continue;
        }
        ImportedLesson l = convertLesson(r.values, dateType);
        // The number is tested before the date, so a line that fails both gets one note,
        // Unnumbered.
        if (l.lineNo.isZero()) {
            result.notes.push_back({r.line, LessonNoteKind::Unnumbered, r.values.value(0)});
            continue;
        }
        if (!l.datadate.isValid()) {
            // The note keeps the text as the file has it, not the converted date, so the user can
            // find it; value() gives an empty text when the line is too short to have a second
            // value.
            result.notes.push_back({r.line, LessonNoteKind::Undated, r.values.value(1)});
            continue;
        }
        rows.push_back(std::move(l));
    }
    result.imported = int(rows.size());
    // A file whose every line was refused replaces nothing.
    if (rows.empty() && result.read > 0) {
        result.outcome = ImportOutcome::NoneImported;
        return result;
    }
    // Goes back to the first row before each removal, so the loop does not depend on where
    // remove() leaves the view.
    while (!lessons.empty()) {
        lessons.first();
        lessons.remove();
    }
    for (const ImportedLesson& l : rows) {
        lessons.append();
        lessons.setValue("line_no", db::Value{l.lineNo});
        // Stored as ISO text, such as 2024-03-05, whichever date type the file was written in.
        lessons.setValue("datadate", db::Value{l.datadate.isValid()
                                                   ? l.datadate.toString(Qt::ISODate).toStdString()
                                                   : std::string()});
        const std::pair<const char*, const QString*> texts[] = {
            {"btime", &l.btime},     {"etime", &l.etime}, {"goodno", &l.goodno},
            {"salesno", &l.salesno}, {"croom", &l.croom}, {"rem", &l.rem}};
        for (const auto& [field, value] : texts)
            lessons.setValue(field, db::Value{value->toStdString()}, db::Fit::Cut);
        const std::pair<const char*, std::int64_t> numbers[] = {
            {"sub", l.sub},     {"hdkind", l.hdkind}, {"early", l.early},  {"spp", l.spp},
            {"overt", l.overt}, {"udfld1", l.udfld1}, {"udfld2", l.udfld2}};
        for (const auto& [field, value] : numbers)
            lessons.setValue(field, db::Value{value});
    }
    // Appending left the view on the last lesson; the form gets it back on the first.
    if (!lessons.empty())
        lessons.first();
    return result;
}

// The view in `args` is borrowed and has to outlive this window. Without one `lessons_` is null
// and the import button does nothing.
Classimport::Classimport(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("classimport"), parent)
{
    setWindowTitle(core::text(msg::classimportTitle));
    lessons_ = args.value(0).value<db::View*>();
    auto* title = touchkit::touchDialogHeading(this, core::text(msg::classimportTitle));
    path = new QLineEdit(this);
    path->setObjectName(QStringLiteral("path"));
    path->setMinimumHeight(40);
    browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("browse"));
    browse->setText(QStringLiteral("..."));
    browse->setMinimumSize(48, 40);
    importbtn = new QToolButton(this);
    importbtn->setObjectName(QStringLiteral("importbtn"));
    importbtn->setText(QStringLiteral("匯入資料"));
    importbtn->setMinimumSize(120, 48);
    quitbtn = new QToolButton(this);
    quitbtn->setObjectName(QStringLiteral("quitbtn"));
    quitbtn->setText(QStringLiteral("結束作業"));
    quitbtn->setMinimumSize(120, 48);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(16, 12, 16, 12);
    top->addWidget(title);
    top->addWidget(new QLabel(QStringLiteral("匯入檔案路徑及名稱"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(path, 1);
    row->addWidget(browse);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importbtn);
    buttons->addWidget(quitbtn);
    top->addLayout(buttons);
    notes = new QTableWidget(0, 3, this);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setHorizontalHeaderLabels({core::text(msg::importNoteLine),
                                      core::text(msg::importNoteWhat),
                                      core::text(msg::importNoteText)});
    notes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    notes->verticalHeader()->hide();
    notes->horizontalHeader()->setStretchLastSection(true);
    notes->setColumnWidth(0, 60);
    notes->setColumnWidth(1, 260);
    notes->hide();
    top->addWidget(notes, 1);
    // While the notes table is hidden this stretch takes the spare height and keeps the fields at
    // the top.
    top->addStretch(1);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // A whole path; the box starts at the temporary folder.
    path->setText(QDir::toNativeSeparators(core::globals()._xtemppath));
    connect(browse, &QToolButton::clicked, this, [this] { chooseFile(); });
    connect(importbtn, &QToolButton::clicked, this, [this] { runImport(); });
    connect(quitbtn, &QToolButton::clicked, this, [this] { reject(); });
    resize(620, 220);
    start();
    setPcondflag(framework::kEditing);
}

// Cancelling the dialog empties the path box, so a following import reports a missing file instead
// of reading the path chosen earlier.
void Classimport::chooseFile()
{
    QFileDialog dialog(this, core::text(msg::chooseImportFile), path->text());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::openButton));
    path->setText(dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                      ? dialog.selectedFiles().front()
                      : QString());
}

void Classimport::runImport()
{
    if (!lessons_)
        return;
    const QString file = path->text().trimmed();
    const LessonImport result =
        importLessonFile(*lessons_, file, core::markChar(core::marks::date_type));
    switch (result.outcome) {
    case ImportOutcome::Imported:
    case ImportOutcome::NoneImported:
        // Filled before the message box, so the refused lines are already in view behind it.
        // NoneImported always brings notes, since it needs read > 0 with no row kept; the window
        // can therefore close below only after Imported.
        showNotes(result);
        if (result.outcome == ImportOutcome::Imported)
            core::msgbox(core::text(msg::importDone)
                             .arg(result.read)
                             .arg(result.imported)
                             .arg(int(result.notes.size())));
        else
            core::msgbox(core::text(msg::importNone).arg(result.read));
        // The lines not imported stay in view until the user leaves.
        if (result.notes.empty())
            accept();
        return;
    // This outcome and the two after it keep the window open with the path still in its box. The
    // notes table is not refilled, so it may still show an earlier import.
    case ImportOutcome::Missing:
        core::msgbox(core::text(msg::importFileMissing).arg(file));
        return;
    case ImportOutcome::Unreadable:
        core::msgbox(core::text(msg::importFileUnreadable).arg(file));
        return;
    case ImportOutcome::Undecodable:
        core::msgbox(core::text(msg::importLineUndecodable).arg(file).arg(result.badLine));
        return;
    }
}

void Classimport::showNotes(const LessonImport& result)
{
    notes->setRowCount(0);
    for (const LessonNote& n : result.notes) {
        // Undated is the reason taken when neither test below matches. A new LessonNoteKind would
        // be shown as undated until it gets its own branch here.
        const core::Message* why = &msg::importUndated;
        if (n.kind == LessonNoteKind::QuoteOpen)
            why = &msg::importQuoteOpen;
        else if (n.kind == LessonNoteKind::Unnumbered)
            why = &msg::importUnnumbered;
        const int row = notes->rowCount();
        notes->insertRow(row);
        const QStringList cells{QString::number(n.line), core::text(*why), n.text};
        for (int i = 0; i < cells.size(); ++i)
            notes->setItem(row, i, new QTableWidgetItem(cells[i]));
    }
    // Done only when the table first appears: the window opens 220 high and grows to at least 480,
    // while one the user has already made 600 high stays so.
    if (!result.notes.empty() && !notes->isVisible()) {
        notes->show();
        resize(width(), std::max(height(), 480));
    }
}

void registerClassimport()
{
    framework::registerFormClass<Classimport>(QStringLiteral("classimport"));
}

} // namespace memberpos::courses
