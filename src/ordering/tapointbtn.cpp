/*
 * Fills the taste grid and turns its pages. Both paths read the taste table in tasteno order
 * through the host's repository, then hand the rows to placePage, which empties the buttons and
 * places one page. The page count and current page are kept in the host under Grid::Menu, and a
 * turn takes its limits from what the fill stored there. Each path reads before it changes the
 * grid or the counters.
 */
#include "ordering/tapointbtn.h"

#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"
#include "ordering/tamenubtn_messages.h"

namespace memberpos::ordering {

namespace {

ListQuery tasteListQuery()
{
    ListQuery q;
    q.table = "taste";
    q.order = {"tasteno"};
    return q;
}

void readFailed(const QString& why)
{
    qWarning("ordering: server read failed: %s", qUtf8Printable(why));
    core::msgbox(core::text(msg::channelFailed));
}

// The grid emptied, then the rows on its buttons from the first, never on the last place.
void placePage(OrderingHost& host, TasteGrid& grid, const std::vector<OrderingRow>& rows,
               std::size_t from, int places)
{
    const auto& buttons = grid.tasteButtons();
    Tapointbtn* pager = grid.tastePager();
    if (pager)
        pager->hide();
    for (Tamenubtn* b : buttons) {
        b->hide();
        clearTasteButton(*b, host.look());
        b->refreshFace();
    }
    // Placing stops at the smallest of places, the number of buttons and the rows left after from,
    // so a short last page leaves its remaining buttons cleared and hidden.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(places), buttons.size());
    for (std::size_t i = 0; i < n && from + i < rows.size(); ++i) {
        Tamenubtn& b = *buttons[i];
        placeTasteRow(b, rows[from + i], host.look(), grid.currentTastes());
        b.show();
        if (pager)
            pager->show();
    }
}

} // namespace

bool fillTasteGrid(OrderingHost& host, TasteGrid& grid)
{
    const int n = host.totalButtons(Grid::Menu);
    const ListQuery list = tasteListQuery();
    const CountResult c = host.repository().count(list, "tasteno");
    if (!c.ok) {
        readFailed(c.error);
        return false;
    }
    const int pages = pageCount(static_cast<int>(c.count), n);
    ListQuery read = list;
    read.limit = firstFillRows(pages, n);
    const ReadResult r = host.repository().read(read);
    if (!r.ok) {
        readFailed(r.error);
        return false;
    }
    host.setPages(Grid::Menu, pages);
    host.setCurrentPage(Grid::Menu, 1);
    placePage(host, grid, r.rows, 0, read.limit);
    if (Tapointbtn* pager = grid.tastePager()) {
        // placePage shows the pager as soon as one row is placed, so a single page needs it hidden
        // again here.
        pager->setVisible(pages > 1);
        pager->raise();
    }
    return true;
}

bool turnTastePage(OrderingHost& host, TasteGrid& grid, bool forward)
{
    const int n = host.totalButtons(Grid::Menu);
    const int shown = host.currentPage(Grid::Menu);
    int page = shown;
    // A turn past either end stays on its page and reads it again: of 3 pages, forward from 3
    // gives 3 and back from 1 gives 1.
    if (forward && shown < host.pages(Grid::Menu))
        page = shown + 1;
    if (!forward)
        page = shown > 1 ? shown - 1 : 1;
    ListQuery read = tasteListQuery();
    // The read covers the rows from the first through the target page; placePage then skips those
    // of the earlier pages.
    read.limit = rowsThroughPage(page, n);
    const ReadResult r = host.repository().read(read);
    if (!r.ok) {
        readFailed(r.error);
        return false;
    }
    host.setCurrentPage(Grid::Menu, page);
    placePage(host, grid, r.rows, static_cast<std::size_t>(rowsBeforePage(page, n)),
              entriesPerPage(n));
    if (Tapointbtn* pager = grid.tastePager())
        pager->raise();
    host.redrawGrids();
    return true;
}

Tapointbtn::Tapointbtn(OrderingHost& host, QWidget* parent) : Pointbtnt(host, parent) {}

bool Tapointbtn::turn(bool forward)
{
    // The pager works only on a host that is also a TasteGrid; another host gets the notice, and
    // the touch still returns true.
    auto* grid = dynamic_cast<TasteGrid*>(&host_);
    if (!grid) {
        framework::showNotYetAvailable(QStringLiteral("tapointbtn"),
                                       core::text(msg::tasteTouchTitle), host_.hostWidget());
        return true;
    }
    return turnTastePage(host_, *grid, forward);
}

} // namespace memberpos::ordering
