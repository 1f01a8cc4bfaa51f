#pragma once
// The pictures beside the range fields of the report and query forms: two picker or two
// calendar pictures, each acting on its own field of the range.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/rangepicks.h"

#include <utility>

namespace memberpos::framework {
class RangeFieldsBase;
}

namespace memberpos::input {

class PictureButton;

// A picture button of `file` (jpg/), captioned and tipped with `caption`.
PictureButton* captionedPicture(QWidget* parent, const char* name, const char* file,
                                const core::Message& caption);

// The from and to pictures of a range.
using RangePictures = std::pair<PictureButton*, PictureButton*>;

// Two pictures (search2.png) that open the picker `picker` with a blank key of `keyWidth`
// positions (and `more`) into the begin and the end field of `range` (framework::pickerInto).
RangePictures rangePickers(QWidget* form, framework::RangeFieldsBase* range, const char* fromName,
                           const char* toName, const core::Message& caption, const char* picker,
                           int keyWidth, framework::WhenClosed closed = framework::WhenClosed::Keep,
                           const QVariantList& more = {});
// The two calendar pictures "datefrom" and "dateto" (calendar.png) of a range of dates
// (framework::calendarInto).
RangePictures rangeCalendars(QWidget* form, framework::RangeFieldsBase* dates,
                             const core::Message& caption,
                             framework::WhenClosed closed = framework::WhenClosed::Keep);

} // namespace memberpos::input
