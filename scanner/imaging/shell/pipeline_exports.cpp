// Exports of the band pipeline, each with its own image in progress.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/pipeline/pipeline.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

extern "C" {

std::int32_t WINAPI DoImageProcess(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info) {
  // The pipeline is fetched inside the lambda, so that step also runs under Run.
  return pix::shell::Run<std::int32_t>("DoImageProcess", pixrec::IPR_NO_MEMORY, [&] {
    // The null stands where DoImageProcessEx passes its extended record; the basic form has none.
    return pix::ProcessPipeline().Run(src, dst, info, nullptr, pix::CallBuild());
  });
}

std::int32_t WINAPI DoImageProcessEx(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfoEx* info) {
  return pix::shell::Run<std::int32_t>("DoImageProcessEx", pixrec::IPR_NO_MEMORY, [&] {
    // Taking the nested member of a null record would be undefined, hence the test. For a valid
    // record both pointers lead into the same caller structure, so a change through one is visible
    // through the other.
    return pix::ProcessPipelineEx().Run(src, dst, info ? &info->info : nullptr, info, pix::CallBuild());
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&DoImageProcess), PFN_DoImageProcess>);
static_assert(std::is_same_v<decltype(&DoImageProcessEx), PFN_DoImageProcessEx>);
