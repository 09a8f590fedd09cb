// Tables of the print processor: datatype names and capabilities.
#include "printer/jobproc/core/datatypes.h"
#include "printer/jobproc/core/processor_tables.h"

namespace jobproc {

const char16_t* const kDatatypeNames[kDatatypeCount] = {
    u"RAW",           // procjob::kRaw
    u"NT EMF 1.006",  // procjob::kEmf1006
    u"NT EMF 1.007",  // procjob::kEmf1007
    u"NT EMF 1.008",  // procjob::kEmf1008
    u"TEXT",          // procjob::kText
};

// N-up options: bit n stands for n + 1 pages per sheet (1, 2, 4, 6, 9, 16);
// page order 3: reverse and booklet; copies 0xFFFFFFFF: no limit.
//                                          level  n-up    order  copies
const ProcessorCaps kPlainCaps =           {1,     0x1,    0,     0xFFFFFFFFu};  // RAW, TEXT
const ProcessorCaps kEmfDirectCaps =       {1,     0x1,    0,     1};            // EMF straight to the device
const ProcessorCaps kEmfCaps =             {1,     0x812B, 3,     0xFFFFFFFFu};  // EMF through playback

}  // namespace jobproc
