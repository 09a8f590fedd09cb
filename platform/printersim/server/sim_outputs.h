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

  void Received(const std::uint8_t* data, std::size_t size) override;
  void PrintStream(const std::uint8_t* data, std::size_t size) override;
  void Log(const std::string& line) override;
  void Page(const PageRecord& record, const cmddec::Page* page) override;

  // Kept in memory up to kMemoryLimit bytes each (the files keep all).
  static constexpr std::size_t kMemoryLimit = 512u << 20;
  std::vector<std::uint8_t> received;
  std::vector<std::uint8_t> print;
  std::vector<std::string> log;

 private:
  void Append(HANDLE file, const void* data, std::size_t size);
  void WriteFileWhole(const std::wstring& name, const std::vector<std::uint8_t>& bytes);

  std::wstring dir_;
  bool pictures_ = true;
  HANDLE received_ = INVALID_HANDLE_VALUE;
  HANDLE print_ = INVALID_HANDLE_VALUE;
  HANDLE log_ = INVALID_HANDLE_VALUE;
  HANDLE pages_ = INVALID_HANDLE_VALUE;
};

}  // namespace psim
