#include "ordering/tsmap.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "ordering/helpers.h"
#include "ordering/kvtablebtn.h"
#include "ordering/messages.h"
#include "ordering/tablebtn.h"
#include "ordering/ts_tables.h"
#include "ordering/tsmap_messages.h"
#include "platform/db/session.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace memberpos::ordering {

namespace {

std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> fn;
    return fn;
}

constexpr int kMargin = 8;
constexpr int kSideWidth = 150;
constexpr int kRefreshMs = 30000;

const text::Message* const kCommandNames[7] = {&msg::cmdOrder,   &msg::cmdClear, &msg::cmdReserve,
                                               &msg::cmdChange,  &msg::cmdSplit, &msg::cmdMerge,
                                               &msg::cmdMergePay};

QString joined(const std::vector<QString>& names)
{
    QStringList l;
    for (const QString& n : names)
        l << n;
    return l.join(u',');
}

} // namespace

void setTableMapClock(std::function<QDateTime()> clock)
{
    clockFn() = std::move(clock);
}

// --- what both maps share ----------------------------------------------------------------

TableMapForm::TableMapForm(const QString& name, QWidget* parent, const QVariantList& args)
    : Stdforms(name, parent)
{
    setWindowTitle(core::text(msg::tsmapTitle));
    const auto s = readOrderingSettings(core::workDir());
    look_ = lookFromSettings(s);
    settings_ = tableSettings(s);
    if (const auto it = s.find(QStringLiteral("psqlquery")); it != s.end())
        psqlquery = it->second.toBool();
    // The host key names which of the two ordering screens takes the table; no other
    // screen is opened from a settings file.
    if (const auto it = s.find(QStringLiteral("pordform")); it != s.end())
        if (it->second.toString().trimmed().toLower() == QLatin1String("tsorder2"))
            orderingForm_ = QStringLiteral("tsorder2");
    db::Connection& conn = session().connection();
    ensureTsDatabase(conn);
    local_ = localTableStore(conn);
    pnowareano = args.value(0).toString().trimmed();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("timer1"));
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, [this] { refresh(); });

    map_ = new QFrame(this);
    map_->setObjectName(QStringLiteral("tablectn"));
    map_->setFrameShape(QFrame::StyledPanel);
    side_ = new QWidget(this);
    arealabel = new QLabel(side_);
    arealabel->setObjectName(QStringLiteral("arealabel"));
    cmdlabel = new QLabel(side_);
    cmdlabel->setObjectName(QStringLiteral("cmdlabel"));
    QFont big = arealabel->font();
    big.setPixelSize(18);
    arealabel->setFont(big);
    cmdlabel->setFont(big);
    // The side panel is narrow: a longer caption (English) wraps instead of being cut.
    arealabel->setWordWrap(true);
    cmdlabel->setWordWrap(true);
    stextbox1_ = new framework::Stextbox(side_);
    stextbox1_->setObjectName(QStringLiteral("stextbox1"));
    stextbox1_->setEnabled(false);

    setWindowFlag(Qt::FramelessWindowHint, true);
    pxytype = 1;
}

TableMapForm::~TableMapForm() = default;

QWidget* TableMapForm::tablectn()
{
    return map_;
}

QLineEdit* TableMapForm::stextbox1()
{
    return stextbox1_;
}

TableStore& TableMapForm::store()
{
    if (!psqlquery)
        return *local_;
    if (!server_)
        server_ = serverTableStore(core::globals()._xconnectionid);
    return *server_;
}

QDateTime TableMapForm::now() const
{
    return clockFn() ? clockFn()() : QDateTime::currentDateTime();
}

