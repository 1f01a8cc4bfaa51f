#pragma once
// What a table map gives the table buttons it places: the map's command and selections,
// the shown area, the source switch, the timer, the container of the buttons, the set-up
// fields, the lock command's text box, the look and settings, and where rows are read and
// written. The buttons reach the map through this alone.
#include "ordering/look.h"
#include "ordering/tableops.h"

#include <QDateTime>
#include <QString>
#include <vector>

class QLineEdit;
class QTimer;
class QWidget;

namespace memberpos::ordering {

class TableMapHost {
public:
    virtual ~TableMapHost() = default;

    // --- the map's values ----------------------------------------------------------------
    // 0 order, 1 clear, 2 reserve, 3 change table, 4 split, 5 merge, 6 merge for checkout.
    int pcmdtype = 0;
    bool pTablesize = false, pTablemove = false;
    long long pprepkno = 0; // the table last chosen in set-up mode
    QString pnowareano;
    bool psqlquery = false;
    QString pPklist; // ",3,12": the tables chosen for clear, reserve or merge
    long long poldpkno = 0;
    QString pOldtradeno, pOldtableno;
    QString paddtableno;
    long long paddtablepk = 0;
    bool paddmode = false;
    bool paddlock = false;

    virtual QTimer* timer1() = 0;
    // form1.tablectn: the buttons, each named Tablebtn and its key (or slot).
    virtual QWidget* tablectn() = 0;
    // The lock command's text box (stextbox1): "鎖定處理" while the command is on.
    virtual QLineEdit* stextbox1() = 0;
    // The set-up fields getkey2 ... getkey11 (nullptr for a map without them).
    virtual QLineEdit* getkey(int n) = 0;
    // tstable_v: the area's rows, read from the path when the layout editing began
    // (nullptr while it is not edited).
    virtual const std::vector<OrderingRow>* tstable_v() = 0;
    virtual const OrderingLook& look() const = 0;
    virtual const TableSettings& settings() const = 0;
    // The rows of the path `psqlquery` names now.
    virtual TableStore& store() = 0;
    // The ordering form a table is handed to.
    virtual QString orderingForm() const = 0;
    virtual QDateTime now() const = 0;
    virtual QWidget* hostWidget() = 0;
};

} // namespace memberpos::ordering
