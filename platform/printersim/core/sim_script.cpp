// The simulator's script commands, their triggers and the report.
#include <cstdlib>
#include <sstream>

#include "platform/printersim/core/sim_device.h"

namespace psim {
namespace {

// Runs the simulator's script language, one command a line. RunScript hands each line to Execute,
// which calls Advance and then either runs the words through Command or, for `at`, stores them as
// a trigger. Fire takes the due triggers out of triggers_ and runs them through the same Command,
// which passes `set` and `fault` on to SetValue and SetFault. Apart from Fire, these methods
// answer with a Result, whose failure text begins with "error: ".
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool Number(const std::string& s, std::uint64_t* out) {
  // strtoull would accept a minus sign and wrap the value round, so it is refused first.
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  // Base 0 reads 0x1B as hex and 010 as octal, which is 8. The whole word must be used up, so 12ms
  // fails.
  const unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  if (*end != '\0') return false;
  *out = v;
  return true;
}

// A number within lo..hi.
bool Ranged(const std::string& s, std::uint64_t lo, std::uint64_t hi, std::uint64_t* out) {
  return Number(s, out) && *out >= lo && *out <= hi;
}

// RunScript cuts off the seven characters of "error: " before it adds the line number, so a
// failure text without this prefix would lose its start.
Device::Result Fail(const std::string& why) { return Device::Result{false, "error: " + why}; }
Device::Result Ok(const std::string& text = "ok") { return Device::Result{true, text}; }

std::string Join(const std::vector<std::string>& words, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < words.size(); ++i) s += (i > from ? " " : "") + words[i];
  return s;
}

}  // namespace

// Stops at the first line that fails. What earlier lines changed stays, but the answers gathered
// so far are not returned. All lines run with the same nowMs.
Device::Result Device::RunScript(const std::string& text, std::uint64_t nowMs) {
  std::istringstream in(text);
  int number = 0;
  std::string answers;  // what commands answer besides "ok" (a report)
  for (std::string line; std::getline(in, line);) {
    ++number;
    Result r = Execute(line, nowMs);
    if (!r.ok) return Fail("line " + std::to_string(number) + ": " + r.text.substr(7));
    if (r.text != "ok") answers += r.text;
  }
  return answers.empty() ? Ok() : Ok(answers);
}

Device::Result Device::Execute(const std::string& line, std::uint64_t nowMs) {
  Advance(nowMs);
  std::vector<std::string> words = Words(line);
  if (words.empty()) return Ok();
  if (words[0] != "at") return Command(words);
  if (words.size() < 3) return Fail("at needs a trigger and a command");
  const std::string& t = words[1];
  const std::size_t eq = t.find('=');
  if (eq == std::string::npos) return Fail("trigger " + t);
  const std::string name = t.substr(0, eq);
  std::string value = t.substr(eq + 1);
  Trigger trigger{Trigger::kTime, 0, 0, Join(words, 2)};
  // Only `page` takes an offset: page=2+1000 waits for offset 1000 of page 2. With another name
  // the + makes Number fail.
  if (name == "page") {
    const std::size_t plus = value.find('+');
    if (plus != std::string::npos) {
      if (!Number(value.substr(plus + 1), &trigger.offset)) return Fail("trigger " + t);
      value = value.substr(0, plus);
    }
  }
  if (!Number(value, &trigger.value)) return Fail("trigger " + t);
  // The script gives a delay, which is stored as a point in time: 500 at now_ 2000 becomes 2500.
  if (name == "time") trigger.kind = Trigger::kTime, trigger.value += now_;
  else if (name == "bytes") trigger.kind = Trigger::kBytes;
  else if (name == "page") trigger.kind = Trigger::kPage;
  else if (name == "eject") trigger.kind = Trigger::kEject;
  else if (name == "query") trigger.kind = Trigger::kQuery;
  else return Fail("trigger " + t);
  // The command must be one the device knows now, not when it fires.
  std::vector<std::string> command = Words(trigger.command);
  // The first word exists because at least three were required above. Command has no `at` branch,
  // so a nested one could not run.
  if (command[0] == "at") return Fail("a trigger's command cannot have a trigger");
  triggers_.push_back(trigger);
  // A delay of 0 is due at once and fires here. If its command fails, that goes to the log and the
  // answer is still ok.
  Fire(Trigger::kTime, now_);
  return Ok();
}

