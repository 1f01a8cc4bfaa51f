/*
 * Builds a dialog with two folder fields and hands their texts to backupToFolder(). The
 * constructor lays the controls out from the top down with a running y, so each one's place
 * depends on those before it. browse() fills the field whose button was pressed, and runBackup()
 * reads both fields only after the question is answered with yes.
 */
#include "sync/forms/pbackup.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "sync/backup.h"
#include "sync/forms/section_rows.h"
#include "sync/messages.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_dialog.h"
#include "touchkit/touchform.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace memberpos::sync::forms {

namespace {

constexpr int kFieldChars = 50;

QString folderText(const QString& relative)
{
    return QDir::toNativeSeparators(QDir(core::workDir()).filePath(relative)) + QDir::separator();
}

} // namespace

Pbackup::Pbackup(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("pbackup"), parent)
{
    constexpr int width = 680;
    touchkit::startTouchDialog(this, core::text(msg::pbackupCaption),
                               core::text(msg::pbackupCaption), width - 32);

    constexpr int x = 16;
    int y = 68;
    // Sets the members passed by reference, so both calls must come before the loop below, which
    // copies the pointers. Of the 680 pixels the field takes 170 to 568 and its button 576 to 664.
    const auto row = [&](const core::Message& caption, const char* name, QLineEdit*& field,
                         QPushButton*& button) {
        auto* label = new QLabel(core::text(caption), this);
        label->setGeometry(x, y, 150, 48);
        field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setMaxLength(kFieldChars);
        field->setGeometry(x + 154, y, width - 32 - 154 - 96, 48);
        button = new QPushButton(core::text(msg::pbackupBrowse), this);
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral("browse"));
        // Enter in a field would otherwise press an auto-default button of the dialog and could
        // open the folder choice.
        button->setAutoDefault(false);
        button->setGeometry(width - 16 - 88, y, 88, 48);
        y += 56;
    };
    row(msg::pbackupSource, "source", source, browseSource);
    row(msg::pbackupTarget, "target", target, browseTarget);
    // A typed folder has 50 characters at most; the start folders show whole however long
    // the working folder's name is.
    for (const auto& [field, folder] :
         {std::pair{source, QStringLiteral("data")}, std::pair{target, QStringLiteral("bak")}}) {
        const QString start = folderText(folder);
        // A start folder of 63 characters raises the limit to 63; a short one leaves it at 50. The
        // limit has to be set before setText(), which cuts the text to it.
        field->setMaxLength(std::max(kFieldChars, int(start.size())));
        field->setText(start);
    }

    auto* note = new QLabel(core::text(msg::pbackupNote), this);
    note->setGeometry(x, y, 80, 28);
    note->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    y += 28;
    for (const core::Message* m : {&msg::pbackupNote1, &msg::pbackupNote2}) {
        auto* l = new QLabel(core::text(*m), this);
        l->setGeometry(x + 16, y, width - 48, 28);
        y += 28;
    }
    y += 8;
    // Comes after the last row because it also fixes the form's size from y: here y is 272 and the
    // form becomes 344 high.
    const OkExitPictures pictures = placeOkExit(this, msg::close, width, y);
    okImage = pictures.ok;
    closeImage = pictures.exit;

    connect(browseSource, &QPushButton::clicked, this, [this] { browse(source); });
    connect(browseTarget, &QPushButton::clicked, this, [this] { browse(target); });
    connect(okImage, &QToolButton::clicked, this, &Pbackup::runBackup);
    connect(closeImage, &QToolButton::clicked, this, &QDialog::reject);
    start(args);
}

void Pbackup::browse(QLineEdit* field)
{
    QFileDialog dialog(this, core::text(msg::pbackupPrompt), core::workDir());
    dialog.setObjectName(QStringLiteral("folderdialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // Giving up the choice empties the field; the former folder is not kept.
    field->setText(chosen ? QDir::toNativeSeparators(dialog.selectedFiles().constFirst())
                          : QString());
    field->setFocus(Qt::OtherFocusReason);
}

void Pbackup::runBackup()
{
    const int answer = core::msgbox(core::text(msg::pbackupConfirm));
    session().closeAll();
    if (answer != core::kAnswerYes)
        return;
    // Reached only after a yes, and with the session's tables already told to close.
    backupToFolder(session().connection().config(), source->text(), target->text());
}

void registerPbackup()
{
    framework::registerFormClass<Pbackup>(QStringLiteral("pbackup"));
}

} // namespace memberpos::sync::forms
