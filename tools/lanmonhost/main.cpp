// lanmonhost: plays a spool record stream (as the driver writes it into a
// print job) through colorpipe's language-monitor mode with the engines
// linked in, and writes the printer's command stream to a file.
//
//   lanmonhost IN.spl OUT.prn [--tables DIR] [--left N] [--right N]
//              [--answer N]... [--write2prn] [--6color] [--quality Q]
//              [--media M] [--doc-type D] [--verbose] [--mode-only]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/debug_print.h"
#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/record_file.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lanmonhost IN.spl OUT.prn [options]\n"
               "  --tables DIR   QV28Crx.lut / QV28Crn.lut and QV28Htt.bin from DIR\n"
               "                 (default: the generated plausible tables)\n"
               "  --left N       colour cartridge type (default 5; 0 none)\n"
               "  --right N      black or photo cartridge type (default 4; 2 or 6 photo; 0 none)\n"
               "  --answer N     answer to the next cartridge question (1 stops; default 2)\n"
               "  --write2prn    the port's Write2Prn mode (simulated cartridges)\n"
               "  --6color       with --write2prn: the photo cartridge\n"
               "  --quality Q    dmPrintQuality of the job's settings records (-1 .. -4)\n"
               "  --media M      dmMediaType of the job's settings records (259 .. 265)\n"
               "  --doc-type D   dmDocType of the job's settings records (0 photo, 1 text)\n"
               "  --verbose      print colorpipe's debug lines\n"
               "  --mode-only    play the job up to the start of its document and print its print mode\n"
               "                 alone (OUT.prn is not written)\n");
  // Exit code 2 marks a bad command line; failures during a run return 1.
  return 2;
}

bool g_verbose = false;
std::string g_last_lines;

// Keeps the tail of the debug output even without --verbose, so that main can show it after a
// failure. With --verbose the lines have already gone to stderr and main does not repeat them.
void Sink(const char* line) {
  if (g_verbose) std::fputs(line, stderr);
  g_last_lines += line;
  // Cuts from the front by bytes, not lines: at 5000 bytes the oldest 904 go, so the first line
  // kept may start in the middle.
  if (g_last_lines.size() > 4096) g_last_lines.erase(0, g_last_lines.size() - 4096);
}

// Accepts text only if strtol consumes it to the end and the value lies in lo..hi, both included.
// Base 0 also takes hex and octal, so 0x103 reads as 259. An overflowing number is clamped by
// strtol to the limits of long and then fails the narrower ranges main passes. The output is
// written on success only.
bool ParseLong(const char* text, long lo, long hi, long* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 0);
  if (!end || *end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Settings the job's DVMD records are to carry instead of their own.
struct SettingsOverride {
  // Separate flags are needed because 0 is a valid document type and so cannot stand for "not
  // given".
  bool quality = false, media = false, docType = false;
  long qualityValue = 0, mediaValue = 0, docTypeValue = 0;
};

// The settings record as the job is to carry it.
void PatchSettings(const tagstream::Record& rec, std::uint8_t* payload, const SettingsOverride& o) {
  // A settings record of another size is left as it is, and Play then refuses it with its offset.
  if (rec.tag != tagstream::TAG_DVMD || rec.length != sizeof(QUINCEDEVMODE)) return;
  QUINCEDEVMODE dm;
  // The fields are changed in a local copy and copied back, so the payload bytes need no
  // particular alignment.
  std::memcpy(&dm, payload, sizeof dm);
  // The narrowing loses nothing, since main has already limited the value to -4..-1.
  if (o.quality) dm.dmPublic.dmPrintQuality = static_cast<std::int16_t>(o.qualityValue);
  if (o.media) dm.dmPublic.dmMediaType = static_cast<std::uint32_t>(o.mediaValue);
  if (o.docType) dm.dmPrivate.dmDocType = static_cast<std::int32_t>(o.docTypeValue);
  std::memcpy(payload, &dm, sizeof dm);
}

// Same rules as ParseLong with the range 0..255, which makes the narrowing to a byte exact.
bool ParseByte(const char* text, std::uint8_t* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 0);
  if (!end || *end || v < 0 || v > 255) return false;
  *out = static_cast<std::uint8_t>(v);
  return true;
}

