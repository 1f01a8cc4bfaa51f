/*
 * Builds a label screen and turns its boxes into one printed price label. The constructor creates
 * the widgets and then fills the tiles; the host methods let a tile fill the boxes and start a
 * print. The boxes hold the label's state: print() reads its figures back from their text, so what
 * is shown or typed is what gets printed. printchotype_ travels beside them, set for the length of
 * one click.
 */
#include "tiles/tilelabel.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_values.h"
#include "framework/formregistry.h"
#include "framework/reportrun.h"
#include "platform/db/connection.h"
#include "platform/report/rowsource.h"
#include "platform/text/rocdate.h"
#include "tiles/messages.h"
#include "tiles/tile_settings.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::tiles {

using text::Decimal;

namespace {

// Holds a decimals setting to 0 through 6: a stored 9 gives 6 and -2 gives 0.
int decimalsOf(core::MarkPos at)
{
    return std::clamp(int(core::settingNumber(core::mark(at)).toInt()), 0, 6);
}

QChar dateType()
{
    return core::markChar(core::marks::date_type);
}

QString decimalText(Decimal v, int decimals)
{
    return QString::fromStdString(v.toString(decimals));
}

// Gives no value when the text does not parse. The caller decides what that means: print() refuses
// such a weight but takes such a price as zero.
std::optional<Decimal> decimalIn(const QLineEdit* box)
{
    return Decimal::parse(box->text().trimmed().toStdString());
}

} // namespace

Tilelabel::Tilelabel(QWidget* parent)
    : WeighedScreen(QStringLiteral("tilelabel"), msg::labelTitle, parent)
{
    // The tiles must exist first, because openScreen runs the fill before it returns.
    build();
    openScreen([this] { fillTiles(); });
}

Tilelabel::~Tilelabel() = default;

void Tilelabel::build()
{
    // split() makes the grid that place() puts the tiles in, so it has to come before the loop.
    // Twenty tiles take five rows of four.
    QVBoxLayout* right = layout_.split(this);
    for (int n = 1; n <= kTiles; ++n) {
        auto* t = new Thobjpl(*this, QStringLiteral("Thobjpl%1").arg(n), this);
        layout_.place(t, n);
        // Pushed in number order, since tile(n) reads index n - 1.
        tiles_.push_back(t);
    }
    auto* fields = new QGridLayout;
    right->addLayout(fields);
    getkey1_ = weighedBox("getkey1", this);
    stextbox1_ = weighedBox("stextbox1", this);
    stextbox2_ = weighedBox("stextbox2", this);
    stextbox3_ = weighedBox("stextbox3", this);
    stextbox4_ = weighedBox("stextbox4", this);
    stextbox5_ = weighedBox("stextbox5", this);
    // Of all the boxes, the user can type in just this packing date and the weight in getkey2_.
    getkey6_ = weighedBox("getkey6", this, true);
    getkey5_ = weighedBox("getkey5", this);
    getkey3_ = weighedBox("getkey3", this);
    getkey4_ = weighedBox("getkey4", this);
    getkey2_ = weighedBox("getkey2", this, true);
    const std::pair<const core::Message*, QLineEdit*> rows[] = {
        {&msg::entryGoodno, getkey1_},  {&msg::entryName, stextbox1_},
        {&msg::entrySpec, stextbox2_},  {&msg::entryUnit, stextbox3_},
        {&msg::entryWunit, stextbox4_}, {&msg::labelGw, stextbox5_},
        {&msg::labelDate, getkey6_},    {&msg::labelValid, getkey5_},
        {&msg::entryWgprice, getkey3_}, {&msg::labelCount, getkey4_},
        {&msg::entryWeight, getkey2_},
    };
    WeighedLayout::captionedRows(fields, {std::begin(rows), std::end(rows)}, 1, this);
    // Written with the same dateType() that countedFrom() and print() parse with, so the untouched
    // default reads back.
    getkey6_->setText(text::formatDate(QDate::currentDate(), dateType()));
    right->addStretch(1);
    auto* keys = new QHBoxLayout;
    right->addLayout(keys);
    scmdbtn2_ = weighedKey("scmdbtn2", msg::labelPrint, this);
    auto* exitKey = weighedKey("exitbtn", msg::hostExit, this);
    keys->addStretch(1);
    keys->addWidget(scmdbtn2_);
    keys->addWidget(exitKey);
    connect(scmdbtn2_, &QPushButton::clicked, this, &Tilelabel::print);
    connect(exitKey, &QPushButton::clicked, this, &QDialog::reject);

    setStyleSheet(QStringLiteral("QLabel, QLineEdit, QPushButton { font-size: 16px; }"));
}

