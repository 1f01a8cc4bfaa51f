// The pack choice's picker `lookpgood`: the pack list of one touch, the goods code chosen
// back (the touched code on cancel).
#include "core/messages.h"
#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "tiles/bomadd.h"
#include "tiles/getpromo.h"
#include "tiles/peopleadd.h"
#include "tiles/thobjps.h"
#include "tiles/thobjps_messages.h"

namespace memberpos::tiles {

namespace pm = msg::pics;

framework::PickerSpec lookpgoodSpec()
{
    framework::PickerSpec s =
        framework::pickerSpec(QStringLiteral("lookpgood"), core::text(pm::lookpgoodCaption),
                              core::text(pm::lookpgoodTitle), framework::PickerFamily::Look,
                              framework::PickerChoice::Tap);
    // Opened with 2, 2, the touched code and the pack list's name.
    s.tableArgument = 3;
    s.columns = {{QStringLiteral("goodno"), core::text(pm::colGoodno), 160},
                 {QStringLiteral("goodname"), core::text(pm::colGoodname), 0},
                 {QStringLiteral("unit"), core::text(pm::colUnit), 80},
                 {QStringLiteral("pqty"), core::text(pm::colPqty), 90, false, false,
                  QStringLiteral("999999.999")},
                 {QStringLiteral("ounit"), core::text(pm::colOunit), 90},
                 {QStringLiteral("pgoodno"), core::text(pm::colPack), 160}};
    s.resultWidth = 20;
    s.imageCancelValue = QString();
    s.buttonCancelValue = QString();
    s.emptyResult = QString();
    s.size = QSize(860, 480);
    return s;
}

void registerPictureTileForms()
{
    framework::registerPickerForm(lookpgoodSpec());
    registerGetpromo();
    registerBomadd();
    registerTileNumberPads();
}

} // namespace memberpos::tiles
