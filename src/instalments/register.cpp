#include "instalments/register.h"

#include "instalments/install.h"
#include "instalments/instpay_form.h"
#include "instalments/instpaysfmt.h"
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
}

} // namespace memberpos::instalments
