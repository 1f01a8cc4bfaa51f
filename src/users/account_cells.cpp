/*
 * Answers the name and phone of an account number from a small cache over the sales table, and
 * draws and toggles flag cells as one centred check box. The delegate keeps no check state:
 * painting reads it from the model, and a tap or key press hands the flipped value to the model's
 * setData, which has the last word.
 */
#include "users/account_cells.h"

#include "platform/db/connection.h"
#include "platform/db/lookups.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace memberpos::users {

// Returns a reference into the hash, so it holds only until the next insertion or clear(); name()
// and tel() copy their text out at once.
const StaffNames::Staff& StaffNames::staff(const QString& logno)
{
    const QString key = rightTrimmed(logno);
    if (const auto it = known_.constFind(key); it != known_.constEnd())
        return *it;
    Staff s;
    // A blank number is kept with empty texts and costs no query.
    if (!key.trimmed().isEmpty()) {
        db::Connection& c = connection_ ? *connection_ : db::defaultConnection();
        const db::Value number{key.toStdString()};
        s.name = QString::fromStdString(
            db::asText(db::getfldname(c, number, "sales", "salesno", "salesname")));
        s.tel = QString::fromStdString(
            db::asText(db::getfldname(c, number, "sales", "salesno", "tel")));
    }
    return *known_.insert(key, s);
}

namespace {

// Works from the cell's centre: in a cell 56 wide starting at 0 the centre is 27, so a box 13 wide
// begins at 27 - 6 = 21.
QRect checkBoxRect(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

} // namespace

void CentredCheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    // The style draws background and selection first, without its own left-hand indicator or text;
    // the box painted afterwards would otherwise be covered or doubled.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    cell.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
    QStyleOptionViewItem box(option);
    box.rect = checkBoxRect(option);
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    // Anything but Qt::Checked, a partial state included, shows as an empty box.
    box.state |= state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    if (greyWhenLocked && !(index.flags() & Qt::ItemIsUserCheckable))
        box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
}

bool CentredCheckDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(event);
        // The test is against the whole cell, not the drawn box, so a finger need not hit the box
        // itself.
        if (m->button() != Qt::LeftButton || !option.rect.contains(m->position().toPoint()))
            return false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        return true; // the release before it turned the box over already
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const int next = state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}

} // namespace memberpos::users
