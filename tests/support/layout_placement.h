#pragma once
// Where a touch form lies when it opens at each touch layout.
#include "core/globals.h"
#include "framework/layouts.h"
#include "support/forms.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace memberpos::test {

// Where a form opens on a layout the screen has room for.
enum class Placement {
    CentredBelowTheWidest, // the remembered position on the widest layout, centred on the others
    Remembered,            // the remembered position on every layout
};

// Opens the form `open` makes at each touch layout (classes 1, 4 and 3) with the menu's
// remembered position at (348, 15), and checks that it has the layout's size without a
// window frame and lies on the screen: where `placement` puts it, moved only as far as it
// must to lie on the screen (at the screen's edge when it is as long as the screen or
// longer; on a screen of the layout's size it covers it).
inline void
expectOpensOnTheScreenAtEveryLayout(const std::function<std::unique_ptr<QWidget>()>& open,
                                    Placement placement)
{
    auto& g = core::globals();
    const int checkmode = g._checkmode;
    const int top4 = g._xtop4;
    const int left4 = g._xleft4;
    g._xtop4 = 15; // where the menu keeps them beside its own panel
    g._xleft4 = 348;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Along one axis: at the screen's edge when the form is as long as the screen or longer,
    // and otherwise ending inside it.
    const auto onScreen = [](int from, int size, int areaFrom, int room) {
        return size >= room ? from == areaFrom : from >= areaFrom && from + size <= areaFrom + room;
    };
    // At the remembered place, pulled back just far enough to end inside the screen.
    const auto remembered = [](int from, int size, int want, int areaFrom, int room) {
        return size >= room ? from == areaFrom
                            : from == std::min(want, areaFrom + room - size) && from >= areaFrom;
    };
    for (const int mode : {1, 4, 3}) {
        g._checkmode = mode;
        const framework::TouchLayout layout = framework::currentLayout();
        SCOPED_TRACE(layout.width);
        const std::unique_ptr<QWidget> f = open();
        ASSERT_TRUE(showAndActivate(*f));
        EXPECT_TRUE(f->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect at = f->frameGeometry();
        EXPECT_EQ(at.size(), layout.size());
        if (placement == Placement::Remembered) {
            EXPECT_TRUE(remembered(at.x(), at.width(), 348, area.x(), area.width())) << at.x();
            EXPECT_TRUE(remembered(at.y(), at.height(), 15, area.y(), area.height())) << at.y();
            continue;
        }
        EXPECT_TRUE(onScreen(at.x(), at.width(), area.x(), area.width())) << at.x();
        EXPECT_TRUE(onScreen(at.y(), at.height(), area.y(), area.height())) << at.y();
        if (at.height() < area.height()) {
            // Room to spare in height: the remembered top, or the middle.
            const int want = mode == 1 ? 15 : area.y() + (area.height() - at.height()) / 2;
            EXPECT_LE(std::abs(at.y() - want), 1) << at.y();
        }
    }
    g._checkmode = checkmode;
    g._xtop4 = top4;
    g._xleft4 = left4;
}

} // namespace memberpos::test
