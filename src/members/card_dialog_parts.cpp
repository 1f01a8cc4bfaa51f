/*
 * Builds the widgets that card dialogs have in common and normalises the text and picker answers
 * they work with. The widget helpers create a control under the given parent, set it up and return
 * it for the caller to place and connect. The text helpers differ in what they strip, so they
 * can't be swapped for one another.
 */
#include "members/card_dialog_parts.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "masters/touchform.h"

#include <QLabel>

namespace memberpos::members::carddialog {

std::string trimmed(const QString& s)
{
    QString t = s;
    // Only spaces at the end go: " 12  " becomes " 12", since a leading blank can be part of a
    // key.
    while (t.endsWith(u' '))
        t.chop(1);
    return t.toStdString();
}

bool blank(const QString& s)
{
    // Unlike trimmed() above, QString::trimmed strips all whitespace at both ends, so a lone tab
    // counts as blank too.
    return s.trimmed().isEmpty();
}

bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params)
{
    auto rows = c.query(sql, params);
    // Reads just the first column of the first row; a query without rows gives false.
    return rows->next() && db::asInt(rows->value(0)) > 0;
}

input::PictureButton* image(QWidget* parent, const char* name, const char* file,
                            const core::Message& caption)
{
    auto* p = new input::PictureButton(QString::fromLatin1(name), QString::fromLatin1(file),
                                       core::text(caption), parent);
    p->setToolTip(core::text(caption));
    return p;
}

framework::Fgetkey* keyField(QWidget* parent, const char* name, const QString& caption,
                             const char* table, const char* key, const char* tag, const char* form,
                             int width)
{
    auto* f = new framework::Fgetkey(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setCaption(caption);
    f->setLookup(QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(tag),
                 QString::fromLatin1(form));
    f->text1()->setMaxLength(width);
    f->label1()->setFixedWidth(96);
    return f;
}

framework::Getkey* shownBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = masters::queryBox(parent, name, caption, 60, false);
    g->text1()->setKeepReadOnly(true);
    return g;
}

QString answerOf(const std::optional<QString>& answer)
{
    // The optional is tested first because the later checks dereference it.
    if (!answer || blank(*answer) || answer->trimmed() == framework::kNoShow)
        return QString();
    return QString::fromStdString(trimmed(*answer));
}

} // namespace memberpos::members::carddialog
