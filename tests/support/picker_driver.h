#pragma once
// Driving a picker window through its widgets: the taps, double-clicks, keys and controls
// a user has, for the tables of cases of the picker tests.
#include "framework/formregistry.h"
#include "framework/showgrid.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace memberpos::test {

enum class PickAct {
    None,            // nothing: the window waits
    TapCell,         // one click on (row, column)
    DoubleClickCell, // a click and a double-click on (row, column)
    EnterOnCell,     // the cell made current, then Enter
    OkImage,
    OkButton,
    CancelImage,
    CancelButton,
    Escape, // Escape on the grid
};

inline QRect pickerCell(framework::Pickerform& p, int row, int column)
{
    QTableView* grid = p.showgrid1()->grid1();
    const QModelIndex index = p.showgrid1()->model()->index(row, column);
    grid->scrollTo(index);
    return grid->visualRect(index);
}

// Acts on the window; for the controls that act on the current row, (row, column) is made
// current first when the list has that row.
inline void pickerAct(framework::Pickerform& p, PickAct act, int row, int column)
{
    framework::Showgrid* g = p.showgrid1();
    QTableView* grid = g->grid1();
    if (act != PickAct::TapCell && act != PickAct::DoubleClickCell && row < g->model()->rowCount())
        grid->setCurrentIndex(g->model()->index(row, column));
    switch (act) {
    case PickAct::None:
        break;
    case PickAct::TapCell:
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          pickerCell(p, row, column).center());
        break;
    case PickAct::DoubleClickCell: {
        const QPoint at = pickerCell(p, row, column).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        break;
    }
    case PickAct::EnterOnCell:
        QTest::keyClick(grid, Qt::Key_Return);
        break;
    case PickAct::OkImage:
        QTest::mouseClick(p.image("okimage"), Qt::LeftButton);
        break;
    case PickAct::OkButton:
        QTest::mouseClick(g->command1(), Qt::LeftButton);
        break;
    case PickAct::CancelImage:
        QTest::mouseClick(p.image("cancelimage"), Qt::LeftButton);
        break;
    case PickAct::CancelButton:
        QTest::mouseClick(g->command2(), Qt::LeftButton);
        break;
    case PickAct::Escape:
        QTest::keyClick(grid, Qt::Key_Escape);
        break;
    }
}

// Has each picker opened by name from now on do `act` once it is shown; any window opened
// closes itself after 3 s should nothing have closed it, so a wrong pick cannot hang the test.
inline void onPickerOpened(std::function<void(framework::Pickerform&)> act)
{
    framework::setOpenObserver([act = std::move(act)](framework::Stdforms& opened) {
        QTimer::singleShot(3000, &opened, [&opened] { opened.done(QDialog::Rejected); });
        QTimer::singleShot(0, &opened, [&opened, act] {
            if (auto* p = qobject_cast<framework::Pickerform*>(&opened))
                act(*p);
        });
    });
}

// The outcome of a case: closed with `answer` (to the letter and the width), or still open
// on `currentRow`.
inline void expectPickOutcome(framework::Pickerform& p, bool closes, const QString& answer,
                              int currentRow)
{
    EXPECT_EQ(!p.isVisible(), closes);
    if (closes) {
        EXPECT_EQ(p.result(), answer);
        EXPECT_EQ(p.result().size(), answer.size());
    } else {
        EXPECT_EQ(p.showgrid1()->grid1()->currentIndex().row(), currentRow);
    }
}

} // namespace memberpos::test
