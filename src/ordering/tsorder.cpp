#include "ordering/tsorder.h"

#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/detailgrid.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "framework/udfbtn.h"
#include "input/keypadvars.h"
#include "ordering/buttons.h"
#include "ordering/grids.h"
#include "ordering/messages.h"
#include "platform/db/view.h"

#include <QPushButton>

namespace memberpos::ordering {

namespace {

// Buttons a row in the menu, category and item grids.
constexpr std::array<int, 3> kColumns = {6, 4, 4};

} // namespace

Tsorder::Tsorder(QWidget* parent, const QVariantList& args)
    : TsScreen(QStringLiteral("tsorder"), parent)
{
    setWindowTitle(core::text(msg::tsorderTitle));
    readScreenSettings({"pmtotbtn", "pktotbtn", "pgtotbtn"}, {pmtotbtn, pktotbtn, pgtotbtn});
    QString why;
    const bool opened = openOrder(args, &why);

    auto* member = new framework::Getkey(this);
    member->setObjectName(QStringLiteral("fgetkey2"));
    member->setCaption(core::text(msg::labelMember));
    member->setEnabled(false);
    keys_["fgetkey2"] = member;

    buildLineGrid({{QStringLiteral("goodname2"), core::text(msg::columnName), 0},
                   {QStringLiteral("tradeqty"), core::text(msg::columnQty), 70},
                   {QStringLiteral("saleprice"), core::text(msg::columnPrice), 90}});

    buildTotals(true);

    udfbtn1 = new framework::Udfbtn(this);
    udfbtn1->setObjectName(QStringLiteral("udfbtn1"));
    udfbtn2 = new framework::Udfbtn(this);
    udfbtn2->setObjectName(QStringLiteral("udfbtn2"));
    udfbtn2->setText(QStringLiteral("Command2"));
    buildCloseAbandon();
    shape7 = new QPushButton(core::text(msg::buttonQuantity), this);
    shape7->setObjectName(QStringLiteral("shape7"));
    shape7->setMinimumHeight(44);
    connect(shape7, &QPushButton::clicked, this, [this] { quantityKey(); });

    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item}) {
        buildContainer(g);
        fillContainer(
            g,
            [this, g](QFrame* box) -> Ordbtn* {
                if (g == Grid::Menu)
                    return new Mmenubtn(*this, box);
                if (g == Grid::Category)
                    return new Kmenubtn(*this, box);
                return new Gmenubtn(*this, box);
            },
            [this](QFrame* box) { return new Pointbtn(*this, box); });
    }

    if (!enterTouchWindow(args, opened))
        return;
    refreshTotals();
    fillMenuGrid(*this);
}

Tsorder::~Tsorder() = default;

OrderTotals Tsorder::refreshTotals()
{
    const OrderDecimals d = orderDecimals();
    const OrderTotals t = computeTotals();
    box("stextbox8")->setText(QString::number(t.lines));
    box("stextbox5")->setText(QString::fromStdString(t.quantity.toString(0)));
    key("getkey7")->setText(QString::fromStdString(t.tax.toString(d.amount)));
    showAmounts(t, d);
    return t;
}

QString Tsorder::memberCode() const
{
    return key("fgetkey2")->text();
}

void Tsorder::quantityKey()
{
    db::View& v = lines();
    if (!v.hasRow()) {
        core::msgbox(core::text(msg::noCurrentLine));
        return;
    }
    input::KeypadVars vars;
    vars.lnTradeqty = db::asDecimal(v.value("tradeqty"));
    QVariantList all{QVariant::fromValue(&vars), 113, 447, QVariant::fromValue(vars.lnTradeqty)};
    framework::openForm(QStringLiteral("qtyadd"), all, this);
    if (!vars.lnTradeqty.isZero()) {
        v.setValue("tradeqty", vars.lnTradeqty, db::Fit::Cut);
        xbrowse1->refresh();
        refreshTotals();
        box("stextbox10")
            ->setText(QString::fromStdString(vars.lnTradeqty.toString(orderDecimals().qty)));
    }
}

void Tsorder::redrawGrids()
{
    for (QFrame* c : containers_)
        c->update();
}

void Tsorder::placeLayout()
{
    const int W = width();
    const int H = height();
    // Wide enough for the five keys of the bar at 1024.
    const int left = std::max(400, W * 34 / 100);
    const int bar = 52;
    auto* member = findChild<QWidget*>(QStringLiteral("fgetkey2"));
    member->setGeometry(kMargin, kMargin, left - kMargin, 34);
    const int totalsHeight = totals_->sizeHint().height();
    const int gridTop = kMargin + 40;
    const int gridHeight = H - gridTop - totalsHeight - bar - 2 * kGap - kMargin;
    xbrowse1->setGeometry(kMargin, gridTop, left - kMargin, std::max(120, gridHeight));
    totals_->setGeometry(kMargin, gridTop + std::max(120, gridHeight) + kGap, left - kMargin,
                         totalsHeight);
    // The bar: the two user-defined buttons, the quantity key, 放棄 and 結束, evenly.
    const int barTop = H - kMargin - 44;
    const int barWidth = (left - kMargin - 4 * kGap) / 5;
    int bx = kMargin;
    for (QWidget* w :
         std::initializer_list<QWidget*>{udfbtn1, udfbtn2, shape7, abandonButton, closeButton}) {
        w->setMinimumWidth(0);
        w->setGeometry(bx, barTop, barWidth, 44);
        bx += barWidth + kGap;
    }

    const int x = left + 2 * kMargin;
    placeGrids(x, W - x - kMargin, kColumns);
}

void registerTsorder()
{
    framework::registerFormClass<Tsorder>(QStringLiteral("tsorder"));
}

} // namespace memberpos::ordering
