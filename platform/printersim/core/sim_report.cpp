// The simulator's report: its state and counters as text, one fact a line.
#include <cstdio>
#include <sstream>

#include "platform/printersim/core/sim_device.h"

namespace psim {

// Writes the device's state as readable text. Device::Report goes through the fields from the plug
// state to the number of waiting triggers, starting each line with a fixed word, and uses Hex for
// the status and alignment bytes. The script command `report` returns this text as its answer.
std::string Hex(const std::uint8_t* p, std::size_t n) {
  std::string s;
  // Room for a space, two digits and the closing zero.
  char b[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    s += b;
  }
  return s;
}

std::string Device::Report() const {
  std::ostringstream out;
  const Counters& c = counters_;
  out << "plugged " << (plugged_ ? "yes" : "no") << "\n";
  // The numeric bytes are cast to int, since a stream would write a std::uint8_t as a character.
  out << "identity model " << id_.model << " variant " << id_.variant << " firmware " << id_.firmware
      << " serial " << id_.serial << " speed " << static_cast<int>(id_.speed) << " fwstate "
      << static_cast<int>(id_.firmwareState) << "\n";
  out << "cartridges " << static_cast<int>(left_) << " " << static_cast<int>(right_) << "\n";
  out << "ready " << (Ready() ? "yes" : "no") << (cancelling_ ? " (cancelling)" : "") << "\n";
  out << "conditions";
  // The array index is the Cond value, so the names come out in the enum's order.
  for (int i = 0; i < kCondCount; ++i)
    if (conds_[i]) out << " " << InfoOf(static_cast<Cond>(i)).name;
  out << "\n";
  Block56 status;
  StatusBytes(status, false);
  out << "status " << Hex(status + 8, 8) << "\n";
  // The form is itself a character code, so it prints as a digit such as 5 without a cast.
  out << "alignment " << align_.form << " " << Hex(align_.bytes, 4) << " d " << AlignmentD(align_) << "\n";
  out << "counters";
  for (std::uint32_t d : dots_) out << " " << d;
  out << "\n";
  out << "temperature " << temperature_ << " k " << static_cast<int>(thermal_.k) << " x "
      << static_cast<int>(thermal_.x) << (thermal_.exact ? "" : " (nearest)") << "\n";
  out << "buffer " << level_ << " of " << capacity_ << " drain " << drainPerSecond_ << (full_ ? " full" : "")
      << "\n";
  // A count of -1 means that the fault was set without one.
  out << "faults short " << faults_.shortBytes << "x" << faults_.shortCount << " slow " << faults_.slowReads << "x"
      << faults_.slowCount << " wrong " << faults_.wrongCount << " prefix " << faults_.prefixCount << " noise "
      << faults_.noiseCount << (faults_.mute ? " mute" : "") << (faults_.silent ? " silent" : "")
      << (faults_.empty ? " empty" : "") << "\n";
  out << "received " << c.received << " writes " << c.writes << " print " << c.printBytes << " stray "
      << c.strayBytes << " bad-checksums " << c.badChecksums << "\n";
  // Slot 0 counts the unknown kinds; slots 1 to 4 are the QueryKind values.
  out << "queries info " << c.queries[1] << " status " << c.queries[2] << " dots " << c.queries[3] << " align "
      << c.queries[4] << " unknown " << c.queries[0] << "\n";
  out << "panel cancel " << c.panelCancel << " resume " << c.panelResume << " scan " << c.panelScan << " other "
      << c.panelOther << " inside-packets " << c.commandsInPackets << "\n";
  out << "thermal reads " << c.thermalReads << " tables " << c.thermalTables << " alignment-packets "
      << c.alignmentPackets << "\n";
  out << "blocks flow " << c.flowBlocks << " replies " << c.replies << " alerts " << c.alerts << " empty "
      << c.emptyBlocks << " noise " << c.noiseBlocks << " queued " << queue_.size() << "\n";
  out << "pages printed " << c.pagesPrinted << " dropped " << c.pagesDropped << "\n";
  // A dropped page shows its reason and no dots. DecodePage makes `dots` as long as `inks`, which
  // the shared index relies on, and keeps at most five errors, so a page with more still shows 5.
  for (const PageRecord& r : records_) {
    out << "page " << r.number << " " << r.bytes << " bytes";
    if (!r.printed) {
      out << " dropped " << r.dropped << "\n";
      continue;
    }
    for (std::size_t i = 0; i < r.inks.size(); ++i) out << " " << r.inks[i] << " " << r.dots[i];
    out << " errors " << r.errors.size() << "\n";
  }
  out << "triggers " << triggers_.size() << "\n";
  return out.str();
}

}  // namespace psim