void TableMapForm::buildKeys(const std::vector<int>& commands, bool withLock)
{
    auto* layout = new QVBoxLayout(side_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(arealabel);
    layout->addWidget(cmdlabel);
    auto key = [&](const text::Message& caption, const char* name) {
        auto* b = new QPushButton(core::text(caption), side_);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(46);
        QFont f = b->font();
        f.setPixelSize(17);
        b->setFont(f);
        layout->addWidget(b);
        return b;
    };
    commands_.assign(7, nullptr);
    static const char* names[7] = {"cmdbtn0", "cmdbtn1", "cmdbtn2", "cmdbtn3",
                                   "cmdbtn4", "cmdbtn5", "cmdbtn6"};
    for (int c : commands) {
        QPushButton* b = key(*kCommandNames[c], names[c]);
        commands_[std::size_t(c)] = b;
        connect(b, &QPushButton::clicked, this, [this, c] {
            dropChoices();
            pcmdtype = c;
            // The multi-touch commands keep the map still until they are done.
            if (c == 1 || c == 2 || c == 5 || c == 6)
                timer_->stop();
            showCommand();
        });
    }
    if (withLock) {
        lockbtn = key(msg::cmdLock, "lockbtn");
        connect(lockbtn, &QPushButton::clicked, this, [this] {
            stextbox1_->setText(core::text(msg::lockCommand));
            paddlock = true;
            pcmdtype = 0;
            showCommand();
        });
        layout->addWidget(stextbox1_);
    } else {
        stextbox1_->hide();
    }
    donebtn = key(msg::cmdDone, "donebtn");
    cancelbtn = key(msg::cmdCancel, "cancelbtn");
    layout->addStretch();
    closebtn = key(msg::cmdClose, "closebtn");
    connect(donebtn, &QPushButton::clicked, this, [this] {
        carryOut();
        showCommand();
    });
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        dropChoices();
        showCommand();
    });
    connect(closebtn, &QPushButton::clicked, this, [this] { reject(); });
    showCommand();
}

void TableMapForm::showCommand()
{
    arealabel->setText(core::text(msg::labelArea) + QStringLiteral(": ") + pnowareano);
    const int c = pcmdtype >= 0 && pcmdtype <= 6 ? pcmdtype : 0;
    cmdlabel->setText(core::text(msg::labelCommand) + QStringLiteral(": ") +
                      core::text(*kCommandNames[c]));
}

void TableMapForm::resizeEvent(QResizeEvent* event)
{
    Stdforms::resizeEvent(event);
    placeLayout();
}

void TableMapForm::placeLayout()
{
    const int W = width();
    const int H = height();
    side_->setGeometry(W - kSideWidth - kMargin, kMargin, kSideWidth, H - 2 * kMargin);
    map_->setGeometry(kMargin, kMargin, W - kSideWidth - 3 * kMargin, H - 2 * kMargin);
    placeButtons();
}

namespace {

QSize screenSize()
{
    QSize size(1366, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && screen->geometry().width() >= 1024)
        size = screen->geometry().size();
    return size;
}

} // namespace

// --- the first design --------------------------------------------------------------------

Tsmap::Tsmap(QWidget* parent, const QVariantList& args)
    : TableMapForm(QStringLiteral("tsmap"), parent, args)
{
    if (pnowareano.isEmpty()) {
        const ReadResult first = store().read({"tstable", {}, {"areano", "line_no"}, 1});
        if (first.ok && !first.rows.empty())
            pnowareano = first.rows.front().text("areano").trimmed();
    }
    buildKeys({0, 1, 2, 3, 4, 5, 6}, psqlquery);
    setupbtn = new QPushButton(core::text(msg::cmdSetup), side_);
    setupbtn->setObjectName(QStringLiteral("setupbtn"));
    setupbtn->setMinimumHeight(46);
    setupbtn->setCheckable(true);
    QFont keyFont = setupbtn->font();
    keyFont.setPixelSize(17);
    setupbtn->setFont(keyFont);
    static_cast<QVBoxLayout*>(side_->layout())
        ->insertWidget(side_->layout()->count() - 2, setupbtn);
    connect(setupbtn, &QPushButton::clicked, this, [this] { toggleSetup(); });

    setupFields_ = new QWidget(map_);
    setupFields_->setObjectName(QStringLiteral("setupfields"));
    setupFields_->setAutoFillBackground(true);
    auto* grid = new QGridLayout(setupFields_);
    grid->setContentsMargins(6, 6, 6, 6);
    for (int n = 2; n <= 11; ++n) {
        auto* g = new framework::Getkey(setupFields_);
        g->setObjectName(QStringLiteral("getkey%1").arg(n));
        g->setCaption(core::text(msg::setupCaptions[n - 2]));
        g->setEnabled(false);
        grid->addWidget(g, (n - 2) / 5, (n - 2) % 5);
        getkeys_.push_back(g);
    }
    setupFields_->hide();

    resize(screenSize());
    start(args.mid(0, 0));
    build();
    timer1()->start();
}

QLineEdit* Tsmap::getkey(int n)
{
    if (n < 2 || n > 11 || !setup_)
        return nullptr;
    return getkeys_[std::size_t(n - 2)]->text1();
}

Tablebtn* Tsmap::button(long long key) const
{
    return map_->findChild<Tablebtn*>(tableButtonName(key), Qt::FindDirectChildrenOnly);
}

