/*
 * Prints the contract of one instalment plan, whose number the caller passes in and the cashier
 * cannot edit. A run from the toolbar reaches report(), which reads the periods first and, if
 * there are some, the plan's header, then sends both to the layout. Both queries reduce the plan
 * number to its stored form through the same helper, so they look up the same plan. Card data is
 * cleared and masked while the results are built, before report() sees it.
 */
#include "instalments/pinstpay.h"

#include "core/blanks.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/prtseter.h"
#include "framework/rangepicks.h"
#include "framework/reportrun.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "instalments/card_data.h"
#include "instalments/messages.h"
#include "platform/db/session.h"
#include "platform/report/rowsource.h"
#include "platform/text/big5.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_report.h"
#include "touchkit/touchform.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace memberpos::instalments {

namespace marks = core::marks;

namespace {

// The toolbar, the output call and the adjust-window registration must agree on this name.
constexpr char kLayout[] = "rpinstpay";

// "A001" followed by six blanks and plain "A001" give the same key. Leading blanks are left in
// place.
std::string planKey(const QString& tradeno)
{
    // The plan number as stored: without the blanks that fill it to its width.
    QString t = core::rightTrimmed(tradeno);
    return t.toStdString();
}

} // namespace

// Fills in every header name with a blank or zero before querying, so the layout finds them all
// even when the plan has no row. Inserting a name again replaces its default.
QVariantMap contractValues(db::Connection& c, const QString& tradeno)
{
    QVariantMap v;
    // The printed number is padded back to ten Big5 bytes, while the query below uses the unpadded
    // key.
    v.insert(QStringLiteral("cTradeno"),
             QString::fromStdString(text::big5Pad(planKey(tradeno), 10)));
    for (const char* name :
         {"cCtmno", "cCtmname", "cGoodno", "cGoodname", "cCardno", "cValiday", "cPincode"})
        v.insert(QLatin1String(name), QString());
    v.insert(QStringLiteral("nTamount"), 0.0);
    // The left joins keep the header when the member or the goods row is gone; the name is then
    // empty.
    auto r = c.query("SELECT h.ctmno, coalesce(m.ctmname, ''), h.goodno, coalesce(g.goodname, ''), "
                     "h.tamount, h.cardno, h.validay, h.pincode FROM instpay h "
                     "LEFT JOIN ctm m ON m.ctmno = h.ctmno LEFT JOIN goods g ON g.goodno = "
                     "h.goodno WHERE h.tradeno = ?",
                     {planKey(tradeno)});
    if (!r->next())
        return v;
    v.insert(QStringLiteral("cCtmno"), touchkit::reportCell(r->value(0), true));
    v.insert(QStringLiteral("cCtmname"), touchkit::reportCell(r->value(1), true));
    v.insert(QStringLiteral("cGoodno"), touchkit::reportCell(r->value(2), true));
    v.insert(QStringLiteral("cGoodname"), touchkit::reportCell(r->value(3), true));
    v.insert(QStringLiteral("nTamount"), db::asDecimal(r->value(4)).toDouble());
    // The stored value has to be cleared before masking; masking it directly would work on the
    // stored form and not on the card's own digits.
    v.insert(QStringLiteral("cCardno"),
             maskCardNumber(clearCardData(QString::fromStdString(db::asText(r->value(5))))));
    v.insert(QStringLiteral("cValiday"),
             maskAll(clearCardData(QString::fromStdString(db::asText(r->value(6))))));
    // The security code is never kept; a value left by older data still prints masked.
    v.insert(QStringLiteral("cPincode"),
             maskAll(clearCardData(QString::fromStdString(db::asText(r->value(7))))));
    return v;
}

