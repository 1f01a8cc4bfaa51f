#include "framework/touch/touch_record_form.h"

#include "framework/fieldbinder.h"

namespace memberpos::framework {

void TouchRecordForm::showByKey(db::View& rows, const char* field, const QString& key)
{
    showRowByKey(rows, field, key, nav);
    binder().show();
}

} // namespace memberpos::framework
