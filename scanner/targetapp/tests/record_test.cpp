// The "BaseInfo" record's file form and the storage names.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/targetapp/core/record.h"
#include "scanner/targetapp/tests/testkit.h"

namespace targetapp_test {
namespace {

using targetapp::Name;

// Pins down the names and bytes that catalogs are stored under, so files stay readable by whatever
// else uses the format. The name test covers class storages in lower-case hex and job storages,
// where only the low 16 bits count and are read as signed: 0xFFFF gives -1, and 0x12345 keeps
// 0x2345, which is 9029. The record tests encode with BaseInfoBytes and decode with
// DecodeBaseInfo, checking offsets, the 1114-byte size and what happens to bad input.
TEST(StorageNames, ClassesInLowerCaseHexAndJobsAsSigned16BitNumbers) {
  // class bit or job index, name
  const struct {
    bool job;
    std::uint32_t value;
    const char16_t* name;
  } cases[] = {
      {false, 0x1, u"Class0x1"},           {false, 0x1000000, u"Class0x1000000"},
      {false, 0x80000000u, u"Class0x80000000"}, {false, 0xABC, u"Class0xabc"},
      {true, 0, u"Job0"},                  {true, 7, u"Job7"},
      {true, 0xFFFF, u"Job-1"},            {true, 0x12345, u"Job9029"},
  };
  for (const auto& c : cases) {
    const Name got = c.job ? targetapp::JobStorageName(c.value) : targetapp::ClassStorageName(c.value);
    EXPECT_EQ(got, Name(c.name)) << (c.job ? "job " : "class ") << c.value;
  }
}

TEST(BaseInfo, RoundTripsEveryFieldAndWritesTheMarkerAsOne) {
  AppBaseInfo in = MakeRecord(0x200, "Office", 4109, "winword.exe");
  in.wReserved0 = 0xA1B2;
  std::memcpy(in.abReserved6, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  in.dwOfficeFormats = 0x1200;
  in.dwOutputFormat = 0x1000;
  in.wJpegQuality = 95;
  std::strcpy(in.szExePath, "c:\\office\\winword.exe");
  std::strcpy(in.szFolder, "c:\\office\\");
  std::strcpy(in.szFileName, "Scan");
  std::strcpy(in.szExtension, ".doc");
  // 262 is 0x0106, so both low bytes of the size are nonzero and a wrong byte order would show: 6
  // at offset 1106, then 1.
  std::uint8_t extra[262] = {7};
  in.dwExtraSize = sizeof extra;
  in.pExtraData = extra;

  const std::vector<std::uint8_t> bytes = BaseInfoBytes(in);
  ASSERT_EQ(bytes.size(), 1114u);
  EXPECT_EQ(bytes[24], 4109 & 0xFF);
  EXPECT_EQ(bytes[1106], 262 & 0xFF);
  EXPECT_EQ(bytes[1107], 262 >> 8);
  // The last four bytes say only whether extra data was attached, 1 or 0; the pointer itself is
  // not written.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1110, bytes.end()), (std::vector<std::uint8_t>{1, 0, 0, 0}));

  AppBaseInfo out;
  // The filler makes a field that decoding forgets to set show up in the comparison below.
  std::memset(&out, 0xCC, sizeof out);
  ASSERT_TRUE(targetapp::DecodeBaseInfo(bytes.data(), bytes.size(), &out));
  // Stops at 1110, just before the pointer, which differs by design.
  EXPECT_EQ(std::memcmp(&out, &in, 1110), 0);
  EXPECT_TRUE(out.pExtraData == nullptr) << "a file value never comes back as an address";

  in.pExtraData = nullptr;
  in.dwExtraSize = 0;
  const std::vector<std::uint8_t> none = BaseInfoBytes(in);
  EXPECT_EQ(std::vector<std::uint8_t>(none.begin() + 1110, none.end()), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(BaseInfo, ShortStreamRefusedAndUnterminatedTextCut) {
  // Filled with 'A' throughout, so no text field has a terminator and the size field reads
  // 0x41414141.
  std::vector<std::uint8_t> bytes(1114, 'A');
  AppBaseInfo out = MakeRecord(0x8, "kept");
  EXPECT_FALSE(targetapp::DecodeBaseInfo(bytes.data(), 1113, &out));
  EXPECT_STREQ(out.szDisplayName, "kept") << "a refused read leaves the record alone";

  bytes.push_back('B');  // a longer stream is read for its first 1114 bytes
  ASSERT_TRUE(targetapp::DecodeBaseInfo(bytes.data(), bytes.size(), &out));
  // name, exe, path, folder, file name, extension: each cut one byte short of its field
  const struct {
    const char* field;
    std::size_t capacity;
  } fields[] = {{out.szDisplayName, 260}, {out.szExeName, 32}, {out.szExePath, 260},
                {out.szFolder, 260},      {out.szFileName, 260}, {out.szExtension, 8}};
  for (const auto& f : fields) EXPECT_EQ(std::strlen(f.field), f.capacity - 1);
  EXPECT_TRUE(out.pExtraData == nullptr);
  EXPECT_EQ(+out.dwExtraSize, 0x41414141u);
}

}  // namespace
}  // namespace targetapp_test
