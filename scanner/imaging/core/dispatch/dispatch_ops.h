// The operations the dispatcher runs, each unpacking its record fields
// (by index, in the order of its table row) into the operation's arguments.
#pragma once

#include "scanner/imaging/core/dispatch/dispatcher.h"

namespace pix::dispatch {

Outcome AutoDetectInfo(const DispatchCall& c);      // 426
Outcome DelRegionElement(const DispatchCall& c);    // 427
Outcome DelRegionList(const DispatchCall& c);       // 428
Outcome UnsharpColor(const DispatchCall& c);        // 164
Outcome MakeClearColor(const DispatchCall& c);      // 166
Outcome HueSaturation(const DispatchCall& c);       // 241
Outcome RotateSmallSizeEx(const DispatchCall& c);   // 321
Outcome RotateSmallBWEx(const DispatchCall& c);     // 323
Outcome RotateSmallGrayEx(const DispatchCall& c);   // 324
Outcome RotateSmallColorEx(const DispatchCall& c);  // 325
Outcome LumCurveParam(const DispatchCall& c);       // 431
Outcome LumCurveBuild(const DispatchCall& c);       // 432
Outcome LumTuneColor(const DispatchCall& c);        // 433
Outcome LumCurveParamEx(const DispatchCall& c);     // 434
Outcome LumCurveBuildEx(const DispatchCall& c);     // 435
Outcome LumTuneColorEx(const DispatchCall& c);      // 436
Outcome EraseShiftGray(const DispatchCall& c);      // 1001
Outcome EraseShiftColor(const DispatchCall& c);     // 1002

}  // namespace pix::dispatch
