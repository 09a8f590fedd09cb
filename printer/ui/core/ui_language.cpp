// The choice of the user-interface language.
#include "printer/ui/core/ui_language.h"

namespace driverui::core {

// Matches by resource address, not content, so the list and the default must come from the same
// loaded module.
std::uint16_t ChooseUiLanguage(std::uint16_t configured, const std::vector<PageLanguage>& languages,
                               const void* defaultResource) {
  if (configured != 0) return configured;
  // A null default would otherwise match an entry with a null resource.
  if (defaultResource == nullptr) return 0;
  for (const PageLanguage& l : languages) {
    if (l.resource == defaultResource) return l.language;
  }
  return 0;
}

}  // namespace driverui::core
