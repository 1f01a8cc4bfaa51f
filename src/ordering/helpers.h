#pragma once
// The small rules every ordering grid and picker shares: the paging of a button grid,
// the button font text, the RGB colours of the rows, and the selection keys and memos of
// an order line.
#include <QColor>
#include <QString>
#include <optional>

namespace memberpos::ordering {

// --- paging ------------------------------------------------------------------------------
// A grid of `buttons` places (at least 2) shows at most buttons - 1 entries a page, the
// pager taking the last place.
int entriesPerPage(int buttons);
// The number of pages `entries` fill: entries / (buttons - 1), rounded up (0 for none).
int pageCount(int entries, int buttons);
// How many rows the first fill of a grid places: all `buttons` when one page holds the
// list (the pager stays hidden), buttons - 1 when there are more pages.
int firstFillRows(int pages, int buttons);
// The rows a page read takes: the first (buttons - 1) * page rows of the list, of which
// the page shows those after the first (buttons - 1) * (page - 1).
int rowsThroughPage(int page, int buttons);
int rowsBeforePage(int page, int buttons);

// --- button font text ----------------------------------------------------------------------
// "name,size,style" as a font picker gives it. Without any comma the text changes nothing
// (nullopt). Otherwise the name is what stands before the first comma and the size what
// stands between the first and the second; a blank name changes nothing, and a missing or
// unreadable size keeps the size the caption already has (0 here).
struct FontText {
    QString name;
    int size = 0; // 0: keep the present size
};
std::optional<FontText> parseFontText(const QString& text);

// --- colours -------------------------------------------------------------------------------
// red + 256 * green + 65536 * blue. 0 (and, for the table map, a negative value) means the
// row has no colour of its own: `fallback` is given.
QColor rgbColor(long long rgb, const QColor& fallback);
long long rgbValue(const QColor& colour);

// --- selection keys and memos ----------------------------------------------------------------
// The group code filled to 20 characters (cut when longer) and the detail key right-aligned
// in 10: 30 characters.
QString selectionKey(const QString& groupCode, long long detailKey);
// A taste memo entry: a comma and the selection key (31 characters).
QString tasteMemoEntry(const QString& groupCode, long long detailKey);
// A set-meal memo entry: a comma, the selection key and the quantity right-aligned in 5
// (36 characters).
QString setMealMemoEntry(const QString& groupCode, long long itemKey, int quantity);
// A size memo: the size key right-aligned in ten characters.
QString sizeMemo(long long sizeKey);
bool memoHolds(const QString& memo, const QString& key);
// The memo without the taste entry of `key` (its comma and the key).
QString withoutTaste(const QString& memo, const QString& key);
// The memo without the set-meal entry of `key` (its comma and the 35 characters after it).
QString withoutSetMeal(const QString& memo, const QString& key);
// The quantity written after `key` in a set-meal memo; 0 when the key is not there. A
// stored 0 is returned as 0 (the component line counts it as 1).
int setMealQuantity(const QString& memo, const QString& key);

// A code compared as the tables compare it: filled with blanks or cut to `width`.
QString fixedCode(const QString& code, int width);

} // namespace memberpos::ordering

namespace memberpos::ordering {

// The product codes of the reduced restaurant editions of versions 6 and 7, compared with
// the product code from its third character on. This system's own code is neither.
inline constexpr char kReducedRestaurant6[] = "RT6";
inline constexpr char kReducedRestaurant7[] = "RT7";
enum class Edition { Full, Reduced6, Reduced7 };
Edition editionOf(const QString& productCode);

} // namespace memberpos::ordering