std::vector<Tablebtn*> Tsmap::buttons() const
{
    std::vector<Tablebtn*> out;
    for (Tablebtn* b : map_->findChildren<Tablebtn*>(QString(), Qt::FindDirectChildrenOnly))
        out.push_back(b);
    return out;
}

void Tsmap::build()
{
    const ReadResult rows = readArea(store(), pnowareano);
    if (!rows.ok) {
        core::msgbox(store().onServer() ? core::text(msg::channelFailed)
                                        : core::text(msg::saveFailed).arg(rows.error));
        return;
    }
    if (rows.rows.empty())
        core::msgbox(core::text(msg::noTables));
    for (const OrderingRow& r : rows.rows) {
        auto* b = new Tablebtn(*this, map_);
        b->drawFromRow(r);
    }
}

void Tsmap::placeButtons()
{
    if (setupFields_)
        setupFields_->setGeometry(0, map_->height() - 120, map_->width(), 120);
}

void Tsmap::refresh()
{
    const ReadResult rows = readArea(store(), pnowareano);
    if (!rows.ok)
        return; // the next tick tries again; a touch says what failed
    for (const OrderingRow& r : rows.rows) {
        Tablebtn* b = button(r.integer("pkno"));
        if (!b) {
            b = new Tablebtn(*this, map_);
            b->drawFromRow(r);
            b->show();
            continue;
        }
        b->ptablebind = static_cast<int>(r.integer("tablebind"));
        const TablePaint p = paintRow(r, settings(), look(), now());
        b->paint(p);
        if (p.intime.isEmpty()) {
            b->setBar({});
            b->notelight->hide();
            b->notelight2->hide();
        }
    }
}

void Tsmap::toggleSetup()
{
    setup_ = setupbtn->isChecked();
    if (setup_) {
        timer1()->stop();
        const ReadResult rows = readArea(store(), pnowareano);
        if (!rows.ok)
            core::msgbox(store().onServer() ? core::text(msg::channelFailed)
                                            : core::text(msg::saveFailed).arg(rows.error));
        layout_ = rows.rows;
        setupFields_->show();
        setupFields_->raise();
    } else {
        setupFields_->hide();
        if (auto* b = button(pprepkno))
            b->setFrame(Frame::None);
        pprepkno = 0;
        timer1()->start();
    }
    for (Tablebtn* b : buttons())
        b->prunmode = setup_ ? 1 : 0;
}

void Tsmap::dropChoices()
{
    for (Tablebtn* b : buttons())
        b->setFrame(Frame::None);
    pPklist.clear();
    paddtableno.clear();
    paddtablepk = 0;
    poldpkno = 0;
    pOldtableno.clear();
    pOldtradeno.clear();
    pcmdtype = 0;
    timer1()->start();
}

void Tsmap::carryOut()
{
    const std::vector<long long> keys = listKeys(pPklist);
    const bool merging = pcmdtype == 5 || pcmdtype == 6;
    if (merging && paddtableno.isEmpty()) {
        core::msgbox(core::text(msg::chooseMainFirst));
        return;
    }
    if (keys.empty() && !merging) {
        core::msgbox(core::text(msg::nothingChosen));
        return;
    }
    auto failed = [this](const QString& error) {
        core::msgbox(store().onServer() ? core::text(msg::channelFailed)
                                        : core::text(msg::saveFailed).arg(error));
    };
    if (pcmdtype == 1 || pcmdtype == 2) {
        const ClearResult r = pcmdtype == 1 ? clearTables(store(), pnowareano, keys)
                                            : reserveTables(store(), pnowareano, keys);
        if (!r.ok) {
            failed(r.error);
            return;
        }
        if (!r.cleared.empty())
            core::msgbox(core::text(pcmdtype == 1 ? msg::clearedTables : msg::reservedTables)
                             .arg(joined(r.cleared)));
        if (!r.refused.empty())
            core::msgbox(core::text(pcmdtype == 1 ? msg::clearRefused : msg::reserveRefused)
                             .arg(joined(r.refused)));
    } else if (merging) {
        const WriteResult r = mergeTables(store(), pnowareano, paddtableno, paddtablepk, keys);
        if (!r.ok) {
            failed(r.error);
            return;
        }
        core::msgbox(core::text(msg::mergedTables).arg(paddtableno));
    } else {
        core::msgbox(core::text(msg::nothingChosen));
        return;
    }
    dropChoices();
    refresh();
}

// --- the second design -------------------------------------------------------------------

