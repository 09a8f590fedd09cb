// Merging settings records into the job's record.
#include "printer/render/core/job_merge.h"

#include <algorithm>
#include <cstring>

#include "printer/render/core/device_caps.h"
#include "shared/debug_print.h"

namespace rasterdrv {
namespace {

// The platform's DM_ bits the merge looks at.
constexpr std::uint32_t DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8,
                        DM_SCALE = 0x10, DM_COPIES = 0x100, DM_PRINTQUALITY = 0x400, DM_YRESOLUTION = 0x2000,
                        DM_COLLATE = 0x8000, DM_MEDIATYPE = 0x2000000;

// Builds the value low byte first, so the bytes 0xDC 0x00 read as 220 whatever the alignment of
// the data. A record too short to hold both bytes gives 0.
std::uint16_t U16At(const RecordBytes& r, std::size_t offset) {
  if (r.size < offset + 2) return 0;
  const auto* p = static_cast<const std::uint8_t*>(r.data) + offset;
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The first match wins when a paper number occurs twice. The result points into the caller's
// vector, so it is good only while that vector lives unchanged; null means no such form.
const FormRecord* FindForm(const std::vector<FormRecord>& forms, std::int32_t paper) {
  for (const FormRecord& f : forms)
    if (f.paperSize == paper) return &f;
  return nullptr;
}

// The cast keeps the value only while lo and hi themselves fit in 16 bits. With lo 1 and hi 100,
// 250 gives 100 and -5 gives 1.
std::int16_t Clamp16(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  return static_cast<std::int16_t>(std::min(hi, std::max(lo, v)));
}

// Reads the overlaid record m and writes only the job's public part. The size comes from a
// matching form, else from the record itself, else from the fallback defaults.
void MergePaper(SettingsStore* store, const QUINCEDEVMODE& m, QUINCEDEVMODE* job) {
  // The page fitting value counts only when its mask bit is set. It also picks the list: source
  // forms with fitting on, destination forms without.
  bool fitting = (m.dmPrivate.dmPrivateFields & devmode::kBitPageFitting) && m.dmPrivate.dmPageFitting == 1;
  std::vector<FormRecord> forms;
  if (!store || !store->ReadForms(fitting, &forms)) forms.clear();
  const FormRecord* form = FindForm(forms, m.dmPublic.dmPaperSize);
  std::int32_t paper, width, length;
  // A form filed under the custom number does not supply the size; a custom paper keeps the
  // dimensions carried in the record.
  if (form && form->paperSize != devmode::kPaperCustom) {
    paper = form->paperSize;
    length = FormToTenthMm(form->length, form->unit);
    width = FormToTenthMm(form->width, form->unit);
  } else {
    paper = m.dmPublic.dmPaperSize;
    length = m.dmPublic.dmPaperLength;
    width = m.dmPublic.dmPaperWidth;
    // One missing side replaces both, so a length of 2970 with a width of 0 never mixes with a
    // default width. The paper number stays as the record gave it.
    if (length == 0 || width == 0) {
      length = devmode::kFallbackDefaults.paperLength;
      width = devmode::kFallbackDefaults.paperWidth;
    }
  }
  QUINCEPUBLIC& pub = job->dmPublic;
  pub.dmPaperSize = static_cast<std::int16_t>(paper);
  // The longer side is held to the long range and the shorter to the short range, so a landscape
  // sheet is not cut to portrait limits. Equal sides count the length as the long one.
  if (width > length) {
    pub.dmPaperWidth = Clamp16(width, kLongMin, kLongMax);
    pub.dmPaperLength = Clamp16(length, kShortMin, kShortMax);
  } else {
    pub.dmPaperLength = Clamp16(length, kLongMin, kLongMax);
    pub.dmPaperWidth = Clamp16(width, kShortMin, kShortMax);
  }
  // All three values were written above, so all three bits are set even if the incoming record
  // named only one of them.
  pub.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
}

// A field passes only if its bit is set and its value is in range; otherwise the job keeps both
// its old value and its old bit. DM_COPIES with 0 copies therefore changes nothing.
void MergeFields(const QUINCEPUBLIC& m, QUINCEPUBLIC* job) {
  auto take = [&](std::uint32_t bit, bool in_range, auto apply) {
    if ((m.dmFields & bit) && in_range) {
      apply();
      job->dmFields |= bit;
    }
  };
  take(DM_MEDIATYPE, true, [&] { job->dmMediaType = m.dmMediaType; });
  take(DM_ORIENTATION, m.dmOrientation == 1 || m.dmOrientation == 2, [&] { job->dmOrientation = m.dmOrientation; });
  take(DM_SCALE, m.dmScale > 0, [&] { job->dmScale = m.dmScale; });
  take(DM_COPIES, m.dmCopies > 0, [&] { job->dmCopies = m.dmCopies; });
  // Only the platform's symbolic qualities, -1 (draft) to -4 (high), are taken. A positive value,
  // which means dots per inch, leaves the job's quality alone.
  take(DM_PRINTQUALITY, m.dmPrintQuality >= -4 && m.dmPrintQuality <= -1,
       [&] { job->dmPrintQuality = m.dmPrintQuality; });
  take(DM_YRESOLUTION, true, [&] { job->dmYResolution = m.dmYResolution; });
  take(DM_COLLATE, true, [&] { job->dmCollate = m.dmCollate; });
}

// Replaces the output paper's size and margins with those of its destination form. It works on the
// overlaid copy, before MergeDevmode hands the private part to the job.
void MergeOutputPaper(SettingsStore* store, QUINCEDEVMODE* m) {
  std::uint32_t mask = m->dmPrivate.dmPrivateFields;
  // The first bit is enough alone; the other two count only together.
  bool wanted = (mask & devmode::kBitOutPaperFromForm) ||
                ((mask & devmode::kBitOutPaperFormA) && (mask & devmode::kBitOutPaperFormB));
  if (!wanted) return;
  std::vector<FormRecord> forms;
  if (!store || !store->ReadForms(false, &forms)) return;
  const FormRecord* form = FindForm(forms, m->dmPrivate.dmOutPaperSize);
  if (!form) return;
  PRIDEVMODE& pri = m->dmPrivate;
  pri.dmOutPaperSize = form->paperSize;
  pri.dmOutPaperWidth = FormToTenthMm(form->width, form->unit);
  pri.dmOutPaperLength = FormToTenthMm(form->length, form->unit);
  pri.dmMarginLeft = form->marginLeft;
  pri.dmMarginTop = form->marginTop;
  pri.dmMarginRight = form->marginRight;
  pri.dmMarginBottom = form->marginBottom;
}

}  // namespace

// Returns the number of bytes copied. When the size keys are accepted, 220 + 172 records on both
// sides give 392; if source.size is only 300, the private part shrinks to 80 bytes and the result
// is 300.
int CopyDevmodeParts(const RecordBytes& source, QUINCEDEVMODE* target) {
  std::uint16_t src_size = U16At(source, offsetof(QUINCEPUBLIC, dmSize));
  std::uint16_t src_extra = U16At(source, offsetof(QUINCEPUBLIC, dmDriverExtra));
  std::uint16_t src_spec = U16At(source, offsetof(QUINCEPUBLIC, dmSpecVersion));
  QUINCEPUBLIC& t = target->dmPublic;
  if (!source.data || devmode::SizeKey(src_size, src_spec) == 0 || devmode::SizeKey(t.dmSize, t.dmSpecVersion) == 0)
    return -1;

  // What is written back as the spec version is the key SizeKey gives for the target. These four
  // values must be saved before the copy below overwrites the header.
  const std::uint16_t keep_spec = devmode::SizeKey(t.dmSize, t.dmSpecVersion);
  const std::uint16_t keep_driver = t.dmDriverVersion, keep_size = t.dmSize, keep_extra = t.dmDriverExtra;
  std::size_t pub = std::min<std::size_t>({src_size, t.dmSize, source.size});
  std::memcpy(target, source.data, pub);
  t.dmSpecVersion = keep_spec;
  t.dmDriverVersion = keep_driver;
  t.dmSize = keep_size;
  t.dmDriverExtra = keep_extra;

  std::size_t pri = 0;
  // Without this test the unsigned subtraction would wrap to a huge count for a record that ends
  // inside its public part.
  if (source.size > src_size) pri = std::min<std::size_t>({src_extra, keep_extra, source.size - src_size});
  // Each private part starts at its own record's dmSize, so the fields line up even when the two
  // public parts differ in length.
  std::memcpy(reinterpret_cast<std::uint8_t*>(target) + keep_size,
              static_cast<const std::uint8_t*>(source.data) + src_size, pri);
  return static_cast<int>(pub + pri);
}

int MergeDevmode(SettingsStore* store, const RecordBytes& incoming, QUINCEDEVMODE* job) {
  if (!incoming.data || !job) return 0;
  // Starting from the job's record means that bytes the incoming record doesn't cover keep the
  // job's values. The job itself is untouched until the overlay has succeeded.
  QUINCEDEVMODE m = *job;
  if (CopyDevmodeParts(incoming, &m) < 0) return 0;
  if (m.dmPublic.dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH)) MergePaper(store, m, job);
  MergeFields(m.dmPublic, &job->dmPublic);
  MergeOutputPaper(store, &m);
  // The private part is taken whole, with no test per field, so the output paper has to be
  // resolved in m before this line.
  job->dmPrivate = m.dmPrivate;
  return 1;
}

void BuildJobDevmode(SettingsStore* store, const RecordBytes& printer_record, const RecordBytes& application,
                     QUINCEDEVMODE* job) {
  if (!job) return;
  StoreConfig config;
  bool store_readable = store && store->ReadConfig(&config);
  if (store_readable) {
    // The stored default is taken through the acceptance rule, so that a
    // record of another size split can neither misplace fields nor let a
    // later copy run past the record.
    devmode::TakeRecord(&config.defaults, sizeof config.defaults, job);
  } else {
    dbg::DebugPrint("BuildJobDevmode: settings store not readable, the job starts from the defaults\n");
    devmode::InitDefaults(job);
  }
  // MergeFields doesn't carry the device name, so it is copied here, and only when the
  // application's record is long enough to hold it.
  if (application.data && application.size >= sizeof job->dmPublic.dmDeviceName) {
    std::memcpy(job->dmPublic.dmDeviceName, application.data, sizeof job->dmPublic.dmDeviceName);
    job->dmPublic.dmDeviceName[31] = 0;
  }
  // Without a readable store the layers still apply, without its forms.
  SettingsStore* forms = store && store_readable ? store : nullptr;
  // The application comes last, so its value wins wherever both records set a valid field.
  if (printer_record.data) MergeDevmode(forms, printer_record, job);
  if (application.data) MergeDevmode(forms, application, job);
}

}  // namespace rasterdrv
