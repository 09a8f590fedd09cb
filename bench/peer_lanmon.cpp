// The language monitor's page against a widely used open-source inkjet
// driver (Gutenprint, on the Stylus Photo R300 model with soft weave, at its
// default quality, where it diffuses errors as this driver does): the shared
// synthetic A4 600 dpi page at resolution codes 2, 3, 4 and 8 and the peer's
// matching modes, each page printed by its own process, the two sides
// alternating and taking turns to go first. Per code: the median seconds per
// page of each side, the median of the rounds' paired ratios with the
// smallest and largest, the ratio per dot decision, and the peak memory of
// each process.
//
//   peer_lanmon [--rounds N (at least 5)] [--codes 2,3,4,8]
//
// The program starts itself for each page ("--side ours|peer"); the parent
// times nothing itself, each child reports its page time and its peak
// resident memory. Each side's input is ready before its page is timed: our
// side's spool file is written by the parent, the peer's RGB rows are
// rendered before its job starts.
#include <gutenprint/gutenprint.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/lanmon_modes.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/record_file.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/testpage/testpage.h"

extern char** environ;

namespace {

const testpage::PageFormat& kPage = testpage::kA4At600;

// The peer's mode paired with each code: resolution and inks.
struct PeerMode {
  const char* resolution;
  const char* inkType;  // "CMYK" four inks, "RGB" the three-colour composite
  int inks;
};

PeerMode PeerModeFor(int code) {
  switch (code) {
    case 2:
    case 3: return {"720sw", "CMYK", 4};
    case 4: return {"1440x720sw", "RGB", 3};
    default: return {"2880x1440sw", "RGB", 3};
  }
}

// The process's peak resident memory (KiB) since its program started: the
// rusage of a spawned child would carry the parent's peak over the exec.
long PeakKiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

// ---- The peer's side: the page as RGB rows through stp_print.

struct PeerImage {
  stp_image_t image{};
  std::vector<std::uint8_t> page;  // every row, rendered before the job
};

void ImageInit(stp_image_t*) {}
void ImageReset(stp_image_t*) {}
int ImageWidth(stp_image_t*) { return kPage.width; }
int ImageHeight(stp_image_t*) { return kPage.height; }
stp_image_status_t ImageRow(stp_image_t* image, unsigned char* data, size_t limit, int row) {
  auto* self = static_cast<PeerImage*>(image->rep);
  const std::size_t bytes = 3 * static_cast<std::size_t>(kPage.width);
  if (limit < bytes || row < 0 || row >= kPage.height) return STP_IMAGE_STATUS_ABORT;
  std::memcpy(data, self->page.data() + bytes * static_cast<std::size_t>(row), bytes);
  return STP_IMAGE_STATUS_OK;
}
const char* ImageName(stp_image_t*) { return "peer_lanmon"; }
void ImageConclude(stp_image_t*) {}

std::uint64_t g_peerBytes = 0;
void CountOutput(void*, const char*, size_t bytes) { g_peerBytes += bytes; }
void PeerError(void*, const char* text, size_t bytes) { std::fwrite(text, 1, bytes, stderr); }

int RunPeer(int code) {
  stp_init();
  const stp_printer_t* printer = stp_get_printer_by_driver("escp2-r300");
  if (!printer) {
    std::fprintf(stderr, "peer_lanmon: no escp2-r300 in this Gutenprint\n");
    return 1;
  }
  const PeerMode mode = PeerModeFor(code);
  stp_vars_t* v = stp_vars_create();
  stp_set_driver(v, "escp2-r300");
  stp_set_printer_defaults(v, printer);
  stp_set_string_parameter(v, "PageSize", "A4");
  stp_set_string_parameter(v, "PrintingMode", "Color");
  stp_set_string_parameter(v, "Resolution", mode.resolution);
  stp_set_string_parameter(v, "InkType", mode.inkType);
  stp_set_string_parameter(v, "InputImageType", "RGB");
  stp_set_outfunc(v, CountOutput);
  stp_set_errfunc(v, PeerError);
  stp_set_outdata(v, nullptr);
  stp_set_errdata(v, nullptr);
  stp_dimension_t left, right, bottom, top;
  stp_get_imageable_area(v, &left, &right, &bottom, &top);
  stp_set_left(v, left);
  stp_set_top(v, top);
  stp_set_width(v, right - left);
  stp_set_height(v, bottom - top);
  stp_resolution_t xdpi = 0, ydpi = 0;
  stp_describe_resolution(v, &xdpi, &ydpi);

  PeerImage img;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(kPage.width);
  img.page.resize(rowBytes * static_cast<std::size_t>(kPage.height));
  for (int y = 0; y < kPage.height; ++y) testpage::RenderRowRGB(kPage, y, img.page.data() + rowBytes * y);
  img.image = {ImageInit, ImageReset, ImageWidth, ImageHeight, ImageRow, ImageName, ImageConclude, &img};
  const auto start = std::chrono::steady_clock::now();
  const bool ok = stp_verify(v) && stp_start_job(v, &img.image) && stp_print(v, &img.image) &&
                  stp_end_job(v, &img.image);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok || g_peerBytes == 0) {
    std::fprintf(stderr, "peer_lanmon: the peer did not print (%s, %s)\n", mode.resolution, mode.inkType);
    return 1;
  }
  const double decisions = (right - left) / 72.0 * xdpi * ((bottom - top) / 72.0) * ydpi * mode.inks;
  stp_vars_destroy(v);
  // The rendered input page is not the peer's memory.
  const long inputKiB = static_cast<long>(img.page.size() / 1024);
  std::printf("%.6f %.0f %llu %ld\n", seconds, decisions, static_cast<unsigned long long>(g_peerBytes),
              PeakKiB() - inputKiB);
  return 0;
}

