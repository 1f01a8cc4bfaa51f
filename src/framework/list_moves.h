#pragma once
// The four move buttons of a list (top, page up, page down, end): the row each one goes to.
#include <QObject>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace memberpos::framework {

// how: 0 the first row, 1 a page up, 2 a page down, anything else the last row. `rows` is
// at least one; `page` is the rows a page holds.
inline int movedRow(int how, int row, int rows, int page)
{
    switch (how) {
    case 0:
        return 0;
    case 1:
        return std::max(0, row - page);
    case 2:
        return std::min(rows - 1, row + page);
    default:
        return rows - 1;
    }
}

// The move buttons as a list form holds them; the form creates them and lays them out.
struct ListMoveButtons {
    QPushButton* topbtn = nullptr;
    QPushButton* pgupbtn = nullptr;
    QPushButton* pgdnbtn = nullptr;
    QPushButton* endbtn = nullptr;

    std::array<QPushButton*, 4> moveButtons() const { return {topbtn, pgupbtn, pgdnbtn, endbtn}; }

    // Each button calls move with its `how` of movedRow (0 to 3, in the order above).
    template <class Move> void connectMoves(QObject* context, Move move) const
    {
        int how = 0;
        for (QPushButton* b : moveButtons())
            QObject::connect(b, &QPushButton::clicked, context, [move, h = how++] { move(h); });
    }
};

} // namespace memberpos::framework
