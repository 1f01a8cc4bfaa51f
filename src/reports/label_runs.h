#pragma once
// The print runs of the label forms, apart from their screens: the member and goods
// barcode labels (a work table filled from the ranges, confirmed in the copy grid, handed
// to the print service of label_driver, or the shop's own program in its place) and the
// member mailing labels (a work table of the chosen members, the copy grid, one row per
// label in a print cursor, out in one of six paper formats). Every work table is closed
// and erased on every way out of a run.
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QString>

class QWidget;

namespace memberpos::reports {

struct MemberLabelFilters {
    QString ctmFrom, ctmTo;
    QString salesFrom, salesTo;
    QDate dateFrom, dateTo; // a null date is the empty date
    QString kind;           // 客戶類別
    QString region;         // 區 域 別
    int copies = 1;
};

struct GoodsLabelFilters {
    QString goodFrom, goodTo;
    QString kind; // 貨品類別
    int copies = 1;
};

struct MailLabelFilters {
    QString ctmFrom, ctmTo;
    QString address;
    QString areaFrom, areaTo;
    int sort = 1;  // 1 member number, 2 name, 3 address, 4 postal code
    int paper = 1; // 1..4 label layouts, 5 the bulk-mail list, 6 the shop's program
};

// What a run came to, for the form and its tests.
enum class LabelRunEnd {
    Printed,    // handed to the service or output (which may have told of a fault)
    Cancelled,  // the copy grid was cancelled
    NoData,     // "W無此資料"
    Stopped,    // a setting stopped it (a length out of range), the user was told
    ProgramRan, // the shop's program ran in place of the run (or was missing: told)
    Nothing,    // an output mode that does nothing
};

LabelRunEnd runMemberLabels(db::Session& session, const MemberLabelFilters& f,
                            QWidget* owner = nullptr);
LabelRunEnd runGoodsLabels(db::Session& session, const GoodsLabelFilters& f,
                           QWidget* owner = nullptr);
// `mode`: 1 print, 2 preview, 3 previewer.
LabelRunEnd runMailLabels(db::Session& session, const MailLabelFilters& f, int mode,
                          QWidget* owner = nullptr);

// The label layouts of the mailing-label paper formats 1..4, and the list layout.
QString mailLabelLayout(int paper);

} // namespace memberpos::reports
