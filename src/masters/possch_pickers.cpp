/*
 * Describes the shift pickers and registers them by name. The two seek pickers read the view
 * possch_sv and differ in what they answer, name or number; lookpossch shows rows its caller has
 * gathered and answers the padded number.
 */
#include "masters/possch_pickers.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/picking.h"
#include "platform/text/big5.h"

namespace memberpos::masters {

using namespace framework::picking;

namespace {

QList<PickColumn> nameAndTimes(bool timesForward)
{
    PickColumn name{QStringLiteral("schname"), QStringLiteral("班別名稱"), 220};
    PickColumn from{QStringLiteral("scbdate"), QStringLiteral("開始時間"), 110};
    PickColumn to{QStringLiteral("scedate"), QStringLiteral("結束時間"), 110};
    from.forwards = timesForward;
    to.forwards = timesForward;
    return {name, from, to};
}

// A seek picker that lists every shift whatever start value its caller passes.
void registerEveryShift(const QString& name, PickerSpec (*makeSpec)())
{
    framework::registerForm(
        name, [makeSpec](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
            // A spec or window that fails to open ends in a message and a null form, so the
            // exception does not reach the code that asked for it.
            try {
                return new framework::Pickerform(makeSpec(), {QString()}, parent);
            } catch (const std::exception& e) {
                core::msgbox(QStringLiteral("W") + QString::fromStdString(e.what()));
                return nullptr;
            }
        });
}

} // namespace

PickerSpec seekposschSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("seekpossch"), QStringLiteral("班別選擇視窗"),
        QStringLiteral("班別選擇視窗"), PickerFamily::Seek, PickerChoice::Tap);
    s.viewName = QStringLiteral("possch_sv");
    s.columns = nameAndTimes(true);
    s.resultWidth = kSchnameWidth;
    s.size = QSize(520, 480);
    return s;
}

PickerSpec lookposschSpec()
{
    PickerSpec s = framework::pickerSpec(
        QStringLiteral("lookpossch"), QStringLiteral("班別選擇視窗"),
        QStringLiteral("班別資料選擇視窗"), PickerFamily::Look, PickerChoice::Tap);
    s.columns = nameAndTimes(false);
    // The name is shown and tapped; the number is what the search wants.
    s.result = [](const PickRow& row) {
        return QString::fromStdString(
            text::big5Pad(db::asText(row.value("schno")), std::size_t(kSchnoWidth)));
    };
    // Both ways of cancelling give blanks of the number's full width, the same length as a chosen
    // number.
    const QString blanks(kSchnoWidth, QLatin1Char(' '));
    s.imageCancelValue = blanks;
    s.buttonCancelValue = blanks;
    s.size = QSize(520, 480);
    return s;
}

PickerSpec seekpossch2Spec()
{
    // Starts from the seekpossch spec, so a change there carries over unless it is replaced below.
    // The number goes in front, and the answer's width changes with it to kSchnoWidth.
    PickerSpec s = seekposschSpec();
    s.name = QStringLiteral("seekpossch2");
    PickColumn no{QStringLiteral("schno"), QStringLiteral("班別代號"), 110};
    s.columns = nameAndTimes(false);
    s.columns.prepend(no);
    s.resultWidth = kSchnoWidth;
    s.size = QSize(620, 480);
    return s;
}

void registerShiftPickers()
{
    registerEveryShift(QStringLiteral("seekpossch"), &seekposschSpec);
    registerEveryShift(QStringLiteral("seekpossch2"), &seekpossch2Spec);
    // Registered directly, since registerEveryShift would drop the argument that names the
    // caller's scratch table.
    framework::registerPickerForm(lookposschSpec());
}

} // namespace memberpos::masters
