#include "members/lookcardsr.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "members/chip_messages.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

namespace memberpos::members {

using framework::PickColumn;
using framework::PickRow;

namespace {
constexpr int kRowHeight = 40;
constexpr int kFirstColumnThatNeverChooses = 5; // phone and address
} // namespace

framework::PickerSpec lookcardsrSpec()
{
    framework::PickerSpec s =
        framework::pickerSpec(QStringLiteral("lookcardsr"), QStringLiteral("lookcardsr"),
                              core::text(msg::lookcardsrTitle), framework::PickerFamily::Look,
                              framework::PickerChoice::DoubleClick);
    PickColumn balance{QStringLiteral("pointqty"), QStringLiteral("剩餘點數"), 110};
    balance.picture = core::globals().cqtypic.value_or(QStringLiteral("9999999999.999"));
    balance.hidden = core::mark(core::marks::cloud_point_wizard) == u"1";
    // Phone and address each stand after one blank.
    PickColumn phone{QString(), QStringLiteral("電話"), 130};
    phone.compute = [](const PickRow& row) { return u' ' + row.text("tel1"); };
    PickColumn address{QString(), QStringLiteral("地址"), 0};
    address.compute = [](const PickRow& row) { return u' ' + row.text("addressc"); };
    s.columns = {{QStringLiteral("vipno"), QStringLiteral("卡號"), 150},
                 {QStringLiteral("ctmno"), QStringLiteral("會員代號"), 110},
                 {QStringLiteral("ctmname"), QStringLiteral("會員名稱"), 140},
                 {QStringLiteral("eatvdate"), QStringLiteral("有效止日"), 110},
                 balance,
                 phone,
                 address};
    s.resultWidth = 40;
    s.moveButtons = true;
    s.size = QSize(940, 560);
    return s;
}

Lookcardsr::Lookcardsr(QWidget* parent, const QVariantList& args)
    : Pickerform(lookcardsrSpec(), args, parent)
{
    if (args.size() > 1 && args.at(1).canConvert<LookcardsrVars*>())
        vars_ = args.at(1).value<LookcardsrVars*>();
    QTableView* grid = showgrid1()->grid1();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->viewport()->installEventFilter(this);
}

bool Lookcardsr::eventFilter(QObject* watched, QEvent* e)
{
    QTableView* grid = showgrid1()->grid1();
    if (watched == grid->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (grid->indexAt(m->position().toPoint()).column() >= kFirstColumnThatNeverChooses)
            return true;
    }
    return Pickerform::eventFilter(watched, e);
}

void Lookcardsr::done(int r)
{
    if (vars_)
        vars_->lcVipno = pkeyvalue.trimmed().isEmpty() ? QString() : pkeyvalue;
    Pickerform::done(r);
}

} // namespace memberpos::members
