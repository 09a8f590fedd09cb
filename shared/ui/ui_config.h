// Character width of the window layer: one source builds wide (UNICODE, the
// W functions) or ANSI (the A functions). The two builds live in different
// inline namespaces so that a program holding both links without clashes.
#pragma once

#include <windows.h>

#include <string>

#ifdef UNICODE
#define QUI_CHARSET_NAMESPACE wide
#else
#define QUI_CHARSET_NAMESPACE ansi
#endif

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

using tstring = std::basic_string<TCHAR>;

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
