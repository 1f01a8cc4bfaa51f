#pragma once
// Placing the captioned boxes of a touch record form in rows.
#include "touchkit/touchform.h"

class QWidget;

namespace memberpos::touchkit {

// The frame of a touch record form (placeTouchFrame) with its title across the room the
// toolbar leaves on its right.
TouchFrame placeTitledFrame(QWidget* cmd, QWidget* nav, QWidget* toolbar, QWidget* funbar,
                            QWidget* funLabel, QWidget* title, int width, int height, int margin);

// Rows `step` apart from `top` in a column at `x`: each box with its caption kLabel wide,
// kRowHeight high, and an optional picture kImage wide after it.
struct TouchRows {
    static constexpr int kLabel = 96;
    static constexpr int kImage = 40;
    static constexpr int kRowHeight = 40;

    int x;
    int top;
    int step;
    int row = 0;

    // The next row: `w` (its caption and a box `boxWidth` wide) and `picture` after it.
    void at(QWidget* w, int boxWidth, QWidget* picture = nullptr);
    // Goes on in a column at `columnX`, from the top.
    void column(int columnX);
    // The top of the next row.
    int nextY() const { return top + row * step; }
};

} // namespace memberpos::touchkit
