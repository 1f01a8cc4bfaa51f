#pragma once
// The caption check of the screens: a label, button or tab whose text is wider than the
// control shows (its font's width of the text against the control's contents, its icon
// and margins counted) is noted with its screen and control.
#include "framework/layouts.h"
#include "framework/stdforms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

namespace memberpos::test::captions {

// The text as drawn: a single '&' marks a shortcut and is not shown.
inline QString drawnText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(u'&');
    text.replace(QChar(0x1), u'&');
    return text;
}

struct Cut {
    QString form;
    QString control;
    QString text;
    int need = 0;
    int have = 0;
};

// The room a control gives its text, and the room the text needs; have < 0 when the
// control draws no text to measure.
struct Room {
    int need = 0;
    int have = -1;
    QString text;
};

inline int iconRoom(const QIcon& icon, const QSize& size)
{
    return icon.isNull() ? 0 : size.width() + 4;
}

// The widest piece of the text that a wrapping line cannot break: a word of letters or
// digits (a line breaks at a blank and beside any Chinese character).
inline int widestUnbreakable(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    QString run;
    const auto flush = [&] {
        widest = std::max(widest, fm.horizontalAdvance(run));
        run.clear();
    };
    for (QChar ch : text) {
        if (ch.isSpace()) {
            flush();
        } else if (ch.unicode() >= 0x2E80) {
            flush();
            widest = std::max(widest, fm.horizontalAdvance(ch));
        } else {
            run += ch;
        }
    }
    flush();
    return widest;
}

inline Room roomOfLabel(const QLabel& l)
{
    Room r;
    if (!l.pixmap().isNull() || l.textFormat() == Qt::RichText ||
        (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text())))
        return r;
    r.text = l.text();
    const QFontMetrics fm(l.font());
    const QRect c = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    int indent = l.indent();
    if (indent < 0)
        indent = l.frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
    const int width = c.width() - indent;
    if (l.wordWrap()) {
        // A wrapped caption is cut when its lines need more height than the label has, or
        // when one word is wider than the label.
        const QRect need = fm.boundingRect(QRect(0, 0, std::max(width, 1), 100000),
                                           int(l.alignment()) | Qt::TextWordWrap, r.text);
        if (need.height() > c.height() + 1) {
            r.need = need.height();
            r.have = c.height();
            return r;
        }
        r.need = widestUnbreakable(fm, r.text);
        r.have = width;
        return r;
    }
    int widest = 0;
    for (const QString& line : r.text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    r.need = widest;
    r.have = width;
    return r;
}

inline int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

inline Room roomOfButton(const QAbstractButton& b)
{
    Room r;
    r.text = drawnText(b.text());
    const int widest = widestLine(QFontMetrics(b.font()), r.text);
    QStyle* style = b.style();
    if (auto* p = qobject_cast<const QPushButton*>(&b)) {
        QStyleOptionButton opt;
        opt.initFrom(p);
        opt.text = p->text();
        opt.icon = p->icon();
        opt.iconSize = p->iconSize();
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (p->menu())
            opt.features |= QStyleOptionButton::HasMenu;
        const QRect c = style->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
        r.need = widest + iconRoom(p->icon(), p->iconSize()) +
                 (p->menu() ? style->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, p) : 0);
        r.have = c.width();
        return r;
    }
    if (auto* t = qobject_cast<const QToolButton*>(&b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (!t->icon().isNull() && t->toolButtonStyle() == Qt::ToolButtonFollowStyle))
            return r;
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
        r.need = widest + (t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon
                               ? iconRoom(t->icon(), t->iconSize())
                               : 0);
        r.have = t->width() - 2 * frame;
        return r;
    }
    if (qobject_cast<const QCheckBox*>(&b) || qobject_cast<const QRadioButton*>(&b)) {
        QStyleOptionButton opt;
        opt.initFrom(&b);
        opt.text = b.text();
        opt.icon = b.icon();
        opt.iconSize = b.iconSize();
        const bool check = qobject_cast<const QCheckBox*>(&b) != nullptr;
        const QRect c = style->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, &b);
        r.need = widest + iconRoom(b.icon(), b.iconSize());
        r.have = c.width();
        return r;
    }
    // A key that draws its own caption, centred and wrapped at its words inside its frame,
    // in the font it names (one that shrinks its caption to fit) or its own.
    const QVariant caption = b.property("captionFont");
    const QFontMetrics fm(caption.isValid() ? caption.value<QFont>() : b.font());
    const QRect c = b.contentsRect().adjusted(2, 2, -2, -2);
    const QRect need = fm.boundingRect(QRect(0, 0, std::max(c.width(), 1), 100000),
                                       Qt::AlignCenter | Qt::TextWordWrap, r.text);
    if (need.height() > c.height() + 1) {
        r.need = need.height();
        r.have = c.height();
        return r;
    }
    r.need = widestUnbreakable(fm, r.text);
    r.have = c.width();
    return r;
}

