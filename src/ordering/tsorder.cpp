#include "ordering/tsorder.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "framework/udfbtn.h"
#include "input/keypadvars.h"
#include "ordering/buttons.h"
#include "ordering/grids.h"
#include "ordering/messages.h"
#include "ordering/totals_panel.h"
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

constexpr int kColumns[3] = {6, 4, 4}; // buttons a row in the menu, category and item grids
constexpr int kMargin = 8;
constexpr int kGap = 4;

int setting(const std::map<QString, QVariant>& s, const char* key, int fallback, int least)
{
    const auto it = s.find(QString::fromLatin1(key));
    if (it == s.end())
        return fallback;
    bool ok = false;
    const int v = it->second.toInt(&ok);
    return ok ? std::max(v, least) : fallback;
}

int index(Grid g)
{
    return static_cast<int>(g) - 1;
}

} // namespace

Tsorder::Tsorder(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("tsorder"), parent)
{
    setWindowTitle(core::text(msg::tsorderTitle));
    const auto settings = readOrderingSettings(core::workDir());
    look_ = lookFromSettings(settings);
    pmtotbtn = setting(settings, "pmtotbtn", pmtotbtn, 2);
    pktotbtn = setting(settings, "pktotbtn", pktotbtn, 2);
    pgtotbtn = setting(settings, "pgtotbtn", pgtotbtn, 2);
    pdispport = setting(settings, "pdispport", pdispport, 0);
    disp8port_ = setting(settings, "disp8port", 0, 0);
    kvmscom_ = std::make_unique<device::Kvmscom>(core::workDir());
    kvmscom2_ = std::make_unique<device::Kvmscom>(core::workDir());
    if (disp8port_ > 0 && kvmscom2_->setCommPort(disp8port_))
        kvmscom2_->setPortOpen(true);
    if (const auto it = settings.find(QStringLiteral("psqlquery")); it != settings.end())
        psqlquery = it->second.toBool();

    db::Connection& conn = session().connection();
    ensureTsDatabase(conn);
    local_ = localRepository(conn);

    order_ = std::make_unique<OpenOrder>(session());
    QString why;
    const bool opened = order_->open(args, psqlquery, this, &why);

    auto* member = new framework::Getkey(this);
    member->setObjectName(QStringLiteral("fgetkey2"));
    member->setCaption(core::text(msg::labelMember));
    member->setEnabled(false);
    keys_["fgetkey2"] = member;

    xbrowse1 = new framework::Xbrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->setView(&lines());
    xbrowse1->setColumns({{QStringLiteral("goodname2"), core::text(msg::columnName), 0},
                          {QStringLiteral("tradeqty"), core::text(msg::columnQty), 70},
                          {QStringLiteral("saleprice"), core::text(msg::columnPrice), 90}});
    xbrowse1->setRowButtonsVisible(false);
    xbrowse1->grid()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    xbrowse1->grid()->verticalHeader()->setDefaultSectionSize(36);

    totals_ = buildTotalsPanel(this,
                               {{"stextbox1", msg::labelItem},
                                {"stextbox10", msg::labelItemQty},
                                {"getkey6", msg::labelAmount, true},
                                {"getkey7", msg::labelTax, true},
                                {"stextbox4", msg::labelDiscount},
                                {"stextbox3", msg::labelTotal},
                                {"stextbox5", msg::labelQuantity},
                                {"stextbox8", msg::labelLines},
                                {"getkey11", msg::labelInvoice, true}},
                               boxes_, keys_);

    udfbtn1 = new framework::Udfbtn(this);
    udfbtn1->setObjectName(QStringLiteral("udfbtn1"));
    udfbtn2 = new framework::Udfbtn(this);
    udfbtn2->setObjectName(QStringLiteral("udfbtn2"));
    udfbtn2->setText(QStringLiteral("Command2"));
    closeButton = new QPushButton(core::text(msg::buttonClose), this);
    closeButton->setObjectName(QStringLiteral("closebtn"));
    closeButton->setMinimumHeight(44);
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (saveOrder())
            accept();
    });
    abandonButton = new QPushButton(core::text(msg::buttonAbandon), this);
    abandonButton->setObjectName(QStringLiteral("abandonbtn"));
    abandonButton->setMinimumHeight(44);
    connect(abandonButton, &QPushButton::clicked, this, [this] { reject(); });
    shape7 = new QPushButton(core::text(msg::buttonQuantity), this);
    shape7->setObjectName(QStringLiteral("shape7"));
    shape7->setMinimumHeight(44);
    connect(shape7, &QPushButton::clicked, this, [this] { quantityKey(); });

    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item})
        buildGrid(g);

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
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    refreshTotals();
    fillMenuGrid(*this);
}

Tsorder::~Tsorder() = default;

