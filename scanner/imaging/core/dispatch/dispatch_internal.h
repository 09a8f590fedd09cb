// What the dispatcher's files share: the operations its table runs, each
// unpacking its record fields (by index, in the order of its table row) into
// the operation's arguments.
#pragma once

#include "scanner/imaging/core/dispatch/dispatcher.h"

namespace pix::dispatch {

// Filters, colour, rotations, luminance curves, seams and region detection.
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

// The detections of the crops, multi-crop, screen frequency and document type.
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

// Film frames.
Outcome FilmPositive5x7(const DispatchCall& c);    // 3001
Outcome FilmNegative5x7(const DispatchCall& c);    // 3002
Outcome FilmPositiveAlder(const DispatchCall& c);  // 3003
Outcome FilmNegativeAlder(const DispatchCall& c);  // 3004
Outcome FilmPositiveBirch(const DispatchCall& c);  // 3005
Outcome FilmNegativeBirch(const DispatchCall& c);  // 3006
Outcome FilmPositiveCedar(const DispatchCall& c);  // 3007
Outcome FilmNegativeCedar(const DispatchCall& c);  // 3008
Outcome FilmHolderEntry(const DispatchCall& c);    // 3009

}  // namespace pix::dispatch
