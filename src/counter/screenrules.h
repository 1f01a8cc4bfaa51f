#pragma once
// The counter screen's own rules that need no widget: the layout of `setscreen`, the
// device ports and the order of the catalogue pages.
#include <QChar>
#include <QSize>
#include <QString>

#include "platform/db/connection.h"

#include <vector>

namespace memberpos::counter {

// --- setscreen -----------------------------------------------------------------------
struct ScreenLayout {
    QSize size;
    bool maximised = false; // the main window maximised and centred
};
// '1' 1366 x 768, '2' 1280 x 800, '3' 1024 x 768, each in a normal window; any other
// value maximised, with the size of the start-up's screen-width class (1: 1366 x 768,
// 4: 1280 x 800, any other class 1024 x 768).
ScreenLayout screenLayout(QChar screenMode, int checkmode);
// The layout of the settings and globals in force.
ScreenLayout setscreen();

// A device port setting: its number, 1 for 0 or blank.
int devicePort(const QString& setting);

// --- catalogue pages -----------------------------------------------------------------
struct CataloguePage {
    QString thno;
    QString tindex;
    QString thname;
    // The paging key: trimmed tindex followed by trimmed thno.
    QString pagingKey() const { return tindex.trimmed() + thno.trimmed(); }
};
// Every page of posgset in page order (tindex, then thno, MACHINE order).
std::vector<CataloguePage> cataloguePages(db::Connection& connection);
// True when page a comes before page b in page order.
bool pageBefore(const CataloguePage& a, const CataloguePage& b);

} // namespace memberpos::counter
