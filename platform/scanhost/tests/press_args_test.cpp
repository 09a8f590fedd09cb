// The host stand-in's reader of a press's arguments: each kind read once,
// in order, and a line that does not fit its verb refused with the reason.
#include <gtest/gtest.h>

#include "platform/scanhost/core/press_args.h"

namespace scanhost {
namespace {

// What a line read as.
std::string Read(const PressArgs& a) {
  // Groups the arguments by kind, not by their place in the line: "dialog-shot C:\info.bmp 9043
  // 9044" reads as " i9043 i9044 w[C:\info.bmp]", numbers first.
  std::string out;
  for (long n : a.numbers) out += " i" + std::to_string(n);
  // std::to_string writes six decimals and the first four characters are kept, so 0.5 becomes
  // "0.500000" and then "0.50".
  for (double f : a.fractions) out += " f" + std::to_string(f).substr(0, 4);
  if (!a.word.empty()) out += " w[" + a.word + "]";
  // hasText tells an empty text from none: "status-pane 3 " with its trailing blank reads as " i3
  // t[]", "status-pane 4" as " i4".
  if (a.hasText) out += " t[" + a.text + "]";
  for (int id : a.shown) out += " s" + std::to_string(id);
  for (int id : a.drawn) out += " d" + std::to_string(id);
  // Keys are Windows virtual-key codes with the modifiers first: shift+alt+d gives 16, 18 and 68.
  for (int key : a.keys) out += " k" + std::to_string(key);
  return out;
}

// Arguments are parted by single blanks. In "click  9147" the second blank leaves an empty
// argument, which is refused as no whole number, while a text keeps its inner blanks, as "90 dpi
// wide" shows.
TEST(SimulatorPressArgs, EachKindIsReadInOrderAndAMisfitIsRefusedWithItsReason) {
  // line, what it takes, what it reads as, the reason it is refused ("" read)
  const struct {
    const char* line;
    // One letter per argument, as the rows show: i a whole number, f a number, w a word, k a key
    // chord, o a whole number that may be left out, t the rest of the line if there is any, n
    // whole numbers to the end, r ids after "shown" or "drawn".
    const char* takes;
    const char* read;
    const char* refused;
  } cases[] = {
      {"preview", "", "", ""},
      {"click 9147", "i", " i9147", ""},
      {"drag 733 45 37 -75 52", "iiiii", " i733 i45 i37 i-75 i52", ""},
      {"point 9101 0.5 0.25", "iff", " i9101 f0.50 f0.25", ""},
      {"pick 8009 32796 mouse", "iiwt", " i8009 i32796 w[mouse]", ""},
      {"pick 8008 32788 look C:\\shots\\menu.bmp", "iiwt", " i8008 i32788 w[look] t[C:\\shots\\menu.bmp]", ""},
      {"type 9039 90 dpi  wide", "it", " i9039 t[90 dpi  wide]", ""},
      {"status-pane 4", "it", " i4", ""},
      {"status-pane 3 ", "it", " i3 t[]", ""},
      {"await-preview", "o", "", ""},
      {"await-preview 3", "o", " i3", ""},
      {"toolbar", "t", "", ""},
      {"toolbar 9143 9145", "t", " t[9143 9145]", ""},
      {"dialog-shot C:\\info.bmp 9043 9044", "wn", " i9043 i9044 w[C:\\info.bmp]", ""},
      {"dialog-shot C:\\info.bmp", "wn", " w[C:\\info.bmp]", ""},
      {"shot C:\\a.bmp shown 9082 drawn 9101 9106", "wr", " w[C:\\a.bmp] s9082 d9101 d9106", ""},
      {"shot C:\\a.bmp", "wr", " w[C:\\a.bmp]", ""},
      {"keys 9132 shift+alt+d", "ik", " i9132 k16 k18 k68", ""},
      {"keys 9132 ctrl+7", "ik", " i9132 k17 k55", ""},
      {"keys 9132 d", "ik", " i9132 k68", ""},
      {"click", "i", "", "a whole number is missing"},
      {"click 91x", "i", "", "\"91x\" is not a whole number"},
      {"click 9147 9150", "i", "", "more than it takes: \"9150\""},
      {"click  9147", "i", "", "\"\" is not a whole number"},
      {"point 9101 half 0.25", "iff", "", "a number is missing"},
      {"pick 8009 32796", "iiwt", "", "a word is missing"},
      {"preview now", "", "", "more than it takes: \"now\""},
      {"shot C:\\a.bmp 9082", "wr", "", "rules not understood at \"9082\""},
      {"shot C:\\a.bmp shown 70000", "wr", "", "rules not understood at \"70000\""},
      {"shot C:\\a.bmp shwn 9082", "wr", "", "rules not understood at \"shwn\""},
      {"keys 9132", "ik", "", "a key chord is missing"},
      {"keys 9132 shift+alt", "ik", "", "\"alt\" is no letter or digit key"},
      {"keys 9132 shift+alt+D", "ik", "", "\"D\" is no letter or digit key"},
      {"keys 9132 shift+win+d", "ik", "", "\"win\" is no modifier, or one named twice"},
      {"keys 9132 alt+alt+d", "ik", "", "\"alt\" is no modifier, or one named twice"},
  };
  for (const auto& c : cases) {
    const std::string line = c.line;
    PressArgs args;
    std::string error;
    // The second argument is where the verb ends: 5 for "click 9147". Without a blank, find
    // returns npos, the largest size, and the minimum turns that into the line's length, 7 for
    // "preview".
    const bool read = ParsePressArgs(line, std::min(line.find(' '), line.size()), c.takes, &args, &error);
    EXPECT_EQ(read, c.refused[0] == '\0') << c.line << ": " << error;
    // The arguments are compared only after a successful read and the reason only after a refusal,
    // so what a refused line leaves in args is not tested.
    if (read) EXPECT_EQ(Read(args), c.read) << c.line;
    else EXPECT_EQ(error, c.refused) << c.line;
  }
}

}  // namespace
}  // namespace scanhost