inline QString controlName(const QWidget& w)
{
    QString name = w.objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w.metaObject()->className());
    return name;
}

inline bool shown(const QWidget& w, const QWidget& form)
{
    return w.isVisibleTo(&form) && w.width() > 0 && w.height() > 0;
}

// The captions of the form as it stands now that do not fit.
inline void checkCaptions(const framework::Stdforms& form, const QString& where,
                          std::vector<Cut>& cuts)
{
    const auto add = [&](const QWidget& w, const Room& r) {
        if (r.have >= 0 && !r.text.trimmed().isEmpty() && r.need > r.have)
            cuts.push_back({where, controlName(w), r.text, r.need, r.have});
    };
    for (const QLabel* l : form.findChildren<QLabel*>())
        if (shown(*l, form) && !l->text().trimmed().isEmpty())
            add(*l, roomOfLabel(*l));
    for (const QAbstractButton* b : form.findChildren<QAbstractButton*>())
        if (shown(*b, form) && !b->text().trimmed().isEmpty())
            add(*b, roomOfButton(*b));
    for (const QTabBar* bar : form.findChildren<QTabBar*>()) {
        if (!shown(*bar, form))
            continue;
        const QFontMetrics fm(bar->font());
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            Room r;
            r.text = drawnText(bar->tabText(i));
            r.need = fm.horizontalAdvance(r.text) + iconRoom(bar->tabIcon(i), bar->iconSize());
            r.have = bar->tabRect(i).width() - space;
            if (r.need > r.have)
                cuts.push_back({where, controlName(*bar) + QStringLiteral("[%1]").arg(i), r.text,
                                r.need, r.have});
        }
    }
}

// Every page of every tab widget of the form shown in turn, at each layout.
inline void checkForm(framework::Stdforms& form, const QString& where, std::vector<Cut>& cuts,
                      const std::function<void(int, int)>& prepare = {})
{
    for (const framework::TouchLayout& layout : framework::kTouchLayouts) {
        if (prepare)
            prepare(layout.width, layout.height);
        form.resize(layout.size());
        QApplication::processEvents();
        const QString at = where + QStringLiteral(" %1x%2").arg(layout.width).arg(layout.height);
        checkCaptions(form, at, cuts);
        for (QTabWidget* tabs : form.findChildren<QTabWidget*>()) {
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == was)
                    continue;
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                checkCaptions(form, at + QStringLiteral(" tab %1").arg(i + 1), cuts);
            }
            tabs->setCurrentIndex(was);
        }
    }
}

} // namespace memberpos::test::captions

namespace memberpos::test::captions {

// The cuts, each once however many layouts and tabs show it, one a line; empty when every
// caption fits.
inline QString report(const std::vector<Cut>& cuts)
{
    QStringList seen;
    QString out;
    for (const Cut& c : cuts) {
        const QString key = c.form.section(u' ', 0, 0) + u'|' +
                            (c.form.contains(QLatin1String("English")) ? u'E' : u'C') + u'|' +
                            c.control + u'|' + c.text;
        if (seen.contains(key))
            continue;
        seen << key;
        out += QStringLiteral("%1: %2 \"%3\" needs %4 px, shows %5\n")
                   .arg(c.form, c.control, c.text)
                   .arg(c.need)
                   .arg(c.have);
    }
    return out;
}

} // namespace memberpos::test::captions
