#include "ordering/tsorder2.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/detailgrid.h"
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
#include "ordering/totals_panel.h"
#include "ordering/ts_tables.h"
#include "ordering/tsorder2_messages.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace memberpos::ordering {

namespace {

constexpr int kColumns[3] = {6, 6, 4}; // buttons a row in the taste, directory and item grids
constexpr int kMargin = 8;
constexpr int kGap = 4;

int index(Grid g)
{
    return static_cast<int>(g) - 1;
}

// A grid size or port of ordering.ovl: the simplified screen's own key when there is one.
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
    : Stdforms(QStringLiteral("tsorder2"), parent)
{
    setWindowTitle(core::text(msg::tsorder2Title));
    const auto settings = readOrderingSettings(core::workDir());
    look_ = lookFromSettings(settings);
    pmtotbtn = setting(settings, "pmtotbtn2", 12, 2);
    pktotbtn = setting(settings, "pktotbtn2", 12, 2);
    pgtotbtn = setting(settings, "pgtotbtn2", 12, 2);
    pdispport = setting(settings, "pdispport", pdispport, 0);
    const int disp8port = setting(settings, "disp8port", 0, 0);
    if (const auto it = settings.find(QStringLiteral("psqlquery")); it != settings.end())
        psqlquery = it->second.toBool();
    if (const auto it = settings.find(QStringLiteral("_xprogram")); it != settings.end())
        _xprogram = it->second.toString();
    kvmscom_ = std::make_unique<device::Kvmscom>(core::workDir());
    kvmscom2_ = std::make_unique<device::Kvmscom>(core::workDir());
    kvmscomqty_ = std::make_unique<device::Kvmscom>(core::workDir());
    if (disp8port > 0 && kvmscom2_->setCommPort(disp8port))
        kvmscom2_->setPortOpen(true);

    db::Connection& conn = session().connection();
    ensureTsDatabase(conn);
    local_ = localRepository(conn);
    order_ = std::make_unique<OpenOrder>(session());
    QString why;
    const bool opened = order_->open(args, psqlquery, this, &why);

    xbrowse1 = new framework::Xbrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->setView(&lines());
    xbrowse1->setColumns({{QStringLiteral("goodname2"), core::text(msg::columnName), 0},
                          {QStringLiteral("rem"), core::text(msg::labelTastes2), 120},
                          {QStringLiteral("tradeqty"), core::text(msg::columnQty), 70},
                          {QStringLiteral("saleprice"), core::text(msg::columnPrice), 90}});
    xbrowse1->setRowButtonsVisible(false);
    xbrowse1->grid()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    xbrowse1->grid()->verticalHeader()->setDefaultSectionSize(36);
    connect(xbrowse1->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { followCurrentLine(); });

    totals_ = buildTotalsPanel(this,
                               {{"stextbox1", msg::labelItem},
                                {"stextbox10", msg::labelItemQty},
                                {"getkey6", msg::labelAmount, true},
                                {"getkey7", msg::labelTax, true},
                                {"stextbox4", msg::labelDiscount},
                                {"stextbox3", msg::labelTotal},
                                {"stextbox5", msg::labelQuantity},
                                {"getkey11", msg::labelInvoice, true}},
                               boxes_, keys_);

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

    for (Grid g : {Grid::Menu, Grid::Category, Grid::Item})
        buildGrid(g);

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
        qWarning("tsorder2: the order could not be read: %s", qUtf8Printable(why));
        core::msgbox(core::text(msg::channelFailed));
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    refreshTotals();
    // The host fills the taste and directory grids; a directory touch fills the items.
    fillTasteGrid();
    fillDirectoryGrid(*this);
    lines().last();
    followCurrentLine();
}

Tsorder2::~Tsorder2() = default;

void Tsorder2::buildGrid(Grid g)
{
    static const char* names[3] = {"menuctn", "kindctn", "goodctn"};
    static const char* stems[3] = {"mbtn", "kbtn", "gbtn"};
    auto* box = new QFrame(this);
    box->setObjectName(QString::fromLatin1(names[index(g)]));
    box->setFrameShape(QFrame::StyledPanel);
    containers_[index(g)] = box;
    if (g == Grid::Menu) {
        buildTasteGrid(box);
        return;
    }
    for (int i = 1; i <= totalButtons(g); ++i) {
        Ordbtn* b = g == Grid::Category ? static_cast<Ordbtn*>(new Tmenubtn(*this, box))
                                        : static_cast<Ordbtn*>(new Tgmenubtn(*this, box));
        b->setObjectName(QString::fromLatin1(stems[index(g)]) + QString::number(i));
        b->hide();
        buttons_[index(g)].push_back(b);
    }
    pagers_[index(g)] = new Pointbtnt(*this, box);
    pagers_[index(g)]->hide();
}

// The taste buttons `mbtn1` ... `mbtn<pmtotbtn>` and their pager `point1`.
void Tsorder2::buildTasteGrid(QFrame* menuctn)
{
    for (int i = 1; i <= pmtotbtn; ++i) {
        auto* b = new Tamenubtn(*this, menuctn);
        b->setObjectName(QStringLiteral("mbtn%1").arg(i));
        b->hide();
        tasteButtons_.push_back(b);
    }
    tastePager_ = new Tapointbtn(*this, menuctn);
    tastePager_->hide();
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
    if (memo == lcGnow_omemo)
        return;
    lcGnow_omemo = memo;
    refillTastePage();
}

const std::vector<Ordbtn*>& Tsorder2::buttons(Grid g) const
{
    return buttons_[index(g)];
}

Pointbtn* Tsorder2::pager(Grid g) const
{
    return pagers_[index(g)];
}

QFrame* Tsorder2::container(Grid g) const
{
    return containers_[index(g)];
}

framework::Stextbox* Tsorder2::box(const char* name) const
{
    return boxes_.at(name);
}

framework::Getkey* Tsorder2::key(const char* name) const
{
    return keys_.at(name);
}

OrderingRepository& Tsorder2::repository()
{
    if (!psqlquery)
        return *local_;
    // A reader made for an earlier link is kept until the screen closes: a touch or picker
    // still open may hold it.
    const std::optional<int> link = core::globals()._xconnectionid;
    if (!server_ || serverLink_ != link) {
        if (server_)
            retired_.push_back(std::move(server_));
        server_ = serverRepository(link);
        serverLink_ = link;
    }
    return *server_;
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
    const auto shownTax = text::Decimal::parse(key("getkey7")->text().trimmed().toStdString())
                              .value_or(text::Decimal());
    const SimpleTotalsRule rule = simpleLineWords(look_);
    const OrderTotals t = orderTotals(lines(), key("getkey11")->text(),
                                      db::asDecimal(header().value("taxrate")), shownTax, d, &rule);
    box("stextbox5")->setText(QString::fromStdString(t.quantity.toString(d.qty)));
    key("getkey6")->setText(QString::fromStdString(t.amount.toString(d.amount)));
    box("stextbox4")->setText(QString::fromStdString(t.discount.toString(d.amount)));
    box("stextbox3")->setText(QString::fromStdString(t.total.toString(d.amount)));
    return t;
}

void Tsorder2::showItem(const QString& name, const QString& quantity)
{
    box("stextbox1")->setText(name);
    box("stextbox10")->setText(quantity);
}

void Tsorder2::showLines(int column, bool nextRow)
{
    if (!nextRow)
        xbrowse1->refresh();
    xbrowse1->pactivecol = column;
    if (nextRow)
        ++xbrowse1->pactiverow;
    xbrowse1->grid()->setFocus();
    followCurrentLine();
}

bool Tsorder2::sendDisp8(const QByteArray& bytes)
{
    return kvmscom2_->portOpen() && kvmscom2_->output(bytes);
}

bool Tsorder2::saveOrder()
{
    QString error;
    if (!order_->save(refreshTotals().total, &error)) {
        core::msgbox(core::text(msg::orderNotSaved).arg(error));
        return false;
    }
    return true;
}

void Tsorder2::reject()
{
    // Whatever was not saved goes: the stored order stays as it was.
    order_->leave();
    Stdforms::reject();
}

void Tsorder2::resizeEvent(QResizeEvent* event)
{
    Stdforms::resizeEvent(event);
    placeLayout();
}

void Tsorder2::placeGrid(Grid g, const QRect& area, int columns)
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
    if (g == Grid::Menu)
        for (std::size_t i = 0; i < tasteButtons_.size(); ++i)
            place(tasteButtons_[i], static_cast<int>(i));
    if (pagers_[index(g)])
        place(pagers_[index(g)], n - 1);
}

void Tsorder2::placeLayout()
{
    const int W = width();
    const int H = height();
    const int left = std::max(400, W * 36 / 100);
    const int totalsHeight = totals_->sizeHint().height();
    const int barTop = H - kMargin - 44;
    const int gridHeight = barTop - kGap - totalsHeight - kGap - kMargin;
    xbrowse1->setGeometry(kMargin, kMargin, left - kMargin, std::max(120, gridHeight));
    totals_->setGeometry(kMargin, kMargin + std::max(120, gridHeight) + kGap, left - kMargin,
                         totalsHeight);
    const int barWidth = (left - kMargin - kGap) / 2;
    abandonButton->setGeometry(kMargin, barTop, barWidth, 44);
    closeButton->setGeometry(kMargin + barWidth + kGap, barTop, barWidth, 44);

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

void registerTsorder2()
{
    framework::registerForm(QStringLiteral("tsorder2"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Tsorder2(parent, args);
                            });
}

} // namespace memberpos::ordering
