#pragma once
// What the tiles' test screens share: the opening (the tile switches read from
// tiles.ovl, the tiles' database made, the whole screen within the window manager's frame,
// the tiles filled, a word when the switches could not be read), the store and display
// switches every tile asks its host for, and for the weighed tiles' screens the scale's
// serial-port control, the page of tiles and the captioned fields beside it.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>

#include "core/globals.h"
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/device/kvmscom.h"
#include "tiles/tile_settings.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace memberpos::tiles {

class TileScreenBase : public framework::Stdforms {
protected:
    // Reads the switches and makes the tiles' database; the screen is built after.
    TileScreenBase(const QString& name, const core::Message& title, QWidget* parent);
    // The built screen opened: sized, `fill` (its tiles), started, and the switches'
    // fault said.
    void openScreen(const std::function<void()>& fill);

private:
    bool settingsRead_ = true;
    QString settingsError_;
};

// A screen that hosts tiles through `Host`, a TileFrameHost.
template <class Host> class TileScreen : public TileScreenBase, public Host {
public:
    db::Connection& connection() override { return session().connection(); }
    bool pshowpic() const override { return tileHostValues().pshowpic; }
    bool pshowpri() const override { return tileHostValues().pshowpri; }

protected:
    using TileScreenBase::TileScreenBase;
};

// A labelled box of the weighed tiles' screens (read-only unless `editable`), touch-sized.
QLineEdit* weighedBox(const char* name, QWidget* parent, bool editable = false);
QPushButton* weighedKey(const char* name, const core::Message& caption, QWidget* parent);

// The weighed tiles' screens: the tiles on the left in rows of four, the fields on the
// right, and the scale.
class WeighedLayout {
public:
    // The screen's two halves; the tile grid is `tileGrid()`, the right column returned.
    QVBoxLayout* split(QWidget* screen);
    QGridLayout* tileGrid() const { return tileGrid_; }
    // Tile `n` (1-based) placed at its place of the page.
    void place(QWidget* tile, int n);
    // The captioned boxes, one a row, each box over `span` columns; the next row.
    static int captionedRows(QGridLayout* fields,
                             const std::vector<std::pair<const core::Message*, QLineEdit*>>& rows,
                             int span, QWidget* screen);

private:
    QGridLayout* tileGrid_ = nullptr;
};

template <class Host> class WeighedScreen : public TileScreen<Host> {
public:
    device::Kvmscom& kvmscomqty() override { return *kvmscomqty_; }

protected:
    WeighedScreen(const QString& name, const core::Message& title, QWidget* parent)
        : TileScreen<Host>(name, title, parent),
          kvmscomqty_(std::make_unique<device::Kvmscom>(core::workDir()))
    {
    }

    WeighedLayout layout_;

private:
    std::unique_ptr<device::Kvmscom> kvmscomqty_;
};

} // namespace memberpos::tiles
