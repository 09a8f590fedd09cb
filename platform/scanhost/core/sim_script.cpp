// The simulator's script reader.
#include "platform/scanhost/core/sim_script.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace scanhost {
namespace {

// Leaves `*out` alone when the value is unknown. The callers with a braced table name T
// themselves, since it can't be deduced from such a list.
template <class T>
bool Pick(const std::map<std::string, T>& table, const std::string& value, T* out) {
  auto it = table.find(value);
  if (it == table.end()) return false;
  *out = it->second;
  return true;
}

// One table for both "record" and "second-record", so the two keys accept the same values.
const std::map<std::string, Record> kRecords = {
    {"whole", Record::kWhole}, {"missing", Record::kMissing}, {"short", Record::kShort}};

}  // namespace

// Reads line by line into the caller's script, so keys not mentioned keep the values they had. A
// repeated key replaces its earlier value, except "action", which adds to a list.
bool ParseScript(const std::string& text, Script* script, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline removes only the '\n', so the '\r' of a Windows line end would otherwise become part
    // of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' counts only as the first character; a line with a space before it has an empty key and
    // is refused.
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    // Splits at the first space alone, so "title My scan" keeps "My scan" whole. A key with no
    // space gets an empty value.
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    bool ok = true;
    if (key == "mode") {
      ok = Pick<Mode>({{"host", Mode::kHost}, {"window", Mode::kWindow}}, value, &script->mode);
    } else if (key == "log") {
      script->log = value;
    } else if (key == "title") {
      script->title = value;
    } else if (key == "record") {
      ok = Pick(kRecords, value, &script->record);
    } else if (key == "second-record") {
      ok = Pick(kRecords, value, &script->secondRecord);
    } else if (key == "calls") {
      // atoi gives 0 for a word that is no number, and the lower bound of 1 refuses it along with
      // a real 0.
      script->calls = std::atoi(value.c_str());
      ok = script->calls >= 1 && script->calls <= 4;
    } else if (key == "page") {
      ok = Pick<Page>({{"document", Page::kDocument}, {"photos", Page::kPhotos}, {"film", Page::kFilm},
                       {"slides", Page::kSlides}},
                      value, &script->page);
    } else if (key == "failure") {
      ok = Pick<Failure>({{"none", Failure::kNone}, {"no-paper", Failure::kNoPaper},
                          {"cover-open", Failure::kCoverOpen}, {"cancel", Failure::kCancel},
                          {"host-gone", Failure::kHostGone}, {"oversize", Failure::kOversize}},
                         value, &script->failure);
    } else if (key == "layout") {
      // The words stand for the numbers kept in the panel mode: "wizard" for 2 and "classic" for
      // 4.
      ok = Pick<int>({{"wizard", 2}, {"classic", 4}}, value, &script->panelMode);
    } else if (key == "org-type") {
      // "none" is kept as -1, apart from the 0 that a written "0" gives.
      script->orgType = value == "none" ? -1 : std::atoi(value.c_str());
    } else if (key == "film-unit") {
      script->filmUnit = std::atoi(value.c_str());
    } else if (key == "faded-support") {
      script->fadedSupport = std::atoi(value.c_str());
      ok = script->fadedSupport >= 0 && script->fadedSupport <= 255;
    } else if (key == "gray-balance") {
      script->grayBalance = std::atoi(value.c_str());
    } else if (key == "batch-rows") {
      script->batchRows = std::atoi(value.c_str());
      ok = script->batchRows > 0;
    } else if (key == "limit") {
      script->limitSeconds = std::atoi(value.c_str());
      ok = script->limitSeconds >= 1 && script->limitSeconds <= 300;
    } else if (key == "target") {
      script->target = value;
    } else if (key == "action") {
      // Kept as written and in the order of the lines; the text of an action is not checked here,
      // so a wrong one does not fail the parse.
      script->actions.push_back(value);
    } else {
      ok = false;
    }
    // Stops at the first bad line. Values from the lines before it, and an out-of-range number
    // from this one, are already in the script by then.
    if (!ok) {
      *error = "bad script line: " + line;
      return false;
    }
  }
  return true;
}

}  // namespace scanhost
