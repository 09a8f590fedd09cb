// Text helpers of the stand-in spooler: UTF-16/UTF-8, names that compare
// ignoring case, and the "Printer, Job N" form of OpenPrinter.
#include "platform/winspool/core/spool_model.h"
#include "platform/winspool/core/spool_tables.h"

namespace qspool {
namespace {

// Case folding of the names the package and its tests use: ASCII and the
// Latin-1 letters (the spooler folds all of Unicode; nothing here needs more).
char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  // Upper and lower case lie 32 apart here too, as 0xC0 and 0xE0 do. 0xD7 is the multiplication
  // sign, not a letter, and must not fold to the division sign 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

void PutUtf8(std::uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC. A lone surrogate also takes this branch.
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // step of `i` skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    PutUtf8(c, &out);
  }
  return out;
}

// On failure `out` holds whatever was decoded before the bad byte, so callers must check the
// result.
bool FromUtf8(std::string_view text, std::u16string* out) {
  out->clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    std::uint32_t cp;
    std::size_t n;
    if (b0 < 0x80) {
      cp = b0;
      n = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      n = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      n = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07;
      n = 4;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails here, before the loop below would read past
    // it.
    if (i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<std::uint8_t>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    static const std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, indexed by sequence length: C0 80 decodes to 0, below the 0x80 that
    // two bytes must reach. Surrogate values are let through on purpose, so that what ToUtf8 wrote
    // for a lone one reads back.
    if (cp < kLeast[n] || cp > 0x10FFFF) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return true;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  // Fold maps one unit to one unit, so names of different length cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool ParseJobName(std::u16string_view name, std::u16string* printer, std::uint32_t* job_id) {
  constexpr std::u16string_view kJob = u", Job ";
  // The last separator counts, so "A, Job 1, Job 12" gives printer "A, Job 1" and id 12.
  const std::size_t at = name.rfind(kJob);
  if (at == std::u16string_view::npos || at == 0) return false;
  std::u16string_view digits = name.substr(at + kJob.size());
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum; the range check below
  // catches larger values such as 9999999999.
  if (digits.empty() || digits.size() > 10) return false;
  std::uint64_t id = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
    id = id * 10 + (c - u'0');
  }
  if (id == 0 || id > 0xFFFFFFFFu) return false;
  // The outputs are written only once the whole name has proved valid, so a failed call leaves
  // them untouched.
  printer->assign(name.substr(0, at));
  *job_id = static_cast<std::uint32_t>(id);
  return true;
}

bool IsKnownDatatype(std::u16string_view datatype) {
  for (const char16_t* known : kDatatypes) {
    // The full name must match apart from case: "raw" is known, an empty datatype is not.
    if (SameName(datatype, known)) return true;
  }
  return false;
}

}  // namespace qspool
