/*
 * Holds an open order on screen: it reads the settings, loads the order into buffers, lays widgets
 * over them and saves or drops the result. readScreenSettings comes first, as it creates the
 * display controls and sets psqlquery, which openOrder passes on. openOrder creates order_, which
 * header(), lines(), buildLineGrid, saveOrder and reject all dereference. Geometry is worked out
 * anew at each resize, through the derived screen's placeLayout and the grid helpers.
 */
#include "ordering/ts_screen.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/detailgrid.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "ordering/buttons.h"
#include "ordering/messages.h"
#include "ordering/ts_tables.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace memberpos::ordering {

namespace {

// A missing key or a value toInt cannot convert gives the fallback as it stands, while a number
// under least is raised to least. With fallback 20 and least 2, a stored 1 gives 2 and a stored
// "abc" gives 20.
int setting(const std::map<QString, QVariant>& s, const char* key, int fallback, int least)
{
    const auto it = s.find(QString::fromLatin1(key));
    if (it == s.end())
        return fallback;
    bool ok = false;
    const int v = it->second.toInt(&ok);
    return ok ? std::max(v, least) : fallback;
}

} // namespace

TsScreen::TsScreen(const QString& name, QWidget* parent) : Stdforms(name, parent) {}

TsScreen::~TsScreen() = default;

// gridKeys and fallbacks pair up by position. Both display controls are made here, so poleCom and
// sendDisp8, which dereference them, may be used only afterwards.
std::map<QString, QVariant> TsScreen::readScreenSettings(const std::array<const char*, 3>& gridKeys,
                                                         const std::array<int, 3>& fallbacks)
{
    auto settings = readOrderingSettings(core::workDir());
    look_ = lookFromSettings(settings);
    pmtotbtn = setting(settings, gridKeys[0], fallbacks[0], 2);
    pktotbtn = setting(settings, gridKeys[1], fallbacks[1], 2);
    pgtotbtn = setting(settings, gridKeys[2], fallbacks[2], 2);
    pdispport = setting(settings, "pdispport", pdispport, 0);
    const int disp8port = setting(settings, "disp8port", 0, 0);
    if (const auto it = settings.find(QStringLiteral("psqlquery")); it != settings.end())
        psqlquery = it->second.toBool();
    kvmscom_ = std::make_unique<device::Kvmscom>(core::workDir());
    kvmscom2_ = std::make_unique<device::Kvmscom>(core::workDir());
    // Port 0 means no eight-digit display: the control exists but is not opened here, and
    // sendDisp8 answers false for a closed port.
    if (disp8port > 0 && kvmscom2_->setCommPort(disp8port))
        kvmscom2_->setPortOpen(true);
    return settings;
}

// order_ is set before the read is tried, so it is there even when this returns false and reject
// can still call leave on it.
bool TsScreen::openOrder(const QVariantList& args, QString* why)
{
    db::Connection& conn = session().connection();
    ensureTsDatabase(conn);
    local_ = localRepository(conn);
    order_ = std::make_unique<OpenOrder>(session());
    return order_->open(args, psqlquery, this, why);
}

void TsScreen::buildLineGrid(std::vector<framework::GridColumn> columns)
{
    xbrowse1 = new framework::Xbrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->setView(&lines());
    xbrowse1->setColumns(std::move(columns));
    xbrowse1->setRowButtonsVisible(false);
    xbrowse1->grid()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    xbrowse1->grid()->verticalHeader()->setDefaultSectionSize(36);
}

void TsScreen::buildTotals(bool countLines)
{
    // Entries marked true are looked up later through key(), the rest through box(). The names
    // must match those that computeTotals, showAmounts and showItem ask for.
    std::vector<TotalsField> fields{
        {"stextbox1", msg::labelItem},       {"stextbox10", msg::labelItemQty},
        {"getkey6", msg::labelAmount, true}, {"getkey7", msg::labelTax, true},
        {"stextbox4", msg::labelDiscount},   {"stextbox3", msg::labelTotal},
        {"stextbox5", msg::labelQuantity}};
    if (countLines)
        fields.push_back({"stextbox8", msg::labelLines});
    fields.push_back({"getkey11", msg::labelInvoice, true});
    totals_ = buildTotalsPanel(this, fields, boxes_, keys_);
}

