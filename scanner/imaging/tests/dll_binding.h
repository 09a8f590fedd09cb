// PixCoreS.dll as its callers bind it: loaded by name, functions looked up.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "scanner/imaging/pixcores_api.h"
#include "shared/win/proc_lookup.h"

namespace pixcores_test {

inline HMODULE PixCoreS() {
  static const HMODULE dll = LoadLibraryW(L"PixCoreS.dll");
  return dll;
}

template <typename Fn>
Fn Bind(const char* name) {
  const Fn fn = qwin::ProcAddress<Fn>(PixCoreS(), name);
  EXPECT_NE(fn, nullptr) << name;
  return fn;
}

}  // namespace pixcores_test
