// The ink page's web addresses and their check.
#include "printer/ui/core/web_links.h"

#include <algorithm>

namespace driverui::core {

// Supplies the fixed addresses and a purely textual check: the scheme is matched first, then the
// character after it, then every character of the text. Nothing is resolved or decoded.
const char16_t kMakerSite[] = u"https://www.vantor.example/";
const char16_t kSupportHost[] = u"https://support.vantor.example";
const char16_t kSupportPath[] =
    u"/asp/Front/VantorMain.asp?MenuHead=125&MenuLeft1=&MenuLeft2=&MenuLeft3=&ShowType=program"
    u"&FileURL=servicesupport.asp&&GenMenu=0&ParentId=0";

std::u16string SupportAddress() { return std::u16string(kSupportHost) + kSupportPath; }

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// The length of the scheme prefix ("http://" or "https://"), 0 for any other.
std::size_t SchemeLength(const std::u16string& text) {
  for (const std::u16string prefix : {u"http://", u"https://"}) {
    // The strict comparison guarantees a character after the prefix, which IsWebAddress reads at
    // that index. Only the text is lowered, so the prefixes must stay lower case.
    if (text.size() > prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), text.begin(), [](char16_t p, char16_t t) { return p == Lower(t); })) {
      return prefix.size();
    }
  }
  return 0;
}

// Characters above 0x7F pass.
bool Unsafe(char16_t c) { return c <= u' ' || c == 0x7F || c == u'"' || c == u'<' || c == u'>' || c == u'`'; }

}  // namespace

bool IsWebAddress(const std::u16string& text) {
  const std::size_t scheme = SchemeLength(text);
  // A third slash straight after the scheme would mean an empty host.
  if (scheme == 0 || text[scheme] == u'/') return false;
  return std::none_of(text.begin(), text.end(), Unsafe);
}

}  // namespace driverui::core
