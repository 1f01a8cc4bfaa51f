#pragma once
// What an ordering host gives the buttons it places: the sizes, page counters and current
// menu, category and item of its three grids, its source switch and display port, its
// buttons by grid and number, the pagers, the look and the reads. The buttons reach the
// host through this alone.
#include "ordering/look.h"
#include "ordering/repository.h"

#include <QString>
#include <vector>

class QWidget;

namespace memberpos::ordering {

class Ordbtn;
class Pointbtn;

// The three grids of the full edition; the value is the pager's `ppmode`.
enum class Grid { Menu = 1, Category = 2, Item = 3 };

class OrderingHost {
public:
    virtual ~OrderingHost() = default;

    // --- the host's properties ---------------------------------------------------------
    int pmtotbtn = 6;  // buttons of the menu grid, the pager's place included (at least 2)
    int pktotbtn = 8;  // of the category grid
    int pgtotbtn = 16; // of the item grid
    int ptsmpage = 0, ptsmpagen = 1; // pages and current page of the menu grid
    int ptskpage = 0, ptskpagen = 1; // of the category grid
    int ptsgpage = 0, ptsgpagen = 1; // of the item grid
    QString ptsmenuno;               // current menu code
    long long ptskno = 0;            // current category key
    long long ptsgno = 0;            // key of the first item shown
    bool psqlquery = false; // the server twins over _xconnectionid instead of the local tables
    int pdispport = 0;      // serial port number of the pole display
    // The product code the reduced restaurant editions are told by (from its third
    // character on; see editionOf).
    QString _xprogram;

    int totalButtons(Grid g) const;
    int pages(Grid g) const;
    void setPages(Grid g, int pages);
    int currentPage(Grid g) const;
    void setCurrentPage(Grid g, int page);

    // Buttons 1 ... totalButtons(g) of a grid, index 0 being button 1.
    virtual const std::vector<Ordbtn*>& buttons(Grid g) const = 0;
    virtual Pointbtn* pager(Grid g) const = 0;
    virtual const OrderingLook& look() const = 0;
    // The reads of the path `psqlquery` names now.
    virtual OrderingRepository& repository() = 0;
    // Redraws the grids (the item buttons show their prices as they redraw).
    virtual void redrawGrids() = 0;
    // The host's form, for the messages a touch shows.
    virtual QWidget* hostWidget() = 0;
};

} // namespace memberpos::ordering
