#pragma once
// Registers the goods tiles' test counter `tilehost` (opened by name only).
#include "tiles/tilehost.h"
