#pragma once
// The three touch layouts every screen is laid out for.
#include <QSize>
#include <QString>
#include <array>

namespace memberpos::framework {

struct TouchLayout {
    int width;
    int height;
    QSize size() const { return {width, height}; }
};

inline constexpr std::array<TouchLayout, 3> kTouchLayouts{{{1366, 768}, {1280, 800}, {1024, 768}}};

// The layout of the touch layout class `_checkmode` (1: 1366, 4: 1280, 2: 1288 wide,
// 3: 1024); the screens of class 2 use the 1280 x 800 layout.
TouchLayout layoutForCheckmode(int checkmode);
// The layout in force now (from the globals).
TouchLayout currentLayout();

} // namespace memberpos::framework