// ---- Our side: the spool file through the stand-in host, read a record at a
// time, the command stream counted and dropped as the port would take it.

int RunOurs(int code, const char* spoolPath) {
  const lanmonbench::ModeCase mode = lanmonbench::ModeForCode(code);
  std::FILE* in = std::fopen(spoolPath, "rb");
  if (!in) {
    std::fprintf(stderr, "peer_lanmon: cannot read %s\n", spoolPath);
    return 1;
  }
  lmhost::DirectHost host;
  host.InstallGeneratedTables();
  const lmhost::ChrApi api = lmhost::DirectChrApi(host);
  lmhost::HostJob job;
  job.sink = [](const std::uint8_t*, std::uint32_t) { return true; };
  lanmonbench::ModeObserver observer(mode, job, api);
  lmhost::RecordFile records(in);
  const auto start = std::chrono::steady_clock::now();
  const lmhost::PlayResult played = lmhost::Play(records, api, job, &observer);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fclose(in);
  if (!played.ok) {
    std::fprintf(stderr, "peer_lanmon: %s\n", played.error.c_str());
    return 1;
  }
  std::printf("%.6f %llu %llu %ld\n", seconds, static_cast<unsigned long long>(lmhost::Stages().dotDecisions),
              static_cast<unsigned long long>(job.streamBytes), PeakKiB());
  return 0;
}

// ---- The parent.

struct Page {
  double seconds = 0, decisions = 0;
  long peakKiB = 0;
};

bool RunChild(const std::vector<std::string>& args, Page* page) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return false;
  }
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  unsigned long long bytes = 0;
  return std::sscanf(text.c_str(), "%lf %lf %llu %ld", &page->seconds, &page->decisions, &bytes, &page->peakKiB) == 4;
}

