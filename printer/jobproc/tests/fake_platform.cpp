// The scripted platform of the core tests.
#include "printer/jobproc/tests/fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "printer/jobproc/core/text_format.h"

namespace jobproc_test {

std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The core takes its spooler, system and GDI through separate seams; this one object is all three,
// so a test finds their settings and logs in one place.
FakePlatform::FakePlatform() : seams_{*this, *this, *this} {}

// Handles are plain numbers, 0x1000, 0x1010 and so on. They are never reused, so a closed handle
// can't pass for a newer one.
void* FakePlatform::NewHandle(Kind kind) {
  void* h = reinterpret_cast<void*>(next_);
  next_ += 0x10;
  handles_[h] = kind;
  return h;
}

// Looks up with find, since operator[] would add an entry for an unknown handle and upset
// live_objects. Null, closed handles and handles of another kind all give false.
bool FakePlatform::Is(void* h, Kind kind) const {
  auto it = handles_.find(h);
  return it != handles_.end() && it->second == kind;
}

int FakePlatform::live_objects() const { return static_cast<int>(handles_.size()); }

// --- Spooler ------------------------------------------------------------------

void* FakePlatform::Open(const char16_t* name) {
  if (name == nullptr) return nullptr;
  if (name == data_name) {
    ++data_opens;
    void* h = NewHandle(Kind::kData);
    // Each opening has its own position and starts at 0, so a later opening gets the whole data
    // again.
    read_pos_[h] = 0;
    return h;
  }
  return printers.count(name) ? NewHandle(Kind::kPrinter) : nullptr;
}

void FakePlatform::Close(void* handle) {
  EXPECT_TRUE(Is(handle, Kind::kPrinter) || Is(handle, Kind::kData)) << "closing a handle not open";
  handles_.erase(handle);
  read_pos_.erase(handle);
}

bool FakePlatform::Attributes(void* printer, std::uint32_t* out) {
  EXPECT_TRUE(Is(printer, Kind::kPrinter));
  if (attributes_fail) return false;
  *out = attributes;
  return true;
}

bool FakePlatform::StartDocument(void* printer, const char16_t*, const char16_t*, const char16_t*) {
  EXPECT_TRUE(Is(printer, Kind::kPrinter));
  if (start_doc_fails) return false;
  ++start_docs;
  return true;
}

// The call is numbered and its size logged before the hook and the failure check, so failing calls
// count too. With write_limit 40, 100 bytes offered are taken as 40; a caller that keeps offering
// the rest logs 100, 60, 20.
bool FakePlatform::Write(void* printer, const void* bytes, std::uint32_t size, std::uint32_t* taken) {
  EXPECT_TRUE(Is(printer, Kind::kPrinter));
  const int call = write_calls_++;
  write_sizes.push_back(size);
  if (on_write) on_write(call);
  *taken = 0;
  if (call == write_fails_at) return false;
  // Success with nothing taken, which would keep a caller that loops until all is taken going for
  // ever.
  if (write_takes_nothing) return true;
  const std::uint32_t n = write_limit != 0 ? std::min(size, write_limit) : size;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  written.insert(written.end(), p, p + n);
  *taken = n;
  return true;
}

bool FakePlatform::EndDocument(void* printer) {
  EXPECT_TRUE(Is(printer, Kind::kPrinter));
  ++end_docs;
  return true;
}

bool FakePlatform::Read(void* handle, void* buffer, std::uint32_t size, std::uint32_t* got) {
  EXPECT_TRUE(Is(handle, Kind::kData));
  std::size_t& pos = read_pos_[handle];
  // The smallest of the three wins: 150000 bytes read with 65536-byte buffers come as 65536, 65536
  // and 18928, then as 0 with success, which marks the end.
  const std::size_t n = std::min<std::size_t>({size, read_limit, data.size() - pos});
  // An empty vector's data() may be null, which memcpy must not be given.
  if (n > 0) std::memcpy(buffer, data.data() + pos, n);
  pos += n;
  *got = static_cast<std::uint32_t>(n);
  return true;
}

bool FakePlatform::DataValue(void* handle, const char16_t* name, std::uint32_t* value) {
  EXPECT_TRUE(Is(handle, Kind::kData)) << "printer data read on the job's data handle";
  auto it = data_values.find(name);
  if (it == data_values.end()) return false;
  *value = it->second;
  return true;
}

// --- System --------------------------------------------------------------------

void* FakePlatform::CreatePauseEvent() {
  if (event_fails) return nullptr;
  void* h = NewHandle(Kind::kEvent);
  // Starts signalled, so a job that was never paused doesn't block.
  signalled_[h] = true;
  return h;
}

void FakePlatform::SetEvent(void* event) {
  EXPECT_TRUE(Is(event, Kind::kEvent));
  signalled_[event] = true;
  events_log.push_back("set");
}

void FakePlatform::ResetEvent(void* event) {
  EXPECT_TRUE(Is(event, Kind::kEvent));
  signalled_[event] = false;
  events_log.push_back("reset");
}

// There is no second thread: where a real wait would block, on_block plays it and must leave the
// event signalled. The event stays signalled after a wait, as a manual-reset event does.
void FakePlatform::WaitEvent(void* event) {
  EXPECT_TRUE(Is(event, Kind::kEvent));
  if (signalled_[event]) return;
  ++blocked_waits;
  if (on_block) on_block();
  EXPECT_TRUE(signalled_[event]) << "the printing thread would wait for ever";
}

void FakePlatform::CloseEvent(void* event) {
  EXPECT_TRUE(Is(event, Kind::kEvent));
  handles_.erase(event);
  signalled_.erase(event);
}

void* FakePlatform::LoadEmfPlay() { return emfplay_present ? NewHandle(Kind::kModule) : nullptr; }

void FakePlatform::FreeEmfPlay(void* module) {
  EXPECT_TRUE(Is(module, Kind::kModule));
  handles_.erase(module);
}

// The found flag tells a missing export from a playback that failed, as both return false. Without
// a print_emf hook the job succeeds.
bool FakePlatform::PrintEmfJob(void* module, ProcessorJob* job, const char16_t* document, bool* found) {
  EXPECT_TRUE(Is(module, Kind::kModule));
  *found = emfplay_exports;
  if (!emfplay_exports) return false;
  return print_emf ? print_emf(job, document) : true;
}

bool FakePlatform::IsLeadByte(std::uint32_t cp, std::uint8_t byte) {
  return jobproc::LeadBytesForCodePage(cp).lead[byte];
}

// --- Gdi ------------------------------------------------------------------------

void* FakePlatform::CreatePrinterDc(const char16_t* printer, const void* devmode, std::uint32_t) {
  if (dc_fails || printer == nullptr || !printers.count(printer)) return nullptr;
  dc_devmode = devmode;
  return NewHandle(Kind::kDc);
}

void FakePlatform::DeleteDc(void* dc) {
  EXPECT_TRUE(Is(dc, Kind::kDc));
  handles_.erase(dc);
  drawn.push_back("delete");
}

// Cancelling leaves the handle open; DeleteDc still has to follow.
void FakePlatform::CancelDc(void* dc) {
  EXPECT_TRUE(Is(dc, Kind::kDc));
  drawn.push_back("cancel");
}

void FakePlatform::SelectTextFont(void*, std::uint32_t cp) { drawn.push_back("font " + std::to_string(cp)); }
void FakePlatform::RestoreFont(void*) { drawn.push_back("restore font"); }

bool FakePlatform::Metrics(void*, jobproc::TextMetrics* out) {
  if (metrics_fail) return false;
  *out = metrics;
  return true;
}

bool FakePlatform::BeginDoc(void* dc, const char16_t* document) {
  EXPECT_TRUE(Is(dc, Kind::kDc));
  std::string name;
  for (const char16_t* c = document; c && *c; ++c) name += static_cast<char>(*c);
  drawn.push_back("doc " + name);
  return true;
}

// StartPage and EndPage share one count from 0, so with alternating calls fail_page_call_at = 1
// fails the first EndPage. The call is logged even when it fails, and -1 matches none.
bool FakePlatform::PageCall(const char* what) {
  drawn.push_back(what);
  return page_calls_++ != fail_page_call_at;
}

bool FakePlatform::StartPage(void*) { return PageCall("page"); }
bool FakePlatform::EndPage(void*) { return PageCall("endpage"); }

bool FakePlatform::FinishDoc(void*) {
  drawn.push_back("enddoc");
  return true;
}

void FakePlatform::AbortDoc(void*) { drawn.push_back("abort"); }

// The length comes from count, not from a terminator. The hook runs after logging, so it finds its
// own text as the last entry of drawn.
bool FakePlatform::Draw(void* dc, std::int32_t x, std::int32_t y, const std::uint8_t* text, std::uint32_t count) {
  EXPECT_TRUE(Is(dc, Kind::kDc));
  const std::string s(reinterpret_cast<const char*>(text), count);
  drawn.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + s);
  if (on_text) on_text(s);
  return true;
}

