// Command-stream decoder: reads the printer's command stream back into its
// packets and into the dots each ink fires, in the coordinates of the
// halftoned lines the swath engine was given (bit index across the line,
// line number), so tests can check a stream dot for dot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cmddec {

// ---------------------------------------------------------------- packets

enum class ErrorKind {
  kNotEsc,          // a packet does not start with ESC
  kUnknownCommand,  // command byte not in the command-length table
  kBadChecksum,
  kTruncated,       // the stream ends inside a packet or its data
  kSwathHeader,     // swath packets missing, out of order or inconsistent
  kSwathData,       // compressed column data that does not parse
  kPlacement,       // a swath that cannot be placed (start position, lines)
};

const char* ErrorKindName(ErrorKind kind);

struct Error {
  std::size_t offset;  // byte offset in the stream
  ErrorKind kind;
  std::string message;
};

struct Packet {
  std::size_t offset;         // of the ESC byte
  std::uint8_t bytes[8];      // the packet as read
  std::uint32_t length;       // bytes taken, packet included
  std::size_t data_offset;    // data following the packet (length - 8 bytes)
  std::uint32_t data_length;
  std::uint8_t command() const { return bytes[1]; }
};

struct ReadResult {
  std::vector<Packet> packets;  // every packet up to the first error
  std::vector<Error> errors;    // at most one: the reader stops there
  bool ok() const { return errors.empty(); }
};

// Strict reader: lengths from the shared command-length table, checksums,
// data present. Stops at the first fault and reports it with its offset.
ReadResult ReadPackets(const std::uint8_t* data, std::size_t size);

// One line per packet: offset, name, parameters in their meaning.
std::string FormatPacket(const Packet& packet);
std::string ListPackets(const ReadResult& read);

// ---------------------------------------------------------------- the mode

// The job's print mode as the device record gave it to the swath engine.
// The stream alone does not carry all of it (the quality class of ESC 'a'
// does not tell resolution codes 2 and 3 apart, and the nozzle offsets depend
// on the alignment value D), so the caller states it.
struct PrintMode {
  int planes = 4;        // bColorPlanes: 1, 3, 4 or 6
  int resolution = 0;    // bResolution: 0, 2, 3, 4, 6 or 8
  int media = 0;         // media index
  int paper = 0;         // paper index
  int align_d = 8;       // head alignment value D (1..16)
  int swath_width = 0;   // wSwathWidth, dots per line before dots per pixel
};

// Readings of details the packet formats leave open (see README.md).
enum class AdvanceTiming { kAfterSwath, kBeforeSwath };
enum class FineShift { kByTable, kDirect, kMirrorBackward };
enum class Vertical { kPaperAdvance, kInterleave };

struct Readings {
  AdvanceTiming advance = AdvanceTiming::kAfterSwath;
  FineShift fine_shift = FineShift::kByTable;
  Vertical vertical = Vertical::kPaperAdvance;
};

// Dots per pixel, lines per source row and bytes per plane line of a mode.
int DotsPerPixel(const PrintMode& mode);
int LinesPerRow(const PrintMode& mode);
int LineBytes(const PrintMode& mode);
// Ink names of the line planes in order ("C", "M", "Y", "K", "LC", "LM").
std::vector<std::string> InkNames(int planes);
// Checks the mode; empty when usable, else what is wrong.
std::string CheckMode(const PrintMode& mode);

// ---------------------------------------------------------------- dots

// Dots (set bits) of n bytes, eight bytes at a time: without the popcnt
// instruction (the Windows builds) __builtin_popcount is a call per byte.
std::uint64_t CountDots(const std::uint8_t* bytes, std::size_t n);

// One ink's dots on one page: rows of LineBytes() bytes, bit 7 the leftmost
// dot, indexed by line number; rows without dots are not stored.
class DotPlane {
 public:
  DotPlane() = default;
  explicit DotPlane(int line_bytes) : line_bytes_(line_bytes) {}
  int line_bytes() const { return line_bytes_; }
  // Lines 0 .. line_count()-1 may hold dots.
  int line_count() const { return static_cast<int>(rows_.size()); }
  const std::uint8_t* Row(int line) const;  // nullptr for a line without dots
  bool Dot(int line, int x) const;
  void Set(int line, int x);
  // The row of line >= 0, made blank if it had no dot; it stays where it
  // is while other lines are added.
  std::uint8_t* RowToSet(int line);
  // Lets the row of a line go (it has no dots then).
  void Release(int line);
  std::uint64_t Count() const;

 private:
  int line_bytes_ = 0;
  std::vector<std::vector<std::uint8_t>> rows_;
};

// One swath as read and placed.
struct SwathInfo {
  std::size_t offset;     // of its ESC 'C' packet
  int code;               // print-head code of the swath (0, 1, 3, 4, 5, 7)
  bool forward;
  bool compressed;
  int columns;            // wColumns
  int left_byte;          // wSwathLeft
  int fine_shift;         // sub-position h of the dots taken
  std::int32_t first_line;  // line of staging row 0
  std::uint32_t paper_pos;  // rows fed before it on this page
  std::uint64_t dots;
};

struct Page {
  std::size_t offset = 0;  // of its ESC '!' (or first swath packet)
  std::vector<DotPlane> planes;   // one per line plane
  std::vector<std::uint64_t> dots;
  std::uint64_t outside = 0;      // dots that fall outside the lines
  std::vector<SwathInfo> swaths;
};

