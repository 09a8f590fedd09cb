// The fuzz targets' shared start: virtual time, and with Q_FUZZ_WRITE_SEEDS
// set, the target's seeds written into that folder instead of fuzzing.
#include "fuzz/fuzz_support.h"

#include <sanitizer/allocator_interface.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "shared/clock.h"

namespace qfuzz {

// Past the end it gives 0 and leaves pos_ where it is, so pos_ never passes size_ and the unsigned
// subtraction in left() cannot wrap.
std::uint8_t Input::U8() { return pos_ < size_ ? data_[pos_++] : 0; }

std::uint16_t Input::U16() {
  // The low byte is read in its own statement because C++ does not fix the order in which the
  // operands of | are evaluated. Bytes 34 12 give 0x1234.
  const std::uint16_t lo = U8();
  return static_cast<std::uint16_t>(lo | U8() << 8);
}

std::uint32_t Input::U32() {
  const std::uint32_t lo = U16();
  return lo | static_cast<std::uint32_t>(U16()) << 16;
}

Bytes Input::Take(std::size_t n) {
  // Cutting n to what is left keeps both pointers below within the input; with nothing left the
  // result is empty.
  if (n > left()) n = left();
  Bytes out(data_ + pos_, data_ + pos_ + n);
  pos_ += n;
  return out;
}

// The length comes from the input and may exceed what follows; Take then gives just the remaining
// bytes.
Bytes Input::Chunk() { return Take(U16()); }

Bytes Input::Rest() { return Take(left()); }

void PutU8(Bytes* out, std::uint8_t v) { out->push_back(v); }

void PutU16(Bytes* out, std::uint16_t v) {
  PutU8(out, static_cast<std::uint8_t>(v));
  PutU8(out, static_cast<std::uint8_t>(v >> 8));
}

void PutU32(Bytes* out, std::uint32_t v) {
  PutU16(out, static_cast<std::uint16_t>(v));
  PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

void PutBytes(Bytes* out, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

void PutChunk(Bytes* out, const Bytes& bytes) {
  // Longer data is cut to 65535 bytes, so the 16-bit length always matches the bytes written and
  // Input::Chunk reads the same chunk back.
  const std::size_t n = bytes.size() < 0xFFFF ? bytes.size() : 0xFFFF;
  PutU16(out, static_cast<std::uint16_t>(n));
  out->insert(out->end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Numbers run from seed-000 in the order of the calls, so writing into the same folder again
// replaces files of the same number.
void Seeds::Add(const Bytes& bytes) {
  char name[32];
  std::snprintf(name, sizeof name, "/seed-%03d", count_++);
  std::ofstream out(dir_ + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Seeds::SourceFile(const std::string& path) {
  std::ifstream in(std::string(Q_SOURCE_DIR) + "/" + path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {

// Bytes freed so far, for the most one input frees: ASan's quarantine must
// hold at least that to catch a use after free within an input.
std::atomic<std::uint64_t> freedBytes{0};

// ASan takes a pair of hooks or none.
void IgnoreMalloc(const volatile void*, std::size_t) {}

void CountFree(const volatile void* ptr) {
  // The hook runs before the block is released, while ASan still knows its size. Relaxed order is
  // enough for a plain sum that guards no other data.
  freedBytes.fetch_add(__sanitizer_get_allocated_size(const_cast<const void*>(ptr)), std::memory_order_relaxed);
}

struct HeapTotals {
  std::uint64_t inputs = 0;
  std::uint64_t mostFreed = 0;
  // Signed, since an input may free more than it allocates, such as a cache filled by an earlier
  // one.
  std::int64_t kept = 0;
  std::int64_t keptAtLastLine = 0;
  std::time_t start = 0;
};

HeapTotals& Totals() {
  static HeapTotals totals;
  return totals;
}

double Mb(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void PrintHeapLine(const char* when) {
  HeapTotals& t = Totals();
  const std::size_t live = __sanitizer_get_current_allocated_bytes();
  const std::size_t mapped = __sanitizer_get_heap_size();
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    // The first two fields of statm are the total and resident sizes in pages, hence the page size
    // factor below; if they can't be read, rss shows as 0.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr,
               "heap %s %llu inputs (%lld s): the target keeps %lld B (%+lld B since the last line), frees at most "
               "%.1f KB in one input; ASan %.1f MB live, %.1f MB mapped (%.1f MB of it not live: redzones, "
               "quarantine, free lists); rss %.0f MB (peak %.0f MB)\n",
               when, static_cast<unsigned long long>(t.inputs), static_cast<long long>(std::time(nullptr) - t.start),
               static_cast<long long>(t.kept), static_cast<long long>(t.kept - t.keptAtLastLine),
               static_cast<double>(t.mostFreed) / 1024.0, Mb(live), Mb(mapped), Mb(mapped > live ? mapped - live : 0),
               Mb(static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
               static_cast<double>(usage.ru_maxrss) / 1024.0);
  // Moves the base so that the next line's difference covers just the inputs in between.
  t.keptAtLastLine = t.kept;
}

void PrintFinalHeapLine() { PrintHeapLine("at exit,"); }

}  // namespace

HeapWatch::HeapWatch() {
  // The count rises in the destructor, so this setup runs for the first input's watch and not
  // again.
  if (Totals().inputs == 0) {
    Totals().start = std::time(nullptr);
    __sanitizer_install_malloc_and_free_hooks(IgnoreMalloc, CountFree);
    std::atexit(PrintFinalHeapLine);
  }
  freedBefore_ = freedBytes.load(std::memory_order_relaxed);
  // Read last, so that what the setup above allocates is not counted as kept by the first input.
  before_ = __sanitizer_get_current_allocated_bytes();
}

HeapWatch::~HeapWatch() {
  HeapTotals& t = Totals();
  // With 1000 bytes live before and 1040 after, kept grows by 40; an input that cleans up fully
  // adds 0.
  t.kept += static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes()) - static_cast<std::int64_t>(before_);
  const std::uint64_t freed = freedBytes.load(std::memory_order_relaxed) - freedBefore_;
  if (freed > t.mostFreed) t.mostFreed = freed;
  if (++t.inputs % 500000 == 0) PrintHeapLine("after");
}

// Targets without seeds of their own.
__attribute__((weak)) void WriteSeeds(Seeds&) {}

}  // namespace qfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The printer path's fixed waits (status polls, retries, pause steps)
  // would make every input take seconds.
  clk::UseVirtualTime(true);
  if (const char* dir = std::getenv("Q_FUZZ_WRITE_SEEDS")) {
    // An existing folder makes this fail harmlessly, and its files stay unless a new seed takes
    // their name.
    mkdir(dir, 0755);
    qfuzz::Seeds seeds(dir);
    qfuzz::WriteSeeds(seeds);
    // Ends the process before libFuzzer runs any input.
    std::exit(0);
  }
  return 0;
}
