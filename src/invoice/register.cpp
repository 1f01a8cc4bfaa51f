#include "invoice/register.h"

#include "framework/formregistry.h"
#include "invoice/checkrecp.h"

namespace memberpos::invoice {

void registerInvoiceForms()
{
    framework::registerForm(QStringLiteral("checkrecp"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new Checkrecp(parent, args);
                            });
}

} // namespace memberpos::invoice
