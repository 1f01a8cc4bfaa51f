// Returns, the daily panel, the drawer and the service keys.
#include "counter/output4.h"

namespace memberpos::counter {

void Output4::connectServiceKeys() {}

} // namespace memberpos::counter
