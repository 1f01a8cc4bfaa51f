/*
 * Builds the widgets and labels that several settings pages share, and writes a counter box back
 * to its table. The builders leave ownership to the Qt parent and connect no signals.
 * writeCounterBox alone touches the database; its caller keeps `shown` between calls, since that
 * tells a real edit from a box merely left.
 */
#include "settings/page_parts.h"

#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "settings/messages.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace memberpos::settingsforms {

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* formHeading(const QString& caption, QWidget* parent)
{
    auto* heading = new QLabel(caption, parent);
    heading->setObjectName(QStringLiteral("Slabel1"));
    QFont f = heading->font();
    f.setPixelSize(22);
    f.setBold(true);
    heading->setFont(f);
    return heading;
}

void addCounterHeadings(QGridLayout* grid, QWidget* parent)
{
    const QStringList heads{QStringLiteral("單號名稱"), QStringLiteral("功能選擇"),
                            QStringLiteral("起始字元"), QStringLiteral("目前編號")};
    for (int i = 0; i < heads.size(); ++i)
        grid->addWidget(boldLabel(heads[i], parent), 0, i);
}

void writeCounterBox(db::Connection& conn, QLineEdit* box, std::optional<QString>& shown,
                     const QString& table, const QString& field, int headLength, int serialDigits)
{
    const QString typed = box->text();
    // A counter without a row compares as empty text, so leaving its blank box writes nothing.
    // Trailing blanks after an unchanged number are no edit either.
    if (core::rightTrimmed(typed) == shown.value_or(QString()))
        return;
    core::CounterWriteResult r =
        core::setbotno(conn, table, field, shown, typed, false, headLength, serialDigits);
    // The first call refuses a lower number. Agreeing repeats it with that refusal lifted, and the
    // second result goes through the same switch below; declining leaves the status at Lower,
    // which rereads the counter.
    if (r.status == core::CounterWriteStatus::Lower) {
        if (core::msgbox(core::text(msg::counterLower).arg(core::rightTrimmed(typed), r.stored)) ==
            core::kAnswerYes)
            r = core::setbotno(conn, table, field, shown, typed, true, headLength, serialDigits);
    }
    switch (r.status) {
    case core::CounterWriteStatus::Written:
        shown = r.stored;
        break;
    case core::CounterWriteStatus::Changed:
        shown = core::counterValue(conn, table, field);
        core::msgbox(core::text(msg::counterChanged).arg(r.stored));
        break;
    case core::CounterWriteStatus::Lower:
    case core::CounterWriteStatus::Locked:
        shown = core::counterValue(conn, table, field);
        break;
    }
    box->setText(shown.value_or(QString()));
}

framework::Opkey* optionGroup(const QStringList& options, QWidget* parent)
{
    auto* o = new framework::Opkey(parent);
    for (int i = 0; i < options.size(); ++i) {
        // With two buttons already there and three options, the first two are renamed and the
        // third is added. button() counts from 1, the list from 0.
        if (i >= o->buttonCount())
            o->addOption(options[i]);
        else
            o->button(i + 1)->setText(options[i]);
    }
    return o;
}

framework::Spin* smallSpin(QWidget* parent)
{
    auto* s = new framework::Spin(parent);
    s->setRange(0, 4);
    s->setFixedWidth(60);
    return s;
}

framework::Combo* portList(QWidget* parent)
{
    auto* p = new framework::Combo(parent);
    for (int n = 1; n <= 12; ++n)
        p->addItem(QString::number(n));
    p->setFixedWidth(64);
    return p;
}

void followFocusedBox(QObject* watched, const QEvent* e, QPointer<QLineEdit>& target)
{
    // Only a line edit gaining focus moves the target, so pressing a button afterwards leaves the
    // last box selected. The QPointer turns null when that box is destroyed.
    if (e->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            target = box;
}

} // namespace memberpos::settingsforms
