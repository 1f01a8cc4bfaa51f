// The keys that change the lines of the open sale.
#include "counter/output4.h"

namespace memberpos::counter {

void Output4::connectSaleKeys() {}

} // namespace memberpos::counter
