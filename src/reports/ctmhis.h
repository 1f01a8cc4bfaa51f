#pragma once
// The member purchase history windows: `ctmhis` of the back-office member panel and
// `ctmhis2` of the counter's daily panel ("歷史客戶交易明細", title " 會員歷史交易明細").
// Each shows, read-only with its paging icons, the history table its caller built and
// named in the first argument (the caller's cTaliasHis): the bill's columns on a bill's
// first line, the line's on every line. The counter copy shows the operator's name
// instead of the invoice number. Both bear the form set name ctmhis, so both run the
// adjust program prg/Scr_ctmhis.js.
#include "reports/reportscreen.h"

namespace memberpos::reports {

class Ctmhis : public ReportScreen {
    Q_OBJECT

public:
    // args: the history table's name as SQL names it.
    Ctmhis(QWidget* parent, const QVariantList& args, bool counter);

protected:
    void fill(db::Connection&, const std::string&) override {}
};

void registerCtmhis();

} // namespace memberpos::reports
