/*
 * Opens the tiles' screens and lays out the weighed ones. The base constructor loads the switches
 * and prepares the database, the derived screen then builds its widgets, and openScreen comes last
 * to fill and start it. A failed load of the switches is kept and shown at the end, so the screen
 * still opens.
 */
#include "tiles/tilescreen.h"

#include "core/msgbox.h"
#include "tiles/messages.h"
#include "tiles/tl_database.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace memberpos::tiles {

QLineEdit* weighedBox(const char* name, QWidget* parent, bool editable)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(!editable);
    b->setMinimumHeight(40);
    return b;
}

QPushButton* weighedKey(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog an auto-default button can be pressed by Enter from a text box; this keeps Enter
    // from doing so.
    b->setAutoDefault(false);
    b->setMinimumSize(120, 52);
    return b;
}

TileScreenBase::TileScreenBase(const QString& name, const core::Message& title, QWidget* parent)
    : Stdforms(name, parent)
{
    setWindowTitle(core::text(title));
    pxytype = 5;
    settingsRead_ = loadTileSettings(&settingsError_);
    // Done here so that the tables exist before a fill reads goods from them.
    ensureTilesDatabase(session().connection());
}

void TileScreenBase::openScreen(const std::function<void()>& fill)
{
    // A touch screen: the whole screen, within the window manager's frame.
    setMinimumSize(1000, 680);
    // The size for when the window is not maximized: 1920 by 1040 available gives 1366 by 768.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size().boundedTo(QSize(1366, 768)));
    setWindowState(windowState() | Qt::WindowMaximized);
    fill();
    start();
    if (!settingsRead_)
        core::msgbox(core::text(msg::badSettings) + settingsError_);
}

QVBoxLayout* WeighedLayout::split(QWidget* screen)
{
    auto* outer = new QHBoxLayout(screen);
    tileGrid_ = new QGridLayout;
    tileGrid_->setSpacing(6);
    outer->addLayout(tileGrid_, 3);
    auto* right = new QVBoxLayout;
    outer->addLayout(right, 2);
    return right;
}

void WeighedLayout::place(QWidget* tile, int n)
{
    // Tile 6 lands in row 1, column 1, both counted from 0. split() must have made the grid.
    tileGrid_->addWidget(tile, (n - 1) / 4, (n - 1) % 4);
}

int WeighedLayout::captionedRows(
    QGridLayout* fields, const std::vector<std::pair<const core::Message*, QLineEdit*>>& rows,
    int span, QWidget* screen)
{
    int row = 0;
    for (const auto& [caption, box] : rows) {
        fields->addWidget(new QLabel(core::text(*caption), screen), row, 0);
        fields->addWidget(box, row, 1, 1, span);
        ++row;
    }
    // The first free row, where a caller can go on adding to the grid.
    return row;
}

} // namespace memberpos::tiles
