/*
 * Provides two file forms on one shared base: Addrtran2 converts a road list into oaddr.dbf, and
 * Addrtran imports such a file into the address table. AddrFileForm builds the controls and passes
 * the path on to the derived form's run. A failure shows its message and leaves the form open for
 * another try; success reports and accepts. Conversion comes before import, as its output is the
 * file the import box proposes.
 */
#include "masters/addrtran.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "input/touchwidgets.h"
#include "masters/addr.h"
#include "masters/messages.h"
#include "platform/db/tablehelpers.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::masters {

// The conversion flag selects heading and note here and the dialog title in chooseFile. start() is
// left to the derived constructors, which call it once these controls exist.
AddrFileForm::AddrFileForm(const QString& name, bool conversion, QWidget* parent)
    : Stdforms(name, parent), conversion_(conversion)
{
    const core::Message& heading = conversion ? msg::convertHeading : msg::importHeading;
    setWindowTitle(core::text(heading));
    resize(640, 260);
    // The controls keep their size on a large screen, centred.
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setMaximumSize(720, 300);
    outer->addStretch(1);
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    panel->setMinimumWidth(600);
    auto* top = new QVBoxLayout(panel);
    auto* title = new QLabel(core::text(heading), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    top->addWidget(title);
    if (conversion) {
        auto* note = new QLabel(core::text(msg::convertNote), this);
        note->setObjectName(QStringLiteral("Label3"));
        top->addWidget(note);
    }
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(core::text(msg::fileLabel), this);
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("text1"));
    file_->setMinimumHeight(36);
    // Both boxes start at the file the conversion writes.
    file_->setText(
        QDir::toNativeSeparators(QDir(core::workDir()).filePath(QStringLiteral("oaddr.dbf"))));
    label->setBuddy(file_);
    browse_ = new QPushButton(core::text(msg::browse), this);
    browse_->setObjectName(QStringLiteral("browsebutton"));
    browse_->setAutoDefault(false);
    browse_->setMinimumSize(80, 36);
    connect(browse_, &QPushButton::clicked, this, [this] { chooseFile(); });
    row->addWidget(label);
    row->addWidget(file_, 1);
    row->addWidget(browse_);
    top->addLayout(row);
    top->addStretch(1);
    auto* images = new QHBoxLayout;
    images->addStretch(1);
    ok_ = new input::PictureButton(QStringLiteral("okimage"), QStringLiteral("okbtn.jpg"),
                                   core::text(core::msg::buttonOk), this);
    cancel_ = new input::PictureButton(QStringLiteral("cancelimage"), QStringLiteral("exitbtn.jpg"),
                                       core::text(core::msg::buttonCancel), this);
    for (input::PictureButton* b : {ok_, cancel_}) {
        b->setFixedSize(80, 56);
        b->setFocusPolicy(Qt::NoFocus);
        images->addWidget(b);
    }
    // An empty or blank path does nothing and keeps the form open. run is reached from a click,
    // when the derived object is complete; a virtual call made in this constructor would not get
    // to the derived class.
    connect(ok_, &QAbstractButton::clicked, this, [this] {
        const QString path = file_->text().trimmed();
        if (!path.isEmpty())
            run(path);
    });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { reject(); });
    top->addLayout(images);
}

AddrFileForm::~AddrFileForm() = default;

// With the box emptied by a cancel, the OK image has no effect until a path is chosen or typed.
void AddrFileForm::chooseFile()
{
    QFileDialog dialog(this, core::text(conversion_ ? msg::convertPrompt : msg::importPrompt),
                       core::workDir(), QStringLiteral("DBF (*.dbf *.DBF)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::open));
    // A cancelled dialog empties the box.
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    file_->setText(chosen ? QDir::toNativeSeparators(dialog.selectedFiles().first()) : QString());
}

Addrtran::Addrtran(QWidget* parent, const QVariantList& args)
    : AddrFileForm(QStringLiteral("addrtran"), false, parent)
{
    // Cleared first, so a form closed without an import does not answer "1".
    pkeyvalue.clear();
    start(args);
}

Addrtran::~Addrtran() = default;

void Addrtran::run(const QString& path)
{
    // Kept after a failed import and used again by the next attempt.
    if (!set_)
        set_ = std::make_unique<db::TableSet>(session());
    const AddrImport result = importAddr(*set_, QDir::fromNativeSeparators(path));
    if (!result.ok) {
        core::msgbox(result.message);
        return;
    }
    core::msgbox(core::text(msg::importDone));
    // Set before accept() and only after success. Addredit::openImport looks for exactly this
    // value to decide whether to close as well.
    pkeyvalue = QStringLiteral("1");
    accept();
}

// Leaves pkeyvalue alone; Addredit::openConversion does not look at the answer.
Addrtran2::Addrtran2(QWidget* parent, const QVariantList& args)
    : AddrFileForm(QStringLiteral("addrtran2"), true, parent)
{
    start(args);
}

QString Addrtran2::outputPath()
{
    return QDir(core::workDir()).filePath(QStringLiteral("oaddr.dbf"));
}

// Works from file to file: convertRoadList gets two paths and no TableSet, so the converted rows
// reach the table only through a later import. The path in the box is the source, while the target
// is fixed by outputPath().
void Addrtran2::run(const QString& path)
{
    const AddrConvert result = convertRoadList(QDir::fromNativeSeparators(path), outputPath());
    if (!result.ok) {
        core::msgbox(result.message);
        return;
    }
    core::msgbox(core::text(msg::convertDone));
    accept();
}

} // namespace memberpos::masters
