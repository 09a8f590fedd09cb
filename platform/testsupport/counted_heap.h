// Test helper: the bytes a test program holds through operator new, for
// tests that show a long-running loop keeps its size. A program links
// counted_heap.cpp among its own sources (it replaces the global operator
// new and delete).
#pragma once

namespace testsupport {

long long HeapBytesInUse();

}  // namespace testsupport
