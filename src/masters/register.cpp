/*
 * Fills the framework's registry with the master data forms and pickers, so that other code opens
 * them by name. Pickers go in as a name with the function that makes their spec, forms as a name
 * with a factory that builds the window from a parent and the argument list. The groups with a
 * registration function of their own are called in turn.
 */
#include "masters/register.h"

#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "masters/addr.h"
#include "masters/addredit.h"
#include "masters/addrentry.h"
#include "masters/addrtran.h"
#include "masters/goods_forms.h"
#include "masters/member_pickers.h"
#include "masters/phrase_form.h"
#include "masters/pickers.h"
#include "masters/possch_form.h"
#include "masters/sales_form.h"
#include "masters/small_pickers.h"

namespace memberpos::masters {

void registerMastersForms()
{
    framework::registerPickerForm(QStringLiteral("seekgood"), &seekgoodSpec);
    framework::registerPickerForm(QStringLiteral("lookkind"), &lookkindSpec);
    framework::registerPickerForm(QStringLiteral("lookckind"), &lookckindSpec);
    framework::registerPickerForm(QStringLiteral("lookgood"), &lookgoodSpec);
    registerGoodsForms();
    registerSeekcity1();
    // The factory runs only when the name is opened, so nothing is built here and each opening
    // gets a new window.
    framework::registerForm(
        QStringLiteral("addredit"),
        [](QWidget* parent, const QVariantList& args) { return new Addredit(parent, args); });
    framework::registerForm(
        QStringLiteral("getaddr"),
        [](QWidget* parent, const QVariantList& args) { return new Getaddr(parent, args); });
    framework::registerForm(
        QStringLiteral("addrtran"),
        [](QWidget* parent, const QVariantList& args) { return new Addrtran(parent, args); });
    framework::registerForm(
        QStringLiteral("addrtran2"),
        [](QWidget* parent, const QVariantList& args) { return new Addrtran2(parent, args); });
    registerPhraseForms();
    registerShiftForms();
    registerSalesForms();
    registerSmallPickers();
    registerMemberPickers();
}

} // namespace memberpos::masters
