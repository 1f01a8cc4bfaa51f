#pragma once
// The screens of the bookings and door subsystem, registered by name.
namespace memberpos::booking {

// inmonitor, pdaymin and its adjust window scr_pdaymin.
void registerBookingForms();

} // namespace memberpos::booking
