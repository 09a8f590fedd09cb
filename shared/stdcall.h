// The calling convention of exports looked up by name: stdcall on the 32-bit
// target, the one convention elsewhere (portable headers of export types).
#pragma once

#if defined(_WIN32) && !defined(_WIN64)
#define Q_STDCALL __attribute__((stdcall))
#else
#define Q_STDCALL
#endif
