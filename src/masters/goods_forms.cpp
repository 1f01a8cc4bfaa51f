/*
 * Binds each window name to a factory that builds a fresh form from the parent and argument list
 * it is handed, so a caller needs the name alone and not the class.
 */
#include "masters/goods_forms.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "masters/goodref.h"
#include "masters/goods_form.h"
#include "masters/goodsfmt.h"
#include "masters/messages.h"
#include "touchkit/touchform.h"

namespace memberpos::masters {

using framework::registerForm;

void registerGoodsForms()
{
    registerForm(QStringLiteral("goods"),
                 [](QWidget* parent, const QVariantList& args) { return new Goods(parent, args); });
    registerForm(QStringLiteral("goodsfmt"), [](QWidget* parent, const QVariantList& args) {
        return new Goodsfmt(parent, args);
    });
    registerForm(QStringLiteral("goodref"), [](QWidget* parent, const QVariantList& args) {
        return new Goodref(parent, args);
    });
    // This one has no factory here: it is registered by its name and caption alone.
    touchkit::registerAdjustScreen(QStringLiteral("scr_goods"), msg::scrGoodsCaption);
}

} // namespace memberpos::masters
