#pragma once
// The builders of the sales and store-table definitions.
#include "database/builders.h"

namespace memberpos::database::st_builders {
using namespace memberpos::database::builders;
} // namespace memberpos::database::st_builders
