// The bound names as the libraries export them, in binding order.
#include "scanner/panel/core/binding_names.h"

#include <iterator>

namespace panel {

// Supplies the export names that the binding code looks up one after another, storing each address
// at the same index. Entry i must name the function that enumerator i stands for, since the
// wrappers fetch a slot by enumerator and cast it to that function's type. Binding stops at the
// first name not found, so an entry is a requirement on the library even if no wrapper calls it.
// The spelling goes to the loader unchanged, including uneven endings such as BlurLineEX beside
// DoIPSpecificEx.
const char* const kPixNames[] = {
    "GetExtraLineNum", "DoImageProcess", "DoImageProcessEx", "DoIPSpecific", "DoIPSpecificEx", "InvertImg",
    "MirrorGray", "MirrorColor", "MirrorV", "MirrorBW", "GrayToBW", "GrayToHalftone", "BlurGray", "BlurColor",
    "BlurLine", "BlurLineEX", "SharpenGray", "SharpenColor", "SharpenLine", "SharpenLineEX", "UnsharpmaskGray",
    "UnsharpmaskColor", "MakeClearGray", "MakeClearColor", "DescreenGray", "DescreenColor", "ScalingGray",
    "ScalingColor", "MedianGray", "MedianColor", "EraseImageShiftGray", "EraseImageShiftColor", "HueSaturation",
    "RotateBandImg", "RotateDIBBandImg", "RotateGrayBandImg", "RotateGrayDIBBandImg", "GetRotateSize", "RotationBW",
    "RotationGray", "RotationColor", "Rotation90BW", "Rotation90Gray", "Rotation90Color", "GetRotateSmallSize",
    "RotationSmallGray", "RotationSmallColor", "AutoCropColor", "AutoCropColorEx", "AutoCropColorPro",
    "RotateAngleColor", "RotateAngleGray", "AutoTypeColor", "AutoDescreenColor", "DetectLpiColor",
    "TPOAutoRegionEntry", "TPOPositiveAutoRegion", "TPOPositiveAutoRegionBirch", "TPOPositiveAutoRegionCedar",
    "TPONegativeAutoRegion", "TPONegativeAutoRegionBirch", "TPONegativeAutoRegionCedar", "GetRotateSmallSizeEx",
    "GetRotateExternSize", "RotationSmallBWEx", "RotationSmallGrayEx", "RotationSmallColorEx",
    "TPONegativeAutoRegionAlder", "TPOPositiveAutoRegionAlder", "LumCurveParam", "LumCurveParamEx", "LumCurveBuild",
    "LumCurveBuildEx", "PixelLumTuneGray", "PixelLumTuneGrayEx", "PixelLumTuneColor", "PixelLumTuneColorEx",
    "GetMultiCropRectColor", "DelRectListElement", "DelAutoCropRectListElement", "GetMultiCropRectColorEx",
    "AutoMultiCropColor", "AutoDetectInfoColor", "DelAutoDetectInfoRectListElement", "DelAutoDetectInfoList",
    "DenoiseRow", "EnhanceSaturation", "TruncateImg",
};

// Neighbours here often differ by a suffix alone. If GetTable and GetTableW changed places, both
// lookups would still succeed, but the wrapper for 8-bit tables would call the 16-bit function
// with its buffer.
const char* const kToneNames[] = {
    "NewToneGrid", "FreeToneGrid", "GetTableBit", "InitTable", "GetTable", "GetTableW", "CombineOneTable",
    "SetTPONegativeFlag", "MakeTPOGainTable", "MakeTPOGainTableW", "MakeTPOLevelTable", "MakeTPOLevelTableW",
    "MakeTPOGammaTable", "ResetTPOLevel", "TPOAutoLevel", "AdjustTPOAutoLevel", "TPOAutoLumiGamma",
    "ResetTPOHistogram", "GetTPOHistogram", "StatistTPOHistogram", "MakeCISTable", "MakeLevelTable",
    "MakeLevelTableW", "MakeCurveTable", "MakeCurveTableW", "MakeColorBalanceTable", "MakeColorAdjustTable",
    "MakeBrightContrastTable", "MakeChromaTable", "MakeFlavorTable", "ResetMapHistogram", "GetMapHistogram",
    "StatistMapHistogram", "HLStoRGB", "SetDefGammaTable", "SetDefCurveTable", "SetDefCurveTableEx",
    "SetDefTableFlag", "TPOAutoLumiGammaEx", "TPOAWB", "MakeDefCurveTable", "MakeDefCurveTableW", "SetOriginal",
    "ReadTable", "MakeToneGrid", "LUT3DConvertImage", "LUT3DConvertImageW", "ReadTableEx",
};

// NewTargetApp and FreeTargetApp, slots 11 and 12, make and free the handle that the other catalog
// wrappers pass as first argument.
const char* const kCatalogNames[] = {
    "SearchInstalledAp", "OpenApFile", "CloseFile", "ReadTargetApp", "ReadApExtData", "WriteTargetApp",
    "DeleteTargetApp", "FindFirst", "FindNext", "GetExtData", "EndFind", "NewTargetApp", "FreeTargetApp",
    "SetJobTargetApp", "Index2Info", "Index2ExtData", "ReadJobApCat", "WriteJobApCat",
};

// Only lengths are compared. Two swapped names keep these true, so a change of order has to be
// checked against the enums by eye.
static_assert(std::size(kPixNames) == kPixNameCount);
static_assert(std::size(kToneNames) == kToneNameCount);
static_assert(std::size(kCatalogNames) == kCatalogNameCount);

}  // namespace panel
