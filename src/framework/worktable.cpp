/*
 * Runs the query cycle of a screen built on a grid. newWorkTable empties the grid, closes the
 * previous work table and creates the next, and showModel then puts a model over it into the grid.
 * Teardown follows the order grid, model, table, because each reads from the next. The row count
 * and the move buttons go by the model shown at that moment.
 */
#include "framework/worktable.h"

#include "core/tempfile.h"
#include "platform/db/session.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace memberpos::framework {

WorkTableScreen::WorkTableScreen(const QString& name, QWidget* parent) : Stdforms(name, parent) {}

WorkTableScreen::~WorkTableScreen()
{
    // The grid lets go of the model before the model, and the model before the session's
    // work table it reads.
    if (grid_)
        grid_->setModel(nullptr);
    delete model_;
}

QPushButton* WorkTableScreen::button(const char* objectName) const
{
    return findChild<QPushButton*>(QLatin1String(objectName));
}

int WorkTableScreen::rows() const
{
    if (!model_)
        return 0;
    // A model that loads in batches counts only the rows fetched so far, so the rest is fetched
    // first.
    while (model_->canFetchMore({}))
        model_->fetchMore({});
    return model_->rowCount();
}

bool WorkTableScreen::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* w = qobject_cast<QWidget*>(watched))
            lastFilter_ = w;
    return Stdforms::eventFilter(watched, e);
}

void WorkTableScreen::newWorkTable(const std::vector<db::FieldDef>& fields)
{
    showModel(nullptr);
    db::Session& s = session();
    // work_ is empty until the first query, when there is nothing to close.
    if (!work_.empty())
        s.close(work_);
    work_ = s.createTempCursor(core::tempfile(QStringLiteral("F")).section(u'/', -1).toStdString(),
                               fields);
}

void WorkTableScreen::connectMoveButtons(QAbstractButton* first, QAbstractButton* pageUp,
                                         QAbstractButton* pageDown, QAbstractButton* last,
                                         int rowHeight)
{
    enum To { First, PageUp, PageDown, Last };
    const auto move = [this, rowHeight](To to) {
        const int n = rows();
        if (n == 0)
            return;
        // A viewport 320 pixels high with rows of 32 gives 10 - 1 = 9 rows; the floor of 1 keeps a
        // very low grid moving.
        const int page = std::max(1, grid_->viewport()->height() / rowHeight - 1);
        // Without a current row the index is -1, which counts as the first row.
        const int now = std::max(0, grid_->currentIndex().row());
        const int row = to == First  ? 0
                        : to == Last ? n - 1
                                     : std::clamp(now + (to == PageUp ? -page : page), 0, n - 1);
        grid_->setCurrentIndex(model_->index(row, 0));
    };
    connect(first, &QAbstractButton::clicked, this, [move] { move(First); });
    connect(pageUp, &QAbstractButton::clicked, this, [move] { move(PageUp); });
    connect(pageDown, &QAbstractButton::clicked, this, [move] { move(PageDown); });
    connect(last, &QAbstractButton::clicked, this, [move] { move(Last); });
}

void WorkTableScreen::showModel(QAbstractItemModel* model)
{
    // The grid switches before the old model is deleted; passing the model already shown would
    // delete it under the grid.
    if (grid_)
        grid_->setModel(model);
    delete model_;
    model_ = model;
}

void WorkTableScreen::showModel(QAbstractItemModel* model, const QList<PickColumn>& columns)
{
    showModel(model);
    if (!grid_)
        return;
    for (int i = 0; i < columns.size(); ++i)
        grid_->setColumnWidth(i, columns[i].width);
}

} // namespace memberpos::framework
