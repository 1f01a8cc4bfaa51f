/*
 * Looks up the row for a key at the form's record position, then has the binder show it.
 */
#include "masters/touch_record_form.h"

#include "framework/fieldbinder.h"

namespace memberpos::masters {

void TouchRecordForm::showByKey(db::View& rows, const char* field, const QString& key)
{
    showRowByKey(rows, field, key, nav);
    binder().show();
}

} // namespace memberpos::masters