struct Decoded {
  ReadResult read;
  std::vector<Page> pages;
  std::vector<Error> errors;      // reader and swath errors, in stream order
  std::vector<std::string> notes; // placement remarks that are not errors
  bool ok() const { return errors.empty(); }
};

// Reads the stream and places every dot. A stream with swaths outside any
// ESC '!' .. ESC '"' pair still decodes (the page starts at the first swath).
Decoded Decode(const std::uint8_t* data, std::size_t size, const PrintMode& mode,
               const Readings& readings = Readings());

// Takes a page's lines from the decoder as they are finished: in line order,
// each line with a dot once, when no later swath can reach it (the paper
// only moves on).
class LineSink {
 public:
  virtual ~LineSink() = default;
  // rows[p] is the line of plane p, LineBytes() bytes, or nullptr where
  // that plane has no dot on the line.
  virtual void Line(std::size_t page, std::int32_t line, const std::uint8_t* const* rows) = 0;
};

// The same, with each finished line handed to `sink` and let go: a page
// keeps only the lines a swath may still reach (a whole page at the finest
// modes is half a gigabyte), so its planes end empty and its dot counts
// whole. A dot on a line already handed over is an error.
Decoded Decode(const std::uint8_t* data, std::size_t size, const PrintMode& mode, LineSink& sink,
               const Readings& readings = Readings());

// ---------------------------------------------------------------- pictures

// An 8-bit picture: 1 channel (gray) or 3 (RGB), rows top-down.
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 1;
  std::vector<std::uint8_t> pixels;
};

// The paper of a page in pixels of the page (the band rows' width and the
// page's rows, as the driver rendered it); 0 when not known.
struct PaperPixels {
  int width = 0;
  int height = 0;
};

// A page as pictures: per ink its coverage in gray (white = no dot), and
// the composite of the inks' colours. A pixel covers `scale` dots along the
// line (0: about 2000 pixels across) and as many lines as keep it square.
// With the paper known the pictures show the paper, no more and no less;
// otherwise the whole line and down to the last line with dots.
struct PagePictures {
  std::vector<std::string> inks;
  std::vector<Picture> planes;
  Picture composite;
  int scale = 1;    // dots per pixel along the line
  int scale_y = 1;  // lines per pixel
};
PagePictures RenderPage(const Page& page, const PrintMode& mode, int scale = 0, PaperPixels paper = {});

// ---------------------------------------------------------------- compare

// One halftoned line as the swath engine received it: its line number and
// the planes one after the other, LineBytes() each.
struct InputLine {
  std::int32_t line;
  std::vector<std::uint8_t> bytes;
};

struct DotDiff {
  int plane;
  std::int32_t line;
  int x;
  bool missing;  // in the input, not printed; else printed, not in the input
  std::uint8_t want, got;  // the byte holding the dot: in the input, printed
};

struct Comparison {
  std::uint64_t matched = 0;    // input dots printed on their own ink
  std::uint64_t missing = 0;
  std::uint64_t extra = 0;
  std::uint64_t composite = 0;  // black dots printed with C, M and Y on purpose
  std::uint64_t outside = 0;    // dots the decoder could not place on a line
  std::vector<DotDiff> first;   // the first differences, line by line
  bool same() const { return missing == 0 && extra == 0 && outside == 0; }
  std::string Summary() const;
};

// The halftoned lines a page was made from, handed to a comparison one at a
// time in rising line order: lines without input are skipped.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // The next line with input: its number and its planes one after the
  // other, LineBytes() each, valid until the next call; false after the last.
  virtual bool Next(std::int32_t* line, const std::uint8_t** bytes) = 0;
};

// Compares one page of a decode with the lines it was made from as the
// decoder hands the page's lines over (this is the decode's sink), so that
// neither the page nor its input is ever whole: each handed line is compared
// with its input line, and input lines never handed over are missing. Lines
// of other pages are left out. Where the mode prints black with the colour
// inks (plain paper, resolution 0, both cartridges), a black input dot found
// in C, M and Y and not in K counts as composite, not as a difference.
class LineComparison : public LineSink {
 public:
  LineComparison(const PrintMode& mode, InputSource& input, std::size_t page = 0, std::size_t max_diffs = 20);
  void Line(std::size_t page, std::int32_t line, const std::uint8_t* const* rows) override;
  // Once the decoder is done: the input lines left are missing, and the
  // decoded page gives the dots it could not place.
  Comparison Finish(const Page& page);

 private:
  // Compares line `line`: `input` (all planes) or null, `rows` as the sink
  // is given them or null.
  void CompareLine(std::int32_t line, const std::uint8_t* input, const std::uint8_t* const* rows);
  void Record(int plane, std::int32_t line, int byte, unsigned bits, bool missing, unsigned want, unsigned got);
  bool TakeInput() { return more_ = input_.Next(&input_line_, &input_bytes_); }

  InputSource& input_;
  std::size_t page_, max_diffs_;
  int planes_ = 0, line_bytes_ = 0;  // planes_ 0: the mode is not one the decoder knows
  bool composite_ = false;
  bool more_ = false;                // input_line_ and input_bytes_ hold the next input line
  std::int32_t input_line_ = 0;
  const std::uint8_t* input_bytes_ = nullptr;
  Comparison result_;
};

// Compares a decoded page with the lines it was made from, as the
// LineComparison above does once fed the whole page. Lines not given are
// blank; lines given more than once are merged.
Comparison Compare(const Page& page, const PrintMode& mode, const std::vector<InputLine>& lines,
                   std::size_t max_diffs = 20);

}  // namespace cmddec
