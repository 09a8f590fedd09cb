// The scanner-host simulator's script: where it works, what it writes
// before the panel opens, what it scans and which failure it plays, and
// what it presses in the panel, in order.
#pragma once

#include <string>
#include <vector>

namespace scanhost {

enum class Mode { kHost, kWindow };  // the host program itself, or only its command window
enum class Record { kWhole, kMissing, kShort };
enum class Page { kDocument, kPhotos, kFilm, kSlides };
enum class Failure { kNone, kNoPaper, kCoverOpen, kCancel, kHostGone, kOversize };

struct Script {
  Mode mode = Mode::kHost;
  std::string log;             // the log file
  std::string title = "Corvina Scan Host";
  Record record = Record::kWhole;
  int calls = 1;               // calls of ScanPanel (host mode)
  Record secondRecord = Record::kWhole;  // the device record before a second call
  Page page = Page::kDocument;
  Failure failure = Failure::kNone;
  int orgType = 0;             // what EC_AUTO_OBJECT finds on the bed; -1: no "OrgType" key
  int filmUnit = 2;            // the launch record's film unit (2: attached)
  int grayBalance = 0;         // the launch record's "scan with gray balance table" option
  int fadedSupport = -1;       // the device record's faded colour support; -1 as generated
  int batchRows = 64;          // preview rows per EN_PREVIEW_LINES
  std::string target;          // job 0's output file, without extension
  int panelMode = 0;           // the device record's layout: 2 wizard, 4 classic, 0 as generated
  // How long the run may last: past it the run ends, named where it waited,
  // the panel closed.
  int limitSeconds = 60;
  // Presses in the panel, each after the previous one ended: a verb and
  // its arguments (the verbs' table is in sim_presses.cpp, the README
  // lists them).
  std::vector<std::string> actions;
};

// Reads "key value" lines; false with the reason for an unknown key or value.
bool ParseScript(const std::string& text, Script* script, std::string* error);

}  // namespace scanhost