Tsmap2::Tsmap2(QWidget* parent, const QVariantList& args)
    : TableMapForm(QStringLiteral("tsmap2"), parent, args)
{
    if (pnowareano.isEmpty()) {
        const ReadResult first = store().read({"tstable2", {}, {"areano"}, 1});
        if (first.ok && !first.rows.empty())
            pnowareano = first.rows.front().text("areano").trimmed();
    }
    buildKeys({0, 3, 1}, false);
    for (int n = 1; n <= 25; ++n) {
        auto* b = new Kvtablebtn(*this, map_);
        b->setObjectName(tableButtonName(n));
        b->ppkno = n;
        b->hide();
        slots_.push_back(b);
    }
    resize(screenSize());
    placeLayout();
    start(args.mid(0, 0));
    refresh();
    if (std::none_of(slots_.begin(), slots_.end(), [](Kvtablebtn* b) { return !b->isHidden(); }))
        core::msgbox(core::text(msg::noTables));
    timer1()->start();
}

Kvtablebtn* Tsmap2::slot(int n) const
{
    return n >= 1 && n <= 25 ? slots_[std::size_t(n - 1)] : nullptr;
}

void Tsmap2::placeButtons()
{
    const int columns = 5;
    const int gap = 8;
    const int w = (map_->width() - gap * (columns + 1)) / columns;
    const int h = (map_->height() - gap * 6) / 5;
    for (int i = 0; i < 25; ++i)
        slots_[std::size_t(i)]->setGeometry(gap + (i % columns) * (w + gap),
                                            gap + (i / columns) * (h + gap), w, h);
}

void Tsmap2::refresh()
{
    const ReadResult r = readAreaRow(store(), pnowareano);
    if (!r.ok || r.rows.empty())
        return;
    const OrderingRow& row = r.rows.front();
    for (int n = 1; n <= 25; ++n) {
        Kvtablebtn* b = slots_[std::size_t(n - 1)];
        const QString number = row.text(slotColumn("tabno", n)).trimmed();
        b->pnowtableno = number;
        b->setVisible(!number.isEmpty());
        if (number.isEmpty())
            continue;
        b->tbname->setText(number);
        b->paintSlot(row, n);
    }
}

void Tsmap2::dropChoices()
{
    for (Kvtablebtn* b : slots_)
        b->setFrame(Frame::None);
    pPklist.clear();
    poldpkno = 0;
    pOldtableno.clear();
    pOldtradeno.clear();
    pcmdtype = 0;
    timer1()->start();
}

void Tsmap2::carryOut()
{
    if (pcmdtype != 1 || listKeys(pPklist).empty()) {
        core::msgbox(core::text(msg::nothingChosen));
        return;
    }
    std::vector<QString> cleared, refused;
    const ChangeResult r = inTransaction(store(), [&](QString& error) {
        for (long long k : listKeys(pPklist)) {
            Kvtablebtn* b = slot(static_cast<int>(k));
            if (!b)
                continue;
            // A dining table whose order is still open is not thrown away.
            if (!b->pnowcond.isEmpty()) {
                const ReadResult order = openOrder(store(), b->pnowtableno);
                if (!order.ok) {
                    error = order.error;
                    return false;
                }
                if (!order.rows.empty()) {
                    refused.push_back(b->pnowtableno);
                    continue;
                }
            }
            TableWrite w;
            w.table = "tstable2";
            const int n = static_cast<int>(k);
            w.set = {{slotColumn("ttime", n), db::Value{std::string()}},
                     {slotColumn("tmqty", n), db::Value{std::int64_t{0}}},
                     {slotColumn("tamo", n), db::Value{std::int64_t{0}}},
                     {slotColumn("btrem", n), db::Value{std::string()}}};
            w.where = {{"areano", db::Value{fixedCode(pnowareano, 10).toStdString()}}};
            const WriteResult wr = store().write(w);
            if (!wr.ok) {
                error = wr.error;
                return false;
            }
            cleared.push_back(b->pnowtableno);
        }
        return true;
    });
    if (!r.ok) {
        core::msgbox(store().onServer() ? core::text(msg::channelFailed)
                                        : core::text(msg::saveFailed).arg(r.error));
        return;
    }
    if (!cleared.empty())
        core::msgbox(core::text(msg::clearedTables).arg(joined(cleared)));
    if (!refused.empty())
        core::msgbox(core::text(msg::clearRefused).arg(joined(refused)));
    dropChoices();
    refresh();
}

void registerTableMaps()
{
    framework::registerFormClass<Tsmap>(QStringLiteral("tsmap"));
    framework::registerFormClass<Tsmap2>(QStringLiteral("tsmap2"));
}

} // namespace memberpos::ordering
