/*
 * Builds the specs of three pickers and registers them by name for the picker framework. The two
 * seek pickers read a stored view and share their choosing rules through chosenByCode, while
 * lookcash sets up its own columns and blank answers. Amounts are shown with a picture derived
 * from the amount_decimals setting.
 */
#include "cash/cash_pickers.h"

#include "cash/messages.h"
#include "core/numberpictures.h"
#include "core/settings_catalogue.h"
#include "framework/picking.h"
#include "input/adjustwindow.h"
#include "masters/list_pickers.h"

namespace memberpos::cash {

using namespace framework::picking;

// A mark that is not a digit, such as a blank, counts as no decimals.
int amountDecimals()
{
    const QChar digit = core::markChar(core::marks::amount_decimals);
    return digit.isDigit() ? digit.digitValue() : 0;
}

QString amountPicture()
{
    return core::getpiccomma(14, amountDecimals());
}

namespace {

// Enter and a double-click choose (a tap only moves); keys `width` wide, a cancel answers
// nothing and an empty list `width` blanks.
void chosenByCode(PickerSpec& s, int width)
{
    // These switches add to the Tap choice the spec was created with. An empty list answers blanks
    // of the key's width, ten for both callers, so a caller can tell it from a cancel, and has to
    // trim before testing for a choice.
    s.doubleClickChooses = true;
    s.enterChooses = true;
    keysOfWidth(s, width);
    s.emptyResult = QString(width, QLatin1Char(' '));
}

} // namespace

PickerSpec seekcostiSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seekcosti"), core::text(msg::pickerCaption),
        core::text(msg::seekcostiTitle), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("costi_sv");
    PickColumn code{QStringLiteral("itemno"), QStringLiteral("科目代號"), 150};
    PickColumn name{QStringLiteral("itemname"), QStringLiteral("科目名稱"), 0};
    s.columns = {code, name};
    // A tap on a name only moves; Enter on a code and a double-click on a name choose.
    chosenByCode(s, kItemnoWidth);
    s.size = QSize(520, 480);
    return s;
}

PickerSpec seekcashSpec()
{
    PickerSpec s = framework::pickerSpec(QStringLiteral("seekcash"), core::text(msg::pickerCaption),
                                         core::text(msg::seekcashTitle), PickerFamily::Seek,
                                         PickerChoice::Tap);
    s.viewName = QStringLiteral("cash_sv");
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("收支單號"), 160},
                 {QStringLiteral("datadate"), QStringLiteral("傳票日期"), 0}};
    chosenByCode(s, kTradenoWidth);
    s.size = QSize(520, 480);
    return s;
}

PickerSpec lookcashSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("lookcash"), core::text(msg::lookcashCaption),
        core::text(msg::lookcashTitle), PickerFamily::Look, PickerChoice::Tap);
    // The setting is read once per spec, so income and expense show the same decimals.
    const QString picture = amountPicture();
    // No view is named here, unlike in the seek pickers: the rows come from the caller's scratch
    // table, which must supply these five fields.
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("收支單號"), 120},
                 {QStringLiteral("datadate"), QStringLiteral("傳票日期"), 110},
                 {QStringLiteral("rem"), QStringLiteral("摘要說明"), 0},
                 {QStringLiteral("tpricea"), QStringLiteral("收入"), 130, false, false, picture},
                 {QStringLiteral("tpriceb"), QStringLiteral("支出"), 130, false, false, picture}};
    masters::blankKeys(s, kTradenoWidth);
    s.size = QSize(860, 520);
    return s;
}

void registerCashPickers()
{
    // The builders are handed over as functions, and each name matches the one its spec carries.
    framework::registerPickerForm(QStringLiteral("seekcosti"), &seekcostiSpec);
    framework::registerPickerForm(QStringLiteral("seekcash"), &seekcashSpec);
    framework::registerPickerForm(QStringLiteral("lookcash"), &lookcashSpec);
    input::registerAdjustWindow({QStringLiteral("scr_costi"), false, {}});
}

} // namespace memberpos::cash