// Due triggers are first copied out and erased, and only then run, so each fires once and a
// command that changes triggers_ cannot disturb the walk. Time, bytes and queries use >= because a
// step may jump past the value; a page or eject must match its number exactly.
void Device::Fire(Trigger::Kind kind, std::uint64_t value, std::uint64_t offset) {
  std::vector<std::string> due;
  for (std::size_t i = 0; i < triggers_.size();) {
    const Trigger& t = triggers_[i];
    bool now = false;
    if (t.kind == kind) {
      switch (kind) {
        case Trigger::kTime:
        case Trigger::kBytes:
        case Trigger::kQuery: now = value >= t.value; break;
        case Trigger::kPage: now = value == t.value && offset >= t.offset; break;
        case Trigger::kEject: now = value == t.value; break;
      }
    }
    if (now) {
      due.push_back(t.command);
      triggers_.erase(triggers_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (const std::string& command : due) {
    Log("trigger: " + command);
    Result r = Command(Words(command));
    if (!r.ok) Log("trigger failed: " + r.text);
  }
}

Device::Result Device::Command(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  Cond cond;
  // A condition's name alone works like `raise` with that name, and `at` is the index of the name
  // in either form. Names are tried before the verbs below.
  if (verb == "raise" || CondByName(verb, &cond)) {
    const std::size_t at = verb == "raise" ? 1 : 0;
    if (w.size() <= at || !CondByName(w[at], &cond)) return Fail("raise needs a condition");
    std::uint64_t arg = 0;
    ClearBy clearBy = InfoOf(cond).clearBy;
    bool quiet = false;
    // The options may come in any order, and of several numbers the last one counts. An `until` at
    // the end has no partner, so it is read as a number and fails.
    for (std::size_t i = at + 1; i < w.size(); ++i) {
      if (w[i] == "quiet") {
        quiet = true;
      } else if (w[i] == "until" && i + 1 < w.size()) {
        const std::string& by = w[++i];
        if (by == "resume") clearBy = ClearBy::kResume;
        else if (by == "clear") clearBy = ClearBy::kControl;
        else return Fail("until " + by);
      } else if (!Ranged(w[i], 0, 255, &arg)) {
        return Fail("argument " + w[i]);
      }
    }
    Raise(cond, static_cast<int>(arg), clearBy, quiet);
    return Ok();
  }
  if (verb == "cancel" && (w.size() == 1 || (w.size() == 2 && w[1] == "quiet"))) {
    // The printer's own button cancels even while idle: it reports the
    // cancel for its time all the same.
    PanelCancel(true, w.size() == 2);
    return Ok();
  }
  if (verb == "clear") {
    if (w.size() != 2) return Fail("clear needs one condition, cancel or all");
    // `clear all` walks only the conditions, so the cancelling state and the scan result each have
    // a clear of their own.
    if (w[1] == "cancel") {
      cancelling_ = false;
      Changed();
      return Ok();
    }
    if (w[1] == "scan") {
      scanResult_ = 0;
      Log("scan result cleared");
      Changed();
      return Ok();
    }
    // Several conditions cleared together give one alert, and only if Clear returns true for one
    // whose table entry has `alert` set.
    bool alert = false;
    for (int i = 0; i < kCondCount; ++i) {
      const CondInfo& info = InfoOf(static_cast<Cond>(i));
      if ((w[1] == "all" || w[1] == info.name) && Clear(info.cond) && info.alert) alert = true;
    }
    if (w[1] != "all" && !CondByName(w[1], &cond)) return Fail("no condition " + w[1]);
    // The user fixed it at the device: the device tells the host.
    if (alert) Alert("clear " + w[1]);
    return Ok();
  }
  if (verb == "scan" && w.size() == 1) return StartScan("panel scan button"), Ok();
  if (verb == "set") return SetValue(w);
  if (verb == "fault") return SetFault(w);
  if (verb == "unplug" && w.size() == 1) return Unplug(), Ok();
  if (verb == "replug" && w.size() == 1) return Replug(), Ok();
  if (verb == "report" && w.size() == 1) return Ok(Report());
  if (verb == "quit" && w.size() == 1) return quit_ = true, Ok();
  return Fail("unknown command " + Join(w, 0));
}

Device::Result Device::SetValue(const std::vector<std::string>& w) {
  if (w.size() < 3) return Fail("set needs a name and a value");
  const std::string& key = w[1];
  const std::string& text = w[2];
  const std::size_t n = w.size() - 2;

  // The identity's texts: name, longest text, field.
  const struct {
    const char* key;
    std::size_t max;
    std::string Identity::*field;
  } texts[] = {{"model", 8, &Identity::model}, {"firmware", 3, &Identity::firmware}, {"serial", 3, &Identity::serial}};
  for (const auto& t : texts) {
    if (key != t.key) continue;
    if (n != 1 || text.size() > t.max) return Fail("set " + Join(w, 1) + ": bad value");
    id_.*t.field = text;
    return Changed(), Ok();
  }
  if (key == "variant") {
    if (n != 1 || text.size() != 1) return Fail("set " + Join(w, 1) + ": bad value");
    id_.variant = text[0];
    return Changed(), Ok();
  }
  // -1 hands the choice back to the device. The number table below starts at 0, so `auto` is how a
  // script gets back to it.
  if ((key == "res" || key == "media") && text == "auto" && n == 1) {
    (key == "res" ? mode_.resolution : mode_.media) = -1;
    return Changed(), Ok();
  }
  if (key == "scan" && (text == "ok" || text == "failed" || text == "cancelled")) {
    std::uint64_t reads = static_cast<std::uint64_t>(scanReads_);
    if (n > 2 || (n == 2 && !Ranged(w[3], 1, 1000, &reads))) return Fail("set " + Join(w, 1) + ": bad value");
    scanEnd_ = text == "failed" ? ScanEnd::kFailed : text == "cancelled" ? ScanEnd::kCancelled : ScanEnd::kOk;
    scanReads_ = static_cast<int>(reads);
    // A scan under way ends the new way too.
    if (scanning_) scanLeft_ = scanReads_;
    return Changed(), Ok();
  }

  // Numbers: name, how many, lowest, highest, what they set.
  using Apply = void (*)(Device&, const std::uint64_t*);
  // One row per numeric setting. `apply` runs only after the number of values and their ranges
  // have passed, so it can read `count` entries of v. The lambdas capture nothing, which lets them
  // convert to a plain function pointer.
  const struct {
    const char* key;
    std::size_t count;
    std::uint64_t lo, hi;
    Apply apply;
  } numbers[] = {
      {"speed", 1, 0, 255, [](Device& d, const std::uint64_t* v) { d.id_.speed = static_cast<std::uint8_t>(v[0]); }},
      {"fwstate", 1, 0, 255,
       [](Device& d, const std::uint64_t* v) { d.id_.firmwareState = static_cast<std::uint8_t>(v[0]); }},
      {"temperature", 1, 0, 50,
       [](Device& d, const std::uint64_t* v) {
         d.temperature_ = static_cast<int>(v[0]);
         // k and x follow from the temperature and must be renewed with it.
         d.thermal_ = ReadingFor(d.temperature_);
       }},
      {"cartridges", 2, 0, 15,
       [](Device& d, const std::uint64_t* v) {
         d.left_ = static_cast<std::uint8_t>(v[0]);
         d.right_ = static_cast<std::uint8_t>(v[1]);
       }},
      {"alignment", 4, 0, 255,
       [](Device& d, const std::uint64_t* v) {
         // The right cartridge at this moment picks the form: 5 or 6 gives the photo one. Setting
         // the cartridges later does not encode the values again, so a script should set them
         // first.
         d.align_ = EncodeAlignment(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                    static_cast<int>(v[3]), d.right_ == 5 || d.right_ == 6);
       }},
      {"counters", kCounterCount, 0, 0xFFFFFFFFull,
       [](Device& d, const std::uint64_t* v) {
         for (int i = 0; i < kCounterCount; ++i) d.dots_[i] = static_cast<std::uint32_t>(v[i]);
       }},
      {"planes", 1, 0, 6, [](Device& d, const std::uint64_t* v) { d.mode_.planes = static_cast<int>(v[0]); }},
      {"res", 1, 0, 8, [](Device& d, const std::uint64_t* v) { d.mode_.resolution = static_cast<int>(v[0]); }},
      {"width", 1, 0, 20000, [](Device& d, const std::uint64_t* v) { d.mode_.width = static_cast<int>(v[0]); }},
      {"media", 1, 0, 255, [](Device& d, const std::uint64_t* v) { d.mode_.media = static_cast<int>(v[0]); }},
      {"paper", 1, 0, 255, [](Device& d, const std::uint64_t* v) { d.mode_.paper = static_cast<int>(v[0]); }},
      {"buffer", 2, 0, 1ull << 40,
       [](Device& d, const std::uint64_t* v) {
         // A capacity of 0 becomes 1. Resetting lastDrain_ makes the new rate count from now, not
         // over time that passed at the old one.
         d.capacity_ = v[0] > 0 ? v[0] : 1;
         d.drainPerSecond_ = v[1];
         d.lastDrain_ = d.now_;
       }},
      {"cancel-ms", 1, 0, 3600000,
       [](Device& d, const std::uint64_t* v) { d.cancelMs_ = static_cast<std::uint32_t>(v[0]); }},
      {"cancel-reads", 1, 0, 100000,
       [](Device& d, const std::uint64_t* v) { d.cancelReads_ = static_cast<int>(v[0]); }},
      {"byte", 2, 0, 255,
       [](Device& d, const std::uint64_t* v) {
         if (v[0] < kBlockBytes) d.extra_[v[0]] = static_cast<std::uint8_t>(v[1]);
       }},
  };
  for (const auto& entry : numbers) {
    if (key != entry.key) continue;
    // Sized for the counters row, the longest one; a row with a larger count needs a larger array.
    std::uint64_t v[kCounterCount] = {};
    // `set byte` limits its first value to 3..55, so the three leading bytes of a block cannot be
    // chosen. The loop then checks both values against 0..255. Comparing n first keeps the indices
    // into w and v within bounds.
    bool ok = n == entry.count && !(key == "byte" && !Ranged(text, 3, kBlockBytes - 1, &v[0]));
    for (std::size_t i = 0; ok && i < n; ++i) ok = Ranged(w[2 + i], entry.lo, entry.hi, &v[i]);
    if (!ok) return Fail("set " + Join(w, 1) + ": bad value");
    entry.apply(*this, v);
    return Changed(), Ok();
  }
  return Fail("set " + key + ": unknown name");
}

Device::Result Device::SetFault(const std::vector<std::string>& w) {
  if (w.size() < 2) return Fail("fault needs a kind");
  const std::string& kind = w[1];
  if (kind == "clear" && w.size() == 2) {
    faults_ = Faults();
    Changed();
    return Ok();
  }
  std::uint64_t arg = 0, count = 0;
  std::size_t i = 2;
  const bool needsArg = kind == "short" || kind == "slow";
  // A short block has at most 55 bytes, one fewer than a full one.
  const std::uint64_t most = kind == "short" ? kBlockBytes - 1 : 100000;
  if (needsArg && (i >= w.size() || !Ranged(w[i++], 1, most, &arg))) return Fail("fault " + kind + " needs a number");
  bool counted = false;
  // A `count` without a number is not consumed here, so the check for leftover words rejects it.
  if (i + 1 < w.size() && w[i] == "count") {
    if (!Ranged(w[i + 1], 1, 1000000, &count)) return Fail("count " + w[i + 1]);
    counted = true;
    i += 2;
  }
  if (i != w.size()) return Fail("fault " + Join(w, 1));
  // Given counts start at 1, so -1 cannot be mistaken for one.
  const int times = counted ? static_cast<int>(count) : -1;
  // The kinds from short to noise accept a count; the others are plain switches and refuse one.
  // Naming a kind again replaces its numbers and leaves the other faults as they are.
  if (kind == "short") faults_.shortBytes = static_cast<int>(arg), faults_.shortCount = times;
  else if (kind == "slow") faults_.slowReads = static_cast<int>(arg), faults_.slowCount = times;
  else if (kind == "wrong") faults_.wrongCount = times;
  else if (kind == "prefix") faults_.prefixCount = times;
  else if (kind == "noise")
    faults_.noiseCount = times;
  else if (kind == "mute" && !counted) faults_.mute = true;
  else if (kind == "silent" && !counted) faults_.silent = true;
  else if (kind == "empty" && !counted) faults_.empty = true;
  else if (kind == "alerts-first" && !counted) faults_.alertsFirst = true;
  else return Fail("fault " + Join(w, 1));
  Log("fault " + Join(w, 1));
  Changed();
  return Ok();
}

}  // namespace psim