void TsScreen::buildCloseAbandon()
{
    closeButton = new QPushButton(core::text(msg::buttonClose), this);
    closeButton->setObjectName(QStringLiteral("closebtn"));
    closeButton->setMinimumHeight(44);
    // accept runs only after a successful save, so a failed one leaves the screen open with its
    // buffers.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (saveOrder())
            accept();
    });
    abandonButton = new QPushButton(core::text(msg::buttonAbandon), this);
    abandonButton->setObjectName(QStringLiteral("abandonbtn"));
    abandonButton->setMinimumHeight(44);
    connect(abandonButton, &QPushButton::clicked, this, [this] { reject(); });
}

QFrame* TsScreen::buildContainer(Grid g)
{
    static const char* names[3] = {"menuctn", "kindctn", "goodctn"};
    auto* box = new QFrame(this);
    box->setObjectName(QString::fromLatin1(names[index(g)]));
    box->setFrameShape(QFrame::StyledPanel);
    containers_[index(g)] = box;
    return box;
}

// Call buildContainer for the same grid first, as its frame is handed to both factories. Each call
// appends to the list, so fill a grid once. Names count from 1 and the list from 0: mbtn1 is at
// index 0.
void TsScreen::fillContainer(Grid g, const std::function<Ordbtn*(QFrame*)>& make,
                             const std::function<Pointbtn*(QFrame*)>& makePager)
{
    static const char* stems[3] = {"mbtn", "kbtn", "gbtn"};
    QFrame* box = containers_[index(g)];
    for (int i = 1; i <= totalButtons(g); ++i) {
        Ordbtn* b = make(box);
        b->setObjectName(QString::fromLatin1(stems[index(g)]) + QString::number(i));
        b->hide();
        buttons_[index(g)].push_back(b);
    }
    pagers_[index(g)] = makePager(box);
    pagers_[index(g)]->hide();
}

bool TsScreen::enterTouchWindow(const QVariantList& args, bool opened)
{
    // A touch screen of the whole display, as the counter: no frame, from the top left.
    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 1;
    QSize size(1366, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && screen->geometry().width() >= 1024)
        size = screen->geometry().size();
    resize(size);
    start(args);
    if (!opened) {
        // The order could not be read: nothing may be ordered on it.
        core::msgbox(core::text(msg::channelFailed));
        // The zero timer puts the reject off until the event loop runs, so this call can return
        // before the screen closes.
        QTimer::singleShot(0, this, [this] { reject(); });
    }
    return opened;
}

const std::vector<Ordbtn*>& TsScreen::buttons(Grid g) const
{
    return buttons_[index(g)];
}

Pointbtn* TsScreen::pager(Grid g) const
{
    return pagers_[index(g)];
}

QFrame* TsScreen::container(Grid g) const
{
    return containers_[index(g)];
}

// at throws std::out_of_range for an unknown name, so stextbox8 may be asked for only on a screen
// built with countLines.
framework::Stextbox* TsScreen::box(const char* name) const
{
    return boxes_.at(name);
}

framework::Getkey* TsScreen::key(const char* name) const
{
    return keys_.at(name);
}

OrderingRepository& TsScreen::repository()
{
    if (!psqlquery)
        return *local_;
    // The host's link as it stands at this read. A reader made for an earlier link is kept
    // until the screen closes: a touch or picker still open may hold it.
    const std::optional<int> link = core::globals()._xconnectionid;
    // The null check is needed besides the link comparison: before the first read serverLink_ is
    // empty and would equal an empty current link. When the link goes from 3 to 4, the reader for
    // 3 moves to retired_ and later calls get the one for 4.
    if (!server_ || serverLink_ != link) {
        if (server_)
            retired_.push_back(std::move(server_));
        server_ = serverRepository(link);
        serverLink_ = link;
    }
    return *server_;
}

