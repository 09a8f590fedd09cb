// The dialog script's reader and the scripted dialogs.
#include "printer/devlib/core/dialog_script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace langmon::msgdlg {
namespace {

// A whole token as an unsigned 32-bit number (decimal or 0x hex).
bool ParseUnsigned(const std::string& token, std::uint32_t* out) {
  // A sign is refused by hand because strtoull accepts one and would turn "-1" into a huge
  // positive number.
  if (token.empty() || token[0] == '-' || token[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(token.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return false;
  *out = static_cast<std::uint32_t>(value);
  return true;
}

// Unlike the ids, answers are decimal only and may be negative. The bounds matter where long has
// 64 bits and strtol itself would not report the overflow.
bool ParseAnswer(const std::string& token, std::int32_t* out) {
  if (token.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(token.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < -0x7FFFFFFFL || value > 0x7FFFFFFFL) return false;
  *out = static_cast<std::int32_t>(value);
  return true;
}

// Whitespace-separated words of one line, before any '#'.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line.substr(0, line.find('#'))) {
    // A carriage return separates words too, so a script with CRLF line ends reads the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool ParseLine(const std::string& line, ScriptEntry* entry, bool* blank) {
  const std::vector<std::string> t = Words(line);
  *blank = t.empty();
  if (t.empty()) return true;
  if (t[0] == "*")
    entry->anyId = true;
  else if (!ParseUnsigned(t[0], &entry->msgId))
    return false;
  if (t.size() == 2 && t[1] == "never") {
    entry->never = true;
    return true;
  }
  if (t.size() != 2 && t.size() != 4) return false;
  if (!ParseAnswer(t[1], &entry->answer)) return false;
  // With two words emptyPolls keeps its 0, and the answer comes at the first poll.
  return t.size() == 2 || (t[2] == "after" && ParseUnsigned(t[3], &entry->emptyPolls));
}

std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(id));
  return text;
}

}  // namespace

bool ParseDialogScript(const std::string& text, std::vector<ScriptEntry>* out, std::string* error) {
  out->clear();
  // Entries are gathered here and handed over only when every line has parsed, which keeps `out`
  // empty after an error.
  std::vector<ScriptEntry> entries;
  int number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Blank and comment lines are counted too, so the number in the error matches the script's own
    // lines.
    ++number;
    ScriptEntry entry;
    bool blank = false;
    if (!ParseLine(line, &entry, &blank)) {
      *error = "line " + std::to_string(number) + ": " + line;
      return false;
    }
    if (!blank) entries.push_back(entry);
  }
  *out = std::move(entries);
  return true;
}

ScriptedDialogs::ScriptedDialogs(std::vector<ScriptEntry> script, std::string logFile, ScriptLogging logging)
    : logFile_(std::move(logFile)), keepLog_(logging == ScriptLogging::kKept) {
  for (const ScriptEntry& e : script) {
    if (e.anyId)
      anyId_.push_back(e);
    else
      perId_[e.msgId].push_back(e);
  }
}

// Lines of the id itself go before the '*' lines, and the '*' queue is shared: shows of different
// ids use it up together. The last entry is never removed. With answers 2 and then 1 for one id,
// the first show gets 2 and every later one 1.
ScriptEntry ScriptedDialogs::NextEntry(std::uint32_t msgId) {
  auto it = perId_.find(msgId);
  std::vector<ScriptEntry>* queue = it != perId_.end() ? &it->second : (anyId_.empty() ? nullptr : &anyId_);
  if (queue == nullptr) return ScriptEntry{};
  ScriptEntry entry = queue->front();
  if (queue->size() > 1) queue->erase(queue->begin());
  return entry;
}

// Callers hold lock_. The file is opened and closed for each line, so another process can read the
// line at once; a file that does not open is passed over.
void ScriptedDialogs::Record(std::string line) {
  if (!logFile_.empty()) {
    if (std::FILE* f = std::fopen(logFile_.c_str(), "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }
  if (keepLog_) log_.push_back(std::move(line));
}

int ScriptedDialogs::Show(std::uint32_t msgId) {
  plat::LockGuard guard(lock_);
  Open& open = open_[msgId];
  // Showing an id again starts over: the poll count and the answered mark are reset, and the next
  // script entry is taken.
  open = Open{};
  open.entry = NextEntry(msgId);
  if (Logs()) Record("show " + Hex(msgId));
  return 1;
}

int ScriptedDialogs::Peek(std::uint32_t msgId, std::int32_t* answer) {
  plat::LockGuard guard(lock_);
  auto it = open_.find(msgId);
  if (it == open_.end()) return 0;
  Open& open = it->second;
  if (open.entry.never || open.answered) return 0;
  // The count is compared before it is raised: with emptyPolls 2, the first two polls return 0 and
  // the third answers. After that the answered mark makes further polls return 0 until the next
  // Show.
  if (open.polls++ < open.entry.emptyPolls) return 0;
  open.answered = true;
  if (answer != nullptr) *answer = open.entry.answer;
  if (Logs()) Record("answer " + Hex(msgId) + " " + std::to_string(open.entry.answer));
  return 1;
}

// Only the open dialog goes; the script queues keep their place for the next Show. The result is 1
// even when the id was not open.
int ScriptedDialogs::Delete(std::uint32_t msgId) {
  plat::LockGuard guard(lock_);
  open_.erase(msgId);
  if (Logs()) Record("delete " + Hex(msgId));
  return 1;
}

std::vector<std::string> ScriptedDialogs::Log() const {
  plat::LockGuard guard(lock_);
  return log_;
}

}  // namespace langmon::msgdlg
