// ReadTable and ReadTableEx over file images.
#include "scanner/tonegrid/core/table_files.h"

#include <cstring>
#include <string>

#include "shared/memory.h"

namespace tonegrid {
namespace {

// The pointers lead into the loaded bytes and own nothing, so they are valid only until that
// buffer is reset or loaded again.
struct ParsedFile {
  const std::uint8_t* block;
  const std::uint8_t* curves;
  const std::uint8_t* grids;
  const std::uint8_t* records;
  int recordCount;
};

// A whole file up to its grids (and, with records, its parameter records),
// or false: a short file is refused before anything is stored.
bool Parse(const HeapBytes& file, std::uint32_t entries, bool withRecords, ParsedFile* out) {
  const std::size_t base = TableFileBytes(entries);
  // This check comes before the record count is read, because the count lies inside the parameter
  // block. It also keeps the subtraction below from wrapping.
  if (file.size() < base) return false;
  const std::uint8_t* p = file.data();
  *out = {p, p + kParameterBlockBytes, p + kParameterBlockBytes + 6 * static_cast<std::size_t>(entries), p + base, 0};
  if (withRecords) {
    out->recordCount = RecordCount(p);
    // Every announced record must be present in full: 12 records need 12 x 34 = 408 bytes after
    // the grids.
    if (file.size() - base < static_cast<std::size_t>(out->recordCount) * kFilmRecordBytes) return false;
  }
  return true;
}

// The array follows the order of FileKind's values; the letters in ReadTableEx rely on the same
// order.
int CurveStart(FileKind kind) {
  static const int kStart[kFileKinds] = {kReflectiveCurves, kTransparencyCurves, kNegativeCurves};
  return kStart[static_cast<int>(kind)];
}

// Files store the low byte first; putting the value together by bytes gives the same result on any
// host and at any alignment.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Curve entries above the set's max are held to it: tables index tables.
void Store(TableSet& set, FileKind kind, const ParsedFile& file) {
  const int k = static_cast<int>(kind);
  std::memcpy(set.parameterBlock[k], file.block, kParameterBlockBytes);
  for (int c = 0; c < 3; ++c) {
    std::uint16_t* t = set.Table(CurveStart(kind) + c);
    // The three curves follow each other without gaps, each 2 x E bytes long.
    const std::uint8_t* src = file.curves + 2 * static_cast<std::size_t>(c) * set.entries;
    for (std::uint32_t i = 0; i < set.entries; ++i) {
      const std::uint16_t v = Le16(src + 2 * i);
      t[i] = v > set.max ? static_cast<std::uint16_t>(set.max) : v;
    }
  }
  for (int g = 0; g < 2; ++g) {
    const std::uint8_t* src = file.grids + g * kGridBytes;
    std::uint16_t* dst = set.fileGrids[k][g].v;
    for (int i = 0; i < kGridValues; ++i) dst[i] = Le16(src + 2 * i);
  }
}

void ApplyDefaultLimits(TableSet& set, FileKind kind) {
  std::uint8_t* block = set.parameterBlock[static_cast<int>(kind)];
  // The marker at byte 55 is the last of the twelve limit bytes 44 to 55, so the copy replaces it
  // too. This must run after Store, which brings in the block.
  if (block[kLimitsDefaultByte] == ' ') std::memcpy(block + kLimitsByte, DefaultLimits(kind), 12);
}

void StoreParameterSets(TableSet& set, FileKind kind, const ParsedFile& file) {
  // A file without records gets the six built-in sets, so the count is never left at 0 here.
  if (file.recordCount == 0) {
    std::memcpy(set.parameterSets, BuiltInParameterSets(kind), 6 * sizeof(FilmParameterSet));
    set.parameterSetCount = 6;
    return;
  }
  for (int r = 0; r < file.recordCount; ++r) {
    const char* text = reinterpret_cast<const char*>(file.records) + r * kFilmRecordBytes;
    FilmParameterSet& s = set.parameterSets[r];
    // Each number takes four characters at steps of five: the level gammas start at 5, 10 and 15,
    // the white gammas at 20, 25 and 30. The last one ends at character 33, just inside the
    // 34-byte record.
    for (int i = 0; i < 3; ++i) {
      s.levelGamma[i] = ParseReal4(text + 5 + 5 * i);
      s.whiteGamma[i] = ParseReal4(text + 20 + 5 * i);
    }
  }
  set.parameterSetCount = file.recordCount;
}

// This is enough for a file with the largest number of parameter sets. The same limit serves files
// without records, where Parse ignores the surplus.
std::size_t LoadLimit(std::uint32_t entries) {
  return TableFileBytes(entries) + kMaxParameterSets * kFilmRecordBytes;
}

bool LoadParsed(TableSet& set, TableFileSource& files, const char* path, bool withRecords, HeapBytes* bytes,
                ParsedFile* parsed) {
  // `parsed` points into `bytes`, so the caller has to keep the buffer until everything has been
  // stored.
  return files.Load(path, LoadLimit(set.entries), bytes) && Parse(*bytes, set.entries, withRecords, parsed);
}

}  // namespace

bool HeapBytes::Allocate(std::size_t size) {
  Reset();
  // A request for 0 bytes still takes one, so that a null pointer means failure alone; size()
  // reports 0 all the same.
  data_ = static_cast<std::uint8_t*>(mem::HeapAlloc0(size == 0 ? 1 : size));
  if (data_ == nullptr) return false;
  size_ = size;
  return true;
}

void HeapBytes::Reset() {
  mem::HeapFree0(data_);
  // Clearing the pointer lets Allocate and the destructor call Reset again without freeing the
  // block twice.
  data_ = nullptr;
  size_ = 0;
}

// Blanks and a plus sign may come before the digits: "12" gives 12, " 7" and "+7" give 7, and two
// blanks give 0. Reading stops at the first other character.
int RecordCount(const std::uint8_t* block) {
  const std::uint8_t* p = block + kRecordCountByte;
  int i = 0;
  while (i < 2 && p[i] == ' ') ++i;
  if (i < 2 && p[i] == '+') ++i;
  int value = 0;
  for (; i < 2 && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + (p[i] - '0');
  return value;
}

// At most four characters are read, so the text needs no terminator. "1.25" gives 1.25 and "-.5 "
// gives -0.5; a second point or any other character ends the number.
float ParseReal4(const char* text) {
  int i = 0;
  while (i < 4 && text[i] == ' ') ++i;
  bool negative = false;
  if (i < 4 && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0, scale = 1;
  bool fraction = false;
  for (; i < 4; ++i) {
    const char c = text[i];
    if (c == '.' && !fraction) {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      if (fraction) {
        // The scale shrinks before it is used, so the first digit after the point counts tenths
        // and the second hundredths.
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
      }
    } else {
      break;
    }
  }
  return static_cast<float>(negative ? -value : value);
}

std::int32_t ReadTable(TableSet& set, const char* reflectivePath, const char* positivePath, TableFileSource& files) {
  // A set that is already loaded answers 1 without touching the files, even when a path is null.
  if (reflectivePath == nullptr || positivePath == nullptr || set.loaded) return set.loaded ? 1 : 0;
  HeapBytes bytes;
  ParsedFile parsed;
  if (!LoadParsed(set, files, reflectivePath, false, &bytes, &parsed)) return 0;
  Store(set, FileKind::kReflective, parsed);
  if (set.parameterBlock[0][kReadPositiveByte] == '1') {
    set.fileTable = 0;
    // The buffer is used again here, which is why the reflective file was stored first. If this
    // load fails, its tables stay in the set but the loaded flag stays clear, so a later call
    // reads both files anew.
    if (!LoadParsed(set, files, positivePath, true, &bytes, &parsed)) return 0;
    Store(set, FileKind::kPositive, parsed);
    ApplyDefaultLimits(set, FileKind::kPositive);
    StoreParameterSets(set, FileKind::kPositive, parsed);
  }
  set.loaded = 1;
  return 1;
}

std::int32_t ReadTableEx(TableSet& set, std::int32_t kinds, const char* folder, const char* base,
                         TableFileSource& files) {
  if (folder == nullptr || base == nullptr) return 0;
  // Until a call has succeeded, kinds read by a failed one do not count and are read again.
  if (!set.loaded)
    for (bool& read : set.kindRead) read = false;
  static const char kLetters[kFileKinds] = {'F', 'P', 'N'};
  const bool wanted[kFileKinds] = {(kinds & 0x9) != 0, (kinds & 0x2) != 0, (kinds & 0x4) != 0};
  // Nothing is put between the two strings, so `folder` has to bring its own separator at the end.
  const std::string stem = std::string(folder) + base;
  for (int k = 0; k < kFileKinds; ++k) {
    // Kinds already read are skipped, so a later call can add a kind without reloading the others.
    if (!wanted[k] || set.kindRead[k]) continue;
    const FileKind kind = static_cast<FileKind>(k);
    const bool negative = kind == FileKind::kNegative;
    HeapBytes bytes;
    const std::string withN = stem + 'n' + kLetters[k] + ".bin";
    const std::string plain = stem + kLetters[k] + ".bin";
    // The plain name is tried only when the first file cannot be loaded. A first file that loads
    // but is too short fails in Parse and ends the call.
    if (!files.Load(withN.c_str(), LoadLimit(set.entries), &bytes) &&
        !files.Load(plain.c_str(), LoadLimit(set.entries), &bytes))
      return 0;
    ParsedFile parsed;
    // Only the negative file is parsed with its records here; the positive one gets its curves and
    // grids but no parameter sets.
    if (!Parse(bytes, set.entries, negative, &parsed)) return 0;
    Store(set, kind, parsed);
    set.kindRead[k] = true;
    if (negative) {
      ApplyDefaultLimits(set, kind);
      StoreParameterSets(set, kind, parsed);
      // From here on FilmAnalysis, FilmChains and the negative selections in SelectTables work
      // with the file's curves.
      set.fileTable = 1;
    }
  }
  set.loaded = 1;
  return 1;
}

}  // namespace tonegrid