// The tax is taken from the text of getkey7, so the totals agree with what the user sees; text
// that does not parse counts as a default Decimal. showAmounts leaves getkey7 alone, as it is an
// input here.
OrderTotals TsScreen::computeTotals(const SimpleTotalsRule* rule)
{
    const auto shownTax = text::Decimal::parse(key("getkey7")->text().trimmed().toStdString())
                              .value_or(text::Decimal());
    return orderTotals(lines(), key("getkey11")->text(), db::asDecimal(header().value("taxrate")),
                       shownTax, orderDecimals(), rule);
}

void TsScreen::showAmounts(const OrderTotals& t, const OrderDecimals& d)
{
    key("getkey6")->setText(QString::fromStdString(t.amount.toString(d.amount)));
    box("stextbox4")->setText(QString::fromStdString(t.discount.toString(d.amount)));
    box("stextbox3")->setText(QString::fromStdString(t.total.toString(d.amount)));
}

void TsScreen::showItem(const QString& name, const QString& quantity)
{
    box("stextbox1")->setText(name);
    box("stextbox10")->setText(quantity);
}

void TsScreen::showLines(int column, bool nextRow)
{
    // A step to the next row only moves the grid's active cell: the rows are shown already.
    if (!nextRow)
        xbrowse1->refresh();
    xbrowse1->pactivecol = column;
    if (nextRow)
        ++xbrowse1->pactiverow;
    xbrowse1->grid()->setFocus();
}

bool TsScreen::sendDisp8(const QByteArray& bytes)
{
    return kvmscom2_->portOpen() && kvmscom2_->output(bytes);
}

bool TsScreen::saveOrder()
{
    QString error;
    // The total is worked out afresh as the argument of save, so the order is not stored with an
    // earlier one.
    if (!order_->save(refreshTotals().total, &error)) {
        core::msgbox(core::text(msg::orderNotSaved).arg(error));
        return false;
    }
    return true;
}

void TsScreen::reject()
{
    // Whatever was not saved goes: the stored order stays as it was.
    order_->leave();
    Stdforms::reject();
}

void TsScreen::resizeEvent(QResizeEvent* event)
{
    Stdforms::resizeEvent(event);
    placeLayout();
}

// columns must be at least 1. Rows are rounded up: 20 places in 6 columns need (20 + 5) / 6 = 4
// rows. In an area of 400 by 200 a button is (400 - 28) / 6 = 62 wide and (200 - 20) / 4 = 45
// high, and place 7 falls in column 1, row 1, at x 70, y 53.
void TsScreen::placeGrid(Grid g, const QRect& area, int columns)
{
    QFrame* box = container(g);
    box->setGeometry(area);
    const int n = totalButtons(g);
    const int rows = (n + columns - 1) / columns;
    const int w = (area.width() - kGap * (columns + 1)) / columns;
    const int h = (area.height() - kGap * (rows + 1)) / std::max(rows, 1);
    auto place = [&](QWidget* wdg, int i) {
        wdg->setGeometry(kGap + (i % columns) * (w + kGap), kGap + (i / columns) * (h + kGap), w,
                         h);
    };
    const auto& list = buttons_[index(g)];
    for (std::size_t i = 0; i < list.size(); ++i)
        place(list[i], static_cast<int>(i));
    placeExtras(g, place);
    // The pager takes the grid's last place.
    if (pagers_[index(g)])
        place(pagers_[index(g)], n - 1);
}

// Height is shared out by row count, so rows come out about equally high in all three grids. At
// height 768, usable is 768 - 16 - 8 = 744; with 1, 2 and 3 rows the grids get 124, 248 and 372,
// starting at y 8, 136 and 388 and ending at 760, above the bottom margin.
void TsScreen::placeGrids(int x, int width, const std::array<int, 3>& columns)
{
    const int H = height();
    int rows[3];
    int total = 0;
    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item}) {
        rows[index(g)] = (totalButtons(g) + columns[index(g)] - 1) / columns[index(g)];
        total += rows[index(g)];
    }
    const int usable = H - 2 * kMargin - 2 * kGap;
    int y = kMargin;
    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item}) {
        const int h = usable * rows[index(g)] / std::max(total, 1);
        placeGrid(g, QRect(x, y, width, h), columns[index(g)]);
        y += h + kGap;
    }
}

} // namespace memberpos::ordering
