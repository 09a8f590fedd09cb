// The in-memory driver folder of the test and tool hosts.
#include "tools/lanmonhost/memory_folder.h"

#include <algorithm>
#include <cstring>

namespace lmhost {

// The handle is the address of the list node, which stays valid while other files open and close.
// The bytes are referenced, not copied.
void* MemoryFolderHost::OpenBytes(const std::string& name, const Bytes& bytes) {
  open_.push_back({name, &bytes, 0});
  ++openFiles;
  return &open_.back();
}

// The entry in files must stay in place while its handle is open.
void* MemoryFolderHost::OpenDriverFile(const char* name) {
  auto it = files.find(name);
  return it == files.end() ? nullptr : OpenBytes(name, it->second);
}

bool MemoryFolderHost::FileSize(void* file, std::uint64_t* size) {
  *size = static_cast<OpenFile*>(file)->bytes->size();
  return true;
}

bool MemoryFolderHost::ReadFile(void* file, void* buffer, std::uint32_t count, std::uint32_t* read,
                                std::uint32_t* error) {
  auto* f = static_cast<OpenFile*>(file);
  *read = 0;
  if (failRead.count(f->name)) {
    *error = 23;
    return false;
  }
  // Clamped to what is left, so a read at the end succeeds with 0 bytes.
  std::size_t n = std::min<std::size_t>(count, f->bytes->size() - f->pos);
  // Applies to each non-empty read: 10 bytes become 9, and the tenth stays for the next read.
  if (shortRead.count(f->name) && n > 0) --n;
  std::memcpy(buffer, f->bytes->data() + f->pos, n);
  f->pos += n;
  *read = static_cast<std::uint32_t>(n);
  *error = 0;
  return true;
}

void MemoryFolderHost::CloseFile(void* file) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    // A pointer that matches no open handle changes nothing.
    if (&*it == file) {
      open_.erase(it);
      --openFiles;
      return;
    }
  }
}

}  // namespace lmhost
