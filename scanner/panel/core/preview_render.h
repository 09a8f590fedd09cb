// The preview as the user sees it: scaled nearest-neighbour through column
// and row maps, turned and mirrored, the current job's area through its
// tone tables (or the film look), and the automatic brightness and contrast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scanner/panel/core/scan_context.h"
#include "shared/image_view.h"

namespace panel {

// The display window, exchanged after an odd number of quarter turns.
constexpr int kDisplayWidth = 256;
constexpr int kDisplayHeight = 352;

struct RenderRequest {
  std::int32_t left = 0, top = 0;       // source origin, preview pixels (as displayed)
  std::int32_t width = 0, height = 0;   // output pixels
  std::uint8_t* buffer = nullptr;       // bottom-up 24-bit rows
  std::size_t bufferBytes = 0;
  double zoom = 1.0;                    // output pixels per preview pixel
  bool jobTables = false;               // the current job's area through its tables
  bool threshold = false;               // black-and-white jobs as black and white
  bool turn = false;                    // apply the quarter turns
  bool originMirror = false;            // the origin mirrored with the picture
};

// A 24-bit bottom-up image with lines padded to 4 bytes: the caller's
// buffer or one of the panel's own.
struct PanelImage {
  std::unique_ptr<std::uint8_t[]> owned;
  pixrec::MutableImageView view;
  std::size_t Bytes() const { return static_cast<std::size_t>(view.bytesPerLine * view.height); }
  bool Make(std::int32_t w, std::int32_t h);  // zero-filled; false when memory runs out
  void Free() { *this = PanelImage(); }
};

class PreviewRenderer {
 public:
  explicit PreviewRenderer(ScanContext& ctx) : ctx_(ctx) {}

  int RenderPreview(const RenderRequest& request);
  // The current job's image over the clipped rectangle, through its tables.
  // With `columns` and `rows` (sorted preview coordinates inside the
  // rectangle) only those pixels are taken: the same result for every step
  // but the row denoising, which needs whole rows.
  int MakeJobImage(bool threshold, const std::vector<std::int32_t>* columns = nullptr,
                   const std::vector<std::int32_t>* rows = nullptr);
  // Brightness and contrast from the 2 % tails of the job's rendered area.
  int AutoBrightContrast(double* brightness, double* contrast, int index);

  // The clipped image rectangle (preview pixels) and the job image.
  std::int32_t clipped[4] = {0, 0, 0, 0};
  const PanelImage& JobImage() const { return job_; }
  void FreeJobImage() { job_.Free(); }
  // True when MakeJobImage may take the picked pixels only.
  bool PointwiseJobLook() const;

 private:
  struct Maps;
  void ApplyFilmLook(const Maps& m, PanelImage& surface);
  void ApplyJobLook(const Maps& m, const RenderRequest& r, PanelImage& surface);
  void FinishTurn(Maps& m, const RenderRequest& r, PanelImage& surface, int q);
  void FinishMirror(const Maps& m, const RenderRequest& r, int q);
  void EnhanceJobImage(int type);

  ScanContext& ctx_;
  PanelImage job_;
};

}  // namespace panel