void FakePlatform::SetTransparent(void*) { drawn.push_back("transparent"); }
void FakePlatform::RestoreBackground(void*) { drawn.push_back("opaque"); }

std::vector<std::string> FakePlatform::Texts() const {
  std::vector<std::string> out;
  for (const std::string& d : drawn) {
    // In "text 10,20 ab c" the search from 5 finds the space at 10, after the position, and the
    // substring from 11 is "ab c" with its own space kept.
    if (d.rfind("text ", 0) == 0) out.push_back(d.substr(d.find(' ', 5) + 1));
  }
  return out;
}

std::vector<std::string> FakePlatform::PlacedTexts() const {
  std::vector<std::string> out;
  for (const std::string& d : drawn) {
    if (d.rfind("text ", 0) == 0) out.push_back(d.substr(5));
  }
  return out;
}

std::vector<std::string> FakePlatform::PageCalls() const {
  std::vector<std::string> out;
  for (const std::string& d : drawn) {
    if (d == "page" || d == "endpage" || d.rfind("doc ", 0) == 0 || d == "enddoc" || d == "abort") out.push_back(d);
  }
  return out;
}

// Job id 7 and printer P match the fake's default data_name "P, Job 7" and its printer set. The
// OpenData lives only for the call.
ProcessorJob* OpenWith(FakePlatform& fake, const char16_t* datatype, const char16_t* parameters,
                       const void* devmode) {
  jobproc::OpenData data;
  data.datatype = datatype;
  data.parameters = parameters;
  data.document = u"report.txt";
  data.job_id = 7;
  data.printer_name = u"P";
  data.devmode = devmode;
  return jobproc::OpenJob(u"P", &data, fake.seams());
}

}  // namespace jobproc_test
