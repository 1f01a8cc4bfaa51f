#pragma once
// The screens of the bookings and door subsystem, registered by name.
namespace memberpos::booking {

// inmonitor, pdaymin and its adjust window scr_pdaymin; the time slots mttime with
// seekmttime and lookmttime, the bookings rsalc with seekrsalc, rsalcsfmt and lookrsalc,
// the counter's lookbooking and showremark, and the booking report pdayrsalc.
void registerBookingForms();

} // namespace memberpos::booking
