#pragma once
// The date box of a touch maintenance form's record (its record date): filled with the
// business date when an undated record is entered, and picked from the calendar.
class QEvent;
class QObject;

namespace memberpos::framework {
class Stdforms;
class Stextbox;
} // namespace memberpos::framework

namespace memberpos::touchkit {

// From a form's event filter: focus entering `box` of an undated record being edited puts
// the business date in the box and in its field.
void fillBusinessDateOnEntry(framework::Stdforms* form, framework::Stextbox* box,
                             const QObject* watched, const QEvent* e);

// The calendar over `box` while the form edits: the date chosen goes into the box and its
// field (a cancel leaves both as they were), and the box takes the focus.
void pickRecordDate(framework::Stdforms* form, framework::Stextbox* box);

} // namespace memberpos::touchkit
