// The save of a sale and the store-value and deduct-points keys.
#include "counter/output4.h"

namespace memberpos::counter {

void Output4::connectSaveKeys() {}

} // namespace memberpos::counter
