// The panel's compound files over OLE structured storage.
#pragma once

#include "scanner/panel/core/environment.h"

namespace panel::shell {

class OleStreamFiles : public StreamFiles {
 public:
  HResult Open(const std::string& path, Access access, std::unique_ptr<StreamFile>* out) override;
  HResult Create(const std::string& path, std::unique_ptr<StreamFile>* out) override;
  bool Replace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
};

}  // namespace panel::shell
