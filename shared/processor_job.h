// ProcessorJob: the print processor's record of one job, handed whole to the
// EMF playback library, so its layout is fixed across that boundary.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace procjob {

constexpr std::uint32_t kSignature = 0x5051;

// Status flags (the status word).
constexpr std::uint32_t kAborted = 0x1;
constexpr std::uint32_t kPaused = 0x8;

// Datatype codes (the datatype word).
enum Datatype : std::uint32_t {
  kRaw = 0,
  kEmf1006 = 1,
  kEmf1007 = 2,
  kEmf1008 = 3,
  kText = 4,
  kUnknownDatatype = 5,
};

inline bool IsEmf(std::uint32_t code) { return code >= kEmf1006 && code <= kEmf1008; }

}  // namespace procjob

// Handles are the platform's (HANDLE, HDC, HMODULE) and strings UTF-16; the
// record owns every block and handle it points to. The status word and the
// DC are shared between the printing thread, the control calls and the
// playback library, so they are atomic words of their slot's width: the
// playback library clears `dc` by exchange before it deletes a DC, and a
// cancel reads it with one load.
struct ProcessorJob {
  std::uint32_t signature;             // kSignature while valid, 0 once closed
  std::uint32_t size;                  // sizeof(ProcessorJob)
  std::uint32_t reserved;              // 0
  std::atomic<std::uint32_t> status;   // kAborted, kPaused
  void* pause_event;                   // manual reset; reset while paused
  std::uint32_t datatype;              // procjob::Datatype
  void* printer;                       // RAW jobs: the printer opened by name
  char16_t* printer_name;              // copy of OpenPrintProcessor's name
  char16_t* document;                  // copies of the open data's strings
  char16_t* output_file;
  char16_t* datatype_name;
  char16_t* parameters;
  std::uint32_t job_id;
  std::uint32_t copies;
  std::uint32_t tab_size;              // characters, TEXT jobs
  std::atomic<void*> dc;               // printer DC (TEXT: made at open; EMF: the playback's)
  void* devmode;                       // EMF jobs: dmSize + dmDriverExtra bytes, or null
  char16_t* open_printer_name;         // copy of the open data's printer name
  void* emfplay;                       // the playback library's module
  std::uint8_t tail[80];               // zero; neither written nor read here
};

static_assert(sizeof(std::atomic<std::uint32_t>) == 4 && std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<void*>) == sizeof(void*) && std::atomic<void*>::is_always_lock_free);

#if UINTPTR_MAX == 0xFFFFFFFFu
// The 32-bit record: 156 bytes at these offsets.
static_assert(sizeof(ProcessorJob) == 156);
static_assert(offsetof(ProcessorJob, signature) == 0);
static_assert(offsetof(ProcessorJob, size) == 4);
static_assert(offsetof(ProcessorJob, reserved) == 8);
static_assert(offsetof(ProcessorJob, status) == 12);
static_assert(offsetof(ProcessorJob, pause_event) == 16);
static_assert(offsetof(ProcessorJob, datatype) == 20);
static_assert(offsetof(ProcessorJob, printer) == 24);
static_assert(offsetof(ProcessorJob, printer_name) == 28);
static_assert(offsetof(ProcessorJob, document) == 32);
static_assert(offsetof(ProcessorJob, output_file) == 36);
static_assert(offsetof(ProcessorJob, datatype_name) == 40);
static_assert(offsetof(ProcessorJob, parameters) == 44);
static_assert(offsetof(ProcessorJob, job_id) == 48);
static_assert(offsetof(ProcessorJob, copies) == 52);
static_assert(offsetof(ProcessorJob, tab_size) == 56);
static_assert(offsetof(ProcessorJob, dc) == 60);
static_assert(offsetof(ProcessorJob, devmode) == 64);
static_assert(offsetof(ProcessorJob, open_printer_name) == 68);
static_assert(offsetof(ProcessorJob, emfplay) == 72);
static_assert(offsetof(ProcessorJob, tail) == 76);
#else
// The 64-bit record: the same fields in the same order at their natural
// width, the 80 zero bytes last.
static_assert(sizeof(ProcessorJob) == 208);
static_assert(offsetof(ProcessorJob, pause_event) == 16);
static_assert(offsetof(ProcessorJob, printer_name) == 40);
static_assert(offsetof(ProcessorJob, job_id) == 80);
static_assert(offsetof(ProcessorJob, dc) == 96);
static_assert(offsetof(ProcessorJob, emfplay) == 120);
static_assert(offsetof(ProcessorJob, tail) == 128);
#endif
