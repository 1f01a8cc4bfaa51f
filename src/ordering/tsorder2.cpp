/*
 * Builds the simplified ordering screen and keeps its taste marks in step with the current order
 * line. The constructor reads the settings, opens the order and builds the line grid, totals and
 * button grids, then fills them once the touch window is entered. The shared state is
 * lcGnow_omemo: followCurrentLine copies the line's omemo into it, and refillTastePage works out
 * the chosen marks from it. Taste buttons are held in tasteButtons_, apart from buttons_, so
 * redrawing and placing handle them separately.
 */
#include "ordering/tsorder2.h"

#include "core/globals.h"
#include "core/messages.h"
#include "framework/detailgrid.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "ordering/buttons.h"
#include "ordering/grids.h"
#include "ordering/messages.h"
#include "ordering/pointbtnt.h"
#include "ordering/tapointbtn.h"
#include "ordering/tgmenubtn.h"
#include "ordering/tmenubtn.h"
#include "ordering/tsorder2_messages.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"

#include <QDateTime>
#include <QFrame>
#include <QItemSelectionModel>
#include <QPushButton>

namespace memberpos::ordering {

namespace {

// Buttons a row in the taste, directory and item grids.
constexpr std::array<int, 3> kColumns = {6, 6, 4};

} // namespace

// Outside the English screen the rule keeps the default words of SimpleTotalsRule; in English,
// three words come from the look and the triple word is fixed here.
SimpleTotalsRule simpleLineWords(const OrderingLook& look)
{
    SimpleTotalsRule r;
    if (core::englishUi()) {
        r.attach = look._xAttachname;
        r.service = look._xService;
        r.discount = look._xDiscountname;
        r.triple = QStringLiteral("Plus_tax");
    }
    return r;
}

Tsorder2::Tsorder2(QWidget* parent, const QVariantList& args)
    : TsScreen(QStringLiteral("tsorder2"), parent)
{
    setWindowTitle(core::text(msg::tsorder2Title));
    // The grid sizes are the simplified screen's own keys of ordering.ovl.
    const auto settings = readScreenSettings({"pmtotbtn2", "pktotbtn2", "pgtotbtn2"}, {12, 12, 12});
    if (const auto it = settings.find(QStringLiteral("_xprogram")); it != settings.end())
        _xprogram = it->second.toString();
    kvmscomqty_ = std::make_unique<device::Kvmscom>(core::workDir());

    QString why;
    const bool opened = openOrder(args, &why);

    buildLineGrid({{QStringLiteral("goodname2"), core::text(msg::columnName), 0},
                   {QStringLiteral("rem"), core::text(msg::labelTastes2), 120},
                   {QStringLiteral("tradeqty"), core::text(msg::columnQty), 70},
                   {QStringLiteral("saleprice"), core::text(msg::columnPrice), 90}});
    // The taste buttons do not exist yet; a row change before they are built only updates
    // lcGnow_omemo, as the refill then loops over an empty list.
    connect(xbrowse1->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { followCurrentLine(); });

    buildTotals(false);

    buildCloseAbandon();

    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item}) {
        QFrame* box = buildContainer(g);
        if (g == Grid::Menu) {
            buildTasteGrid(box);
            continue;
        }
        fillContainer(
            g,
            [this, g](QFrame* c) -> Ordbtn* {
                if (g == Grid::Category)
                    return new Tmenubtn(*this, c);
                return new Tgmenubtn(*this, c);
            },
            [this](QFrame* c) { return new Pointbtnt(*this, c); });
    }

    if (!opened)
        qWarning("tsorder2: the order could not be read: %s", qUtf8Printable(why));
    // This runs even when the order failed to open, as it is told the outcome. On false the
    // constructor stops with the controls built but no totals or grids filled.
    if (!enterTouchWindow(args, opened))
        return;
    refreshTotals();
    // The host fills the taste and directory grids; a directory touch fills the items.
    fillTasteGrid();
    fillDirectoryGrid(*this);
    // Moving to the last line comes after the taste fill, so the marks on the buttons already
    // filled can follow that line's memo.
    lines().last();
    followCurrentLine();
}

Tsorder2::~Tsorder2() = default;

