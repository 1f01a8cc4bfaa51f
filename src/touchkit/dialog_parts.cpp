/*
 * Supplies the steps that touch dialogs are put together from: a head, a column, caption rows, a
 * foot, and the handling of typed, picked and looked-up values. The caller makes the fields and
 * buttons, which are only sized and placed here. An answer travels through the dialog itself: a
 * typed key is stored in it before it is accepted, while a picker's answer is cleaned by pickedKey
 * first. A blank code counts as no code throughout.
 */
#include "touchkit/dialog_parts.h"

#include "core/blanks.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/tempfile.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input/calendar.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "touchkit/touchform.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace memberpos::touchkit {

// Only a reference to the session is kept, so the session must outlive this object: the destructor
// still closes the table through it.
ScratchCursor::ScratchCursor(db::Session& session, const std::vector<db::FieldDef>& fields)
    : session_(session),
      name_(session.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(), fields))
{
}

ScratchCursor::~ScratchCursor()
{
    // A destructor that lets an exception out ends the program, above all while another error is
    // already unwinding the search, so a failed close is swallowed.
    try {
        session_.close(name_);
    } catch (...) {
    }
}

// The grid is made without a parent. The caller has to put grid() into the dialog's layout, which
// then owns it.
CaptionedRows::CaptionedRows(QWidget* dialog, QSize fieldMinimum)
    : dialog_(dialog), fieldMinimum_(fieldMinimum), grid_(new QGridLayout)
{
}

void CaptionedRows::add(const char* caption, QWidget* field, QWidget* beside)
{
    grid_->addWidget(new QLabel(QString::fromUtf8(caption), dialog_), row_, 0);
    grid_->addWidget(field, row_, 1);
    // The default QSize() is invalid (-1 by -1), so without a given minimum the field keeps its
    // own.
    if (fieldMinimum_.isValid())
        field->setMinimumSize(fieldMinimum_);
    if (beside) {
        beside->setFixedSize(64, 44);
        grid_->addWidget(beside, row_, 2);
    }
    ++row_;
}

framework::PickerSpec titledPicker(const char* name, const core::Message& title,
                                   framework::PickerFamily family, framework::PickerChoice choice,
                                   int resultWidth, QSize size)
{
    framework::PickerSpec s = framework::pickerSpec(QLatin1String(name), core::text(title),
                                                    core::text(title), family, choice);
    s.resultWidth = resultWidth;
    s.size = size;
    return s;
}

framework::PickColumn choosingColumn(framework::PickColumn column)
{
    column.forwards = true;
    return column;
}

std::optional<QString> pickedKey(const std::optional<QString>& answer)
{
    if (!answer)
        return std::nullopt;
    // Trimming comes before both tests, so an answer of spaces alone counts as no choice.
    const QString key = framework::trimBlanks(*answer);
    if (key.isEmpty() || key == framework::kNoShow)
        return std::nullopt;
    return key;
}

bool acceptTypedKey(framework::Stdforms* dialog, const QString& key)
{
    if (framework::trimBlanks(key).isEmpty())
        return false;
    // The key is stored as typed, blanks included, since the trim above serves the test only. It
    // must be set before accept() closes the dialog.
    dialog->pkeyvalue = key;
    dialog->accept();
    return true;
}

QLabel* framelessDialogHead(framework::Stdforms* dialog, const core::Message& title, int titleWidth,
                            bool typing)
{
    dialog->setWindowTitle(core::text(title));
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->pxytype = 5;
    if (typing)
        dialog->setPcondflag(framework::kEditing);
    return touchDialogTitle(dialog, core::text(title), titleWidth);
}

void placeRow(int y, int height, std::initializer_list<RowBox> boxes)
{
    for (const RowBox& b : boxes)
        b.widget->setGeometry(b.x, y, b.width, height);
}

QVBoxLayout* dialogColumn(QWidget* dialog, QWidget* title)
{
    auto* top = new QVBoxLayout(dialog);
    top->setContentsMargins(16, 12, 16, 12);
    top->addWidget(title);
    return top;
}

void addOkCancel(QVBoxLayout* column, QWidget* ok, QWidget* cancel)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

void startTyping(framework::Stdforms* dialog)
{
    dialog->start();
    // Set after start(), so that editing is the state that holds whatever start() left behind.
    dialog->setPcondflag(framework::kEditing);
}

void pickDateInto(framework::Stextbox* box, QWidget* parent)
{
    if (!box->isEnabled())
        return;
    // Text that is not an ISO date such as 2024-03-05 gives an invalid QDate, which the calendar
    // receives as no date.
    const QDate shown = QDate::fromString(framework::trimBlanks(box->text()), Qt::ISODate);
    const QDate chosen = input::pickDate(shown, parent);
    // An invalid date means that no day was chosen, and the box keeps its text. The focus returns
    // to the box either way.
    if (chosen.isValid())
        box->setText(chosen.toString(Qt::ISODate));
    box->setFocus();
}

void showStoreError(const db::DbError& e)
{
    core::msgbox(QStringLiteral("W") + QString::fromStdString(e.what()));
}

QString lookedUpName(db::Connection& c, const QString& code, const char* table, const char* key,
                     const char* field)
{
    if (core::blank(code))
        return QString();
    return QString::fromStdString(
               db::asText(db::getfldname(c, db::Value(core::storedText(code)), table, key, field)))
        .trimmed();
}

} // namespace memberpos::touchkit