// The middle value (the mean of the two middle ones for an even count).
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int RunParent(int rounds, const std::vector<int>& codes) {
  // One spool file per code: the sample page with the code's settings.
  const std::vector<std::uint8_t> sample =
      lmhost::RenderSampleStream(kPage, lmhost::SampleSettings(600), 400);
  if (sample.empty()) {
    std::fprintf(stderr, "peer_lanmon: the sample page did not spool\n");
    return 1;
  }
  char dir[] = "/tmp/peer_lanmon.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::vector<std::string> spools;
  for (int code : codes) {
    std::vector<std::uint8_t> spool = sample;
    lanmonbench::SetMode(spool, lanmonbench::ModeForCode(code));
    spools.push_back(std::string(dir) + "/code" + std::to_string(code) + ".spl");
    std::FILE* f = std::fopen(spools.back().c_str(), "wb");
    if (!f || std::fwrite(spool.data(), 1, spool.size(), f) != spool.size() || std::fclose(f) != 0) return 1;
  }
  std::vector<std::vector<Page>> ours(codes.size()), peer(codes.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const std::string code = std::to_string(codes[i]);
      Page a, b;
      const auto runOurs = [&] {
        return RunChild({"peer_lanmon", "--side", "ours", "--code", code, "--spool", spools[i]}, &a);
      };
      const auto runPeer = [&] { return RunChild({"peer_lanmon", "--side", "peer", "--code", code}, &b); };
      const bool done = r % 2 ? runOurs() && runPeer() : runPeer() && runOurs();
      if (!done) {
        std::fprintf(stderr, "peer_lanmon: a page of code %s failed\n", code.c_str());
        return 1;
      }
      ours[i].push_back(a);
      peer[i].push_back(b);
    }
  for (const std::string& s : spools) std::remove(s.c_str());
  rmdir(dir);

  std::printf("%d rounds; per code: median seconds per page of each side, the rounds' paired ratios (ours / peer:\n"
              "median, smallest, largest), the median ratio per dot decision, peak resident KiB of each side (the\n"
              "peer's without its input page)\n",
              rounds);
  std::printf("%-5s %11s %11s %8s %8s %8s %14s %10s %10s\n", "code", "ours s", "peer s", "ratio", "min", "max",
              "ratio/decision", "ours KiB", "peer KiB");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    std::vector<double> a, b, ratios;
    long aPeak = 0, bPeak = 0;
    for (std::size_t r = 0; r < ours[i].size(); ++r) {
      a.push_back(ours[i][r].seconds);
      b.push_back(peer[i][r].seconds);
      ratios.push_back(ours[i][r].seconds / peer[i][r].seconds);
      aPeak = std::max(aPeak, ours[i][r].peakKiB);
      bPeak = std::max(bPeak, peer[i][r].peakKiB);
    }
    const double ratio = Median(ratios);
    const double perDecision = ratio * peer[i][0].decisions / ours[i][0].decisions;
    std::printf("%-5d %11.3f %11.3f %8.3f %8.3f %8.3f %14.3f %10ld %10ld\n", codes[i], Median(a), Median(b), ratio,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                perDecision, aPeak, bPeak);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string side, spool;
  int code = 0, rounds = 5;
  std::vector<int> codes = {2, 3, 4, 8};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--side" && more) {
      side = argv[++i];
    } else if (a == "--code" && more) {
      code = std::atoi(argv[++i]);
    } else if (a == "--spool" && more) {
      spool = argv[++i];
    } else if (a == "--rounds" && more) {
      rounds = std::max(5, std::atoi(argv[++i]));
    } else if (a == "--codes" && more) {
      codes.clear();
      for (const char* p = argv[++i]; *p;) {
        codes.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p) ++p;
      }
    } else {
      std::fprintf(stderr, "usage: peer_lanmon [--rounds N (at least 5)] [--codes 2,3,4,8]\n");
      return 2;
    }
  }
  for (int c : codes.empty() ? std::vector<int>{code} : codes)
    if (c != 2 && c != 3 && c != 4 && c != 8) {
      std::fprintf(stderr, "peer_lanmon: code %d is not one of 2, 3, 4, 8\n", c);
      return 2;
    }
  if (side == "peer") return RunPeer(code);
  if (side == "ours") return RunOurs(code, spool.c_str());
  return RunParent(rounds, codes);
}