void Tilelabel::fillTiles()
{
    // The namespace is spelled out because the member of the same name hides the free function.
    tiles::fillTiles(tiles_, connection(), [](Thobjpl& t, const GoodsItem& f) {
        t.pprice = f.ext.wgprice;
        t.pwunit = f.ext.wunit;
    });
}

// An unreadable date gives a null QDate without a message; print() parses the box itself and stops
// with one.
QDate Tilelabel::countedFrom() const
{
    const std::optional<QDate> d = text::parseDate(getkey6_->text().trimmed(), dateType());
    return d ? *d : QDate();
}

// Leaves the packing date and the weight as they are, so both carry over from one goods item to
// the next.
void Tilelabel::fillLabel(const Fields& f)
{
    getkey1_->setText(f.goodno);
    stextbox1_->setText(f.goodname);
    stextbox2_->setText(f.spec);
    stextbox3_->setText(f.unit);
    stextbox4_->setText(f.wunit);
    stextbox5_->setText(QString::fromStdString(f.gw.toString()));
    getkey5_->setText(text::formatDate(f.validity, dateType()));
    // print() multiplies by this text, not by f.wgprice, so the price decimals also bear on the
    // amount.
    getkey3_->setText(decimalText(f.wgprice, decimalsOf(core::marks::price_decimals)));
    getkey4_->setText(QString::fromStdString(f.count.toString()));
}

void Tilelabel::setWeight(Decimal weight)
{
    getkey2_->setText(QString::fromStdString(weight.toString()));
}

void Tilelabel::firePrint(const QString& printchotype)
{
    // The button's own click, with the kind of print readable while it runs.
    printchotype_ = printchotype;
    scmdbtn2_->click();
    // click() runs print() before it returns, so the kind can be put back here. Without this, a
    // later press by hand would still carry the tile's kind.
    printchotype_ = QStringLiteral("0");
}

void Tilelabel::focusCode()
{
    getkey1_->setFocus();
}

void Tilelabel::print()
{
    const QString goodno = getkey1_->text().trimmed();
    if (goodno.isEmpty()) {
        core::msgbox(core::text(msg::labelNoGoods));
        return;
    }
    const std::optional<Decimal> weight = decimalIn(getkey2_);
    // A missing, unreadable or zero weight ends the print before a row is built.
    if (!weight || weight->isZero()) {
        core::msgbox(core::text(msg::labelNoWeight));
        getkey2_->setFocus();
        return;
    }
    const std::optional<QDate> packed = text::parseDate(getkey6_->text().trimmed(), dateType());
    if (!packed) {
        core::msgbox(core::text(msg::labelBadDate));
        getkey6_->setFocus();
        return;
    }
    const Decimal price = decimalIn(getkey3_).value_or(Decimal());
    const int amountDecimals = decimalsOf(core::marks::amount_decimals);
    // append() below gives its values in the order of these names; a new column needs its name and
    // its value at the same position.
    report::VectorRows rows({"goodno", "goodname", "spec", "unit", "wunit", "gw", "packdate",
                             "validdate", "wgprice", "count", "weight", "amount", "printchotype"});
    // The amount is rounded before it is formatted: weight 1.25 at price 3.3 is 4.125, printed as
    // 4.1 with one amount decimal.
    rows.append(
        {goodno, stextbox1_->text(), stextbox2_->text(), stextbox3_->text(), stextbox4_->text(),
         stextbox5_->text(), text::formatDate(*packed, dateType()), getkey5_->text(),
         getkey3_->text(), getkey4_->text(), QString::fromStdString(weight->toString()),
         decimalText((*weight * price).round(amountDecimals), amountDecimals), printchotype_});
    framework::ReportCall call;
    // A pointer to a local, good only until print() returns.
    call.cursor = &rows;
    call.owner = this;
    call.values.insert(QStringLiteral("printchotype"), printchotype_);
    framework::xReport2(1, QLatin1String(kPriceLabelLayout), 0, 0, {}, call);
}

void registerTilelabel()
{
    // The factory ignores the argument list and makes a new screen at each call.
    framework::registerForm(QStringLiteral("tilelabel"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                return new Tilelabel(parent);
                            });
}

} // namespace memberpos::tiles
