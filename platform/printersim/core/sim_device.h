// The simulated printer: takes the host's bytes, answers its queries and
// panel commands, prints the stream page by page, raises the conditions of
// its script, and says which 56-byte block a host read gets next. Portable:
// the pipe server (platform/printersim/server) drives it with the time.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/printersim/core/sim_input.h"
#include "platform/printersim/core/sim_model.h"
#include "platform/printersim/core/sim_pages.h"
#include "platform/printersim/core/sim_replies.h"

namespace psim {

enum class BlockKind {
  kNone,   // nothing goes out (unplugged, or the device is silent)
  kFlow,   // flow control: AA, AA, then AA (may send) or CC (buffer full)
  kReply,  // a reply to a query (or its last part)
  kAlert,  // an alert 1B 91 02 (or its last part)
  kPart,   // the first part of a reply sent short
  kEmpty,  // an empty message
  kNoise,  // 56 bytes that begin no block the protocol knows
};

struct Block {
  BlockKind kind = BlockKind::kNone;
  std::vector<std::uint8_t> bytes;
  std::string what;  // "flow", "reply status", "alert", ...
};

// Where the device's outputs go as they happen.
class Outputs {
 public:
  virtual ~Outputs() = default;
  virtual void Received(const std::uint8_t* data, std::size_t size) { (void)data, (void)size; }
  virtual void PrintStream(const std::uint8_t* data, std::size_t size) { (void)data, (void)size; }
  virtual void Log(const std::string& line) { (void)line; }
  // A page left the printer (printed or dropped); `page` is its decoded
  // dots when it was printed.
  virtual void Page(const PageRecord& record, const cmddec::Page* page) { (void)record, (void)page; }
};

struct Counters {
  std::uint64_t received = 0;      // bytes from the host
  std::uint64_t writes = 0;        // host writes (Receive calls)
  std::uint64_t printBytes = 0;    // the print stream, without the host's own packets
  std::uint64_t strayBytes = 0;    // bytes that begin no known packet
  std::uint64_t badChecksums = 0;  // host packets ignored for their checksum
  std::uint64_t queries[5] = {};   // by kind (0: unknown)
  std::uint64_t panelCancel = 0, panelResume = 0, panelScan = 0, panelOther = 0;
  std::uint64_t commandsInPackets = 0;  // host commands that came halfway through a print packet
  std::uint64_t thermalReads = 0, thermalTables = 0, alignmentPackets = 0;
  std::uint64_t flowBlocks = 0, replies = 0, alerts = 0, emptyBlocks = 0, noiseBlocks = 0;
  std::uint64_t pagesPrinted = 0, pagesDropped = 0;
};

// Faults that shape what goes out; a count of -1 lasts until cleared.
struct Faults {
  int shortBytes = 0, shortCount = 0;  // replies sent in two parts, the first this long
  int slowReads = 0, slowCount = 0;    // flow-control blocks before each reply
  int wrongCount = 0;                  // replies of another kind than asked
  int prefixCount = 0;                 // replies behind an 8-byte flow-control packet
  bool mute = false;                   // queries unanswered (flow control only)
  bool silent = false;                 // no blocks at all: reads wait
  bool empty = false;                  // empty messages in place of blocks
  int noiseCount = 0;                  // blocks of noise before anything else
  bool alertsFirst = false;            // an alert goes ahead of the replies not yet handed out
};

class Device {
 public:
  Device();

  void SetOutputs(Outputs* outputs) { outputs_ = outputs; }

  // One write of the host.
  void Receive(const std::uint8_t* data, std::size_t size, std::uint64_t nowMs);
  // Time passes: timed triggers, the receive buffer drains, a cancel ends.
  void Advance(std::uint64_t nowMs);

  // The block the next host read gets; Delivered when the host took it.
  Block Pending() const;
  void Delivered(const Block& block, std::uint64_t nowMs);
  // Changes whenever Pending() may have changed.
  std::uint64_t Generation() const { return generation_; }

  // Script commands (README.md): one line, or a script of lines (stops at
  // the first bad line).
  struct Result {
    bool ok = true;
    std::string text;
  };
  Result Execute(const std::string& line, std::uint64_t nowMs);
  Result RunScript(const std::string& text, std::uint64_t nowMs);

  // Pages decoded elsewhere: with DeferDecoding on, a page that leaves the
  // printer waits in a queue (TakePage hands the pages out in turn) and is
  // counted, logged and recorded when PageDone brings its decoded dots
  // back, so that a server can decode off its pipe's path. Records keep
  // the order the pages left in, dropped ones too.
  struct PageWork {
    PageRecord record;                // a dropped page's, or the number of one to decode
    std::vector<std::uint8_t> bytes;  // the page's print stream, to decode
    std::vector<cmddec::PrintMode> modes;  // to decode in (ModeCandidates)
    bool decode = false;
  };
  void DeferDecoding(bool on) { defer_ = on; }
  bool TakePage(PageWork* work);
  // `record` is the decoded page's (DecodePage), or the dropped page's.
  void PageDone(const PageRecord& record, const cmddec::Page* page);
  // Pages taken or waiting that PageDone has not brought back yet.
  bool PagesPending() const { return pending_ != 0; }

  // A line of the server's own in the log (connections, say).
  void Note(const std::string& line) { Log(line); }

