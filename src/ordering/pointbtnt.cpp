/*
 * Fills and pages the simplified screen's directory and item grids. simpleList describes the rows,
 * the first fill counts and reads them, a page turn reads them again up to the wanted page, and
 * placeSimpleRow puts each row on a button. The host holds the page count and current page that
 * these functions share, so a first fill must come before a turn. Pointbtnt ties the pager's
 * clicks to this and closes each successful click with a redraw.
 */
#include "ordering/pointbtnt.h"

#include "core/messages.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "ordering/grids.h"
#include "ordering/helpers.h"
#include "ordering/order_screen.h"
#include "ordering/ts_tables.h"
#include "ordering/tsorder2_marks.h"
#include "ordering/tsorder2_messages.h"

#include <QFont>

namespace memberpos::ordering {

namespace {

// The simplified grids read in their own order (the caller's).
const GridTables& tablesOf(Grid g)
{
    static const GridTables directories{"tsmenu",   "tsmname", "tsmbcolor",
                                        "tsmcolor", "tsmfont", nullptr};
    static const GridTables items{"tsmenui",  "goodname", "tsgbcolor",
                                  "tsgcolor", "tsgfont",  nullptr};
    return g == Grid::Item ? items : directories;
}

bool reduced6(const OrderingHost& host)
{
    // The reduced edition matters only on the psqlquery path; local reads keep the full sort
    // order.
    return host.psqlquery && editionOf(host._xprogram) == Edition::Reduced6;
}

// The rows' own looks pass only while the three switches let them.
RowStyle rowStyle(Grid g, const OrderingRow& row)
{
    RowStyle s;
    const GridTables& t = tablesOf(g);
    // A row read without the font column keeps the default style altogether.
    if (!row.has(t.font))
        return s;
    // Only '0' switches a look off, so a blank mark leaves it on. The first switch governs both of
    // the others.
    const bool styles = core::markChar(marks::ordering_styles_on) != u'0';
    if (styles && core::markChar(marks::ordering_row_font_on) != u'0') {
        s.fore = row.integer(t.fore);
        s.font = row.text(t.font);
    }
    if (styles && core::markChar(marks::ordering_row_backcolor_on) != u'0')
        s.back = row.integer(t.back);
    return s;
}

void fillButtons(OrderingHost& host, Grid g, const std::vector<OrderingRow>& rows, int places)
{
    const auto& buttons = host.buttons(g);
    // The smallest of the three bounds the loop, so neither the buttons nor the rows are indexed
    // past their end.
    const int n =
        std::min({places, static_cast<int>(buttons.size()), static_cast<int>(rows.size())});
    for (int i = 0; i < n; ++i) {
        // A first fill shows the pager only when there is more than one page, and not at all for
        // an empty list.
        if (Pointbtn* p = host.pager(g); p && host.pages(g) > 1) {
            p->ppmode = g == Grid::Item ? 2 : 1;
            p->show();
        }
        Ordbtn& b = *buttons[static_cast<std::size_t>(i)];
        placeSimpleRow(host, g, b, rows[static_cast<std::size_t>(i)]);
        b.show();
    }
}

// The closing steps of a click: the grids shown again, the focus back on the order lines.
void closeClick(OrderingHost& host)
{
    host.redrawGrids();
    if (auto* screen = dynamic_cast<OrderScreen*>(&host)) {
        screen->showLines(1, false);
        // The second call comes last so that the focus ends in column 2.
        screen->showLines(2, false);
    }
}

} // namespace

// The count, the first fill and the page turns all use this one query. Pages are cut out by row
// position, so a different filter or order in one of them would repeat or lose entries between
// pages.
ListQuery simpleList(const OrderingHost& host, Grid g)
{
    ListQuery q;
    q.table = tablesOf(g).table;
    if (g == Grid::Item) {
        // The menu code is brought to its fixed width first, since the filter compares it with the
        // stored code as text.
        q.where.emplace_back("tsmno",
                             db::Value{fixedCode(host.ptsmenuno, kMenuCodeWidth).toStdString()});
        q.order = reduced6(host) ? std::vector<std::string>{"goodname"}
                                 : std::vector<std::string>{"tiindex", "goodname"};
    } else {
        q.where.emplace_back("showmk", db::Value{std::int64_t{1}});
        q.order = reduced6(host) ? std::vector<std::string>{"tsmno"}
                                 : std::vector<std::string>{"tindex", "tsmno"};
    }
    return q;
}

void placeSimpleRow(OrderingHost& host, Grid g, Ordbtn& b, const OrderingRow& row)
{
    applyRowStyle(host, g, b, rowStyle(g, row));
    b.setCaption(row.text(tablesOf(g).caption));
    b.ptsmenuno = row.text("tsmno");
    if (g == Grid::Item) {
        b.ptsgno = row.integer("pkno");
        b.pgoodname = row.text("goodname");
        b.pprice = row.number("saleprice");
    }
    // Comes last, once the style, caption and keys are set, so that the face is refreshed from the
    // new values.
    b.refreshFace();
}

bool fillSimpleFirstPage(OrderingHost& host, Grid g, long long* firstKey)
{
    const int n = host.totalButtons(g);
    const ListQuery list = simpleList(host, g);
    const CountResult c = host.repository().count(list, tablesOf(g).caption);
    if (!c.ok) {
        reportReadFailure(c.error);
        return false;
    }
    // The page count has to be stored before the read, because firstFillRows takes it from the
    // host to set the limit.
    host.setPages(g, pageCount(static_cast<int>(c.count), n));
    ListQuery read = list;
    read.limit = firstFillRows(host.pages(g), n);
    const ReadResult r = host.repository().read(read);
    if (!r.ok) {
        reportReadFailure(r.error);
        return false;
    }
    // With no rows *firstKey is left untouched, so the caller should set it beforehand.
    if (firstKey && !r.rows.empty())
        *firstKey = r.rows.front().integer("pkno");
    fillButtons(host, g, r.rows, read.limit);
    host.setCurrentPage(g, 1);
    return true;
}

bool fillDirectoryGrid(OrderingHost& host)
{
    // The grid is cleared before anything is read here, whereas a page turn clears only after its
    // read has succeeded.
    clearGrid(host, Grid::Category);
    if (Pointbtn* p = host.pager(Grid::Category))
        p->ppmode = 1;
    host.setCurrentPage(Grid::Category, 1);
    return fillSimpleFirstPage(host, Grid::Category);
}

bool turnSimplePage(OrderingHost& host, Grid g, bool forward)
{
    const int n = host.totalButtons(g);
    const int target = pageAfterTurn(host.currentPage(g), host.pages(g), forward);
    ListQuery read = simpleList(host, g);
    // The read has a limit but no offset, so it fetches every row up to the end of the target page
    // and the earlier ones are dropped below. If 10 rows come before the page and 13 are read, the
    // last 3 are placed.
    read.limit = rowsThroughPage(target, n);
    const ReadResult r = host.repository().read(read);
    if (!r.ok) {
        reportReadFailure(r.error);
        return false;
    }
    std::vector<OrderingRow> page;
    const auto skip = static_cast<std::size_t>(rowsBeforePage(target, n));
    // Rows may have gone since they were counted; without this test the start iterator could pass
    // the end. The page is then simply empty.
    if (r.rows.size() > skip)
        page.assign(r.rows.begin() + static_cast<std::ptrdiff_t>(skip), r.rows.end());
    // Nothing on the host changes before this point, so a failed read leaves the old page and its
    // number standing.
    host.setCurrentPage(g, target);
    clearGrid(host, g);
    // A page turned to shows its pager whenever it places an entry.
    const auto& buttons = host.buttons(g);
    const int places = std::min<int>(entriesPerPage(n), static_cast<int>(page.size()));
    for (int i = 0; i < places && i < static_cast<int>(buttons.size()); ++i) {
        if (Pointbtn* p = host.pager(g))
            p->show();
        Ordbtn& b = *buttons[static_cast<std::size_t>(i)];
        placeSimpleRow(host, g, b, page[static_cast<std::size_t>(i)]);
        b.show();
    }
    return true;
}

Pointbtnt::Pointbtnt(OrderingHost& host, QWidget* parent) : Pointbtn(host, parent)
{
    // Replaces the captions that the PagerKeys constructor gave the keys.
    refreshFace();
}

void Pointbtnt::refreshFace()
{
    const bool english = core::englishUi();
    backbtn()->setText(core::text(msg::simplePageBack));
    nextbtn()->setText(core::text(msg::simplePageNext));
    for (QPushButton* b :
         {static_cast<QPushButton*>(backbtn()), static_cast<QPushButton*>(nextbtn())}) {
        QFont f = b->font();
        if (english)
            f.setFamily(QStringLiteral("Arial"));
        // Bold is set both ways, so a face refreshed in another language loses the English weight.
        f.setBold(english);
        b->setFont(f);
    }
}

bool Pointbtnt::turn(bool forward)
{
    bool ok = true;
    // Any other mode turns no page but still gets the closing redraw; a failed turn skips it.
    if (ppmode == 1 || ppmode == 2)
        ok = turnSimplePage(host_, ppmode == 2 ? Grid::Item : Grid::Category, forward);
    if (ok)
        closeClick(host_);
    return ok;
}

} // namespace memberpos::ordering
