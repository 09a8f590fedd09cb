// Private working folders under the temporary directory.
#include "shared/win/private_folder.h"

#include <vector>

namespace qwin {
namespace {

// Makes a folder under the temporary directory whose access list names only the current user,
// hands out new empty files in it, and deletes them with it. Create has to succeed first: it sets
// path_, which NewFile and Remove take as the sign that a folder exists. Process id, tick and
// counters only make names likely to be free; the create calls, which fail on an existing name,
// decide. RemovePrivateFile needs just a file's path, not the object.
constexpr int kNameAttempts = 64;

// Distinguishes folders made by one process in the same tick.
LONG g_folderSerial = 0;

// Appends v in `base` (10 or 16) with at least `width` digits. (The C
// library's wide formatting would pull in functions Windows 2000's lacks.)
void AppendNumber(std::wstring& out, unsigned long v, unsigned base, int width = 1) {
  wchar_t digits[32];
  int n = 0;
  // Digits come out lowest first and are copied back in reverse. The body runs once even for 0;
  // with width 4, 7 becomes 0007 and 12345 keeps its five digits.
  do {
    digits[n++] = L"0123456789abcdef"[v % base];
    v /= base;
  } while (v != 0 || n < width);
  while (n > 0) out += digits[--n];
}

std::wstring TempDirectory() {
  wchar_t dir[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
  // A value above MAX_PATH is the size needed, not a length written.
  if (n == 0 || n > MAX_PATH) return {};
  std::wstring path(dir, n);
  if (path.back() != L'\\') path += L'\\';
  return path;
}

// The SID of the account the thread runs as (its impersonation token first).
std::vector<BYTE> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
      !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return {};
  }
  DWORD needed = 0;
  // This call only asks for the size and is expected to fail.
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  std::vector<BYTE> sid;
  if (needed != 0 && GetTokenInformation(token, TokenUser, info.data(), needed, &needed)) {
    PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    const BYTE* bytes = static_cast<const BYTE*>(user);
    // The SID lies inside info, so its bytes are copied out before info goes.
    sid.assign(bytes, bytes + GetLengthSid(user));
  }
  CloseHandle(token);
  return sid;
}

// A protected access list with one entry: full access for `sid`, inherited
// by the files made inside.
std::vector<BYTE> OwnerOnlyAcl(std::vector<BYTE>& sid) {
  // ACCESS_ALLOWED_ACE already holds the SID's first 4 bytes, so the size has 4 to spare: a
  // 28-byte SID gives 8 + 12 + 28 = 48, of which 44 are used.
  const DWORD size = static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid.size());
  std::vector<BYTE> acl(size);
  PACL p = reinterpret_cast<PACL>(acl.data());
  if (!InitializeAcl(p, size, ACL_REVISION) ||
      !AddAccessAllowedAceEx(p, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, GENERIC_ALL, sid.data())) {
    return {};
  }
  return acl;
}

}  // namespace

PrivateFolder::~PrivateFolder() {
  if (!keep_) Remove();
}

bool PrivateFolder::Create(const wchar_t* prefix) {
  if (!path_.empty()) return true;
  const std::wstring temp = TempDirectory();
  if (temp.empty()) return false;
  std::vector<BYTE> sid = CurrentUserSid();
  std::vector<BYTE> acl = sid.empty() ? std::vector<BYTE>() : OwnerOnlyAcl(sid);
  // Without the access list no folder is made at all, rather than one with inherited access.
  if (acl.empty()) return false;
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(acl.data()), FALSE)) {
    return false;
  }
  // The descriptor only points to acl, so both must live until the last CreateDirectoryW.
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::wstring candidate = temp + (prefix ? prefix : L"q");
    AppendNumber(candidate, GetCurrentProcessId(), 16);
    candidate += L'-';
    AppendNumber(candidate, GetTickCount(), 16);
    candidate += L'-';
    AppendNumber(candidate, static_cast<unsigned long>(InterlockedIncrement(&g_folderSerial)), 16);
    if (candidate.size() + 14 >= MAX_PATH) return false;  // room for a file name
    if (CreateDirectoryW(candidate.c_str(), &attributes)) {
      path_ = candidate + L"\\";
      return true;
    }
    // Only a name clash is worth a retry, and the serial has moved on by then.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

std::wstring PrivateFolder::NewFile(const wchar_t* prefix, const wchar_t* extension) {
  if (path_.empty()) return {};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::wstring file = path_ + (prefix ? prefix : L"");
    AppendNumber(file, ++next_, 10, 4);
    file += extension ? extension : L"";
    if (file.size() >= MAX_PATH) return {};
    // With null attributes the file inherits the folder's access entry. It stays behind empty,
    // holding the name for the caller.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

void PrivateFolder::Remove() {
  if (path_.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((path_ + L"*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((path_ + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    // An open search handle would keep the directory from being removed.
    FindClose(find);
  }
  RemoveDirectoryW(path_.c_str());
  path_.clear();
}

bool RemovePrivateFile(const wchar_t* path) {
  if (path == nullptr || path[0] == 0) return false;
  // A missing file counts as gone; a missing folder (ERROR_PATH_NOT_FOUND) does not.
  const bool gone = DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
  std::wstring folder(path);
  const std::size_t slash = folder.find_last_of(L'\\');
  // Fails, as it should, while other files remain.
  if (slash != std::wstring::npos && slash > 0) RemoveDirectoryW(folder.substr(0, slash).c_str());
  return gone;
}

}  // namespace qwin
