// The names the panel binds in the image, tone and catalog libraries, in
// binding order; a name's position is its slot and its refusal code.
#pragma once

#include <cstddef>

namespace panel {

// Numbers the library functions so that one value serves as index into the name table, as slot of
// the bound pointer and as the basis of the code for a failed binding. Each enum ends in a count
// that sizes its tables. BindFrom returns -2 minus the position of the first name it cannot find,
// so moving an enumerator changes the codes reported as well as the slots. An enum and its name
// table must therefore change together.
enum PixName {
  kGetExtraLineNum, kDoImageProcess, kDoImageProcessEx, kDoIPSpecific, kDoIPSpecificEx, kInvertImg, kMirrorGray,
  kMirrorColor, kMirrorV, kMirrorBW, kGrayToBW, kGrayToHalftone, kBlurGray, kBlurColor, kBlurLine, kBlurLineEX,
  kSharpenGray, kSharpenColor, kSharpenLine, kSharpenLineEX, kUnsharpmaskGray, kUnsharpmaskColor, kMakeClearGray,
  kMakeClearColor, kDescreenGray, kDescreenColor, kScalingGray, kScalingColor, kMedianGray, kMedianColor,
  kEraseImageShiftGray, kEraseImageShiftColor, kHueSaturation, kRotateBandImg, kRotateDIBBandImg, kRotateGrayBandImg,
  kRotateGrayDIBBandImg, kGetRotateSize, kRotationBW, kRotationGray, kRotationColor, kRotation90BW, kRotation90Gray,
  kRotation90Color, kGetRotateSmallSize, kRotationSmallGray, kRotationSmallColor, kAutoCropColor, kAutoCropColorEx,
  kAutoCropColorPro, kRotateAngleColor, kRotateAngleGray, kAutoTypeColor, kAutoDescreenColor, kDetectLpiColor,
  kTPOAutoRegionEntry, kTPOPositiveAutoRegion, kTPOPositiveAutoRegionBirch, kTPOPositiveAutoRegionCedar,
  kTPONegativeAutoRegion, kTPONegativeAutoRegionBirch, kTPONegativeAutoRegionCedar, kGetRotateSmallSizeEx,
  kGetRotateExternSize, kRotationSmallBWEx, kRotationSmallGrayEx, kRotationSmallColorEx, kTPONegativeAutoRegionAlder,
  kTPOPositiveAutoRegionAlder, kLumCurveParam, kLumCurveParamEx, kLumCurveBuild, kLumCurveBuildEx, kPixelLumTuneGray,
  kPixelLumTuneGrayEx, kPixelLumTuneColor, kPixelLumTuneColorEx, kGetMultiCropRectColor, kDelRectListElement,
  kDelAutoCropRectListElement, kGetMultiCropRectColorEx, kAutoMultiCropColor, kAutoDetectInfoColor,
  kDelAutoDetectInfoRectListElement, kDelAutoDetectInfoList, kDenoiseRow, kEnhanceSaturation, kTruncateImg,
  kPixNameCount
};

// kGetTable is 4, so a tone library without GetTable is refused with -6. The W forms have slots of
// their own beside the plain ones, and their wrappers take 16-bit buffers.
enum ToneName {
  kNewToneGrid, kFreeToneGrid, kGetTableBit, kInitTable, kGetTable, kGetTableW, kCombineOneTable,
  kSetTPONegativeFlag, kMakeTPOGainTable, kMakeTPOGainTableW, kMakeTPOLevelTable, kMakeTPOLevelTableW,
  kMakeTPOGammaTable, kResetTPOLevel, kTPOAutoLevel, kAdjustTPOAutoLevel, kTPOAutoLumiGamma, kResetTPOHistogram,
  kGetTPOHistogram, kStatistTPOHistogram, kMakeCISTable, kMakeLevelTable, kMakeLevelTableW, kMakeCurveTable,
  kMakeCurveTableW, kMakeColorBalanceTable, kMakeColorAdjustTable, kMakeBrightContrastTable, kMakeChromaTable,
  kMakeFlavorTable, kResetMapHistogram, kGetMapHistogram, kStatistMapHistogram, kHLStoRGB, kSetDefGammaTable,
  kSetDefCurveTable, kSetDefCurveTableEx, kSetDefTableFlag, kTPOAutoLumiGammaEx, kTPOAWB, kMakeDefCurveTable,
  kMakeDefCurveTableW, kSetOriginal, kReadTable, kMakeToneGrid, kLUT3DConvertImage, kLUT3DConvertImageW,
  kReadTableEx, kToneNameCount
};

// These positions choose slots only: CatalogLibrary::Bind answers 0 or 1 and does not say which
// name was missing.
enum CatalogName {
  kSearchInstalledAp, kOpenApFile, kCloseFile, kReadTargetApp, kReadApExtData, kWriteTargetApp, kDeleteTargetApp,
  kFindFirst, kFindNext, kGetExtData, kEndFind, kNewTargetApp, kFreeTargetApp, kSetJobTargetApp, kIndex2Info,
  kIndex2ExtData, kReadJobApCat, kWriteJobApCat, kCatalogNameCount
};

// Adding or removing a name must be matched here. The asserts see the totals alone, so a changed
// order passes them.
static_assert(kPixNameCount == 88);
static_assert(kToneNameCount == 48);
static_assert(kCatalogNameCount == 18);

// `extern` is needed because a const array at namespace scope is otherwise private to its source
// file; the definitions get external linkage by including this header.
extern const char* const kPixNames[kPixNameCount];
extern const char* const kToneNames[kToneNameCount];
extern const char* const kCatalogNames[kCatalogNameCount];

}  // namespace panel
