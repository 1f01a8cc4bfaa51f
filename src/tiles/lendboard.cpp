/*
 * Shows the lending items page by page on a fixed set of tiles and registers the lending forms by
 * name. The tiles are made once; turning a page reads the whole list again, copies one page of it
 * into the tiles' properties and then refreshes them. The show-only key changes just a switch on
 * each tile, without a new read.
 */
#include "tiles/lendboard.h"

#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "platform/db/session.h"
#include "tiles/borrowadd.h"
#include "tiles/messages.h"
#include "tiles/retboradd.h"
#include "tiles/tl_database.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace memberpos::tiles {

namespace {

QPushButton* boardKey(const char* name, const core::Message& caption, QWidget* parent)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog an auto-default button would be pressed by the Enter key; the board's keys
    // should answer only to their own touch.
    b->setAutoDefault(false);
    b->setMinimumSize(120, 52);
    return b;
}

} // namespace

Lendboard::Lendboard(QWidget* parent) : Stdforms(QStringLiteral("lendboard"), parent)
{
    setWindowTitle(core::text(msg::boardTitle));
    pxytype = 5;
    // Must precede the `showPage(0)` below, which does the first read.
    ensureTilesDatabase(session().connection());

    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    outer->addLayout(head);
    auto* title = new QLabel(core::text(msg::boardTitle), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    QFont f = title->font();
    f.setPixelSize(22);
    f.setBold(true);
    title->setFont(f);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pagelabel"));
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(pageLabel_);

    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    outer->addLayout(grid, 1);
    for (int n = 1; n <= kTiles; ++n) {
        auto* t = new Mgobj(*this, QStringLiteral("Mgobj%1").arg(n), this);
        // Five tiles to a row: tile 7 goes to row 1, column 1, counted from 0. `tiles_` keeps the
        // same order, so a slot number finds its tile.
        grid->addWidget(t, (n - 1) / 5, (n - 1) % 5);
        tiles_.push_back(t);
    }

    auto* keys = new QHBoxLayout;
    outer->addLayout(keys);
    prevKey_ = boardKey("prevbtn", msg::hostPrevPage, this);
    nextKey_ = boardKey("nextbtn", msg::hostNextPage, this);
    auto* refreshKey = boardKey("refreshbtn", msg::boardRefresh, this);
    showOnly_ = boardKey("showbtn", msg::boardShowOnly, this);
    showOnly_->setCheckable(true);
    auto* exitKey = boardKey("exitbtn", msg::hostExit, this);
    for (QPushButton* b : {prevKey_, nextKey_, refreshKey, showOnly_})
        keys->addWidget(b);
    keys->addStretch(1);
    keys->addWidget(exitKey);
    connect(prevKey_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(nextKey_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    // Asking for the current page again is enough, because `showPage` always reloads.
    connect(refreshKey, &QPushButton::clicked, this, [this] { showPage(page_); });
    connect(showOnly_, &QPushButton::toggled, this, [this](bool on) {
        for (Mgobj* t : tiles_)
            t->pshow = on;
        refreshAll();
    });
    connect(exitKey, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(1000, 680);
    // This is the size the window takes when it leaves the maximized state: the free screen area,
    // but at most 1366 by 768.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size().boundedTo(QSize(1366, 768)));
    setWindowState(windowState() | Qt::WindowMaximized);
    // Comes after all tiles and keys exist, since it fills the tiles, the page label and the key
    // states.
    showPage(0);
    start();
}

db::Connection& Lendboard::lendConnection()
{
    return session().connection();
}

int Lendboard::pageCount() const
{
    // Rounds up, so one item more than `kTiles` opens a second page. An empty list still counts as
    // one page, which keeps the upper bound in `showPage` at 0.
    return std::max(1, int((items_.size() + kTiles - 1) / kTiles));
}

void Lendboard::reload()
{
    items_ = lendingItems(session().connection());
}

void Lendboard::showPage(int page)
{
    // Every page is read anew, so it shows the loans made meanwhile here and elsewhere.
    reload();
    // Clamped after the reload because the list may have shrunk: if page 3 was open and only two
    // pages remain, page index 1 is shown.
    page_ = std::clamp(page, 0, pageCount() - 1);
    for (int n = 0; n < kTiles; ++n) {
        Mgobj* t = tiles_[std::size_t(n)];
        const auto at = std::size_t(page_) * kTiles + std::size_t(n);
        // A slot past the end gets a blank item, so nothing of the previous page stays in its
        // properties.
        const LendItem item = at < items_.size() ? items_[at] : LendItem{};
        t->pgoodno = item.goodno;
        t->pgoodname = item.goodname;
        t->pgstatus = item.free();
        t->pctmno = item.ctmno;
        t->pctmname = item.ctmname;
        t->ptradeno = item.btradeno;
        t->pbedate = item.bedate;
        // Taken from the key each time, so tiles and key agree after every page change.
        t->pshow = showOnly_->isChecked();
        // A slot past the last item stays empty.
        t->setVisible(at < items_.size());
    }
    // Pages count from 0 inside and from 1 on the label.
    pageLabel_->setText(items_.empty()
                            ? core::text(msg::boardEmpty)
                            : core::text(msg::boardPage).arg(page_ + 1).arg(pageCount()));
    prevKey_->setEnabled(page_ > 0);
    nextKey_->setEnabled(page_ + 1 < pageCount());
    // Last, because the tiles draw from the properties set above.
    refreshAll();
}

void Lendboard::refreshAll()
{
    for (Mgobj* t : tiles_)
        t->refresh();
}

void registerLendForms()
{
    // Opening arguments are ignored, as the board's constructor takes only a parent. Registration
    // must run before one of these forms is opened by name.
    framework::registerForm(QStringLiteral("lendboard"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                return new Lendboard(parent);
                            });
    framework::registerFormClass<Borrowadd>(QStringLiteral("borrowadd"));
    framework::registerFormClass<Retboradd>(QStringLiteral("retboradd"));
}

} // namespace memberpos::tiles