// The taste buttons `mbtn1` ... `mbtn<pmtotbtn>` and their pager `point1`.
void Tsorder2::buildTasteGrid(QFrame* menuctn)
{
    // Names count from 1: with pmtotbtn at 12 they run from mbtn1 to mbtn12, while the vector
    // positions run from 0 to 11.
    for (int i = 1; i <= pmtotbtn; ++i) {
        auto* b = new Tamenubtn(*this, menuctn);
        b->setObjectName(QStringLiteral("mbtn%1").arg(i));
        b->hide();
        tasteButtons_.push_back(b);
    }
    tastePager_ = new Tapointbtn(*this, menuctn);
    tastePager_->hide();
    // The same pager is also stored with the others, so redrawGrids reaches it through pagers_.
    pagers_[index(Grid::Menu)] = tastePager_;
}

// The host's first fill of the taste grid: pages, current page 1, the chosen marks.
void Tsorder2::fillTasteGrid()
{
    ptsmpage = 0;
    ptsmpagen = 1;
    ordering::fillTasteGrid(*this, *this);
}

// The page's rows are those shown: only the chosen marks change with the line.
void Tsorder2::refillTastePage()
{
    for (Tamenubtn* b : tasteButtons_) {
        b->pselect = codesHold(lcGnow_omemo, tasteCode(b->ptasteno));
        b->refreshFace();
    }
}

void Tsorder2::followCurrentLine()
{
    const QString memo =
        lines().hasRow() ? QString::fromStdString(db::asText(lines().value("omemo"))) : QString();
    // An unchanged memo skips the refill, which makes extra calls cheap. With no current row the
    // memo is empty, so moving off a line with tastes clears their marks.
    if (memo == lcGnow_omemo)
        return;
    // Must be set before the refill, which reads it to choose the marks.
    lcGnow_omemo = memo;
    refillTastePage();
}

void Tsorder2::redrawGrids()
{
    for (int i = 0; i < 3; ++i) {
        for (Ordbtn* b : buttons_[i])
            b->refreshFace();
        if (i == index(Grid::Menu))
            for (Tamenubtn* b : tasteButtons_)
                b->refreshFace();
        if (pagers_[i])
            pagers_[i]->refreshFace();
        containers_[i]->update();
    }
}

QString Tsorder2::memberCode() const
{
    return header().hasRow() ? QString::fromStdString(db::asText(header().value("ctmno")))
                             : QString();
}

OrderTotals Tsorder2::refreshTotals()
{
    const OrderDecimals d = orderDecimals();
    // Worked out on each refresh, so the totals use the words of the language in force at that
    // moment.
    const SimpleTotalsRule rule = simpleLineWords(look_);
    const OrderTotals t = computeTotals(&rule);
    box("stextbox5")->setText(QString::fromStdString(t.quantity.toString(d.qty)));
    showAmounts(t, d);
    return t;
}

void Tsorder2::showLines(int column, bool nextRow)
{
    TsScreen::showLines(column, nextRow);
    // A memo changed on the same row raises no currentRowChanged, so the marks are brought up to
    // date here as well.
    followCurrentLine();
}

void Tsorder2::placeExtras(Grid g, const std::function<void(QWidget*, int)>& place)
{
    if (g == Grid::Menu)
        for (std::size_t i = 0; i < tasteButtons_.size(); ++i)
            place(tasteButtons_[i], static_cast<int>(i));
}

void Tsorder2::placeLayout()
{
    const int W = width();
    const int H = height();
    // The left part takes 36% of the width but at least 400 pixels: a width of 1280 gives 460,
    // while 1024 would give 368 and so gets 400.
    const int left = std::max(400, W * 36 / 100);
    const int totalsHeight = totals_->sizeHint().height();
    const int barTop = H - kMargin - 44;
    const int gridHeight = barTop - kGap - totalsHeight - kGap - kMargin;
    // The list takes the height left above the totals and the button bar, but never less than 120;
    // the totals box below uses the same figure to stay under it.
    xbrowse1->setGeometry(kMargin, kMargin, left - kMargin, std::max(120, gridHeight));
    totals_->setGeometry(kMargin, kMargin + std::max(120, gridHeight) + kGap, left - kMargin,
                         totalsHeight);
    const int barWidth = (left - kMargin - kGap) / 2;
    abandonButton->setGeometry(kMargin, barTop, barWidth, 44);
    closeButton->setGeometry(kMargin + barWidth + kGap, barTop, barWidth, 44);

    const int x = left + 2 * kMargin;
    placeGrids(x, W - x - kMargin, kColumns);
}

void registerTsorder2()
{
    framework::registerFormClass<Tsorder2>(QStringLiteral("tsorder2"));
}

} // namespace memberpos::ordering
