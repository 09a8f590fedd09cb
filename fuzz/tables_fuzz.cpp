// The table files as colorpipe loads them for a job: the colour lookup
// tables and the halftone table, damaged by truncation and by patches of
// the generated files, then a small job printed on them.
#include "fuzz/sample_streams.h"
#include "printer/colorpipe/core/engine_api.h"
#include "tools/httgen/httgen.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lutgen/lutgen.h"

namespace {

// The three files in the order the input's file numbers name them.
const char* const kFiles[] = {colorpipe::engine::kColorTableFile, colorpipe::engine::kColorTableFallback,
                              colorpipe::engine::kHalftoneTableFile};

const qfuzz::Bytes& Generated(int file) {
  static const qfuzz::Bytes images[] = {lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kBackup),
                                        lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kNormal),
                                        httgen::BuildTableFile(httgen::Contents::kPlausible)};
  return images[file];
}

// Four pages of job: one at each resolution, colour and document type.
const qfuzz::Bytes& Job(int which) {
  static const qfuzz::Bytes jobs[] = {qfuzz::SampleStream(300, 96, 8, 8), qfuzz::SampleStream(600, 96, 8, 8)};
  return jobs[which & 1];
}

}  // namespace

// Input: a byte of which files are missing (bit per file) and which job;
// per file a 32-bit length to cut it to (0: whole); then patches of
// (file, 32-bit offset, length, bytes) until the input ends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint8_t setup = in.U8();
  // The files are written over the last input's, in the memory they had:
  // a megabyte of fresh memory an input took most of its time.
  static lmhost::DirectHost* host = new lmhost::DirectHost;
  qfuzz::Bytes* files[3] = {};
  for (int f = 0; f < 3; ++f) {
    const std::uint32_t cut = in.U32();
    if (setup & (1 << f)) {
      host->files.erase(kFiles[f]);
      continue;
    }
    files[f] = &host->files[kFiles[f]];
    files[f]->assign(Generated(f).begin(), Generated(f).end());
    if (cut != 0) files[f]->resize(cut % (files[f]->size() + 1));
  }
  while (in.left() > 0) {
    const int f = in.U8() % 3;
    const std::uint32_t at = in.U32();
    const qfuzz::Bytes patch = in.Take(in.U8());
    for (std::size_t i = 0; i < patch.size() && files[f] != nullptr && !files[f]->empty(); ++i)
      (*files[f])[(at + i) % files[f]->size()] = patch[i];
  }
  const qfuzz::Bytes& job = Job(setup >> 3);
  lmhost::HostJob hostJob;
  lmhost::Play(job.data(), job.size(), lmhost::DirectChrApi(*host), hostJob);
  // Nothing else of the case outlives it: libFuzzer takes memory kept from
  // one input to the next for a leak and runs the input again to look.
  host->moduleLog.clear();
  host->moduleLog.shrink_to_fit();
  host->messages.clear();
  host->messages.shrink_to_fit();
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  auto head = [](std::uint8_t setup, std::uint32_t crx, std::uint32_t crn, std::uint32_t htt) {
    Bytes b;
    PutU8(&b, setup);
    for (std::uint32_t cut : {crx, crn, htt}) PutU32(&b, cut);
    return b;
  };
  seeds.Add(head(0, 0, 0, 0));                          // the whole files, 300 dpi
  seeds.Add(head(8, 0, 0, 0));                          // the whole files, 600 dpi
  seeds.Add(head(1, 0, lutgen::kSixInkStart, 0));       // no backup file, the other without six-ink blocks
  seeds.Add(head(0, 0, 0, 0x4800));                     // the halftone file cut before its sub-tables
  Bytes entry = head(8, 0, 0, 0);                       // a directory entry pointing far away
  PutU8(&entry, 2);
  PutU32(&entry, 0x4200 + 4 * 9);
  PutU8(&entry, 4);
  PutU32(&entry, 0x7FFFFFF0);
  seeds.Add(entry);
}
