#include "members/form_parts.h"

#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "input/touchwidgets.h"
#include "masters/touchform.h"

#include <QLabel>

namespace memberpos::members::parts {

std::string trimmed(const QString& s)
{
    QString t = s;
    while (t.endsWith(u' '))
        t.chop(1);
    return t.toStdString();
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

QString rightTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

bool markIs(const core::MarkPos& pos, char value)
{
    return core::markChar(pos) == QLatin1Char(value);
}

bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params)
{
    auto rows = c.query(sql, params);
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
    auto* g = masters::queryBox(parent, name, caption, 60, false);
    g->text1()->setKeepReadOnly(true);
    return g;
}

QString answerOf(const std::optional<QString>& answer)
{
    if (!answer || blank(*answer) || answer->trimmed() == framework::kNoShow)
        return QString();
    return QString::fromStdString(trimmed(*answer));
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

} // namespace memberpos::members::parts
