// The arguments of one press of the host stand-in's script, read once from
// its line by the verb's list of what it takes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace scanhost {

struct PressArgs {
  std::vector<long> numbers;      // ids, counts and points, in their order
  std::vector<double> fractions;  // a point's place, as parts of a control's size
  std::string word;               // a path or a choice
  bool hasText = false;           // the line goes on after the arguments before the text
  std::string text;               // what it goes on with, spaces kept
  std::vector<int> shown, drawn;  // a picture's rules
  std::vector<int> keys;          // a chord's virtual keys, in the order pressed
};

// Reads the arguments that follow a verb's name on `line` (from `at`, where
// the name ends), each after one space, as `takes` lists them, one letter
// each: i an integer, o an optional integer, f a number, w a word, n
// integers to the line's end, t the rest of the line as it is (optional),
// r a picture's rules ("shown <id>...", "drawn <id>...", ids 1 to 65535,
// to the line's end), k a key chord (modifiers among "shift", "ctrl" and
// "alt", then one letter or digit, joined by '+': "shift+alt+d"). False with the reason for a missing or malformed
// argument or for more than the verb takes.
bool ParsePressArgs(const std::string& line, std::size_t at, const char* takes, PressArgs* args, std::string* error);

}  // namespace scanhost
