/*
 * Describes three small pickers over lists their callers prepare, and the computed columns they
 * use. A computed column has no field name; its function builds the text from the row. The
 * department and tender pickers start from the shared valueListSpec and then change single
 * settings, so those assignments must follow that call.
 */
#include "masters/small_pickers.h"

#include "core/settings_catalogue.h"
#include "framework/picking.h"
#include "masters/list_pickers.h"
#include "platform/text/big5.h"
#include "platform/text/rocdate.h"

#include <QDate>

namespace memberpos::masters {

using namespace framework::picking;

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A roll's track letters and number range, each part at its full width as the roll
// record holds it (recpseq.rphead2 C(2), init2 and final2 C(8); the same for the three-part
// roll): the caller's list need not keep the widths.
PickColumn rollRange(const char* head, const char* from, const char* to, const QString& header)
{
    // The field name stays empty because the text comes from several fields.
    PickColumn c{QString(), header, 210};
    const std::string h(head), f(from), t(to);
    // The names are captured as strings of their own, so the column does not depend on the
    // pointers passed in.
    c.compute = [h, f, t](const PickRow& row) {
        const auto part = [&row](const std::string& field, std::size_t width) {
            return QString::fromStdString(text::big5Pad(db::asText(row.value(field)), width));
        };
        // Track AB with 12345600 and 12345649 gives AB12345600~12345649. A missing part is filled
        // with blanks, so the tilde stays in the eleventh position.
        return part(h, 2) + part(f, 8) + QStringLiteral("~") + part(t, 8);
    };
    return c;
}

} // namespace

PickColumn listDateColumn(const QString& field, const QString& header, int width)
{
    PickColumn c{QString(), header, width};
    const std::string f = field.toStdString();
    c.compute = [f](const PickRow& row) {
        // Expects text such as 2024-03-05. A blank or unreadable date shows as an empty cell. The
        // layout setting is read whenever a cell is computed, not when the column is made.
        const QDate date = QDate::fromString(row.text(f), Qt::ISODate);
        return date.isValid() ? text::formatDate(date, core::markChar(core::marks::date_type))
                              : QString();
    };
    return c;
}

PickerSpec lookrecpseqSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("lookrecpseq"), QStringLiteral("發票購買序號選擇視窗"),
        QStringLiteral("發票購買序號選擇視窗"), PickerFamily::Look, PickerChoice::DoubleClick);
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序號"), 110},
                 listDateColumn(QStringLiteral("datadate"), QStringLiteral("建檔日期"), 100),
                 {QStringLiteral("brecpmoth"), QStringLiteral("發票月份(起)"), 110},
                 {QStringLiteral("erecpmoth"), QStringLiteral("發票月份(終)"), 110},
                 rollRange("rphead2", "init2", "final2", QStringLiteral("二聯")),
                 rollRange("rphead3", "init3", "final3", QStringLiteral("三聯"))};
    // The caller's serial stays blank unless a roll is chosen.
    blankKeys(s, kTradenoWidth);
    s.moveButtons = true;
    s.firstLastMoves = false;
    s.size = QSize(900, 500);
    return s;
}

PickerSpec lookdeptSpec()
{
    PickerSpec s = valueListSpec(QStringLiteral("lookdept"), QStringLiteral("商品單位選擇視窗"),
                                 QStringLiteral("部門資料選擇視窗"),
                                 {{QStringLiteral("deptno"), QStringLiteral("部門代號"), 0}},
                                 kDeptnoWidth, QSize(460, 480));
    // Twenty blanks are wider than the code itself, so a caller has to trim the answer before
    // testing it for blank.
    s.buttonCancelValue = blanks(kLookdeptButtonCancelBlanks);
    return s;
}

PickerSpec lookpaygroupSpec()
{
    PickerSpec s = valueListSpec(QStringLiteral("lookpaygroup"), QStringLiteral("付款條件選擇視窗"),
                                 QStringLiteral("付款條件選擇視窗"),
                                 {{QStringLiteral("goodname"), QStringLiteral("付款條件"), 0}},
                                 kPaygroupWidth, QSize(460, 480));
    s.buttonCancelValue = blanks(kLookpaygroupButtonCancelBlanks);
    // A tender is chosen by tapping it, nothing else.
    s.okControls = false;
    s.firstLastMoves = false;
    s.pageMoves = false;
    return s;
}

// The names must be registered before a form asks for them; the staff form, for one, opens
// lookdept by name.
void registerSmallPickers()
{
    framework::registerPickerForm(lookrecpseqSpec());
    framework::registerPickerForm(lookdeptSpec());
    framework::registerPickerForm(lookpaygroupSpec());
}

} // namespace memberpos::masters
