/*
 * Calls the registration function of each instalment screen included above, so that start-up needs
 * a single call for this folder; a new screen needs both its header and its call here.
 */
#include "instalments/register.h"

#include "instalments/getpremoney.h"
#include "instalments/install.h"
#include "instalments/instpay_form.h"
#include "instalments/instpaysfmt.h"
#include "instalments/lookoutinstpay.h"
#include "instalments/outinstpay.h"
#include "instalments/pdayinst.h"
#include "instalments/pinstpay.h"

namespace memberpos::instalments {

void registerInstalmentForms()
{
    registerInstpayForm();
    registerInstall();
    registerInstpaySearch();
    registerPdayinst();
    registerPinstpay();
    registerOutinstpay();
    registerLookoutinstpay();
    registerGetpremoney();
}

} // namespace memberpos::instalments
