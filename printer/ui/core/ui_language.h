// The user-interface language of driverui: the one the message file names,
// or else the language whose main page the default resource lookup finds.
#pragma once

#include <cstdint>
#include <vector>

namespace driverui::core {

// One language in which the resource library holds the main page, with the
// identity (the resource's address) of that template.
struct PageLanguage {
  std::uint16_t language;
  const void* resource;
};

// `configured` when it is not 0; otherwise the first of `languages` (in
// resource order) whose template is `defaultResource`; 0 when none is.
std::uint16_t ChooseUiLanguage(std::uint16_t configured, const std::vector<PageLanguage>& languages,
                               const void* defaultResource);

}  // namespace driverui::core
