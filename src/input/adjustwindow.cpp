/*
 * Lets a site edit a form's report layout, start-up program or export program from a small dialog,
 * and supplies the text editor for it. The OK button leads to runChosen, which turns the checked
 * options into a file and opens the "editfile" form on it. Programs are checked for syntax after
 * the editor returns, while layouts are checked inside the editor, before they are written. The
 * files are named relative to the working folder and made absolute just before use. Both kinds of
 * window are reached by name through the form registry, so registerAdjustWindows has to run before
 * one is opened.
 */
#include "input/adjustwindow.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/reportrun.h"
#include "input/messages.h"
#include "input/touchwidgets.h"
#include "platform/report/layout.h"
#include "platform/script/scripthost.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::input {

namespace {

// QDir::filePath hands back a path that is already absolute unchanged.
QString absolute(const QString& relative)
{
    return QDir(core::workDir()).filePath(relative);
}

// Builds a framed column of radio buttons numbered from 1, so the group's checkedId is the option
// number itself. The first one starts checked, which means captions must hold at least one entry.
// The button group belongs to the box and goes with it.
QButtonGroup* optionGroup(QWidget* parent, QLayout* into, const QString& name,
                          const QStringList& captions)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    auto* l = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    int id = 1;
    for (const QString& caption : captions) {
        auto* option = new QRadioButton(caption, box);
        option->setObjectName(QStringLiteral("Option%1").arg(id));
        option->setMinimumHeight(36);
        group->addButton(option, id++);
        l->addWidget(option);
    }
    group->button(1)->setChecked(true);
    into->addWidget(box);
    return group;
}

} // namespace

// pscrprg wins unless it is blank. Only the prefix is respelled: "SCR_rsalc" and "scr_rsalc" both
// give "Scr_rsalc", and a name without that prefix passes through trimmed but otherwise as it is.
QString startupProgramName(const QString& windowName, const QString& pscrprg)
{
    QString name = pscrprg.trimmed().isEmpty() ? windowName.trimmed() : pscrprg.trimmed();
    // The frame names the program Scr_<form>; the file itself is found whatever its case,
    // this only spells the name shown when there is none.
    if (name.startsWith(QLatin1String("scr_"), Qt::CaseInsensitive))
        name = QStringLiteral("Scr_") + name.mid(4);
    return name;
}

bool adjustKeysShown()
{
    // An empty working folder is ruled out first, since a QDir on an empty path would look for the
    // marker in the process's current folder.
    return !core::workDir().isEmpty() &&
           QFile::exists(QDir(core::workDir()).filePath(QStringLiteral("sysinit.set")));
}