// The records up to the start of the document, which sets the print mode.
class UpToDocumentStart : public lmhost::RecordSource {
 public:
  explicit UpToDocumentStart(lmhost::RecordSource& records) : records_(records) {}
  tagstream::ReadStatus Next(tagstream::Record* record) override {
    // Once CDTS has been handed out the stream appears to end. Play takes that as an ordinary end,
    // leaves its loop and closes the document it opened.
    if (started_) return tagstream::ReadStatus::kEnd;
    const tagstream::ReadStatus status = records_.Next(record);
    // The tag is looked at only after a successful read. A failed read passes its status on
    // unchanged and leaves started_ false.
    started_ = status == tagstream::ReadStatus::kOk && record->tag == tagstream::TAG_CDTS;
    return status;
  }
  std::size_t offset() const override { return records_.offset(); }
  // Tells main whether CDTS was reached. Play's own result cannot serve here, because without CDNE
  // it is not ok even when everything went as wanted.
  bool Started() const { return started_; }

 private:
  lmhost::RecordSource& records_;
  bool started_ = false;
};

// Ends the line it prints; in a full run it completes the summary line that main began.
void PrintMode(const DVDATAREC& rec) {
  std::printf("planes %d, quality code %d, media %d, paper %d, swath width %d\n", rec.bColorPlanes, rec.bQuality,
              rec.bMedia, rec.bPaper, rec.wSwathWidth);
}

}  // namespace