// SQL can do the whole ordering here, since no card number takes part in it. pkno settles the
// order of periods that share a due date.
report::VectorRows contractRows(db::Connection& c, const QString& tradeno)
{
    // These twelve names match the SELECT list by position, and the loop below reads the same
    // twelve.
    report::VectorRows out({"tradeno", "tradedate", "month", "goodno", "amount", "rem", "pkno",
                            "ctmno", "cardno", "paymark", "paydate", "goodname"});
    auto r = c.query("SELECT p.tradeno, p.tradedate, p.month, p.goodno, p.amount, p.rem, p.pkno, "
                     "p.ctmno, p.cardno, p.paymark, p.paydate, coalesce(g.goodname, '') "
                     "FROM instpitem p LEFT JOIN goods g ON g.goodno = p.goodno "
                     "WHERE p.tradeno = ? ORDER BY p.tradedate, p.pkno",
                     {planKey(tradeno)});
    while (r->next()) {
        QVariantList row;
        for (int i = 0; i < 12; ++i)
            row << touchkit::reportCell(r->value(i), true);
        // Position 8 is cardno; it is replaced before the row is added to the result.
        row[8] = maskCardNumber(clearCardData(row[8].toString()));
        out.append(row);
    }
    return out;
}

Pinstpay::Pinstpay(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("pinstpay"), parent)
{
    // The caption is the window's name in the operation log; the window has no title bar.
    setWindowTitle(QStringLiteral("收支帳款列印"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;
    // Created before the rest because its size hint decides the width and height of the window.
    toolbar = framework::reportToolbar(this, kLayout);
    // The 32 is a 16-pixel margin on both sides: a toolbar 1000 wide gives a window of 1032, one
    // 700 wide stays at the minimum of 900.
    const int width = std::max(900, toolbar->sizeHint().width() + 32);
    touchkit::touchDialogTitle(this, QStringLiteral("刷卡分期列印"), width - 32);
    auto* label = new QLabel(QStringLiteral("分期單號"), this);
    tradeno = new QLineEdit(this);
    tradeno->setObjectName(QStringLiteral("tradeno"));
    tradeno->setReadOnly(true);
    // value(0) gives an invalid variant when no argument was passed, so the field is then blank
    // and no index is overrun.
    tradeno->setText(args.value(0).toString().trimmed());
    keyboardImage = touchkit::image(this, "keyboard", "keyboard.jpg", msg::keyboard);
    constexpr int x = 16;
    int y = 64;
    label->setGeometry(x, y, 96, 44);
    tradeno->setGeometry(x + 100, y, 240, 44);
    keyboardImage->setGeometry(width - 16 - 68, y, 68, 48);
    y += 60;
    toolbar->setGeometry(x, y, width - 32, toolbar->sizeHint().height());
    y += toolbar->sizeHint().height() + 16;
    // y has now passed the last row and its margin, so it serves as the window height.
    setFixedSize(width, y);
    // The plan number takes no typing: the keyboard has nothing to write into.
    keyboardImage->setEnabled(false);
    // The toolbar calls back into report() with the request, which carries the output the cashier
    // chose on to outputReport().
    toolbar->setReportRoutine(
        [this](framework::Prtseter&, const framework::ReportRequest& r) { report(r); });
    start({args.value(0)});
}

void Pinstpay::report(const framework::ReportRequest& request)
{
    db::Connection& c = session().connection();
    report::VectorRows rows = contractRows(c, tradeno->text());
    // The periods decide whether anything prints: a plan header without periods ends here with a
    // message, while periods without a header still print under blank header values.
    if (rows.rowCount() == 0) {
        core::msgbox(core::text(msg::contractNoPeriods));
        return;
    }
    QVariantMap values = contractValues(c, tradeno->text());
    values.insert(QStringLiteral("cqtydec"), core::mark(marks::qty_decimals));
    values.insert(QStringLiteral("cpridec"), core::mark(marks::price_decimals));
    values.insert(QStringLiteral("camodec"), core::mark(marks::amount_decimals));
    touchkit::outputReport(this, request, kLayout, rows, values);
}

void registerPinstpay()
{
    framework::registerFormClass<Pinstpay>(QStringLiteral("pinstpay"));
    input::registerAdjustWindow({QStringLiteral("scr_pinstpay"), true, {QLatin1String(kLayout)}});
}

} // namespace memberpos::instalments
