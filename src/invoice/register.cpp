/*
 * Ties the names of the invoice forms to the code that creates them, one class at a time through
 * registerNamed or in groups through the other modules' own register functions.
 */
#include "invoice/register.h"

#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "input/adjustwindow.h"
#include "invoice/backoutp.h"
#include "invoice/backpay.h"
#include "invoice/badrecp.h"
#include "invoice/checkrecp.h"
#include "invoice/chkrecp.h"
#include "invoice/codeentry.h"
#include "invoice/erecpup.h"
#include "invoice/loveforms.h"
#include "invoice/outpadj.h"
#include "invoice/rollforms.h"

namespace memberpos::invoice {

namespace {
// Form must derive from Stdforms and have a constructor taking the parent and the argument list.
// No form is built here; the stored function makes a new one at each call.
template <class Form> void registerNamed(const QString& name)
{
    framework::registerForm(name,
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Form(parent, args);
                            });
}
} // namespace

void registerInvoiceForms()
{
    // These names must equal the ones passed to openForm: Recpall, for one, opens "recpadd" and
    // "recpseqset".
    registerNamed<Checkrecp>(QStringLiteral("checkrecp"));
    registerNamed<Recpall>(QStringLiteral("recpall"));
    registerNamed<Recpadd>(QStringLiteral("recpadd"));
    registerNamed<Recpseqset>(QStringLiteral("recpseqset"));
    registerNamed<Chkrecp>(QStringLiteral("chkrecp"));
    registerNamed<Backoutp>(QStringLiteral("backoutp"));
    registerNamed<Backpay>(QStringLiteral("backpay"));
    // A picker is described by a spec and needs no class of its own.
    framework::registerPickerForm(seekrecpseqSpec());
    registerLoveForms();
    registerEinvoiceForms();
    registerVoidForms();
    registerCodeEntryForms();
    registerOutpadj();
    input::registerAdjustWindow(
        {QStringLiteral("scr_chkrecp"), true, {QStringLiteral("rpchkrecp")}});
}

} // namespace memberpos::invoice
