// The new-cartridge question of a print job and the maintenance it may run
// inside the job: what each answer means and the order of the steps.
#pragma once

#include <cstdint>

namespace langmon::newcart {

enum class Choice {
  kPrint,             // 1: no
  kResetAndPrint,     // 9: no, and do not ask again
  kResetAndMaintain,  // 8: yes, and do not ask again
  kMaintain,          // any other answer (2: yes)
};
Choice ChoiceFor(std::int32_t answer);
bool ResetsAlignment(Choice choice);
bool Maintains(Choice choice);

// The three maintenance steps inside the job; each returns the message
// dialog answer it ended with.
class Steps {
 public:
  virtual ~Steps() = default;
  virtual std::int32_t Align() = 0;
  virtual std::int32_t Clean() = 0;
  virtual std::int32_t TestPage(bool askFirst) = 0;
};

// Alignment first; after an alignment or a cleaning the test page follows;
// after the test page 5 cleans and 6 aligns, anything else shows it again.
// A step's 0 or 1 ends the sequence.
void RunMaintenance(Steps& steps);

}  // namespace langmon::newcart
