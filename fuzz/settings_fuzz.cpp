// The settings record from every side it comes in: the settings store's
// default with its form lists, the printer's record and the application's
// record merged into the job's record, taken and checked, the device
// capabilities GDI is told, and the copy colorpipe's driver side makes.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/render/core/device_caps.h"
#include "printer/render/core/job_merge.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/pdgen/default_store.h"

namespace {

class Store final : public rasterdrv::SettingsStore {
 public:
  profstore::ConfigRecord config{};
  std::vector<rasterdrv::FormRecord> forms[2];  // destination, source
  bool ReadConfig(rasterdrv::StoreConfig* out) override {
    *out = config;
    return true;
  }
  bool ReadForms(bool source, std::vector<rasterdrv::FormRecord>* out) override {
    *out = forms[source ? 1 : 0];
    return !out->empty();
  }
};

class Spooler final : public colorpipe::Host {
 public:
  tagstream::WriteResult WritePrinter(void*, const void*, std::uint32_t count) override { return {true, count, 0}; }
};

std::vector<rasterdrv::FormRecord> Forms(const qfuzz::Bytes& bytes) {
  std::vector<rasterdrv::FormRecord> forms(bytes.size() / sizeof(rasterdrv::FormRecord));
  if (!forms.empty()) std::memcpy(forms.data(), bytes.data(), forms.size() * sizeof forms[0]);
  return forms;
}

}  // namespace

// Input: flags (store readable, printer record, application record), the
// 500-byte Config record, the destination and source form lists, the
// printer's record; the application's record is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint8_t flags = in.U8();
  Store store;
  const qfuzz::Bytes config = in.Take(sizeof store.config);
  if (!config.empty()) std::memcpy(&store.config, config.data(), config.size());
  store.forms[0] = Forms(in.Chunk());
  store.forms[1] = Forms(in.Chunk());
  const qfuzz::Bytes printer = in.Chunk();
  const qfuzz::Bytes application = in.Rest();

  const rasterdrv::RecordBytes printerRecord{(flags & 2) ? printer.data() : nullptr, printer.size()};
  const rasterdrv::RecordBytes applicationRecord{(flags & 4) ? application.data() : nullptr, application.size()};
  QUINCEDEVMODE job;
  std::memset(&job, 0, sizeof job);
  rasterdrv::BuildJobDevmode((flags & 1) ? &store : nullptr, printerRecord, applicationRecord, &job);
  devmode::ValidatePrivate(&job);
  const std::uint32_t dpi = rasterdrv::ResolveResolution(&job);
  if (dpi != 300 && dpi != 600) std::abort();
  const rasterdrv::DeviceCaps caps = rasterdrv::ComputeCaps(&job, dpi);
  // On a paper of some size the printable area GDI is told lies on it.
  if (caps.physWidth > 0 && caps.physHeight > 0 &&
      (static_cast<std::int64_t>(caps.offsetX) + caps.horzRes > caps.physWidth ||
       static_cast<std::int64_t>(caps.offsetY) + caps.vertRes > caps.physHeight))
    std::abort();
  rasterdrv::OrientPaper(&job);

  // colorpipe's driver side takes the job's record and writes it out.
  Spooler spooler;
  if (CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &job, &spooler)) colorpipe::ChrEndDoc(spooler, chr);

  // The application's record alone, taken by the acceptance rule within
  // the bytes it came in.
  if (!application.empty()) {
    QUINCEDEVMODE taken;
    devmode::TakeRecord(application.data(), application.size(), &taken);
    devmode::ValidatePrivate(&taken);
  }
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  const profstore::ConfigRecord config = pdgen::DefaultConfig();
  const Bytes dst = pdgen::ListBytes(profstore::ListKind::kDstForm);
  const Bytes src = pdgen::ListBytes(profstore::ListKind::kSrcForm);
  QUINCEDEVMODE sample = lmhost::SampleSettings(600);
  sample.dmPrivate.dmMarginLeft = 30;
  sample.dmPrivate.dmMarginTop = 31;
  auto seed = [&](std::uint8_t flags, const QUINCEDEVMODE& printer, const void* app, std::size_t appSize) {
    Bytes b;
    PutU8(&b, flags);
    PutBytes(&b, &config, sizeof config);
    PutChunk(&b, dst);
    PutChunk(&b, src);
    PutChunk(&b, Bytes(reinterpret_cast<const std::uint8_t*>(&printer),
                       reinterpret_cast<const std::uint8_t*>(&printer) + sizeof printer));
    PutBytes(&b, app, appSize);
    seeds.Add(b);
  };
  seed(7, config.defaults, &sample, sizeof sample);
  // An application record of the 188-byte public part, page fitting to an
  // output form, landscape and borderless.
  QUINCEDEVMODE older = sample;
  older.dmPublic.dmSize = 188;
  older.dmPublic.dmSpecVersion = 0x320;
  seed(7, config.defaults, &older, 188 + sizeof(PRIDEVMODE));
  QUINCEDEVMODE fitting = sample;
  fitting.dmPrivate.dmPrivateFields |= devmode::kBitPageFitting | devmode::kBitOutPaperFromForm;
  fitting.dmPrivate.dmPageFitting = 1;
  fitting.dmPrivate.dmOutPaperSize = config.defaults.dmPublic.dmPaperSize;
  fitting.dmPublic.dmOrientation = 2;
  seed(7, config.defaults, &fitting, sizeof fitting);
  QUINCEDEVMODE borderless = lmhost::SampleSettings(300);
  borderless.dmPublic.dmPaperSize = 70;
  borderless.dmPrivate.dmBorderless = 1;
  seed(3, borderless, &borderless, sizeof borderless);
  seed(6, config.defaults, &sample, sizeof sample);  // no store
}
