// The new-cartridge answers and the maintenance sequence inside a job.
#include "printer/langmon/core/new_cart.h"

namespace langmon::newcart {
namespace {

constexpr std::int32_t kNo = 1;
constexpr std::int32_t kYesDontAsk = 8;
constexpr std::int32_t kNoDontAsk = 9;
constexpr std::int32_t kCleanNext = 5;
constexpr std::int32_t kAlignNext = 6;

// Applies to every step alike. The cleaning and alignment requests have a meaning only after the
// test page.
bool Ends(std::int32_t answer) { return answer == 0 || answer == 1; }

enum class Step { kAlign, kClean, kTest };

}  // namespace

// Only 1, 8 and 9 are singled out; any other value, 0 included, leads to maintenance.
Choice ChoiceFor(std::int32_t answer) {
  switch (answer) {
    case kNo: return Choice::kPrint;
    case kNoDontAsk: return Choice::kResetAndPrint;
    case kYesDontAsk: return Choice::kResetAndMaintain;
    default: return Choice::kMaintain;
  }
}

bool ResetsAlignment(Choice choice) { return choice == Choice::kResetAndPrint || choice == Choice::kResetAndMaintain; }

bool Maintains(Choice choice) { return choice == Choice::kResetAndMaintain || choice == Choice::kMaintain; }

void RunMaintenance(Steps& steps) {
  Step step = Step::kAlign;
  bool askFirst = true;
  for (;;) {
    std::int32_t answer = 0;
    switch (step) {
      case Step::kAlign:
      case Step::kClean:
        answer = step == Step::kAlign ? steps.Align() : steps.Clean();
        askFirst = false;
        step = Step::kTest;
        break;
      case Step::kTest:
        answer = steps.TestPage(askFirst);
        // If neither request matches, step stays at the test page and the next pass shows it
        // again.
        if (answer == kCleanNext) step = Step::kClean;
        if (answer == kAlignNext) step = Step::kAlign;
        break;
    }
    // Tested after the next step is chosen, so an ending answer wins. Answers of 2 from the
    // alignment, 5 from the test page, 2 from the cleaning and 1 from the second test page end the
    // run after four steps.
    if (Ends(answer)) return;
  }
}

}  // namespace langmon::newcart