int main(int argc, char** argv) {
  // The two file names are positional, so options can only follow them.
  if (argc < 3) return Usage();
  const std::string in_path = argv[1];
  const std::string out_path = argv[2];
  std::string tables;
  bool six_colour = false;
  bool mode_only = false;
  SettingsOverride settings;
  lmhost::JobOptions options;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    // Options with a value test this before touching argv[i + 1], and step i past the value once
    // it has parsed. A missing or refused value makes the branch condition false and the chain
    // falls through to Usage: "--left 300" fails ParseByte and exits with 2.
    const bool has_value = i + 1 < argc;
    std::uint8_t v = 0;
    if (a == "--tables" && has_value) {
      tables = argv[++i];
    } else if (a == "--left" && has_value && ParseByte(argv[i + 1], &v)) {
      options.leftCartridge = v;
      ++i;
    } else if (a == "--right" && has_value && ParseByte(argv[i + 1], &v)) {
      options.rightCartridge = v;
      ++i;
    } else if (a == "--answer" && has_value && ParseByte(argv[i + 1], &v)) {
      // May be given several times; the answers keep the order of the command line.
      options.answers.push_back(v);
      ++i;
    } else if (a == "--quality" && has_value && ParseLong(argv[i + 1], -4, -1, &settings.qualityValue)) {
      settings.quality = true;
      ++i;
    } else if (a == "--media" && has_value && ParseLong(argv[i + 1], 259, 265, &settings.mediaValue)) {
      settings.media = true;
      ++i;
    } else if (a == "--doc-type" && has_value && ParseLong(argv[i + 1], 0, 1, &settings.docTypeValue)) {
      settings.docType = true;
      ++i;
    } else if (a == "--write2prn") {
      options.write2prn = true;
    } else if (a == "--6color") {
      six_colour = true;
    } else if (a == "--verbose") {
      g_verbose = true;
    } else if (a == "--mode-only") {
      mode_only = true;
    } else {
      return Usage();
    }
  }

  lmhost::DirectHost host;
  // Tables are settled before either file is opened, so a bad --tables directory leaves an
  // existing OUT.prn untouched.
  if (tables.empty()) {
    host.InstallGeneratedTables();
  } else {
    std::string error;
    if (!host.LoadTablesFrom(tables, &error)) {
      std::fprintf(stderr, "lanmonhost: %s\n", error.c_str());
      return 1;
    }
  }
  if (six_colour) host.printerData["6ColorPrn"] = 1;
  // The spool file is read and the command stream written a record and a
  // send at a time: the host holds neither.
  std::FILE* in = std::fopen(in_path.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "lanmonhost: cannot read %s\n", in_path.c_str());
    return 1;
  }
  // The callback holds settings by reference, so settings must outlive records. It runs inside
  // Next, before Play copies the payload into the job.
  lmhost::RecordFile records(in, [&settings](tagstream::Record& rec, std::uint8_t* payload) {
    PatchSettings(rec, payload, settings);
  });
  if (mode_only) {
    lmhost::HostJob job(options);
    // Drops the bytes but reports success, so that the start of the document is not refused for
    // want of an output.
    job.sink = [](const std::uint8_t*, std::uint32_t) { return true; };
    UpToDocumentStart start(records);
    dbg::SetSink(&Sink);
    lmhost::Play(start, lmhost::DirectChrApi(host), job);
    dbg::SetSink(nullptr);
    std::fclose(in);
    // The file may end or fail before CDTS, and then there is no print mode to show.
    if (!start.Started()) {
      std::fprintf(stderr, "lanmonhost: the document of %s does not start\n", in_path.c_str());
      if (!g_verbose) std::fprintf(stderr, "last debug lines:\n%s", g_last_lines.c_str());
      return 1;
    }
    PrintMode(*job.record());
    return 0;
  }
  // Opening with "wb" empties an existing file at once, so this waits until the input is open and
  // the mode-only path has returned.
  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    std::fprintf(stderr, "lanmonhost: cannot write %s\n", out_path.c_str());
    return 1;
  }
  // Static because the stream uses the buffer until fclose. setvbuf must come before any other
  // operation on the stream.
  static char out_buffer[1 << 16];
  std::setvbuf(out, out_buffer, _IOFBF, sizeof out_buffer);

  dbg::SetSink(&Sink);

  lmhost::HostJob job(options);
  bool written = true;
  job.sink = [out, &written](const std::uint8_t* data, std::uint32_t length) {
    // Once a write falls short, written stays false and no later send reaches the file, so no
    // bytes follow a gap.
    written = written && std::fwrite(data, 1, length, out) == length;
    return written;
  };
  const auto start = std::chrono::steady_clock::now();
  const lmhost::PlayResult result = lmhost::Play(records, lmhost::DirectChrApi(host), job);
  // Taken before fclose, so the final flush of buffered bytes is not in the time.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  dbg::SetSink(nullptr);

  // Dialogs and messages are printed before the result is examined, so they also show for a failed
  // job.
  for (const std::uint32_t id : job.dialogs) std::printf("dialog 0x%X asked\n", static_cast<unsigned>(id));
  for (const std::string& m : host.messages) std::printf("message box: %s", m.c_str());
  std::fclose(in);
  // fclose stands first so that it runs even after a failed write. It also flushes the buffer, so
  // a full disk may only show here.
  written = std::fclose(out) == 0 && written;
  if (!result.ok || !written) {
    // No partial command stream is left behind. The write error is reported ahead of Play's, since
    // a refused send can itself be what made a colorpipe call fail.
    std::remove(out_path.c_str());
    if (!written) {
      std::fprintf(stderr, "lanmonhost: cannot write %s\n", out_path.c_str());
      return 1;
    }
    std::fprintf(stderr, "lanmonhost: %s\n", result.error.c_str());
    if (!g_verbose) std::fprintf(stderr, "last debug lines:\n%s", g_last_lines.c_str());
    return 1;
  }
  for (std::size_t p = 0; p < result.papers.size(); ++p) {
    std::printf("page %zu: %u x %u pixels\n", p + 1, static_cast<unsigned>(result.papers[p].width),
                static_cast<unsigned>(result.papers[p].length));
  }
  const DVDATAREC& rec = *job.record();
  std::printf("wrote %s: %zu bytes, %u page(s), %u band(s) in %.2f s; ", out_path.c_str(),
              static_cast<std::size_t>(job.streamBytes), result.pages, result.bands, seconds);
  PrintMode(rec);
  return 0;
}
