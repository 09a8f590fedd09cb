// The removal library's matching over outside text: the comma split and
// the INF content match over any texts and file bytes, and the hardware-id
// list comparison and the upper-cased value match over any value bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "setup/core/paths.h"
#include "setup/core/purge_match.h"

namespace {

std::string Text(const qfuzz::Bytes& b) { return std::string(b.begin(), b.end()); }

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// Input: the comma-separated texts, a hardware id, the value bytes (as a
// hardware-id list and as a registry value); the rest is the INF file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::string texts = Text(in.Chunk());
  const std::string id = Text(in.Chunk());
  const std::string value = Text(in.Chunk());
  const std::string inf = Text(in.Rest());

  const std::vector<std::string> pieces = qsetup::SplitCommaList(texts);
  Check(pieces.size() <= qsetup::kMaxCommaPieces);
  bool any = false;
  for (const std::string& piece : pieces) {
    Check(!qsetup::IsBlankText(piece) && texts.find(piece) != std::string::npos);
    any = any || inf.find(piece) != std::string::npos;
  }
  Check(any == qsetup::InfContentMatches(inf, pieces));

  if (qsetup::HardwareIdListHas(value, id)) {
    Check(!qsetup::IsBlankText(id) && value.size() >= id.size());
    Check(qsetup::ContainsNoCase(value, id));
  }
  const std::string_view shown = qsetup::ValueText(value);
  Check(shown.size() <= value.size() && shown.find('\0') == std::string_view::npos);
  if (qsetup::UpperCaseValueContains(value, id)) Check(qsetup::ContainsNoCase(shown, id));
  return 0;
}

void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  using namespace std::string_literals;
  // texts, id, value, INF
  const struct {
    std::string texts;
    std::string id;
    std::string value;
    std::string inf;
  } cases[] = {
      {"VID_ABCD", "usb\\vid_abcd&pid_0001", "USB\\VID_ABCD&PID_0001&REV_0100\0USB\\VID_ABCD&PID_0001\0\0"s,
       "[Models]\r\n%M%=I,USB\\VID_ABCD&PID_0001\r\n"},
      {"A,,B,", "VID_1234", "usb\\vid_1234&pid_0002", "[Version]\r\nSignature=\"$Windows NT$\"\r\nB\r\n"},
      {std::string(60, ',') + "X", " ", "\0\0"s, "X"},
  };
  for (const auto& c : cases) {
    qfuzz::Bytes bytes;
    for (const std::string* text : {&c.texts, &c.id, &c.value}) {
      qfuzz::PutChunk(&bytes, qfuzz::Bytes(text->begin(), text->end()));
    }
    qfuzz::PutBytes(&bytes, c.inf.data(), c.inf.size());
    seeds.Add(bytes);
  }
}
