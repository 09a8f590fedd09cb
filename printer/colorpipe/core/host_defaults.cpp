// What a host without the language monitor's platform answers: nothing is
// there, so a LANMON job fails cleanly at the step that needs it.
#include "printer/colorpipe/core/colorpipe_core.h"

namespace colorpipe {

bool Host::GetPrinterDword(void*, const char*, std::uint32_t*) { return false; }
bool Host::GetPrinterStatus(void*, std::uint32_t*) { return false; }
bool Host::GetJobStatus(void*, std::uint32_t, std::uint32_t*) { return false; }
void* Host::OpenDriverFile(const char*) { return nullptr; }
bool Host::FileSize(void*, std::uint64_t*) { return false; }
bool Host::ReadFile(void*, void*, std::uint32_t, std::uint32_t*, std::uint32_t* error) {
  if (error) *error = 0;
  return false;
}
void Host::CloseFile(void*) {}
bool Host::ChooseRawFile(std::string*, std::uint32_t* error) {
  if (error) *error = 0;
  return false;
}
void* Host::OpenRawFile(const std::string&) { return nullptr; }
void* Host::LoadPrinterModule(const char*) { return nullptr; }
int Host::BandWorkers() { return 1; }
void Host::RunJobs(int count, void (*job)(void*, int), void* context) {
  for (int i = 0; i < count; ++i) job(context, i);
}
void* Host::FindExport(void*, const char*) { return nullptr; }
void Host::FreeLibrary(void*) {}

}  // namespace colorpipe
