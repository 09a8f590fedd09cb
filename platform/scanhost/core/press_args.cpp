// The host stand-in's reader of a press's arguments.
#include "platform/scanhost/core/press_args.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace scanhost {
namespace {

// The word after the one space at `*at`; false at the line's end.
bool NextWord(const std::string& line, std::size_t* at, std::string* word) {
  // `*at` stands on the space before the next word, or at the line's end. For "tap 12 5" with
  // `*at` at 3, the word is "12" and `*at` moves to 6, the next space.
  if (*at >= line.size()) return false;
  const std::size_t start = *at + 1;
  // With no further space the search gives npos, which the minimum turns into the line's length.
  const std::size_t end = std::min(line.find(' ', start), line.size());
  *word = line.substr(start, end - start);
  *at = end;
  // True also for an empty word, which two spaces in a row or a trailing space produce; the
  // callers refuse it themselves.
  return true;
}

bool Integer(const std::string& word, long* value) {
  char* rest = nullptr;
  *value = std::strtol(word.c_str(), &rest, 10);
  // The whole word must be used up, so "12a" fails at the "a". The test for an empty word is
  // needed because there the parse also stops at the end mark.
  return !word.empty() && *rest == '\0';
}

// Same rule as Integer, but for what strtod reads, so "0.5" and "5e-1" are both accepted.
bool Number(const std::string& word, double* value) {
  char* rest = nullptr;
  *value = std::strtod(word.c_str(), &rest);
  return !word.empty() && *rest == '\0';
}

// A chord's keys as Windows names them (a letter's key is its capital).
bool Chord(const std::string& word, std::vector<int>* keys, std::string* error) {
  // modifier, its virtual key
  static const struct {
    const char* name;
    int key;
  } kModifiers[] = {{"shift", 0x10}, {"ctrl", 0x11}, {"alt", 0x12}};
  keys->clear();
  std::size_t at = 0;
  // Each pass takes the part up to the next '+'; the part that reaches the word's end must be the
  // key, and those before it modifiers. "shift+alt+d" gives 0x10, 0x12, 0x44.
  for (;;) {
    const std::size_t end = std::min(word.find('+', at), word.size());
    const std::string part = word.substr(at, end - at);
    if (end == word.size()) {
      // A part that is not exactly one character becomes '\0', which fails the test below. That
      // covers the empty part after the '+' in "shift+".
      const char c = part.size() == 1 ? part[0] : '\0';
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
        *error = "\"" + part + "\" is no letter or digit key";
        return false;
      }
      // Digits sort below 'a', so this comparison separates the two kinds: 'd' becomes 'D' (0x44),
      // and '5' keeps its own code.
      keys->push_back(c >= 'a' ? c - 'a' + 'A' : c);
      return true;
    }
    const auto* modifier = std::find_if(std::begin(kModifiers), std::end(kModifiers),
                                        [&](const auto& m) { return part == m.name; });
    if (modifier == std::end(kModifiers) ||
        std::find(keys->begin(), keys->end(), modifier->key) != keys->end()) {
      *error = "\"" + part + "\" is no modifier, or one named twice";
      return false;
    }
    keys->push_back(modifier->key);
    at = end + 1;
  }
}

}  // namespace

// Walks `takes` letter by letter while `at` moves along the line. The result is cleared first, but
// after a failure it holds the arguments read until then, so callers should use it only on true.
bool ParsePressArgs(const std::string& line, std::size_t at, const char* takes, PressArgs* args, std::string* error) {
  *args = PressArgs();
  std::string word;
  for (const char* take = takes; *take != '\0'; ++take) {
    switch (*take) {
      case 'i':
      case 'o': {
        if (!NextWord(line, &at, &word)) {
          // Leaves the switch, not the loop: an absent optional number adds nothing to the list.
          // One that is there but malformed is still refused below.
          if (*take == 'o') break;
          *error = "a whole number is missing";
          return false;
        }
        long value = 0;
        if (!Integer(word, &value)) {
          *error = "\"" + word + "\" is not a whole number";
          return false;
        }
        args->numbers.push_back(value);
        break;
      }
      case 'f': {
        double value = 0;
        if (!NextWord(line, &at, &word) || !Number(word, &value)) {
          *error = "a number is missing";
          return false;
        }
        args->fractions.push_back(value);
        break;
      }
      case 'w':
        if (!NextWord(line, &at, &word) || word.empty()) {
          *error = "a word is missing";
          return false;
        }
        args->word = word;
        break;
      case 'n':
        // No number at all is accepted. The loop ends with `at` at the line's end, so a letter
        // listed after this one finds nothing left.
        while (NextWord(line, &at, &word)) {
          long value = 0;
          if (!Integer(word, &value)) {
            *error = "\"" + word + "\" is not a whole number";
            return false;
          }
          args->numbers.push_back(value);
        }
        break;
      case 't':
        // A line that ends in the separating space sets `hasText` with an empty text, which
        // differs from a line that stops before it.
        if (at < line.size()) {
          args->hasText = true;
          args->text = line.substr(at + 1);
          // Marks the line as used up; otherwise the check for leftovers at the end would refuse
          // the text.
          at = line.size();
        }
        break;
      case 'r': {
        // Null until "shown" or "drawn" is read, which is how an id before either word is refused.
        // Naming a list again goes on adding to it.
        std::vector<int>* list = nullptr;
        while (NextWord(line, &at, &word)) {
          if (word == "shown" || word == "drawn") {
            list = word == "shown" ? &args->shown : &args->drawn;
            continue;
          }
          long id = 0;
          // The range is tested on the long value, before the cast to int. A number too large for
          // long is capped by strtol and so fails here too.
          if (list == nullptr || !Integer(word, &id) || id <= 0 || id > 0xFFFF) {
            *error = "rules not understood at \"" + word + "\"";
            return false;
          }
          list->push_back(static_cast<int>(id));
        }
        break;
      }
      case 'k':
        if (!NextWord(line, &at, &word) || word.empty()) {
          *error = "a key chord is missing";
          return false;
        }
        if (!Chord(word, &args->keys, error)) return false;
        break;
      default:
        *error = std::string("no argument of kind '") + *take + "'";
        return false;
    }
  }
  // Catches what the letters did not use: with "i" and the arguments " 5 7", 5 is read and the
  // message quotes "7".
  if (at < line.size()) {
    *error = "more than it takes: \"" + line.substr(at + 1) + "\"";
    return false;
  }
  return true;
}

}  // namespace scanhost