  bool Plugged() const { return plugged_; }
  bool QuitRequested() const { return quit_; }
  std::string Report() const;

  // State for tests and the report.
  const Counters& counters() const { return counters_; }
  const std::vector<PageRecord>& pages() const { return records_; }
  const std::vector<std::uint32_t>& writeSizes() const { return writeSizes_; }
  std::uint32_t counter(Counter c) const { return dots_[c]; }
  const AlignStore& alignment() const { return align_; }
  bool Active(Cond c) const { return conds_[static_cast<int>(c)]; }
  bool Ready() const;
  void StatusBytes(Block56 out, bool alert) const;
  const Faults& faults() const { return faults_; }

 private:
  struct Outgoing {
    BlockKind kind;
    std::string what;
    std::uint8_t bytes[kBlockBytes];
    int holdReads;
    int shortBytes;
    bool statusReply;  // an answer to a status query (counts the scan's reads)
  };
  struct Trigger {
    enum Kind { kTime, kBytes, kPage, kEject, kQuery } kind;
    std::uint64_t value;
    std::uint64_t offset;  // bytes into the page (kPage)
    std::string command;
  };

  // sim_device.cpp
  void Log(const std::string& line);
  void Changed() { ++generation_; }
  void OnItem(const InputItem& item);
  void OnQuery(const InputItem& item);
  void OnPanel(std::uint8_t command);
  void OnPrint(const InputItem& item);
  void PageLoaded();
  // The sheet of the page under way leaves the printer as it is (`how`
  // says why): decoded and recorded as a page printed.
  void PutOut(std::vector<std::uint8_t> bytes, const char* how);
  // The sheet a jam stopped as it was fed is fed again (panel resume).
  void FeedAgain();
  void EndPage();
  void Enqueue(BlockKind kind, const std::string& what, const Block56 bytes, bool answer);
  void Alert(const std::string& why);
  // quiet: no alert (the condition shows in the status replies only).
  void Raise(Cond c, int arg, ClearBy clearBy, bool quiet = false);
  // The panel's cancel, from either the host or the device's own button.
  void PanelCancel(bool alertState, bool quiet);
  // The chart's scan, from either the host's command or the device's own
  // button.
  void StartScan(const char* why);
  bool Clear(Cond c);
  void ClearAll(ClearBy by);
  bool AnyAlertCondition() const;
  void DropPage(const char* why);
  void Leave(PageWork work);
  void AddDots(const PageRecord& record);
  void Unplug();
  void Replug();
  std::uint8_t LeftNibble() const;
  std::uint8_t RightNibble() const;

  // sim_script.cpp
  Result Command(const std::vector<std::string>& words);
  Result SetValue(const std::vector<std::string>& words);
  Result SetFault(const std::vector<std::string>& words);
  void Fire(Trigger::Kind kind, std::uint64_t value, std::uint64_t offset = 0);

  Outputs* outputs_ = nullptr;
  std::uint64_t now_ = 0;
  std::uint64_t generation_ = 0;
  bool plugged_ = true;
  bool quit_ = false;

  Identity id_;
  std::uint8_t left_ = 4, right_ = 2;  // cartridge kinds (nibbles of byte 11)
  bool conds_[kCondCount] = {};
  ClearBy clearBy_[kCondCount] = {};
  std::uint8_t errorCode_ = 0;
  std::uint8_t busyBits_ = 0;
  std::uint8_t extra_[kBlockBytes] = {};  // raw bits OR-ed into every status reply
  AlignStore align_;
  std::uint32_t dots_[kCounterCount] = {};
  int temperature_ = 25;
  ThermalReading thermal_;
  ModeOverride mode_;

  // The receive buffer: print bytes fill it, printing drains it.
  std::uint64_t capacity_ = 256 * 1024;
  std::uint64_t drainPerSecond_ = 0;  // 0: drains at once
  std::uint64_t level_ = 0;
  std::uint64_t lastDrain_ = 0;
  bool full_ = false;

  bool jobActive_ = false;
  bool cancelling_ = false;
  std::uint64_t cancelEnd_ = 0;
  std::uint32_t cancelMs_ = 2000;
  int cancelReads_ = 0;      // a cancel also ends after this many status replies (0: by its time only)
  int cancelReadsLeft_ = 0;

  enum class ScanEnd { kOk, kFailed, kCancelled } scanEnd_ = ScanEnd::kOk;
  int scanReads_ = 2;
  int scanLeft_ = 0;
  bool scanning_ = false;
  std::uint8_t scanResult_ = 0;  // byte 14

  Faults faults_;
  std::deque<Outgoing> queue_;
  bool partSent_ = false;

  InputSplitter input_;
  PageAssembler assembler_;
  bool atEject_ = false;     // eject triggers run; a jam now drops the page just ended
  std::vector<std::uint8_t> feedAgain_;  // the paper load of a page jammed as its sheet was fed
  bool ejectDropped_ = false;
  std::vector<PageRecord> records_;
  bool defer_ = false;
  std::deque<PageWork> toDecode_;
  std::size_t pending_ = 0;
  std::vector<std::uint32_t> writeSizes_;
  std::vector<Trigger> triggers_;
  Counters counters_;
};

}  // namespace psim
