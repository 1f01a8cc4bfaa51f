#include "settings/page_parts.h"

#include <QGridLayout>
#include <QLabel>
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

} // namespace memberpos::settings
