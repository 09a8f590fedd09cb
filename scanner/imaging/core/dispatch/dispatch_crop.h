// The dispatcher's detection operations of the crops, multi-crop, screen
// frequency and document type (codes 401-403, 411-413, 421-425).
#pragma once

#include "scanner/imaging/core/dispatch/dispatcher.h"

namespace pix::dispatch {

// Declares the detection operations that the code table points to. They share one signature, so a
// table row can hold any of them; what differs is which record fields each one reads and whether
// it answers through its Outcome or through addresses in the record.
Outcome AutoTypeColor(const DispatchCall& c);       // 401
Outcome AutoDescreenColor(const DispatchCall& c);   // 402
Outcome DetectLpiColor(const DispatchCall& c);      // 403
Outcome AutoCropColor(const DispatchCall& c);       // 411
Outcome AutoCropColorEx(const DispatchCall& c);     // 412
Outcome AutoCropColorPro(const DispatchCall& c);    // 413
Outcome GetMultiCropRect(const DispatchCall& c);    // 421
Outcome DelRectElement(const DispatchCall& c);      // 422
Outcome GetMultiCropRectEx(const DispatchCall& c);  // 423
Outcome AutoMultiCrop(const DispatchCall& c);       // 424
Outcome DelAutoCropElement(const DispatchCall& c);  // 425

}  // namespace pix::dispatch
