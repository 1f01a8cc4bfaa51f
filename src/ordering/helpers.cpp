/*
 * Holds the stateless rules for paging, font texts, colours, keys and memos. The paging functions
 * build on entriesPerPage, so the count, the first fill and the page turn agree on a page's size.
 * Memo entries are found and cut by fixed widths, so a width changed where an entry is written
 * must change where it is read or removed.
 */
#include "ordering/helpers.h"

#include <QStringList>
#include <cmath>

namespace memberpos::ordering {

int entriesPerPage(int buttons)
{
    // Staying at 1 or more keeps the division in pageCount valid.
    return buttons > 2 ? buttons - 1 : 1;
}

int pageCount(int entries, int buttons)
{
    if (entries <= 0)
        return 0;
    const int per = entriesPerPage(buttons);
    // Adding per - 1 rounds up: 31 entries on 16 buttons give (31 + 14) / 15 = 3.
    return (entries + per - 1) / per;
}

int firstFillRows(int pages, int buttons)
{
    return pages > 1 ? entriesPerPage(buttons) : buttons;
}

int rowsThroughPage(int page, int buttons)
{
    return entriesPerPage(buttons) * (page < 1 ? 1 : page);
}

int rowsBeforePage(int page, int buttons)
{
    return entriesPerPage(buttons) * (page < 1 ? 0 : page - 1);
}

std::optional<FontText> parseFontText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2)
        return std::nullopt;
    FontText f;
    f.name = parts.at(0).trimmed();
    if (f.name.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double size = parts.at(1).trimmed().toDouble(&ok);
    // Sizes outside 1 to 400 count as unreadable; "Arial,10.5" gives 11.
    f.size = ok && size >= 1 && size <= 400 ? static_cast<int>(std::lround(size)) : 0;
    return f;
}

QColor rgbColor(long long rgb, const QColor& fallback)
{
    if (rgb <= 0 || rgb > 0xFFFFFF)
        return fallback;
    // Red is the lowest byte, so 65280 (0xFF00) is pure green.
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

long long rgbValue(const QColor& colour)
{
    return colour.red() + 256LL * colour.green() + 65536LL * colour.blue();
}

QString fixedCode(const QString& code, int width)
{
    return code.left(width).leftJustified(width, QLatin1Char(' '));
}

QString selectionKey(const QString& groupCode, long long detailKey)
{
    // Both parts are cut as well as filled, which holds the key at 30 characters.
    return fixedCode(groupCode, 20) + QString::number(detailKey).rightJustified(10, u' ', true);
}

QString tasteMemoEntry(const QString& groupCode, long long detailKey)
{
    return QLatin1Char(',') + selectionKey(groupCode, detailKey);
}

QString setMealMemoEntry(const QString& groupCode, long long itemKey, int quantity)
{
    return QLatin1Char(',') + selectionKey(groupCode, itemKey) +
           QString::number(quantity).rightJustified(5, u' ', true);
}

QString sizeMemo(long long sizeKey)
{
    return QString::number(sizeKey).rightJustified(10, u' ', true);
}

bool memoHolds(const QString& memo, const QString& key)
{
    return memo.contains(key);
}

QString withoutTaste(const QString& memo, const QString& key)
{
    QString out = memo;
    out.remove(QLatin1Char(',') + key);
    return out;
}

QString withoutSetMeal(const QString& memo, const QString& key)
{
    const qsizetype at = memo.indexOf(QLatin1Char(',') + key);
    if (at < 0)
        return memo;
    QString out = memo;
    // 36 is the comma, the 30-character key and the 5-character quantity; just the first match
    // goes, whereas withoutTaste removes each one.
    out.remove(at, 36);
    return out;
}

int setMealQuantity(const QString& memo, const QString& key)
{
    const qsizetype at = memo.indexOf(key);
    if (at < 0)
        return 0;
    return memo.mid(at + key.size(), 5).trimmed().toInt();
}

} // namespace memberpos::ordering

namespace memberpos::ordering {

Edition editionOf(const QString& productCode)
{
    // "01RT6" leaves "RT6"; a code of two characters or fewer leaves nothing and counts as Full.
    const QString code = productCode.mid(2).trimmed();
    if (code == QLatin1String(kReducedRestaurant6))
        return Edition::Reduced6;
    if (code == QLatin1String(kReducedRestaurant7))
        return Edition::Reduced7;
    return Edition::Full;
}

} // namespace memberpos::ordering
