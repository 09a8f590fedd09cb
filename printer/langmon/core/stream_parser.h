// The language monitor's stream parser: spool records and printer command
// packets gathered in per-source buffers and turned into the job's actions
// (colorpipe calls, page counters, writes to the port).
#pragma once

#include <cstdint>

#include "shared/tag_stream.h"

namespace parse {

// A growable parse buffer of one source (a large block).
struct Buffer {
  std::uint8_t* address;
  std::uint32_t capacity;
  std::uint32_t held;
};

constexpr std::uint32_t kFirstCapacity = 131072;
// Held bytes never exceed the largest record or packet accepted (a band of
// kMaxBandBytes with its header, or a 24-bit packet length) and some room.
constexpr std::uint64_t kMaxHeld = std::uint64_t{tagstream::kMaxBandBytes} + (1u << 20);

// What the parser asks of the job. Every bool is the action's success; a
// failing action has written its own debug line.
class JobActions {
 public:
  virtual ~JobActions() = default;
  // The spooler deleting the job sets the shared cancel request.
  virtual void CheckSpoolerAbort() = 0;
  virtual bool CancelRequested() = 0;
  virtual void TotalPages() = 0;
  virtual bool AlignmentJob() = 0;
  // DVMD: the job's settings record is `settings` (392 bytes).
  virtual bool ResetSettings(const std::uint8_t* settings) = 0;
  virtual bool StartDocument() = 0;                        // CDTS
  virtual bool StartPage(bool copy) = 0;                   // STPG
  virtual bool WriteBand(const std::uint8_t* band, const std::uint8_t* bits, std::uint32_t rawSize) = 0;
  virtual bool EndPage(bool copy) = 0;                     // ENPG
  virtual bool EndDocument() = 0;                          // CDNE
  virtual bool PlayPattern(std::uint32_t pattern) = 0;     // PATN
  virtual bool WriteDown(const std::uint8_t* data, std::uint32_t length, bool copy) = 0;
  virtual void AddRowsDone(std::uint32_t rows) = 0;
  virtual void SetMaintenanceSeen() = 0;
  // Pattern jobs.
  virtual bool ReplayPending() = 0;
  virtual void ClearReplayPending() = 0;
  virtual bool Ejected() = 0;
  virtual void PaperLoaded() = 0;   // copy 1, next page, rows from the paper length
  virtual void PaperEjected() = 0;  // rows done = page rows, JB_EJECTED
  // "zlib fails to uncompress data, job abort".
  virtual void InflateFailedBox() = 0;
};

// The parser's state in the job: three buffers (1 spooler, 2 replay,
// 3 rasterpack), the inflate buffer and the job mode of the JOB record.
struct State {
  Buffer buffers[3];
  std::uint8_t* inflate;
  std::uint32_t inflateSize;
  std::uint32_t jobMode;
};

// Buffer numbers as in dvrec: 1 and 3 parsed with copy, 2 without, 4 written
// at once. The whole input is always taken on success.
bool SendToParseBuffer(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t* taken, std::uint32_t bufNum);

bool ParseBufferData(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t* consumed, bool copy);
bool ParseTag(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
              std::uint32_t* consumed, bool copy);
bool ParseCommand(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
                  std::uint32_t* consumed, bool copy);

// Whether `length` held bytes can still become a record or a packet: fewer
// than 8, or a known tag or command whose whole length (within kMaxHeld) is
// not yet there.
bool MayBecomeComplete(const std::uint8_t* data, std::uint32_t length);

// Frees the buffers and the inflate buffer.
void Release(State& state);

// The DVMD payload as the 392-byte wide settings record: copied when it is
// that long, else read as the ANSI form. false when the payload is too short
// for what it declares.
bool ConvertDevmode(std::uint8_t* settings, const std::uint8_t* record, std::uint32_t length);

// What a settings record asks of the shared job record.
struct SettingsEffects {
  std::uint32_t copies;
  bool collated;
  bool nupValid;
  std::uint32_t nupSkip;  // dmNupSkip, negative counted as 0
};
SettingsEffects EffectsOf(const std::uint8_t* settings, bool usbTest);

}  // namespace parse
