// The catalog's compound files over OLE structured storage, and the ANSI
// code page's conversion of paths and display names.
#pragma once

#include "scanner/targetapp/core/storage.h"

namespace targetapp::shell {

class OleFiles : public CompoundFiles {
 public:
  HResult Open(const char* path, std::uint32_t mode, std::unique_ptr<Storage>* out) override;
  HResult Create(const char* path, std::uint32_t mode, std::unique_ptr<Storage>* out) override;
  bool ToName(const char* ansi, std::size_t length, Name* out) override;
};

}  // namespace targetapp::shell
