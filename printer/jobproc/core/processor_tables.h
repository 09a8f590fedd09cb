// Rows of the capabilities table (processor_tables.cpp).
#pragma once

#include "printer/jobproc/core/datatypes.h"

namespace jobproc {

extern const ProcessorCaps kPlainCaps;
extern const ProcessorCaps kEmfDirectCaps;
extern const ProcessorCaps kEmfCaps;

}  // namespace jobproc
