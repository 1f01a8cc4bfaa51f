/*
 * Builds the weighed-entry screen: a set of goods tiles on one side, and on the other the boxes
 * showing the chosen item, its quantity and weight, and an input line. The constructor lays out
 * the widgets and then opens the screen with a callback that fills the tiles from the store. After
 * that fillGoods, setWeight and inputMode only write to the boxes; they compute no amounts and
 * change no sale. The form is made through the registry under the name tileentry.
 */
#include "tiles/tileentry.h"

#include "core/globals.h"
#include "core/settings_values.h"
#include "framework/formregistry.h"
#include "platform/db/connection.h"
#include "tiles/messages.h"
#include "tiles/tile_settings.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::tiles {

using text::Decimal;

namespace {

// Reads the system's settings through core::mark, not the tiles' own strings. The clamp keeps the
// result usable as a count of decimals: a setting of 9 gives 6.
int decimalsOf(core::MarkPos at)
{
    return std::clamp(int(core::settingNumber(core::mark(at)).toInt()), 0, 6);
}

} // namespace

Tileentry::Tileentry(QWidget* parent)
    : WeighedScreen(QStringLiteral("tileentry"), msg::entryTitle, parent)
{
    // The widgets must exist before the screen opens, because the callback walks tiles_, which
    // build fills.
    build();
    openScreen([this] { fillTiles(); });
}

Tileentry::~Tileentry() = default;

void Tileentry::build()
{
    QVBoxLayout* right = layout_.split(this);
    // Tiles are numbered from 1 and appended in that order, so the first goods item read lands on
    // Thobje1.
    for (int n = 1; n <= kTiles; ++n) {
        auto* t = new Thobje(*this, QStringLiteral("Thobje%1").arg(n), this);
        layout_.place(t, n);
        tiles_.push_back(t);
    }
    auto* fields = new QGridLayout;
    right->addLayout(fields);
    fgetkey2_ = weighedBox("fgetkey2", this);
    getkey4_ = weighedBox("getkey4", this);
    getkey1_ = weighedBox("getkey1", this);
    getkey3_ = weighedBox("getkey3", this);
    getkey5_ = weighedBox("getkey5", this);
    getkey8_ = weighedBox("getkey8", this);
    getkey7_ = weighedBox("getkey7", this);
    getkey6_ = weighedBox("getkey6", this);
    stextbox5_ = weighedBox("stextbox5", this);
    stextbox5_->setMaximumWidth(96);
    stextbox4_ = weighedBox("stextbox4", this, true);
    const std::pair<const core::Message*, QLineEdit*> rows[] = {
        {&msg::entryGoodno, fgetkey2_}, {&msg::entryName, getkey4_},
        {&msg::entrySpec, getkey1_},    {&msg::entryUnit, getkey3_},
        {&msg::entryWunit, getkey5_},   {&msg::entryWgprice, getkey8_},
        {&msg::entryQty, getkey7_},     {&msg::entryWeight, getkey6_},
    };
    // The row number returned places the input line, so adding a captioned field above moves that
    // line along with it.
    const int row =
        WeighedLayout::captionedRows(fields, {std::begin(rows), std::end(rows)}, 2, this);
    fields->addWidget(new QLabel(core::text(msg::entryInput), this), row, 0);
    fields->addWidget(stextbox5_, row, 1);
    fields->addWidget(stextbox4_, row, 2);
    auto* note = new QLabel(core::text(msg::entryNote), this);
    note->setObjectName(QStringLiteral("entryNote"));
    note->setWordWrap(true);
    right->addWidget(note);
    right->addStretch(1);
    auto* exitKey = weighedKey("exitbtn", msg::hostExit, this);
    right->addWidget(exitKey, 0, Qt::AlignRight);
    connect(exitKey, &QPushButton::clicked, this, &QDialog::reject);

    setStyleSheet(QStringLiteral("QLabel, QLineEdit, QPushButton { font-size: 16px; }"));
}

void Tileentry::fillTiles()
{
    // The tiles:: qualifier is needed, as the plain name would find this member, which takes no
    // arguments. Code and name are set by the shared template; the lambda adds the photo path and
    // the price per weight unit, not the list price. Tiles beyond the items read are still
    // refreshed.
    tiles::fillTiles(tiles_, connection(), [](Thobje& t, const GoodsItem& f) {
        t.ppath = f.goods.photopath;
        t.pprice = f.ext.wgprice;
    });
}

void Tileentry::fillGoods(const Fields& f)
{
    fgetkey2_->setText(f.goodno);
    getkey4_->setText(f.goodname);
    getkey1_->setText(f.spec);
    getkey3_->setText(f.unit);
    getkey5_->setText(f.wunit);
    // Price and quantity each follow their own decimals setting, looked up again at every call, so
    // a changed setting shows with the next item.
    getkey8_->setText(
        QString::fromStdString(f.wgprice.toString(decimalsOf(core::marks::price_decimals))));
    getkey7_->setText(
        QString::fromStdString(f.quantity.toString(decimalsOf(core::marks::qty_decimals))));
}

void Tileentry::setWeight(Decimal weight)
{
    // As read: the scale's own decimals, not the quantity's.
    getkey6_->setText(QString::fromStdString(weight.toString()));
}

// Clears whatever was typed before and puts the focus in the input box, so the next keys belong to
// the new mode, whose text appears in the box beside it.
void Tileentry::inputMode(const QString& mode)
{
    stextbox4_->clear();
    stextbox4_->setFocus();
    stextbox5_->setText(mode);
}

void registerTileentry()
{
    // Each call of the factory makes a new screen under the given parent; the argument list is
    // ignored.
    framework::registerForm(QStringLiteral("tileentry"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                return new Tileentry(parent);
                            });
}

} // namespace memberpos::tiles
