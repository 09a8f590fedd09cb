// A job for the stream parser that records what it was asked, with switches
// to fail an action or answer a cancel request (tests, fuzz target, bench).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printer/langmon/core/stream_parser.h"
#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"

namespace parsetest {

class RecordingJob : public parse::JobActions {
 public:
  std::vector<std::string> events;
  std::vector<std::vector<std::uint8_t>> writes;  // WriteDown calls
  std::vector<bool> writeCopy;
  std::vector<std::uint8_t> settings;             // the last DVMD's record
  std::uint64_t bandBytes = 0;
  std::uint64_t rowsDone = 0;
  bool record = true;        // false: count only (bench)
  bool cancel = false;
  bool spoolerDeleting = false;
  bool alignment = false;
  bool replayPending = false;
  bool ejected = false;
  std::string failAt;        // the action that fails ("StartPage", "Write", ...)

  void CheckSpoolerAbort() override {
    if (spoolerDeleting) cancel = true;
  }
  bool CancelRequested() override { return cancel; }
  void TotalPages() override {}
  bool AlignmentJob() override { return alignment; }
  bool ResetSettings(const std::uint8_t* s) override {
    settings.assign(s, s + 392);
    return Note("ResetSettings");
  }
  bool StartDocument() override { return Note("StartDocument"); }
  bool StartPage(bool copy) override { return Note(copy ? "StartPage copy" : "StartPage", "StartPage"); }
  bool WriteBand(const std::uint8_t*, const std::uint8_t* bits, std::uint32_t raw) override {
    bandBytes += raw;
    if (record) events.push_back("Band " + std::to_string(raw) + " " + std::to_string(raw ? bits[0] : 0));
    return failAt != "Band";
  }
  bool EndPage(bool copy) override { return Note(copy ? "EndPage copy" : "EndPage", "EndPage"); }
  bool EndDocument() override { return Note("EndDocument"); }
  bool PlayPattern(std::uint32_t n) override { return Note("Pattern " + std::to_string(n), "Pattern"); }
  bool WriteDown(const std::uint8_t* d, std::uint32_t n, bool copy) override {
    if (failAt == "Write") return false;
    if (record) {
      writes.emplace_back(d, d + n);
      writeCopy.push_back(copy);
    }
    return true;
  }
  void AddRowsDone(std::uint32_t rows) override { rowsDone += rows; }
  void SetMaintenanceSeen() override { Note("MaintenanceSeen"); }
  bool ReplayPending() override { return replayPending; }
  void ClearReplayPending() override { replayPending = false; }
  bool Ejected() override { return ejected; }
  void PaperLoaded() override { Note("PaperLoaded"); }
  void PaperEjected() override {
    ejected = true;
    Note("PaperEjected");
  }
  void InflateFailedBox() override { Note("InflateBox"); }

 private:
  bool Note(const std::string& what, const std::string& name = "") {
    if (record) events.push_back(what);
    return failAt != (name.empty() ? what : name);
  }
};

// Little-endian record and packet builders.
inline void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
inline std::vector<std::uint8_t> Record(std::uint32_t tag, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> r;
  Put32(r, tag);
  Put32(r, static_cast<std::uint32_t>(payload.size()));
  r.insert(r.end(), payload.begin(), payload.end());
  return r;
}
inline std::vector<std::uint8_t> U32(std::uint32_t x) {
  std::vector<std::uint8_t> v;
  Put32(v, x);
  return v;
}

// A settings record (wide, 392 bytes) with its copies and collation.
inline std::vector<std::uint8_t> Settings(std::int16_t copies, std::int16_t collate) {
  QUINCEDEVMODE dm{};
  dm.dmPublic.dmSize = 220;
  dm.dmPublic.dmDriverExtra = 172;
  dm.dmPublic.dmCopies = copies;
  dm.dmPublic.dmCollate = collate;
  dm.dmPublic.dmPaperLength = 2970;
  const auto* p = reinterpret_cast<const std::uint8_t*>(&dm);
  return std::vector<std::uint8_t>(p, p + sizeof dm);
}

// A band of `right` x `rows` pixels stored raw (stored size = raw size), as
// a writer whose compressor failed leaves it; bytes seed + 13 i.
inline std::vector<std::uint8_t> RawBand(std::int32_t right, std::int32_t rows, std::uint8_t seed) {
  const std::uint32_t raw = static_cast<std::uint32_t>(tagstream::MidbRowBytes(right) * rows);
  std::vector<std::uint8_t> payload;
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(rows), raw, raw})
    Put32(payload, v);
  for (std::uint32_t i = 0; i < raw; ++i) payload.push_back(static_cast<std::uint8_t>(seed + i * 13));
  payload.insert(payload.end(), 3, 0);
  return Record(tagstream::TAG_MIDB, payload);
}

}  // namespace parsetest
