#include "settings/page_parts.h"

#include "core/blanks.h"
#include "core/docnumbers.h"
#include "core/msgbox.h"
#include "settings/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace memberpos::settings {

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
    if (core::rightTrimmed(typed) == shown.value_or(QString()))
        return;
    core::CounterWriteResult r =
        core::setbotno(conn, table, field, shown, typed, false, headLength, serialDigits);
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

} // namespace memberpos::settings