OrderTotals Tsorder::refreshTotals()
{
    auto box = [this](const char* name) { return boxes_.at(name); };
    auto key = [this](const char* name) { return keys_.at(name); };
    const OrderDecimals d = orderDecimals();
    const auto shownTax = text::Decimal::parse(key("getkey7")->text().trimmed().toStdString())
                              .value_or(text::Decimal());
    const OrderTotals t = orderTotals(lines(), key("getkey11")->text(),
                                      db::asDecimal(header().value("taxrate")), shownTax, d);
    box("stextbox8")->setText(QString::number(t.lines));
    box("stextbox5")->setText(QString::fromStdString(t.quantity.toString(0)));
    key("getkey6")->setText(QString::fromStdString(t.amount.toString(d.amount)));
    key("getkey7")->setText(QString::fromStdString(t.tax.toString(d.amount)));
    box("stextbox4")->setText(QString::fromStdString(t.discount.toString(d.amount)));
    box("stextbox3")->setText(QString::fromStdString(t.total.toString(d.amount)));
    return t;
}

QString Tsorder::memberCode() const
{
    return keys_.at("fgetkey2")->text();
}

void Tsorder::showItem(const QString& name, const QString& quantity)
{
    boxes_.at("stextbox1")->setText(name);
    boxes_.at("stextbox10")->setText(quantity);
}

void Tsorder::showLines(int column, bool nextRow)
{
    // A step to the next row only moves the grid's active cell: the rows are shown already.
    if (!nextRow)
        xbrowse1->refresh();
    xbrowse1->pactivecol = column;
    if (nextRow)
        ++xbrowse1->pactiverow;
    xbrowse1->grid()->setFocus();
}

bool Tsorder::sendDisp8(const QByteArray& bytes)
{
    return kvmscom2_->portOpen() && kvmscom2_->output(bytes);
}

bool Tsorder::saveOrder()
{
    QString error;
    if (!order_->save(refreshTotals().total, &error)) {
        core::msgbox(core::text(msg::orderNotSaved).arg(error));
        return false;
    }
    return true;
}

void Tsorder::reject()
{
    // Whatever was not saved goes: the stored order stays as it was.
    order_->leave();
    Stdforms::reject();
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
        boxes_.at("stextbox10")
            ->setText(QString::fromStdString(vars.lnTradeqty.toString(orderDecimals().qty)));
    }
}

void Tsorder::buildGrid(Grid g)
{
    static const char* names[3] = {"menuctn", "kindctn", "goodctn"};
    static const char* stems[3] = {"mbtn", "kbtn", "gbtn"};
    auto* box = new QFrame(this);
    box->setObjectName(QString::fromLatin1(names[index(g)]));
    box->setFrameShape(QFrame::StyledPanel);
    containers_[index(g)] = box;
    for (int i = 1; i <= totalButtons(g); ++i) {
        Ordbtn* b = g == Grid::Menu       ? static_cast<Ordbtn*>(new Mmenubtn(*this, box))
                    : g == Grid::Category ? static_cast<Ordbtn*>(new Kmenubtn(*this, box))
                                          : static_cast<Ordbtn*>(new Gmenubtn(*this, box));
        b->setObjectName(QString::fromLatin1(stems[index(g)]) + QString::number(i));
        b->hide();
        buttons_[index(g)].push_back(b);
    }
    pagers_[index(g)] = new Pointbtn(*this, box);
    pagers_[index(g)]->hide();
}

const std::vector<Ordbtn*>& Tsorder::buttons(Grid g) const
{
    return buttons_[index(g)];
}

Pointbtn* Tsorder::pager(Grid g) const
{
    return pagers_[index(g)];
}

QFrame* Tsorder::container(Grid g) const
{
    return containers_[index(g)];
}

OrderingRepository& Tsorder::repository()
{
    if (!psqlquery)
        return *local_;
    // The host's link as it stands at this read. A reader made for an earlier link is kept
    // until the screen closes: a touch or picker still open may hold it.
    const std::optional<int> link = core::globals()._xconnectionid;
    if (!server_ || serverLink_ != link) {
        if (server_)
            retired_.push_back(std::move(server_));
        server_ = serverRepository(link);
        serverLink_ = link;
    }
    return *server_;
}

void Tsorder::redrawGrids()
{
    for (QFrame* c : containers_)
        c->update();
}

void Tsorder::resizeEvent(QResizeEvent* event)
{
    Stdforms::resizeEvent(event);
    placeLayout();
}

void Tsorder::placeGrid(Grid g, const QRect& area, int columns)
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
    for (int i = 0; i < n; ++i)
        place(buttons_[index(g)][static_cast<std::size_t>(i)], i);
    // The pager takes the grid's last place.
    place(pagers_[index(g)], n - 1);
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
    const int right = W - x - kMargin;
    int rows[3];
    int total = 0;
    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item}) {
        rows[index(g)] = (totalButtons(g) + kColumns[index(g)] - 1) / kColumns[index(g)];
        total += rows[index(g)];
    }
    const int usable = H - 2 * kMargin - 2 * kGap;
    int y = kMargin;
    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item}) {
        const int h = usable * rows[index(g)] / std::max(total, 1);
        placeGrid(g, QRect(x, y, right, h), kColumns[index(g)]);
        y += h + kGap;
    }
}

void registerTsorder()
{
    framework::registerForm(QStringLiteral("tsorder"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Tsorder(parent, args);
                            });
}

} // namespace memberpos::ordering
