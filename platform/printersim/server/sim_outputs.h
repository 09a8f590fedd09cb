// Where the simulator's outputs go: kept in memory for the tests and, with
// an output folder, written to files (README.md lists them).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printersim/core/sim_device.h"

namespace psim {

class FileOutputs : public Outputs {
 public:
  FileOutputs() = default;
  ~FileOutputs() override;
  FileOutputs(const FileOutputs&) = delete;
  FileOutputs& operator=(const FileOutputs&) = delete;

  // Creates the folder and starts its files anew; false when it cannot.
  bool Open(const std::wstring& dir, bool pictures, std::string* error);
  void Close();
  // Writes what the received and print files still wait for.
  void Flush();

  void Received(const std::uint8_t* data, std::size_t size) override;
  void PrintStream(const std::uint8_t* data, std::size_t size) override;
  void Log(const std::string& line) override;
  // The line of pages.txt; the pictures come apart (KeepPictures).
  void Page(const PageRecord& record, const cmddec::Page* page) override;

  // Whether the pictures of printed pages are wanted.
  bool WantsPictures() const { return pictures_ && !dir_.empty(); }
  // A page's pictures, encoded off the server's lock (PagePictures), are
  // kept and written once, when the outputs close.
  struct PictureFile {
    std::wstring name;
    std::vector<std::uint8_t> bytes;
  };
  void KeepPictures(std::vector<PictureFile> files);

  // Kept in memory up to kMemoryLimit bytes each (the files keep all).
  static constexpr std::size_t kMemoryLimit = 512u << 20;
  // The received and print files are written in pieces of about this size.
  static constexpr std::size_t kWriteBytes = 1u << 20;
  std::vector<std::uint8_t> received;
  std::vector<std::uint8_t> print;
  std::vector<std::string> log;

 private:
  void Append(HANDLE file, const void* data, std::size_t size);
  void Gather(HANDLE file, std::vector<std::uint8_t>* pending, const std::uint8_t* data, std::size_t size);
  void WriteFileWhole(const std::wstring& name, const std::vector<std::uint8_t>& bytes);

  std::wstring dir_;
  bool pictures_ = true;
  HANDLE received_ = INVALID_HANDLE_VALUE;
  HANDLE print_ = INVALID_HANDLE_VALUE;
  HANDLE log_ = INVALID_HANDLE_VALUE;
  HANDLE pages_ = INVALID_HANDLE_VALUE;
  std::vector<std::uint8_t> receivedPending_, printPending_;
  std::vector<PictureFile> pictureFiles_;
};

// The pictures of a decoded page (each ink and the composite), encoded.
std::vector<FileOutputs::PictureFile> PagePictures(const PageRecord& record, const cmddec::Page& page);

}  // namespace psim
