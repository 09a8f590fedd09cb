// The "BaseInfo" stream's bytes and the storage names.
#include "scanner/targetapp/core/record.h"

#include <cstdio>
#include <cstring>

namespace targetapp {
namespace {

// Converts records between the in-memory struct and their fixed stream form, and builds the names
// of class and job storages. The bytes before the extra-data pointer are copied unchanged in both
// directions, so the struct layout is the file layout. The pointer itself never reaches the file:
// encoding writes a 0 or 1 marker in its place and decoding sets it to null.
constexpr std::size_t kMarkerOffset = offsetof(AppBaseInfo, pExtraData);
static_assert(kMarkerOffset + 4 == appcat::kBaseInfoFileSize);

template <std::size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = '\0';
}

Name Ascii(const char* text) {
  Name name;
  for (; *text; ++text) name.push_back(static_cast<char16_t>(*text));
  return name;
}

}  // namespace

bool DecodeBaseInfo(const std::uint8_t* bytes, std::size_t size, AppBaseInfo* record) {
  if (bytes == nullptr || size < appcat::kBaseInfoFileSize) return false;
  AppBaseInfo r;
  std::memcpy(&r, bytes, kMarkerOffset);
  r.pExtraData = nullptr;
  // A stream may hold a field with no zero byte; ending it here keeps later string reads inside
  // the field.
  Terminate(r.szDisplayName);
  Terminate(r.szExeName);
  Terminate(r.szExePath);
  Terminate(r.szFolder);
  Terminate(r.szFileName);
  Terminate(r.szExtension);
  *record = r;
  return true;
}

void EncodeBaseInfo(const AppBaseInfo& record, std::uint8_t (&bytes)[appcat::kBaseInfoFileSize]) {
  std::memcpy(bytes, &record, kMarkerOffset);
  const std::uint32_t marker = HasExtraData(record) ? 1 : 0;
  for (int i = 0; i < 4; ++i) bytes[kMarkerOffset + i] = static_cast<std::uint8_t>(marker >> (8 * i));
}

Name ClassStorageName(std::uint32_t classBit) {
  char text[16];
  // The longest result, seven characters plus eight hex digits, exactly fills the buffer with its
  // terminator.
  std::snprintf(text, sizeof text, "Class0x%x", static_cast<unsigned>(classBit));
  return Ascii(text);
}

Name JobStorageName(std::uint32_t jobIndex) {
  char text[16];
  // Index 0x10002 gives "Job2" and 0xFFFF gives "Job-1".
  std::snprintf(text, sizeof text, "Job%d", static_cast<int>(static_cast<std::int16_t>(jobIndex & 0xFFFF)));
  return Ascii(text);
}

std::size_t FieldLength(const char* field, std::size_t capacity) {
  const void* end = std::memchr(field, 0, capacity);
  return end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : capacity;
}

bool SetField(char* field, std::size_t capacity, const std::string& text) {
  // Equal sizes are refused too, because the terminator needs a byte: a 260-byte field takes at
  // most 259 characters.
  if (text.size() >= capacity) return false;
  std::memcpy(field, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace targetapp
