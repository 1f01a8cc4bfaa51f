// Member identification, the card actions and the side buttons.
#include "counter/output4.h"

namespace memberpos::counter {

void Output4::connectMemberKeys() {}

} // namespace memberpos::counter
