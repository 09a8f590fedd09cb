// tonefilegen: writes ToneGrid's F, P and N table files for one depth.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/common/write_bytes.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace {

// Turns the command line into one FileSpec plus naming choices, then builds and writes a table
// file for each kind selected. main reads the arguments, checks the ranges and reuses the same
// spec for each file with only its kind changed, so the files of one run share depth and header
// options. Rejected arguments print the option list and end with exit code 2.
void Usage() {
  std::fprintf(stderr,
               "usage: tonefilegen [--depth 8|12|16] [--kinds FPN] [--base NAME] [--plain-names]\n"
               "                   [--identity] [--no-positive] [--count NN] [--default-limits] [folder]\n");
}
}  // namespace

int main(int argc, char** argv) {
  tonefilegen::FileSpec file_shape;
  std::string kinds = "FPN", base = "TX6200A", dir = ".";
  bool withN = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    // An option that lacks its value fails the hasValue test, falls through to the '-' branch and
    // ends in the usage text.
    if (a == "--depth" && hasValue) {
      file_shape.depth = std::atoi(argv[++i]);
    } else if (a == "--kinds" && hasValue) {
      kinds = argv[++i];
    } else if (a == "--base" && hasValue) {
      base = argv[++i];
    } else if (a == "--count" && hasValue) {
      file_shape.recordCount = std::atoi(argv[++i]);
    } else if (a == "--plain-names") {
      withN = false;
    } else if (a == "--identity") {
      file_shape.identity = true;
    } else if (a == "--no-positive") {
      file_shape.readPositive = false;
    } else if (a == "--default-limits") {
      file_shape.defaultLimits = true;
    } else if (a[0] == '-') {
      Usage();
      return 2;
    } else {
      dir = a;
    }
  }
  // Depths between those in the usage text, such as 10, pass as well.
  if (file_shape.depth < 8 || file_shape.depth > 16 || file_shape.recordCount > 99) {
    Usage();
    return 2;
  }
  static const tonefilegen::Kind kAll[3] = {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive,
                                            tonefilegen::Kind::kNegative};
  for (tonefilegen::Kind kind : kAll) {
    // Files come out in the order of kAll, whatever the order of the letters in kinds, and a
    // repeated letter still gives one file.
    if (kinds.find(tonefilegen::KindLetter(kind)) == std::string::npos) continue;
    file_shape.kind = kind;
    // The first failed write ends the run; files written before it stay.
    if (!tools::WriteBytes("tonefilegen", dir + "/" + tonefilegen::FileName(base, kind, withN), tonefilegen::BuildFile(file_shape))) return 1;
  }
  return 0;
}
