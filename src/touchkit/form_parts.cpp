/*
 * Builds and places the controls that record forms, report screens and card dialogs have in
 * common. The makers return widgets owned by the parent passed in, with the object name and
 * caption set, and leave placing them to the caller. placeRangeRows works with fixed pixel
 * positions instead and hands back the y at which the screen can go on.
 */
#include "touchkit/form_parts.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"

#include <QLabel>
#include <QLineEdit>

namespace memberpos::touchkit {

int placeRangeRows(std::initializer_list<RangeRow> rows, int x, int y, int width)
{
    for (const RangeRow& r : rows) {
        // On a screen 800 wide the row is 628 wide, so from x = 16 it ends at 644. The pictures
        // then stand at 648 to 712 and 716 to 780. A larger x moves the row but not the pictures,
        // and the row would run under them.
        r.row->setGeometry(x, y, width - 32 - 140, 44);
        r.fromPick->setGeometry(width - 16 - 136, y, 64, 44);
        r.toPick->setGeometry(width - 16 - 68, y, 64, 44);
        // Rows are 44 high and 50 apart, leaving a gap of 6. Two rows from y = 100 return 200, and
        // an empty list returns y unchanged.
        y += 50;
    }
    return y;
}

framework::Fgetkey* keyField(QWidget* parent, const char* name, const QString& caption,
                             const char* table, const char* key, const char* tag, const char* form,
                             int width, int labelWidth)
{
    auto* f = new framework::Fgetkey(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setCaption(caption);
    f->setLookup(QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(tag),
                 QString::fromLatin1(form));
    f->text1()->setMaxLength(width);
    f->label1()->setFixedWidth(labelWidth);
    return f;
}

framework::Getkey* shownBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = queryBox(parent, name, caption, 60, false);
    g->text1()->setKeepReadOnly(true);
    return g;
}

void cardDialogHead(framework::Stdforms* dialog, const core::Message& title, int width)
{
    dialog->setWindowTitle(core::text(title));
    dialog->pxytype = 5;
    dialog->setPcondflag(framework::kEditing);
    touchDialogTitle(dialog, core::text(title), width - 32);
}

void startNewNumber(framework::Fgetkey* number, bool generated,
                    const std::function<QString()>& peek, framework::Fgetkey* next)
{
    if (!generated) {
        number->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The counter is read only for a generated number. As that number needs no typing, the focus
    // goes on to the next field.
    number->setText(peek());
    next->text1()->setFocus(Qt::OtherFocusReason);
}

framework::Getkey* formBox(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* g = new framework::Getkey(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setCaption(caption);
    g->setLabelWidth(84);
    g->text1()->setMaxLength(width);
    g->text1()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return g;
}

QLabel* formTitle(QWidget* parent, const QString& text)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("lbltitle"));
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: #1b4f8a;"));
    return title;
}

} // namespace memberpos::touchkit