// Reads the file from disk, so it judges what was last saved and not what an editor still holds.
// An unreadable file gets its own message and counts as not compiled.
bool compileProgram(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        core::msgbox(core::text(msg::programUnreadable).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const script::ScriptResult r = script::checkSyntax(QString::fromUtf8(f.readAll()));
    if (r.ok)
        return true;
    core::msgbox(
        core::text(msg::compileError).arg(QDir::toNativeSeparators(path)).arg(r.line).arg(r.error));
    return false;
}

// --- the adjust window -----------------------------------------------------------------

AdjustWindow::AdjustWindow(const AdjustSpec& spec, QWidget* parent, const QVariantList& args)
    : Stdforms(spec.name, parent), spec_(spec)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QString caption = core::text(msg::adjustTitle);
    setWindowTitle(caption);
    psetbackcolor = 0;
    pxytype = 5;
    setPcondflag(framework::kEditing);
    // The first argument has two meanings: in a window with three options it completes the export
    // program's name, in the standard window it is the program to edit.
    if (spec.threeOptions)
        pfuture2 = args.value(0).toString().trimmed();
    if (spec.programFromCaller)
        callerProgram_ = args.value(0).toString().trimmed();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(caption, this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);
    outer->addWidget(title);
    if (!callerProgram_.isEmpty()) {
        // One window serves every form without its own: it says whose program it edits.
        auto* program = new QLabel(core::text(msg::adjustProgram).arg(callerProgram_), this);
        program->setObjectName(QStringLiteral("programName"));
        outer->addWidget(program);
    }
    outer->addWidget(new QLabel(core::text(msg::adjustItem), this));

    auto* options = new QHBoxLayout;
    // The order of the captions fixes the option numbers. Screen is number 1 when it stands alone
    // but number 2 among the three, which is why runChosen looks at threeOptions before it looks
    // at the number.
    QStringList captions{QStringLiteral("欄位名稱調整(Screen)")};
    if (spec.threeOptions)
        captions = {QStringLiteral("報表格式調整(Report)"), QStringLiteral("欄位名稱調整(Screen)"),
                    QStringLiteral("匯出程式調整(Export)")};
    opkey1_ = optionGroup(this, options, QStringLiteral("Opkey1"), captions);
    // With one layout or none there is nothing to choose: opkey2_ stays null and layoutOption
    // answers 1.
    if (spec.layouts.size() > 1) {
        auto* second = new QVBoxLayout;
        second->addWidget(new QLabel(core::text(msg::adjustLayout), this));
        // One name is needed per layout, because the number of the checked name is used as the
        // position in spec.layouts. The two default names therefore fit a pair of layouts only.
        const QStringList names =
            spec.layoutNames.isEmpty()
                ? QStringList{core::text(msg::adjustDetail), core::text(msg::adjustSummary)}
                : spec.layoutNames;
        opkey2_ = optionGroup(this, second, QStringLiteral("Opkey2"), names);
        options->addLayout(second);
    }
    outer->addLayout(options, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new PictureButton(QStringLiteral("Image1"), QStringLiteral("ok.png"),
                                 core::text(core::msg::buttonOk), this);
    auto* cancel = new PictureButton(QStringLiteral("Image2"), QStringLiteral("del.png"),
                                     core::text(core::msg::buttonCancel), this);
    for (PictureButton* b : {ok, cancel}) {
        b->setFixedSize(72, 52);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(ok, &QToolButton::clicked, this, &AdjustWindow::runChosen);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);

    // Six layouts take a taller window.
    const int layoutRows = int(spec.layouts.size());
    // The height grows by 44 pixels per layout above a minimum: six layouts give 150 + 264 = 414,
    // while two give 238 and fall back to the minimum of 300 with three options. The line naming
    // the caller's program adds 28.
    setFixedSize(layoutRows > 2   ? 560
                 : layoutRows > 1 ? 520
                                  : 420,
                 std::max(spec.threeOptions ? 300 : 240, 150 + 44 * layoutRows) +
                     (callerProgram_.isEmpty() ? 0 : 28));
    start();
}

int AdjustWindow::option() const
{
    return spec_.threeOptions ? opkey1_->checkedId() : 1;
}

int AdjustWindow::layoutOption() const
{
    return opkey2_ ? opkey2_->checkedId() : 1;
}

// Option numbers start at 1 and list positions at 0, so option 2 of "scr_psaleshare" gives
// "rpt/rpsaleshare2.json". A number outside the list falls back to the first layout.
QString AdjustWindow::layoutFile() const
{
    const QString layout = spec_.layouts.value(layoutOption() - 1, spec_.layouts.value(0));
    return QStringLiteral("rpt/") + layout + QLatin1String(kLayoutExtension);
}

// The program named by the caller comes first; a window opened without one falls back to its own
// pscrprg or form name.
QString AdjustWindow::startupProgramFile() const
{
    if (!callerProgram_.isEmpty())
        return programFile(callerProgram_);
    return programFile(startupProgramName(formName(), pscrprg));
}

// pfuture2 is the calling form's name from the constructor: a caller named "psaleshare" leads to
// the program "ex_psaleshare".
QString AdjustWindow::exportProgramFile() const
{
    return programFile(QStringLiteral("ex_") + pfuture2.toString());
}

// Callers pass the bare name; folder and extension are added here. The result stays relative,
// which keeps the path short in the message about a missing program.
QString AdjustWindow::programFile(const QString& name)
{
    // The file the form runs, found by the same rule as the run (whatever its case).
    return QStringLiteral("prg/") +
           script::programFileName(absolute(QStringLiteral("prg")),
                                   name + QLatin1String(kProgramExtension));
}

// Sorts the choice into its editor. Screen is handled first, as it is the only choice of a
// one-option window; after that 1 means Report and what remains is Export. A Report choice without
// layouts does nothing.
void AdjustWindow::runChosen()
{
    if (!spec_.threeOptions || option() == 2) {
        editProgram(startupProgramFile(), msg::startupProgramMissing);
        return;
    }
    if (option() == 1) {
        // A choice named "prg:<program>" is a program of the prg folder that prints the
        // report itself (a label printer's), edited and compiled like the others.
        const QString chosen = spec_.layouts.value(layoutOption() - 1, spec_.layouts.value(0));
        if (chosen.startsWith(QLatin1String("prg:")))
            editProgram(programFile(chosen.mid(4)), msg::layoutProgramMissing);
        else if (!spec_.layouts.isEmpty())
            editLayout(chosen);
        return;
    }
    editProgram(exportProgramFile(), msg::exportProgramMissing);
}

// The layout passed in must be the one currently checked: it names the file to install, but the
// path to open comes from layoutFile, which reads the option buttons again.
void AdjustWindow::editLayout(const QString& layout)
{
    // The editor shows the layout the print would take: before a report's first print its
    // shipped layout is not yet in the report folder, so it is copied in as the print
    // copies it. An editor opened on nothing would save an empty file that then stands in
    // for the shipped layout at every print.
    report::installShippedLayout(framework::reportFolder(), layout);
    framework::openForm(QStringLiteral("editfile"), {absolute(layoutFile())}, this);
}

// Opens an existing program and checks it afterwards. A missing file ends in the given message
// instead of an empty editor. The check runs even when nothing was changed, and a program that
// fails it stays on disk as saved.
void AdjustWindow::editProgram(const QString& relativePath, const core::Message& missing)
{
    const QString path = absolute(relativePath);
    if (!QFile::exists(path)) {
        core::msgbox(core::text(missing).arg(QDir::toNativeSeparators(relativePath)));
        return;
    }
    framework::openForm(QStringLiteral("editfile"), {path}, this);
    core::msgbox(core::text(msg::pressOkToCompile));
    compileProgram(path);
}

// --- the plain editor ------------------------------------------------------------------

Fileeditor::Fileeditor(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("editfile"), parent), path_(args.value(0).toString())
{
    setWindowTitle(QDir::toNativeSeparators(path_));
    pxytype = 5;
    setPcondflag(framework::kEditing);
    auto* outer = new QVBoxLayout(this);
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFile f(path_);
    // A file that cannot be opened leaves the editor empty, without a message.
    if (f.open(QIODevice::ReadOnly))
        edit_->setPlainText(QString::fromUtf8(f.readAll()));
    // Loading does not count as an edit, so closing an untouched text asks nothing.
    edit_->document()->setModified(false);
    outer->addWidget(edit_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* saveButton = new QPushButton(core::text(msg::editorSave), this);
    saveButton->setObjectName(QStringLiteral("Save"));
    saveButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    auto* closeButton = new QPushButton(core::text(msg::editorClose), this);
    closeButton->setObjectName(QStringLiteral("Close"));
    for (QPushButton* b : {saveButton, closeButton}) {
        b->setAutoDefault(false);
        b->setMinimumSize(96, 40);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &Fileeditor::closeEditor);
    resize(900, 640);
    start();
}

// Only layouts are held back for their content; a program is written even with syntax errors, as
// its check comes later in editProgram. On each failure the text stays in the editor and keeps its
// modified mark, so closing asks again.
bool Fileeditor::save()
{
    if (QFileInfo(path_).fileName().endsWith(QLatin1String(kLayoutExtension),
                                             Qt::CaseInsensitive)) {
        // A layout text that does not load never replaces one that does (nor takes the place
        // of a missing one, which the print would fill from the shipped layout): every print
        // would fail on it. Over a file that does not load either, nothing is lost.
        report::ReportError why;
        const QByteArray text = edit_->toPlainText().toUtf8();
        if (!report::parseLayout(text, path_, &why)) {
            QFile current(path_);
            // A file that cannot be opened counts as a working one, so the bad text is refused
            // there too.
            const bool replacesWorking =
                !current.open(QIODevice::ReadOnly) ||
                report::parseLayout(current.readAll(), path_, nullptr).has_value();
            if (replacesWorking) {
                core::msgbox(core::text(msg::layoutNotSaved)
                                 .arg(QDir::toNativeSeparators(path_), why.detail));
                return false;
            }
        }
    }
    // QSaveFile does not create folders, so a missing one is made first.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile out(path_);
    // QSaveFile writes beside the target and replaces it only in commit, so a failure at any of
    // these three steps leaves the old file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(edit_->toPlainText().toUtf8()) < 0 ||
        !out.commit()) {
        core::msgbox(core::text(msg::fileUnwritable).arg(QDir::toNativeSeparators(path_)));
        return false;
    }
    edit_->document()->setModified(false);
    return true;
}

// Cancel keeps the editor open, and so does a Yes whose save fails, so that the text is not lost.
// The remaining answer drops the changes and closes.
void Fileeditor::closeEditor()
{
    if (edit_->document()->isModified()) {
        const int answer = core::msgbox(core::text(msg::saveChanges));
        if (answer == core::kAnswerCancel)
            return;
        if (answer == core::kAnswerYes && !save())
            return;
    }
    accept();
}

// --- registration ----------------------------------------------------------------------

void registerAdjustWindow(const AdjustSpec& spec)
{
    // The lambda keeps its own copy of the spec, since the form is built long after the caller's
    // spec, often a temporary, is gone.
    framework::registerForm(spec.name, [spec](QWidget* parent, const QVariantList& args) {
        return new AdjustWindow(spec, parent, args);
    });
}

void registerAdjustWindows()
{
    framework::registerForm(
        QStringLiteral("editfile"),
        [](QWidget* parent, const QVariantList& args) { return new Fileeditor(parent, args); });
    AdjustSpec standard;
    standard.name = QLatin1String(kStandardAdjustWindow);
    standard.programFromCaller = true;
    registerAdjustWindow(standard);
    // The braces fill name, threeOptions and layouts in that order; these windows offer the Screen
    // option only.
    registerAdjustWindow({QStringLiteral("scr_chgpoint"), false, {}});
    registerAdjustWindow({QStringLiteral("scr_vipcnast"), false, {}});
    registerAdjustWindow({QStringLiteral("scr_rsalc"), false, {}});
    registerAdjustWindow({QStringLiteral("scr_psaleshare"),
                          true,
                          {QStringLiteral("rpsaleshare1"), QStringLiteral("rpsaleshare2")}});
    // A single layout brings no second option group, so Report goes straight to this one.
    registerAdjustWindow({QStringLiteral("scr_pdayrsalc"), true, {QStringLiteral("rpdayrsalc")}});
}

} // namespace memberpos::input
