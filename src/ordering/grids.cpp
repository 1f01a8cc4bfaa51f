/*
 * Loads the menu, category and item grids from their tables and puts the rows on the host's
 * buttons. A first fill clears the grid, counts its list, sets the page counters, then reads and
 * places the rows; a page turn reads first and clears afterwards. The host holds the shared state:
 * the filters use its current menu and category, so these must be set before a dependent read. A
 * fill must follow clearGrid, because styling leaves some of its defaults in place. A failed read
 * is reported and ends the action with false, or nullopt for a price.
 */
#include "ordering/grids.h"

#include "core/msgbox.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "ordering/buttons.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"
#include "ordering/ts_tables.h"

namespace memberpos::ordering {

namespace {

const GridTables& gridOf(Grid g)
{
    static const GridTables menu{"tsmenu", "tsmname", "tsmbcolor", "tsmcolor", "tsmfont", "tsmno"};
    static const GridTables category{"tsmmk",    "mkdname", "tskbcolor",
                                     "tskcolor", "tskfont", "line_no"};
    static const GridTables item{"tsmmg",    "goodname2", "tsgbcolor",
                                 "tsgcolor", "tsgfont",   "line_no"};
    return g == Grid::Menu ? menu : g == Grid::Category ? category : item;
}

long long defaultBack(const OrderingLook& look, Grid g)
{
    return g == Grid::Menu       ? look.lnTmbtn_default_color
           : g == Grid::Category ? look.lnTkbtn_default_color
                                 : look.lnTgbtn_default_color;
}

db::Value code(const QString& c, int width)
{
    return fixedCode(c, width).toStdString();
}

// The list a grid shows: all menus; the categories of the current menu; the items of the
// current menu and category.
ListQuery listOf(const OrderingHost& host, Grid g)
{
    ListQuery s;
    s.table = gridOf(g).table;
    // The filters add up: none for menus, the menu code for categories, the menu code and category
    // key for items. host.ptsmenuno, and for items host.ptskno, must therefore be current before
    // this is called.
    if (g != Grid::Menu)
        s.where.emplace_back("tsmno", code(host.ptsmenuno, kMenuCodeWidth));
    if (g == Grid::Item)
        s.where.emplace_back("kpkno", std::int64_t{host.ptskno});
    s.order = {gridOf(g).order};
    return s;
}

// The style a category lends its items.
struct CategoryStyle {
    // 0 means no text colour; an item without its own then ends up black in applyRowStyle.
    long long colour = 0;
    QString font;
};

void failed(OrderingHost& host, const QString& why)
{
    reportReadFailure(why);
    (void)host;
}

} // namespace

void reportReadFailure(const QString& why)
{
    // The user sees one text; the server's own words go to the program's log.
    qWarning("ordering: server read failed: %s", qUtf8Printable(why));
    core::msgbox(core::text(msg::channelFailed));
}

void clearGrid(OrderingHost& host, Grid g)
{
    const OrderingLook& look = host.look();
    const QColor back = rgbColor(defaultBack(look, g), Qt::white);
    if (Pointbtn* p = host.pager(g))
        p->hide();
    // Keys and values go as well as the face, so a place the next fill does not reach keeps
    // nothing of an earlier row. The host's page counters and current keys are left alone.
    for (Ordbtn* b : host.buttons(g)) {
        b->hide();
        b->setCaption(QString());
        b->ptsmenuno.clear();
        b->ptskno = 0;
        b->ptsgno = 0;
        b->pgoodno.clear();
        b->pgoodname.clear();
        b->pprice = db::Decimal();
        b->setCaptionColour(Qt::black);
        if (auto* item = qobject_cast<Gmenubtn*>(b))
            item->setNoteColour(Qt::black);
        b->setCaptionFont(look.lcFont_Default_name, look.lnFont_Default_size);
        b->setBackColour(back);
    }
}

void applyRowStyle(OrderingHost& host, Grid g, Ordbtn& b, const RowStyle& style)
{
    const OrderingLook& look = host.look();
    // The fallbacks nest: the row's colour, else the grid's default, else white when that default
    // is itself 0 or out of range.
    b.setBackColour(rgbColor(style.back, rgbColor(defaultBack(look, g), Qt::white)));
    const QColor fore = rgbColor(style.fore, Qt::black);
    b.setCaptionColour(fore);
    if (auto* item = qobject_cast<Gmenubtn*>(&b))
        item->setNoteColour(fore);
    QString font = style.font.trimmed();
    if (font.isEmpty())
        font = look.lcFont_Default_String;
    // A text that parseFontText rejects leaves the caption's font as it is. A size of 0 keeps the
    // present size, which after clearGrid is the default one.
    if (const auto f = parseFontText(font))
        b.setCaptionFont(f->name, f->size);
}

int pageAfterTurn(int current, int pages, bool forward)
{
    // At either end the target stays the current page: with 3 pages, forward goes from 2 to 3 and
    // then stays at 3.
    int target = current;
    if (forward && current < pages)
        target = current + 1;
    if (!forward && current > 1)
        target = current - 1;
    return std::max(target, 1);
}

namespace {

void styleButton(OrderingHost& host, Grid g, Ordbtn& b, const OrderingRow& row,
                 const CategoryStyle& category)
{
    const OrderingLook& look = host.look();
    const GridTables& s = gridOf(g);
    // Rows of a table without the style columns carry no style of their own.
    if (!look.rowStyles() || !row.has(s.font)) {
        // No colours are set on this path; the black text and default back colour come from the
        // clearGrid before the fill.
        b.setCaptionFont(look.lcFont_Default_name, look.lnFont_Default_size);
        return;
    }
    RowStyle style;
    style.back = row.integer(s.back);
    style.fore = row.integer(s.fore);
    // The invalid fallback serves as a test: the result is valid just when the colour lies in 1 to
    // 0xFFFFFF. An item inherits the category's text colour and font separately, so it may have
    // its own font and still take the category's colour. The back colour is not inherited.
    if (!rgbColor(style.fore, QColor()).isValid() && g == Grid::Item)
        style.fore = category.colour;
    style.font = row.text(s.font).trimmed();
    if (style.font.isEmpty() && g == Grid::Item)
        style.font = category.font;
    applyRowStyle(host, g, b, style);
}

// A button's values from its row (the item's price found before).
void placeRow(Grid g, Ordbtn& b, const OrderingRow& row, const db::Decimal& price)
{
    b.setCaption(row.text(gridOf(g).caption));
    b.ptsmenuno = row.text("tsmno");
    // A category's own key is its pkno, while an item names its category in kpkno and itself in
    // pkno.
    if (g == Grid::Category)
        b.ptskno = row.integer("pkno");
    if (g == Grid::Item) {
        b.pgoodname = row.text("goodname2");
        b.pgoodno = row.text("goodno");
        b.ptskno = row.integer("kpkno");
        b.ptsgno = row.integer("pkno");
        b.pprice = price;
    }
}

// The rows of one page with everything the buttons need (the items' prices, the
// category's style), read before anything on the grid changes. False after a failed read,
// which was reported.
struct Page {
    std::vector<OrderingRow> rows;
    // Runs parallel to `rows`: fill takes both by the same index.
    std::vector<db::Decimal> prices;
    CategoryStyle category;
};

bool readCategoryStyle(OrderingHost& host, CategoryStyle& style)
{
    ListQuery s;
    s.table = "tsmmk";
    s.where = {{"tsmno", code(host.ptsmenuno, kMenuCodeWidth)},
               {"pkno", std::int64_t{host.ptskno}}};
    s.limit = 1;
    const ReadResult r = host.repository().read(s);
    if (!r.ok) {
        failed(host, r.error);
        return false;
    }
    // A category row that is not found is no failure; the style stays empty and the items fall
    // back to the defaults.
    style = {};
    if (!r.rows.empty()) {
        style.colour = r.rows.front().integer("tskcolor");
        style.font = r.rows.front().text("tskfont");
    }
    return true;
}

bool readPrices(OrderingHost& host, Grid g, Page& page)
{
    page.prices.clear();
    for (const OrderingRow& row : page.rows) {
        if (g != Grid::Item) {
            // An empty price keeps the indexes in step with the rows for menus and categories.
            page.prices.emplace_back();
            continue;
        }
        // Each item row costs one goods read, so a page of 15 items makes 15. One failure gives up
        // the whole page.
        const auto price = itemPrice(host, row);
        if (!price)
            return false;
        page.prices.push_back(*price);
    }
    return true;
}

void fill(OrderingHost& host, Grid g, const Page& page, int places)
{
    const auto& buttons = host.buttons(g);
    const int n = std::min<int>(places, static_cast<int>(buttons.size()));
    // Three limits hold at once: the places allowed, the buttons that exist and the rows that were
    // read.
    for (int i = 0; i < n && i < static_cast<int>(page.rows.size()); ++i) {
        Ordbtn& b = *buttons[static_cast<std::size_t>(i)];
        if (host.pages(g) > 1) {
            if (Pointbtn* p = host.pager(g)) {
                p->ppmode = static_cast<int>(g);
                p->show();
            }
        }
        placeRow(g, b, page.rows[static_cast<std::size_t>(i)],
                 page.prices[static_cast<std::size_t>(i)]);
        styleButton(host, g, b, page.rows[static_cast<std::size_t>(i)], page.category);
        b.refreshFace();
        b.show();
    }
}

// Counts the grid's list and fills its first page: the grid's pages, current page 1.
bool firstPage(OrderingHost& host, Grid g, long long* firstKey)
{
    const int n = host.totalButtons(g);
    const ListQuery list = listOf(host, g);
    const CountResult c = host.repository().count(list, gridOf(g).caption);
    if (!c.ok) {
        failed(host, c.error);
        return false;
    }
    // The page count must be stored before the row limit is worked out from it, and fill consults
    // it to show the pager. With 16 buttons, 15 entries give one page and a limit of 16, while 16
    // entries give two pages and a limit of 15.
    host.setPages(g, pageCount(static_cast<int>(c.count), n));
    host.setCurrentPage(g, 1);
    Page page;
    if (g == Grid::Item && !readCategoryStyle(host, page.category))
        return false;
    ListQuery read = list;
    read.limit = firstFillRows(host.pages(g), n);
    const ReadResult r = host.repository().read(read);
    if (!r.ok) {
        failed(host, r.error);
        return false;
    }
    page.rows = r.rows;
    if (firstKey && !page.rows.empty())
        *firstKey = page.rows.front().integer("pkno");
    if (!readPrices(host, g, page))
        return false;
    fill(host, g, page, read.limit);
    return true;
}

} // namespace

std::optional<db::Decimal> itemPrice(OrderingHost& host, const OrderingRow& item)
{
    ListQuery s;
    s.table = "goods";
    s.where = {{"goodno", code(item.text("goodno"), kGoodsCodeWidth)}};
    s.limit = 1;
    const ReadResult r = host.repository().read(s);
    if (!r.ok) {
        failed(host, r.error);
        return std::nullopt;
    }
    if (!r.rows.empty()) {
        // A goods price of 0 counts as none: with 0 there and 12.50 in the menu's row, the item
        // costs 12.50.
        const db::Decimal listprice = r.rows.front().number("listprice");
        if (listprice != db::Decimal())
            return listprice;
    }
    return item.number("listprice");
}

bool fillMenuGrid(OrderingHost& host)
{
    clearGrid(host, Grid::Menu);
    if (Pointbtn* p = host.pager(Grid::Menu))
        p->ppmode = static_cast<int>(Grid::Menu);
    if (!firstPage(host, Grid::Menu, nullptr))
        return false;
    host.redrawGrids();
    return true;
}

bool menuTouch(OrderingHost& host, const QString& menu)
{
    host.ptsmenuno = menu;
    // Both grids are emptied before the first read, so a failure leaves no dish of the former menu
    // on show. If the item pass fails, the new categories are already placed.
    clearGrid(host, Grid::Category);
    clearGrid(host, Grid::Item);
    // This pass stores the first category's key in host.ptskno, and the item pass filters and
    // styles by that key, so the two cannot be swapped.
    if (!firstPage(host, Grid::Category, &host.ptskno))
        return false;
    if (!firstPage(host, Grid::Item, &host.ptsgno))
        return false;
    host.redrawGrids();
    return true;
}

bool categoryTouch(OrderingHost& host, const QString& menu, long long category)
{
    host.ptsmenuno = menu;
    host.ptskno = category;
    // The category grid keeps its buttons and its page; the item grid starts again at page 1.
    clearGrid(host, Grid::Item);
    if (!firstPage(host, Grid::Item, &host.ptsgno))
        return false;
    host.redrawGrids();
    return true;
}

bool turnPage(OrderingHost& host, Grid g, bool forward)
{
    const int n = host.totalButtons(g);
    const int target = pageAfterTurn(host.currentPage(g), host.pages(g), forward);
    Page page;
    if (g == Grid::Item && !readCategoryStyle(host, page.category))
        return false;
    ListQuery read = listOf(host, g);
    // The read starts at the head of the list: page 2 of a 16-button grid reads 30 rows and drops
    // the first 15.
    read.limit = rowsThroughPage(target, n);
    const ReadResult r = host.repository().read(read);
    if (!r.ok) {
        failed(host, r.error);
        return false;
    }
    const auto skip = static_cast<std::size_t>(rowsBeforePage(target, n));
    // Without this test a list that has become shorter would put the start iterator past the end.
    if (r.rows.size() > skip)
        page.rows.assign(r.rows.begin() + static_cast<std::ptrdiff_t>(skip), r.rows.end());
    if (!readPrices(host, g, page))
        return false;
    // The reads that can fail are done by now, so the counter and the buttons change together.
    host.setCurrentPage(g, target);
    clearGrid(host, g);
    fill(host, g, page, entriesPerPage(n));
    host.redrawGrids();
    return true;
}

} // namespace memberpos::ordering
