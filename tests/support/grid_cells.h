#pragma once
// Typing into the cells of a detail grid and tapping them, as a user does.
#include "framework/detailgrid.h"
#include "support/forms.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace memberpos::test {

// Opens the editor of a cell of the grid by a double-click and types the text, leaving the
// editor open (as a user does who goes straight on to a key of the form).
inline void typeCellLeftOpen(framework::Xbrowse* grid, int row, int column, const QString& text)
{
    QTableView* view = grid->grid();
    const QModelIndex at = grid->model()->index(row, column);
    view->scrollTo(at);
    const QRect r = view->visualRect(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr) << "the form is not active";
    ASSERT_NE(editor, view) << "no cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
}

// Opens the editor of a cell of the grid by a double-click, types the text and ends it
// with Enter.
inline void typeCell(framework::Xbrowse* grid, int row, int column, const QString& text)
{
    typeCellLeftOpen(grid, row, column, text);
    if (::testing::Test::HasFatalFailure())
        return;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

inline void clickCell(framework::Xbrowse* grid, int row, int column)
{
    QTableView* view = grid->grid();
    const QModelIndex at = grid->model()->index(row, column);
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    QApplication::processEvents();
}

// Types into a cell whose double-click opens a picker: the cell made current by a click,
// the first key opens its editor and the rest is typed there, the editor left open.
inline void typeIntoCellLeftOpen(framework::Xbrowse* grid, int row, int column, const QString& text)
{
    clickCell(grid, row, column);
    QTest::keyClick(grid->grid(), text.at(0).toLatin1());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid->grid()) << "no cell editor opened";
    typeText(editor, text.mid(1));
}

// The same, ended with Enter.
inline void typeIntoCell(framework::Xbrowse* grid, int row, int column, const QString& text)
{
    typeIntoCellLeftOpen(grid, row, column, text);
    if (::testing::Test::HasFatalFailure())
        return;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace memberpos::test
