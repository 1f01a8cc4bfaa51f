#include "instalments/register.h"

#include "instalments/install.h"
#include "instalments/instpay_form.h"
#include "instalments/instpaysfmt.h"

namespace memberpos::instalments {

void registerInstalmentForms()
{
    registerInstpayForm();
    registerInstall();
    registerInstpaySearch();
}

} // namespace memberpos::instalments
