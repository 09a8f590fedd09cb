// Whole streams of a compound file's root storage through IStorage and
// IStream; paths and stream names in the ANSI code page.
#include "scanner/panel/shell/ole_stream_files.h"

#include <windows.h>
#include <objbase.h>

#include <new>

namespace panel::shell {
namespace {

// Reads and writes whole named streams in a compound file. Open and Create turn the path into wide
// text, obtain the root storage and pass it to Wrap, which puts it in an OleStreamFile that holds
// the reference until it is destroyed. Each read or write opens one stream under that root, moves
// the bytes in a single call and releases the stream. Failures come back as result codes. Streams
// are opened with exclusive sharing, which compound files require.
constexpr DWORD kStreamRead = STGM_READ | STGM_SHARE_EXCLUSIVE;                       // 0x10
constexpr DWORD kStreamWrite = STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE;       // 0x1011
constexpr DWORD kFileRead = STGM_READ | STGM_SHARE_EXCLUSIVE;                         // 0x10
constexpr DWORD kFileReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;               // 0x12
constexpr DWORD kFileCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;    // 0x1012

// At most 260 characters, as the panel's paths are.
bool Wide(const std::string& text, std::wstring* wide) {
  // MAX_PATH counts the terminator: 259 bytes pass, 260 are refused.
  if (text.size() >= MAX_PATH) return false;
  // With length -1 the count includes the terminator: "abc" gives n = 4, and the last resize cuts
  // the string back to 3. Empty text gives n = 1 and succeeds.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 0) return false;
  wide->resize(static_cast<std::size_t>(n));
  if (MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &(*wide)[0], n) != n) return false;
  wide->resize(static_cast<std::size_t>(n - 1));
  return true;
}

class OleStreamFile : public StreamFile {
 public:
  explicit OleStreamFile(IStorage* root) : root_(root) {}
  ~OleStreamFile() override { root_->Release(); }
  OleStreamFile(const OleStreamFile&) = delete;
  OleStreamFile& operator=(const OleStreamFile&) = delete;

  HResult ReadStream(const std::string& name, std::size_t limit, std::vector<std::uint8_t>* bytes) override {
    std::wstring wide;
    if (!Wide(name, &wide)) return STG_E_INVALIDNAME;
    IStream* stream = nullptr;
    HRESULT hr = root_->OpenStream(wide.c_str(), nullptr, kStreamRead, 0, &stream);
    if (FAILED(hr)) return hr;
    // One byte beyond the limit is requested so that a caller can recognise a longer stream: with
    // a limit of 100, a result of 101 bytes means there was more than allowed.
    bytes->resize(limit + 1);
    ULONG got = 0;
    hr = stream->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &got);
    stream->Release();
    bytes->resize(FAILED(hr) ? 0 : got);
    // Success codes other than S_OK, such as one for a short read, are folded into S_OK; the
    // vector's size tells how much came.
    return FAILED(hr) ? hr : S_OK;
  }

  HResult WriteStream(const std::string& name, const std::uint8_t* data, std::size_t size) override {
    std::wstring wide;
    if (!Wide(name, &wide)) return STG_E_INVALIDNAME;
    IStream* stream = nullptr;
    // STGM_CREATE replaces a stream of the same name, so a write that fails later does not bring
    // the old contents back.
    HRESULT hr = root_->CreateStream(wide.c_str(), kStreamWrite, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = stream->Write(data, static_cast<ULONG>(size), &written);
    stream->Release();
    // A short write may still report success, so the count is compared as well.
    if (SUCCEEDED(hr) && written != size) hr = STG_E_WRITEFAULT;
    return hr;
  }

  // The storages are opened without STGM_TRANSACTED, so for them a commit flushes buffers to disk;
  // it does not publish held-back changes.
  HResult Commit() override { return root_->Commit(STGC_DEFAULT); }

 private:
  IStorage* root_;
};

// Takes over the reference to root: the new object releases it later, or it is released here when
// allocation fails. On a failed hr neither root nor out is touched.
HResult Wrap(HRESULT hr, IStorage* root, std::unique_ptr<StreamFile>* out) {
  if (FAILED(hr)) return hr;
  out->reset(new (std::nothrow) OleStreamFile(root));
  if (!*out) {
    root->Release();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace

HResult OleStreamFiles::Open(const std::string& path, Access access, std::unique_ptr<StreamFile>* out) {
  std::wstring wide;
  if (!Wide(path, &wide)) return STG_E_INVALIDNAME;
  IStorage* root = nullptr;
  const HRESULT hr =
      StgOpenStorage(wide.c_str(), nullptr, access == kRead ? kFileRead : kFileReadWrite, nullptr, 0, &root);
  return Wrap(hr, root, out);
}

HResult OleStreamFiles::Create(const std::string& path, std::unique_ptr<StreamFile>* out) {
  std::wstring wide;
  if (!Wide(path, &wide)) return STG_E_INVALIDNAME;
  IStorage* root = nullptr;
  const HRESULT hr = StgCreateDocfile(wide.c_str(), kFileCreate, 0, &root);
  return Wrap(hr, root, out);
}

bool OleStreamFiles::Replace(const std::string& from, const std::string& to) {
  // Write-through makes the call wait until the move is on disk. Copying is not allowed, so a move
  // to another volume fails.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void OleStreamFiles::Remove(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace panel::shell
