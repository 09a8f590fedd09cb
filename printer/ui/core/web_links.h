// The addresses the ink page opens, in one place, and the check every
// address passes before it goes to the shell.
#pragma once

#include <string>

namespace driverui::core {

// The maker's web site and the support host (settings of this package).
extern const char16_t kMakerSite[];
extern const char16_t kSupportHost[];
// The support page's path and query on the support host.
extern const char16_t kSupportPath[];

// The support page's full address.
std::u16string SupportAddress();

// Whether `text` is an http: or https: address with a host and nothing that
// could make the shell run or open anything else (no control characters,
// spaces or quotes).
bool IsWebAddress(const std::u16string& text);

}  // namespace driverui::core
