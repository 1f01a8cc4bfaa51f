/*
 * Turns a picked picture file into the path text that a record stores, and that text back into a
 * scaled image in a label. A new picture passes from the file dialog through the shortening of its
 * path and the width check into the row, and is then drawn from the row. Files under the working
 * directory are stored relative to it, so showing one joins the two again. The date picking for
 * the input fields stands apart from this.
 */
#include "masters/photopath.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/inputfields.h"
#include "input/calendar.h"
#include "masters/messages.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include <utility>

namespace memberpos::masters {

QString storedPhotoPath(const QString& path)
{
    if (path.isEmpty() || core::workDir().isEmpty())
        return path;
    // Canonical paths have links and ".." resolved, so both sides compare alike. A file that does
    // not exist gives an empty one, and its path is then stored as given.
    const QString work = QDir(core::workDir()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // The slash keeps sibling directories out: with /data/shop as the working directory,
    // /data/shop/pic/a.jpg becomes pic/a.jpg, but /data/shop2/a.jpg stays whole.
    if (!work.isEmpty() && !file.isEmpty() && file.startsWith(work + QLatin1Char('/')))
        return file.mid(work.size() + 1);
    return path;
}

std::optional<QString> choosePhoto(QWidget* parent)
{
    QFileDialog dialog(parent, core::text(msg::photoPrompt), core::workDir(),
                       QStringLiteral("JPG (*.jpg *.jpeg)"));
    dialog.setObjectName(QStringLiteral("photodialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::photoChoose));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> fittingPhotoPath(const QString& path, int width)
{
    const QString stored = storedPhotoPath(path);
    if (text::big5Width(stored.toStdString()) > std::size_t(width)) {
        // Cut, it would name another file or none.
        core::msgbox(core::text(msg::photoPathTooLong).arg(stored).arg(width));
        return std::nullopt;
    }
    return stored;
}

void showPhotoIn(QLabel* photo, const QString& stored)
{
    QString path = stored;
    if (!stored.isEmpty() && QFileInfo(stored).isRelative())
        path = QDir(core::workDir()).filePath(stored);
    photo->setProperty("photopath", stored);
    const QPixmap pm = stored.isEmpty() ? QPixmap() : QPixmap(path);
    // An empty path and an unreadable file both end here; clearing the label keeps the previous
    // record's picture from staying.
    if (pm.isNull()) {
        photo->setPixmap({});
        return;
    }
    photo->setPixmap(pm.scaled(photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void pickDateInto(framework::Getkey* field, QWidget* parent)
{
    const QDate was = QDate::fromString(field->text().trimmed(), Qt::ISODate);
    const QDate picked = input::pickDate(was, parent);
    // An invalid date from the picker empties the field, even if it held a date.
    field->setText(picked.isValid() ? picked.toString(Qt::ISODate) : QString());
    field->text1()->setFocus(Qt::OtherFocusReason);
}

RecordPhoto::RecordPhoto(QWidget* parent, db::View& rows, int width, std::string field)
    : label_(new QLabel(parent)), rows_(rows), width_(width), field_(std::move(field))
{
    label_->setObjectName(QStringLiteral("photo"));
    label_->setFrameShape(QFrame::Box);
    label_->setAlignment(Qt::AlignCenter);
}

void RecordPhoto::pick(QWidget* parent)
{
    if (const std::optional<QString> file = choosePhoto(parent))
        take(*file);
}

bool RecordPhoto::take(const QString& path)
{
    // A refused path leaves both the row and the picture shown as they were.
    const std::optional<QString> stored = fittingPhotoPath(path, width_);
    if (!stored)
        return false;
    rows_.setValue(field_, db::Value{stored->toStdString()});
    show();
    return true;
}

void RecordPhoto::show()
{
    showPhotoIn(label_,
                rows_.hasRow() ? QString::fromStdString(rows_.text(field_)).trimmed() : QString());
}

} // namespace memberpos::masters
