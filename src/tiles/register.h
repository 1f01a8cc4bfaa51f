#pragma once
// Registers the goods tiles' test counter `tilehost` (opened by name only), and the
// lending board `lendboard` with its loan and return forms.
#include "tiles/lendboard.h"
#include "tiles/tilehost.h"
// The weighed tiles' test screens `tileentry` and `tilelabel` (opened by name only).
#include "tiles/tileentry.h"
#include "tiles/tilelabel.h"
