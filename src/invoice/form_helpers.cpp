#include "invoice/form_helpers.h"

#include "core/settings_catalogue.h"
#include "platform/text/rocdate.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace memberpos::invoice::forms {

QLabel* titleLabel(const core::Message& caption, QWidget* parent)
{
    auto* title = new QLabel(core::text(caption), parent);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(22);
    f.setBold(true);
    title->setFont(f);
    return title;
}

QPushButton* picture(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(64, 44);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString amountPicture()
{
    const int decimals = core::markChar(core::marks::amount_decimals).digitValue();
    if (decimals <= 0)
        return QString(14, u'9');
    return QString(13 - decimals, u'9') + u'.' + QString(decimals, u'9');
}

QTableView* listGrid(QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("grid1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(32);
    return grid;
}

QPushButton* namedButton(const QWidget* form, const char* objectName)
{
    return form->findChild<QPushButton*>(QLatin1String(objectName));
}

} // namespace memberpos::invoice::forms
