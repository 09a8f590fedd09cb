// The simulator's output files.
#include "platform/printersim/server/sim_outputs.h"

#include "platform/printersim/core/png_encode.h"

namespace psim {
namespace {

// CREATE_ALWAYS empties an existing file, and FILE_SHARE_READ lets other programs read it while
// the simulator writes. A failure comes back as INVALID_HANDLE_VALUE, which Append, Gather and
// CloseFile take to mean "no file".
HANDLE Create(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Resetting the handle makes a second close harmless, which matters as Close runs from Open, from
// its failure path and from the destructor.
void CloseFile(HANDLE* h) {
  if (*h != INVALID_HANDLE_VALUE) CloseHandle(*h);
  *h = INVALID_HANDLE_VALUE;
}

// A chunk is kept whole or not at all: with 10 bytes of room left, a chunk of 20 is skipped, and a
// later one of 5 is still added.
void Keep(std::vector<std::uint8_t>* memory, const std::uint8_t* data, std::size_t size) {
  if (memory->size() + size <= FileOutputs::kMemoryLimit) memory->insert(memory->end(), data, data + size);
}

}  // namespace

FileOutputs::~FileOutputs() { Close(); }

bool FileOutputs::Open(const std::wstring& dir, bool pictures, std::string* error) {
  // Must come before dir_ changes, since Close writes the pictures held from an earlier run into
  // the folder named by dir_.
  Close();
  dir_ = dir;
  pictures_ = pictures;
  // Without a folder the handles stay invalid, so the file writes do nothing and only the memory
  // copies are kept.
  if (dir.empty()) return true;
  // The result is ignored because the folder may already exist; if it could not be made, creating
  // the files in it fails below.
  CreateDirectoryW(dir.c_str(), nullptr);
  received_ = Create(dir + L"\\received.bin");
  print_ = Create(dir + L"\\print.bin");
  log_ = Create(dir + L"\\log.txt");
  pages_ = Create(dir + L"\\pages.txt");
  if (received_ == INVALID_HANDLE_VALUE || print_ == INVALID_HANDLE_VALUE || log_ == INVALID_HANDLE_VALUE ||
      pages_ == INVALID_HANDLE_VALUE) {
    *error = "cannot create the output files, error " + std::to_string(GetLastError());
    // Closes whichever of the four files did open.
    Close();
    return false;
  }
  return true;
}

void FileOutputs::Flush() {
  Append(received_, receivedPending_.data(), receivedPending_.size());
  Append(print_, printPending_.data(), printPending_.size());
  receivedPending_.clear();
  printPending_.clear();
}

void FileOutputs::Close() {
  // Pending bytes have to go out while the handles are still open. The memory copies received,
  // print and log are left alone and can be read after closing.
  Flush();
  for (const PictureFile& f : pictureFiles_) WriteFileWhole(f.name, f.bytes);
  pictureFiles_.clear();
  CloseFile(&received_);
  CloseFile(&print_);
  CloseFile(&log_);
  CloseFile(&pages_);
}

void FileOutputs::Append(HANDLE file, const void* data, std::size_t size) {
  if (file == INVALID_HANDLE_VALUE || size == 0) return;
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
}

// Collects small chunks so that the disk sees few large writes. Once kWriteBytes (1,048,576) is
// reached the whole buffer goes out unsplit: 1,048,000 bytes pending plus 4,096 new ones make one
// write of 1,052,096. With no file it returns before buffering, so pending does not grow.
void FileOutputs::Gather(HANDLE file, std::vector<std::uint8_t>* pending, const std::uint8_t* data,
                         std::size_t size) {
  if (file == INVALID_HANDLE_VALUE) return;
  pending->insert(pending->end(), data, data + size);
  if (pending->size() < kWriteBytes) return;
  Append(file, pending->data(), pending->size());
  pending->clear();
}

void FileOutputs::WriteFileWhole(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = Create(dir_ + L"\\" + name);
  Append(h, bytes.data(), bytes.size());
  CloseFile(&h);
}

void FileOutputs::Received(const std::uint8_t* data, std::size_t size) {
  Keep(&received, data, size);
  Gather(received_, &receivedPending_, data, size);
}

void FileOutputs::PrintStream(const std::uint8_t* data, std::size_t size) {
  Keep(&print, data, size);
  Gather(print_, &printPending_, data, size);
}

void FileOutputs::Log(const std::string& line) {
  // The data files first: they never lag behind what the log tells.
  Flush();
  // The memory copy holds the bare line; only the file gets the line end.
  log.push_back(line);
  const std::string text = line + "\r\n";
  Append(log_, text.data(), text.size());
}

// Builds the line from the record alone, so the page may be null, as it is when DecodeThread had
// nothing to decode. A printed page 3 of 5120 bytes with 900 dots of an ink named black starts
// "page 3 5120 bytes black 900; mode planes".
void FileOutputs::Page(const PageRecord& record, const cmddec::Page*) {
  std::string line = "page " + std::to_string(record.number) + " " + std::to_string(record.bytes) + " bytes";
  if (!record.printed) line += " dropped " + record.dropped;
  // Inks and dot counts are paired by index, and the shorter list ends the loop.
  for (std::size_t i = 0; i < record.inks.size() && i < record.dots.size(); ++i)
    line += " " + record.inks[i] + " " + std::to_string(record.dots[i]);
  const cmddec::PrintMode& m = record.mode;
  line += "; mode planes " + std::to_string(m.planes) + " res " + std::to_string(m.resolution) + " media " +
          std::to_string(m.media) + " paper " + std::to_string(m.paper) + " width " + std::to_string(m.swath_width) +
          " align-d " + std::to_string(m.align_d);
  for (const std::string& e : record.errors) line += "; " + e;
  line += "\r\n";
  Append(pages_, line.data(), line.size());
}

void FileOutputs::KeepPictures(std::vector<PictureFile> files) {
  // Without a folder the pictures are dropped here, so Close never builds a path from an empty
  // dir_.
  if (dir_.empty()) return;
  for (PictureFile& f : files) pictureFiles_.push_back(std::move(f));
}

// Touches no FileOutputs object, which lets DecodeThread call it without the lock and take the
// lock only to hand over the result.
std::vector<FileOutputs::PictureFile> PagePictures(const PageRecord& record, const cmddec::Page& page) {
  std::vector<FileOutputs::PictureFile> files;
  const cmddec::PagePictures pictures = cmddec::RenderPage(page, record.mode);
  const std::wstring base = L"page-" + std::to_wstring(record.number) + L"-";
  // Planes and ink names share an index, so inks needs an entry for each plane. Names are widened
  // one char at a time, which suits ASCII: page 3 with ink black becomes page-3-black.png.
  for (std::size_t i = 0; i < pictures.planes.size(); ++i)
    files.push_back({base + std::wstring(pictures.inks[i].begin(), pictures.inks[i].end()) + L".png",
                     EncodePng(pictures.planes[i])});
  files.push_back({base + L"composite.png", EncodePng(pictures.composite)});
  return files;
}

}  // namespace psim
