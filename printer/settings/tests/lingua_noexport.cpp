// Test stand-in for a Lingua.DLL without the wide translation function.
#include <windows.h>

extern "C" const char* WINAPI TransString2LocalA(const char* text, const char*) { return text; }
