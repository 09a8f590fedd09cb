// Settings records from the spool whose own sizes lie, played through the
// language monitor's side with the engines linked in: the copy never reads
// past the 392 bytes the record came in, and a record that leaves no usable
// settings fails the job cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "shared/tag_stream.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/render_sample.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::DebugCapture;

void PutRecord(Bytes* out, std::uint32_t tag, const void* payload, std::uint32_t length) {
  const tagstream::RecordHeader header{tag, length};
  const std::size_t at = out->size();
  out->resize(at + sizeof header + length);
  std::memcpy(out->data() + at, &header, sizeof header);
  if (length) std::memcpy(out->data() + at + sizeof header, payload, length);
}

// JOB (print), DVMD with the record given, CDTS.
Bytes JobStart(const QUINCEDEVMODE& dm) {
  Bytes s;
  const std::uint32_t mode = tagstream::kJobModePrint;
  PutRecord(&s, tagstream::TAG_JOB, &mode, sizeof mode);
  PutRecord(&s, tagstream::TAG_DVMD, &dm, sizeof dm);
  PutRecord(&s, tagstream::TAG_CDTS, nullptr, 0);
  return s;
}

QUINCEDEVMODE WithSizes(QUINCEDEVMODE dm, std::uint16_t size, std::uint16_t extra) {
  dm.dmPublic.dmSize = size;
  dm.dmPublic.dmDriverExtra = extra;
  return dm;
}

TEST(SpoolSettings, SizesInsideTheRecordNeverReachPastIt) {
  struct Case {
    const char* what;
    QUINCEDEVMODE dm;
    bool starts;       // the document starts
    std::string line;  // the copy's debug line
  };
  QUINCEDEVMODE zero{};
  const QUINCEDEVMODE sample = lmhost::SampleSettings(600);
  //  what                                  record                              starts  line
  const Case cases[] = {
      {"all zero but sizes 65535 + 65535", WithSizes(zero, 0xFFFF, 0xFFFF), false,
       "InitDEVMODE: Size not match, receive 65535 + 65535, expected 220 + 172\n"},
      {"a public part of 300 bytes", WithSizes(sample, 300, 172), true,
       "InitDEVMODE: Size not match, receive 300 + 172, expected 220 + 172\n"},
      {"a private part of 65535 bytes", WithSizes(sample, 220, 0xFFFF), true,
       "InitDEVMODE: Size not match, receive 220 + 65535, expected 220 + 172\n"},
  };
  ASSERT_EQ(JobStart(zero).size(), 420u);
  for (const Case& c : cases) {
    Bytes spool = JobStart(c.dm);
    PutRecord(&spool, tagstream::TAG_CDNE, nullptr, 0);
    lmhost::DirectHost host;
    host.InstallGeneratedTables();
    lmhost::HostJob job;
    DebugCapture capture;
    const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), lmhost::DirectChrApi(host), job);
    EXPECT_TRUE(capture.Has(c.line)) << c.what << "\n" << capture.Text();
    EXPECT_EQ(played.ok, c.starts) << c.what << ": " << played.error;
    if (!c.starts) {
      EXPECT_NE(played.error.find("CHR_StartDocEx fail"), std::string::npos) << c.what << ": " << played.error;
      EXPECT_TRUE(capture.Has("CHR_StartDocEx: CreateCHRDATA fail\n")) << c.what;
    }
    // Whatever happened, every engine loaded for the job was released.
    std::size_t loads = 0, frees = 0;
    for (const std::string& entry : host.moduleLog) (entry.rfind("load", 0) == 0 ? loads : frees) += 1;
    EXPECT_EQ(loads, frees) << c.what;
  }
}

}  // namespace
