#pragma once
// The screens of the bookings and door subsystem, registered by name.
namespace memberpos::booking {

// inmonitor, pdaymin and its adjust window scr_pdaymin; the time slots mttime with
// seekmttime and lookmttime, the bookings rsalc with seekrsalc, rsalcsfmt and lookrsalc,
// the counter's lookbooking and showremark, the booking report pdayrsalc; the peak periods
// rhtime with rhtimein, prhtime (adjust window scr_prhtime), rhtimesfmt, lookrhtime and
// seekrhtime.
void registerBookingForms();

} // namespace memberpos::booking
