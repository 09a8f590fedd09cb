// The simulated printer's input, output blocks, conditions and panel.
#include "platform/printersim/core/sim_device.h"

#include <cstdio>
#include <cstring>

#include "shared/command_packet.h"

namespace psim {
namespace {

// Host writes whose sizes are kept for tests (the rest are only counted).
constexpr std::size_t kMaxWriteSizes = 100000;

// Shared by the constructor, for the first alignment values, and AddDots, which uses it to choose
// between the two black counters.
bool IsPhotoKind(std::uint8_t nibble) { return nibble == 5 || nibble == 6; }

}  // namespace

// The member defaults are set before this body runs, so the values derived here follow them:
// right_ is 2, hence not a photo kind, and temperature_ is 25.
Device::Device() {
  align_ = EncodeAlignment(8, 8, 16, 8, IsPhotoKind(right_));
  thermal_ = ReadingFor(temperature_);
}

void Device::Log(const std::string& line) {
  if (outputs_ == nullptr) return;
  char stamp[24];
  // A 64-bit time needs at most 20 digits, so with the space and the ending zero it takes 22 of
  // the 24 bytes.
  std::snprintf(stamp, sizeof stamp, "%8llu ", static_cast<unsigned long long>(now_));
  outputs_->Log(stamp + line);
}

// ---------------------------------------------------------------- input

void Device::Receive(const std::uint8_t* data, std::size_t size, std::uint64_t nowMs) {
  // Time catches up first, so the drain and the timed triggers have run before plugged_ is tested.
  // Bytes for an unplugged device are neither counted nor passed on.
  Advance(nowMs);
  if (!plugged_) return;
  counters_.received += size;
  ++counters_.writes;
  if (writeSizes_.size() < kMaxWriteSizes) writeSizes_.push_back(static_cast<std::uint32_t>(size));
  if (outputs_ != nullptr) outputs_->Received(data, size);
  // An alert stops the host's print data wherever it is, halfway through a
  // packet too, and the panel command that answers the alert comes as a
  // transfer of its own: it is taken as such, and the packet's rest, which
  // follows once the alert is over, completes the packet.
  InputItem command{};
  // With nothing held, Feed would split the command out by itself. With a packet half held, it
  // would append these eight bytes to that packet as data, so they go around the splitter and the
  // held bytes stay as they were.
  if (input_.Held() != 0 && AnyAlertCondition() && InputSplitter::WholeHostCommand(data, size, &command)) {
    ++counters_.commandsInPackets;
    Log("rx host command inside a print packet");
    OnItem(command);
    return;
  }
  // Each item points into the splitter's own buffer and is good only during the call. If handling
  // an item leads to Unplug, the splitter is reset and Feed stops there.
  input_.Feed(data, size, [this](const InputItem& item) { OnItem(item); });
}

void Device::OnItem(const InputItem& item) {
  // Only the host's own packets are refused for their checksum. Print packets go on whatever
  // theirs says, and stray items carry false there without having been checked.
  if (item.kind != InputItem::kPrint && item.kind != InputItem::kStray && !item.checksumOk) {
    ++counters_.badChecksums;
    Log("rx bad checksum, ignored: " + Hex(item.data, 8));
    return;
  }
  switch (item.kind) {
    case InputItem::kQuery: OnQuery(item); break;
    case InputItem::kPanel: OnPanel(item.data[2]); break;
    case InputItem::kThermalRead: {
      ++counters_.thermalReads;
      Log("rx thermal read");
      Block56 reply;
      ThermalReply(thermal_, reply);
      Enqueue(BlockKind::kReply, "reply thermal", reply, true);
      break;
    }
    case InputItem::kThermalTable:
      ++counters_.thermalTables;
      Log("rx thermal table");
      break;
    case InputItem::kPrint:
    case InputItem::kStray: OnPrint(item); break;
  }
}

void Device::OnQuery(const InputItem& item) {
  // Kinds above 4 fold to 0, which keeps the index inside queries[5]. They are counted there and
  // get no reply.
  const std::uint8_t kind = item.data[2] <= 4 ? item.data[2] : 0;
  ++counters_.queries[kind];
  Log(std::string("rx query ") + QueryName(kind));
  Block56 reply;
  switch (static_cast<QueryKind>(kind)) {
    case QueryKind::kInfo: InfoReply(id_, reply); break;
    case QueryKind::kStatus: StatusBytes(reply, false); break;
    case QueryKind::kDots: DotsReply(dots_, reply); break;
    case QueryKind::kAlign: AlignReply(align_, reply); break;
    default: reply[0] = 0; break;
  }
  if (kind != 0 && !faults_.mute) {
    Enqueue(BlockKind::kReply, std::string("reply ") + QueryName(kind), reply, true);
    // A reply is inserted at the end of the queue even when alerts go first, so back() is the one
    // just made. The mark follows the kind asked for, even if a fault changed the kind byte sent.
    queue_.back().statusReply = kind == static_cast<std::uint8_t>(QueryKind::kStatus);
  }
  std::uint64_t total = 0;
  for (std::uint64_t n : counters_.queries) total += n;
  // Fired after the reply was built, so whatever a trigger changes shows from the next reply on.
  // The total includes queries of unknown kind.
  Fire(Trigger::kQuery, total);
}

void Device::OnPanel(std::uint8_t command) {
  // Taken before the switch because a resume clears conditions: asked afterwards, the answer could
  // be false and the alert that confirms the resume would be left out.
  const bool alertState = AnyAlertCondition();
  switch (command) {
    case kPanelResume:
      ++counters_.panelResume;
      Log("rx panel resume");
      ClearAll(ClearBy::kResume);
      // A jam set to be cleared by something other than a resume is still active here, and the
      // saved paper load then keeps waiting.
      if (!feedAgain_.empty() && !Active(Cond::kJam)) FeedAgain();
      if (alertState || jobActive_) Alert("resume");
      break;
    case kPanelCancel:
      ++counters_.panelCancel;
      Log("rx panel cancel");
      if (scanning_) {
        scanning_ = false;
        scanResult_ = 0x02;
        Log("scan cancelled");
        Changed();
      }
      // This follows a cancelled scan too, but does nothing when there was neither an alert
      // condition nor a job.
      PanelCancel(alertState, false);
      break;
    case kPanelScan:
      ++counters_.panelScan;
      StartScan("rx panel scan start");
      break;
    default:
      ++counters_.panelOther;
      Log("rx panel unknown " + Hex(&command, 1));
      break;
  }
}

void Device::StartScan(const char* why) {
  Log(why);
  ClearAll(ClearBy::kScanStart);
  scanning_ = true;
  // Delivered counts this down, one for each status reply the host took. With the default of 2 the
  // scan ends once the second is delivered, and status replies built after that carry the result
  // in byte 14.
  scanLeft_ = scanReads_;
  scanResult_ = 0;
  Changed();
}

void Device::OnPrint(const InputItem& item) {
  counters_.printBytes += item.size;
  if (item.kind == InputItem::kStray) counters_.strayBytes += item.size;
  if (outputs_ != nullptr) outputs_->PrintStream(item.data, item.size);
  if (drainPerSecond_ != 0) {
    level_ += item.size;
    if (!full_ && level_ >= capacity_) full_ = true, Changed();
  }
  const bool packet = item.kind == InputItem::kPrint;
  // Stray bytes may be a single byte and name no command, so they count as command 0 and match
  // none of the tests below.
  const std::uint8_t command = packet ? item.data[1] : 0;
  feedAgain_.clear();  // the host went on without a resume
  // A paper load over a loaded sheet: as a real printer, this one puts that
  // sheet out first (blank when nothing of its page came) and loads another.
  if (command == cmdpkt::CMD_PAPER_LOAD && assembler_.InPage() && !assembler_.Discarding())
    PutOut(assembler_.EndSheet(), "put out by a paper load over it");
  // A new job also ends a cancel that is still running, without waiting for its time.
  if (command == cmdpkt::CMD_BEGIN_JOB) jobActive_ = true, cancelling_ = false, Changed(), Log("rx job start");
  if (command == cmdpkt::CMD_END_JOB) jobActive_ = false, Log("rx job end");
  if (command == cmdpkt::CMD_ALIGN || command == cmdpkt::CMD_ALIGN_PHOTO) {
    ++counters_.alignmentPackets;
    align_.form = command;
    std::memcpy(align_.bytes, item.data + 2, 4);
    Log("rx alignment " + Hex(item.data, 8));
    ClearAll(ClearBy::kAlignment);
  }
  // The assembler gets the item only after the job, alignment and paper load handling above, so a
  // sheet put out by a new load is gone before that load starts the next page.
  switch (assembler_.Take(item.data, item.size, packet)) {
    case PageAssembler::Event::kPageStart: PageLoaded(); break;
    case PageAssembler::Event::kPageEnd: EndPage(); break;
    case PageAssembler::Event::kNone:
      if (assembler_.InPage()) Fire(Trigger::kPage, assembler_.PageNumber(), assembler_.Bytes().size());
      break;
  }
  // Last, so the triggers see a total that includes this item and a page state that already
  // reflects it.
  Fire(Trigger::kBytes, counters_.printBytes);
}

void Device::PageLoaded() {
  Log("page " + std::to_string(assembler_.PageNumber()) + " loaded");
  Fire(Trigger::kPage, assembler_.PageNumber(), 0);
}

// The printer feeds a sheet again for the page whose feed jammed: nothing of
// the page had printed, so the data that follows prints on the new sheet.
void Device::FeedAgain() {
  // Replays the saved load straight into the assembler, so it is not counted in printBytes or
  // written to the outputs a second time. The member is emptied first, as a moved-from vector has
  // no promised content.
  const std::vector<std::uint8_t> load = std::move(feedAgain_);
  feedAgain_.clear();
  Log("sheet fed again");
  if (assembler_.Take(load.data(), load.size(), true) == PageAssembler::Event::kPageStart) PageLoaded();
}

void Device::EndPage() {
  const int number = assembler_.PageNumber();
  // While this is set, DropPage can still drop the page although it has ended. It then sets
  // ejectDropped_, and the return below keeps the page from being recorded both as dropped and as
  // printed.
  atEject_ = true;
  ejectDropped_ = false;
  Fire(Trigger::kEject, number);
  atEject_ = false;
  if (ejectDropped_) return;
  PutOut(assembler_.TakeBytes(), "ejected");
}

void Device::PutOut(std::vector<std::uint8_t> bytes, const char* how) {
  PageWork work;
  work.record.number = assembler_.PageNumber();
  work.bytes = std::move(bytes);
  work.modes = ModeCandidates(mode_, assembler_.Job(), ReadPageFacts(work.bytes.data(), work.bytes.size()),
                              LeftNibble() != 0, RightNibble() != 0, AlignmentD(align_));
  // The first candidate serves the log line, so the list must not be empty. When Leave decodes at
  // once, DecodePage is given all candidates and makes a new record, which takes over just the
  // number from this one.
  work.record.mode = work.modes.front();
  const cmddec::PrintMode& m = work.record.mode;
  Log("page " + std::to_string(work.record.number) + " " + how + "; mode planes " + std::to_string(m.planes) +
      " res " + std::to_string(m.resolution) + " media " + std::to_string(m.media) + " paper " +
      std::to_string(m.paper) + " width " + std::to_string(m.swath_width) + " align-d " + std::to_string(m.align_d));
  work.decode = true;
  Leave(std::move(work));
}

// A page that left the printer: recorded now, or after the pages before it
// when those wait for their decode.
void Device::Leave(PageWork work) {
  // pending_ also counts pages already taken but not brought back. If page 1 is being decoded when
  // page 2 is dropped, page 2 queues as well and is recorded after it; with nothing pending, a
  // dropped page is recorded at once.
  if (defer_ && (work.decode || pending_ != 0)) {
    toDecode_.push_back(std::move(work));
    ++pending_;
    return;
  }
  // Balances the decrement in PageDone, which both paths share.
  ++pending_;
  if (!work.decode) return PageDone(work.record, nullptr);
  cmddec::Page page;
  PageRecord r = DecodePage(work.bytes.data(), work.bytes.size(), work.modes, &page);
  r.number = work.record.number;
  PageDone(r, &page);
}

// Taking a page leaves pending_ as it is; only PageDone lowers it. Each page taken therefore has
// to come back exactly once, in the order taken, dropped ones included.
bool Device::TakePage(PageWork* work) {
  if (toDecode_.empty()) return false;
  *work = std::move(toDecode_.front());
  toDecode_.pop_front();
  return true;
}

void Device::PageDone(const PageRecord& r, const cmddec::Page* page) {
  --pending_;
  // Dropped pages were counted and logged in DropPage, so here they are only recorded and passed
  // to the outputs.
  if (r.printed) {
    AddDots(r);
    ++counters_.pagesPrinted;
    std::string line = "page " + std::to_string(r.number) + " printed:";
    for (std::size_t i = 0; i < r.inks.size(); ++i) line += " " + r.inks[i] + " " + std::to_string(r.dots[i]);
    if (!r.errors.empty()) line += "; " + std::to_string(r.errors.size()) + " errors, first: " + r.errors.front();
    Log(line);
  }
  records_.push_back(r);
  if (outputs_ != nullptr) outputs_->Page(records_.back(), page);
}

void Device::DropPage(const char* why) {
  // A page can be dropped while under way or during its eject triggers. A second drop within the
  // same eject finds ejectDropped_ set and adds no further record.
  const bool ended = atEject_ && !ejectDropped_;
  if (!assembler_.InPage() && !ended) return;
  PageRecord r;
  r.number = assembler_.PageNumber();
  r.bytes = assembler_.Bytes().size();
  r.dropped = why;
  if (ended) ejectDropped_ = true;
  assembler_.DropPage();
  ++counters_.pagesDropped;
  Log("page " + std::to_string(r.number) + " dropped: " + why);
  PageWork work;
  work.record = r;
  Leave(std::move(work));
}

void Device::AddDots(const PageRecord& record) {
  for (std::size_t i = 0; i < record.inks.size(); ++i) {
    const std::string& ink = record.inks[i];
    Counter c = ink == "C" ? kCyan : ink == "M" ? kMagenta : ink == "Y" ? kYellow : ink == "LC" ? kLightCyan
              : ink == "LM" ? kLightMagenta : IsPhotoKind(RightNibble()) ? kPhotoBlack : kBlack;
    // Added in 64 bits and held at the top instead of wrapping: 4294967290 plus 10 gives
    // 4294967295.
    const std::uint64_t sum = static_cast<std::uint64_t>(dots_[c]) + record.dots[i];
    dots_[c] = sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(sum);
  }
}

// ---------------------------------------------------------------- time

void Device::Advance(std::uint64_t nowMs) {
  now_ = nowMs > now_ ? nowMs : now_;
  if (drainPerSecond_ == 0) {
    level_ = 0;
  } else if (Ready()) {
    const std::uint64_t drained = drainPerSecond_ * (now_ - lastDrain_) / 1000;
    // The drain time moves only when a whole byte has drained, so short steps add up. At 100 bytes
    // a second, 5 ms drains nothing and keeps its time, and at 10 ms one byte goes.
    if (drained > 0) {
      level_ = drained >= level_ ? 0 : level_ - drained;
      lastDrain_ = now_;
    }
  } else {
    // Time spent not ready must not count as printing time, or the buffer would drop at once when
    // the printer becomes ready again.
    lastDrain_ = now_;
  }
  // Full is set at capacity but cleared only at half of it, 131072 of the default 262144 bytes, so
  // flow control does not flip with every small drain.
  if (full_ && level_ <= capacity_ / 2) full_ = false, Changed();
  if (cancelling_ && now_ >= cancelEnd_) {
    cancelling_ = false;
    Log("cancel done");
    Changed();
  }
  Fire(Trigger::kTime, now_);
}

// ---------------------------------------------------------------- output

bool Device::Ready() const {
  if (cancelling_) return false;
  for (int i = 0; i < kCondCount; ++i)
    if (conds_[i] && InfoOf(static_cast<Cond>(i)).blocksReady) return false;
  return true;
}

// A removed cartridge reads as 0 while left_ keeps its kind, which shows again once the condition
// is cleared.
std::uint8_t Device::LeftNibble() const { return Active(Cond::kLeftRemoved) ? 0 : left_; }
std::uint8_t Device::RightNibble() const { return Active(Cond::kRightRemoved) ? 0 : right_; }

void Device::StatusBytes(Block56 out, bool alert) const {
  std::memset(out, 0, kBlockBytes);
  out[0] = 0x1B;
  out[1] = alert ? 0x91 : 0x81;
  out[2] = 0x02;
  if (Ready()) out[8] |= 0x01;
  for (int i = 0; i < kCondCount; ++i) {
    const CondInfo& info = InfoOf(static_cast<Cond>(i));
    if (conds_[i] && info.byte >= 0) out[info.byte] |= info.bit;
  }
  if (cancelling_) out[9] |= 0x80;
  if (Active(Cond::kErrorCode)) out[10] = errorCode_;
  // The left kind goes in the high half: the defaults 4 and 2 give 0x42.
  out[11] = static_cast<std::uint8_t>(LeftNibble() << 4 | RightNibble());
  if (Active(Cond::kBusy)) out[13] |= busyBits_;
  if (scanning_) out[13] |= 0x01;
  out[14] |= scanResult_;
  // Starts at 3, so the script's raw bits cannot alter the three header bytes. They can set bits
  // but not clear them.
  for (std::size_t i = 3; i < kBlockBytes; ++i) out[i] |= extra_[i];
}

// Changes nothing, so it may be asked repeatedly; state moves on in Delivered. The order of the
// tests is the priority: silence, empty messages, noise, the queue's front, then flow control as
// the filler.
Block Device::Pending() const {
  Block b;
  if (!plugged_ || faults_.silent) return b;
  if (faults_.empty) {
    b.kind = BlockKind::kEmpty;
    b.what = "empty";
    return b;
  }
  if (faults_.noiseCount != 0) {
    b.kind = BlockKind::kNoise;
    b.bytes.assign(kBlockBytes, kNoiseByte);
    b.what = "noise";
    return b;
  }
  if (!queue_.empty() && queue_.front().holdReads == 0) {
    const Outgoing& o = queue_.front();
    const std::uint8_t* p = o.bytes;
    // Only a length from 1 to 55 splits a block. With 20, the first read gets 20 bytes and the
    // next the other 36, under the reply's or alert's own kind.
    std::size_t first = o.shortBytes > 0 && o.shortBytes < static_cast<int>(kBlockBytes) ? o.shortBytes : 0;
    if (first != 0 && !partSent_) {
      b.kind = BlockKind::kPart;
      b.bytes.assign(p, p + first);
      b.what = "part of " + o.what;
    } else {
      b.kind = o.kind;
      b.bytes.assign(p + first, p + kBlockBytes);
      b.what = o.what;
    }
    return b;
  }
  b.kind = BlockKind::kFlow;
  b.bytes.assign(kBlockBytes, 0);
  b.bytes[0] = kFlowByte;
  b.bytes[1] = kFlowByte;
  b.bytes[2] = full_ ? kFlowFull : kFlowReady;
  b.what = full_ ? "flow CC" : "flow AA";
  return b;
}

void Device::Delivered(const Block& block, std::uint64_t nowMs) {
  // Only the clock moves here; the drain and the timed triggers wait for the next Advance.
  now_ = nowMs > now_ ? nowMs : now_;
  switch (block.kind) {
    case BlockKind::kNone: return;
    case BlockKind::kEmpty: ++counters_.emptyBlocks; return;
    case BlockKind::kNoise:
      ++counters_.noiseBlocks;
      if (faults_.noiseCount > 0) --faults_.noiseCount;
      Log("tx noise");
      Changed();
      return;
    case BlockKind::kFlow:
      ++counters_.flowBlocks;
      // A held reply lets flow blocks through and counts them. The pending block changes only when
      // the count reaches 0, so only then is the change announced.
      if (!queue_.empty() && queue_.front().holdReads > 0 && --queue_.front().holdReads == 0) Changed();
      return;
    case BlockKind::kPart:
      // The entry stays at the front of the queue; its second part is what removes it.
      partSent_ = true;
      Log("tx " + block.what + " (" + std::to_string(block.bytes.size()) + " bytes)");
      Changed();
      return;
    case BlockKind::kReply:
    case BlockKind::kAlert: break;
  }
  // An unplug between Pending and Delivered empties the queue.
  if (queue_.empty()) return;
  const Outgoing& o = queue_.front();
  ++(o.kind == BlockKind::kAlert ? counters_.alerts : counters_.replies);
  Log("tx " + o.what + " " + Hex(o.bytes, 16));
  // Copied because o refers to the entry that the next line destroys.
  const bool statusReply = o.statusReply;
  queue_.pop_front();
  partSent_ = false;
  // With cancelReads_ at 0 the cancel ends by its time in Advance; otherwise whichever comes first
  // ends it.
  if (statusReply && cancelling_ && cancelReads_ != 0 && --cancelReadsLeft_ <= 0) {
    cancelling_ = false;
    Log("cancel done");
  }
  if (statusReply && scanning_ && --scanLeft_ <= 0) {
    scanning_ = false;
    scanResult_ = scanEnd_ == ScanEnd::kFailed ? 0x01 : scanEnd_ == ScanEnd::kCancelled ? 0x02 : 0;
    Log("scan done");
  }
  Changed();
}

void Device::Enqueue(BlockKind kind, const std::string& what, const Block56 bytes, bool answer) {
  Outgoing o;
  o.statusReply = false;
  o.kind = kind;
  o.what = what;
  std::memcpy(o.bytes, bytes, kBlockBytes);
  // Uses up one count of a fault: 0 means off, a positive count goes down, and -1 stays and
  // applies every time.
  auto take = [](int& count) {
    if (count == 0) return false;
    if (count > 0) --count;
    return true;
  };
  if (answer && take(faults_.wrongCount)) {
    // Moves kinds 1 to 4 on by one, 4 going to 1, so the result always differs from the kind asked
    // for. Alerts are not answers and use up none of this count.
    o.bytes[2] = static_cast<std::uint8_t>(o.bytes[2] % 4 + 1);
    o.what += " (as kind " + std::to_string(o.bytes[2]) + ")";
  }
  if (take(faults_.prefixCount)) {
    // The block keeps its size, so its last 8 bytes are lost to the prefix. The ranges overlap,
    // hence memmove.
    std::memmove(o.bytes + 8, o.bytes, kBlockBytes - 8);
    const std::uint8_t flow[8] = {kFlowByte, kFlowByte, full_ ? kFlowFull : kFlowReady, 0, 0, 0, 0, 0};
    std::memcpy(o.bytes, flow, 8);
    o.what += " (prefixed)";
  }
  o.holdReads = take(faults_.slowCount) ? faults_.slowReads : 0;
  o.shortBytes = take(faults_.shortCount) ? faults_.shortBytes : 0;
  auto at = queue_.end();
  if (kind == BlockKind::kAlert && faults_.alertsFirst) {
    // Ahead of every reply not yet begun (one sent in part goes on).
    at = queue_.begin();
    // Passing over alerts already waiting keeps them in the order they were raised.
    if (partSent_ && at != queue_.end()) ++at;
    while (at != queue_.end() && at->kind == BlockKind::kAlert) ++at;
  }
  queue_.insert(at, o);
  Changed();
}

void Device::Alert(const std::string& why) {
  Block56 alert;
  // The status is fixed at this moment, not when the block is read, so callers change the device's
  // state before calling.
  StatusBytes(alert, true);
  Log("alert (" + why + ")");
  Enqueue(BlockKind::kAlert, "alert", alert, false);
}

// ---------------------------------------------------------------- conditions

bool Device::AnyAlertCondition() const {
  for (int i = 0; i < kCondCount; ++i)
    if (conds_[i] && InfoOf(static_cast<Cond>(i)).alert) return true;
  return false;
}

// The caller passes alertState in, and with neither an alert nor a job nothing happens. The page
// is dropped before the job so that it is still recorded. Until the cancel ends, Ready is false
// and the buffer does not drain.
void Device::PanelCancel(bool alertState, bool quiet) {
  if (!alertState && !jobActive_) return;
  DropPage("cancel");
  feedAgain_.clear();
  assembler_.DropJob();
  jobActive_ = false;
  cancelling_ = true;
  cancelEnd_ = now_ + cancelMs_;
  cancelReadsLeft_ = cancelReads_;
  if (quiet) Changed();
  else Alert("cancel");
}

void Device::Raise(Cond c, int arg, ClearBy clearBy, bool quiet) {
  const int i = static_cast<int>(c);
  const CondInfo& info = InfoOf(c);
  const bool was = conds_[i];
  conds_[i] = true;
  // Raising an active condition again renews how it is cleared, and its code or bits, but sends no
  // second alert.
  clearBy_[i] = clearBy;
  if (c == Cond::kErrorCode) errorCode_ = static_cast<std::uint8_t>(arg);
  // Without an argument, busy shows as 0x02.
  if (c == Cond::kBusy) busyBits_ = static_cast<std::uint8_t>(arg != 0 ? arg : 0x02);
  Log(std::string("raise ") + info.name);
  // The saved bytes have to be copied before DropPage, which discards the page.
  if (c == Cond::kJam) {
    // A jam as the sheet is fed: that sheet is lost, and the printer feeds
    // another one for the page once resumed.
    if (assembler_.JustLoaded()) feedAgain_ = assembler_.Bytes();
    DropPage("jam");
  }
  Changed();
  if (info.alert && !was && !quiet) Alert(info.name);
}

bool Device::Clear(Cond c) {
  const int i = static_cast<int>(c);
  if (!conds_[i]) return false;
  conds_[i] = false;
  Log(std::string("clear ") + InfoOf(c).name);
  Changed();
  return true;
}

void Device::ClearAll(ClearBy by) {
  for (int i = 0; i < kCondCount; ++i)
    if (conds_[i] && clearBy_[i] == by) Clear(static_cast<Cond>(i));
}

// Conditions, dot counters and faults are left alone and so outlast the unplugging. The page is
// dropped first, while its number and size can still be recorded, and the splitter's reset keeps
// half a packet from joining with bytes sent after a replug.
void Device::Unplug() {
  if (!plugged_) return;
  DropPage("unplug");
  feedAgain_.clear();
  plugged_ = false;
  jobActive_ = false;
  queue_.clear();
  partSent_ = false;
  input_.Reset();
  Log("unplugged");
  Changed();
}

void Device::Replug() {
  if (plugged_) return;
  plugged_ = true;
  Log("plugged in");
  Changed();
}

}  // namespace psim
