/*
 * Works out the counter screen's layout, device port numbers and catalogue page order from
 * settings, globals and the `posgset` table. setscreen() feeds the stored screen mode and the
 * start-up's width class to screenLayout(), where a mode of '1' to '3' wins over the class: mode
 * '2' with class 1 gives 1280 x 800, not maximised.
 */
#include "counter/screenrules.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "platform/text/big5.h"

#include <algorithm>

namespace memberpos::counter {

namespace marks = core::marks;

ScreenLayout screenLayout(QChar screenMode, int checkmode)
{
    if (screenMode == u'1')
        return {{1366, 768}, false};
    if (screenMode == u'2')
        return {{1280, 800}, false};
    if (screenMode == u'3')
        return {{1024, 768}, false};
    if (checkmode == 1)
        return {{1366, 768}, true};
    if (checkmode == 4)
        return {{1280, 800}, true};
    return {{1024, 768}, true};
}

ScreenLayout setscreen()
{
    return screenLayout(core::markChar(marks::screen_mode), core::globals()._checkmode);
}

int devicePort(const QString& setting)
{
    // toInt() gives 0 for text that is not a number, so a word or a negative value ends at 1 too,
    // while " 3" gives 3.
    const int n = setting.trimmed().toInt();
    return n <= 0 ? 1 : n;
}

bool pageBefore(const CataloguePage& a, const CataloguePage& b)
{
    // The keys are compared as text, not as numbers: "10" comes before "9".
    const int byIndex = text::machineCompare(a.tindex.toStdString(), b.tindex.toStdString());
    if (byIndex != 0)
        return byIndex < 0;
    return text::machineCompare(a.thno.toStdString(), b.thno.toStdString()) < 0;
}

std::vector<CataloguePage> cataloguePages(db::Connection& connection)
{
    std::vector<CataloguePage> pages;
    auto cur = connection.query("SELECT thno, tindex, thname FROM posgset");
    while (cur->next())
        pages.push_back({QString::fromStdString(db::asText(cur->value(0))),
                         QString::fromStdString(db::asText(cur->value(1))),
                         QString::fromStdString(db::asText(cur->value(2)))});
    // Sorting here and not in the statement keeps the order that of pageBefore(); pages equal in
    // both keys stay as the query gave them.
    std::stable_sort(pages.begin(), pages.end(), pageBefore);
    return pages;
}

} // namespace memberpos::counter
