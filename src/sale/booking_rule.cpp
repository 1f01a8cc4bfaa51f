/*
 * Builds the open-booking condition as SQL text, with both field names prefixed alike.
 */
#include "sale/booking_rule.h"

namespace memberpos::sale {

std::string openBookingCondition(const std::string& alias)
{
    const std::string p = alias.empty() ? std::string() : alias + ".";
    return p + "chkmk <> 1 AND " + p + "chkdate = ''";
}

} // namespace memberpos::sale
