// Test helper of PurgeDev's Wine tests (see purgedev_fixture.h).
#include "setup/purgedev/tests/purgedev_fixture.h"

#include <setupapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace purgedevtest {
namespace {

// Builds and clears away the devices, INF files and registry keys that the removal tests work on.
// RegisterDevice and RemoveTestDevices handle real SetupAPI entries, the file helpers prepare
// folders and look into the INF store, and RegistryFixture9x lays out the older key layout for its
// lifetime. The helpers act on the machine's own registry and Windows folder, so clean-up is
// limited to test prefixes, to texts the caller names and to keys the fixture made.
const char kServicesClass[] = "System\\CurrentControlSet\\Services\\Class";

// Changes only the letters a to z, independent of the locale; other bytes stay as they are.
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Creates any missing keys along the path, so one call can build a whole branch. A failure is
// silent and shows up only as a missing key or value.
void SetString(const std::string& path, const char* name, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

bool KeyThere(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool IsInf(const std::string& name) {
  // The length test comes first, so substr never starts before the name, and a file called just
  // .INF does not count.
  return name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".INF";
}

// Frees the set and gives false, so a failure path can do both in one return statement.
bool Destroyed(HDEVINFO set) {
  SetupDiDestroyDeviceInfoList(set);
  return false;
}

// {6BDD1FC6-810F-11D0-BEC7-08002BE2092F}, the Image class.
const GUID kImageClass = {0x6bdd1fc6, 0x810f, 0x11d0, {0xbe, 0xc7, 0x08, 0x00, 0x2b, 0xe2, 0x09, 0x2f}};

}  // namespace

bool RegisterDevice(const std::vector<std::string>& ids) {
  HDEVINFO set = SetupDiCreateDeviceInfoList(&kImageClass, nullptr);
  if (set == INVALID_HANDLE_VALUE) return false;
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  // DICD_GENERATE_ID has Windows make up a unique instance below the name, so repeated calls
  // create separate devices.
  if (!SetupDiCreateDeviceInfoA(set, "Image", &kImageClass, nullptr, nullptr, DICD_GENERATE_ID, &device)) {
    return Destroyed(set);
  }
  std::string multi;
  // Builds a multi-string: each id gets its own null and the list one more. The ids A and BC
  // become A, null, B, C, null, null, which is 6 bytes. The null is added as a char, since an
  // empty string literal would add nothing.
  for (const std::string& id : ids) multi += id + '\0';
  multi += '\0';
  // The ids are set before the device is registered, so that it is never registered without them.
  if (!SetupDiSetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, reinterpret_cast<const BYTE*>(multi.data()),
                                         static_cast<DWORD>(multi.size())) ||
      !SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr)) {
    return Destroyed(set);
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

std::string WindowsDir() {
  char dir[MAX_PATH];
  const UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a length written, so it gives an empty
  // string.
  return std::string(dir, n < MAX_PATH ? n : 0);
}

std::string SystemDir() {
  char dir[MAX_PATH];
  const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  return std::string(dir, n < MAX_PATH ? n : 0);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteText(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS fails on an existing hidden or system file, and writing fails on a read-only
  // one, so the attributes are reset first.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  CloseHandle(file);
}

std::string ReadText(const std::string& path) {
  std::string text;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD done = 0;
  while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done > 0) text.append(buffer, done);
  CloseHandle(file);
  return text;
}

// Empties the folder of files but leaves subfolders in place. On the first run the folder does not
// exist, FileNames gives an empty set and the folder is simply created.
std::string FreshFolder(const std::string& name) {
  char temp[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp, n < MAX_PATH ? n : 0) + "qpurge_" + name;
  for (const std::string& file : FileNames(dir)) {
    const std::string path = dir + "\\" + file;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
  }
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// Returns a finished set, so callers can delete the files while going through it without
// disturbing a search.
std::set<std::string> FileNames(const std::string& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string DeviceInf(const std::string& hardware_id) {
  // The class and its GUID match kImageClass, the class RegisterDevice uses. The hardware id is
  // put in unchanged as the only one of the single model line.
  return "[Version]\r\nSignature=\"$WINDOWS NT$\"\r\nClass=Image\r\n"
         "ClassGUID={6bdd1fc6-810f-11d0-bec7-08002be2092f}\r\nProvider=%Mfg%\r\n"
         "DriverVer=01/01/2026,1.0.0.0\r\n\r\n[Manufacturer]\r\n%Mfg%=Models\r\n\r\n[Models]\r\n"
         "%Dev%=DevInstall," + hardware_id + "\r\n\r\n[DevInstall]\r\n\r\n[DevInstall.Services]\r\nAddService=,2\r\n\r\n"
         "[Strings]\r\nMfg=\"QTest\"\r\nDev=\"QTest device\"\r\n";
}

int StoreInfsContaining(const std::string& text) {
  int count = 0;
  const std::string dir = WindowsDir() + "\\inf";
  for (const std::string& name : FileNames(dir)) {
    // The extension is compared without regard to case, the text exactly and byte by byte, so it
    // must be written as it stands in the INF.
    if (IsInf(name) && ReadText(dir + "\\" + name).find(text) != std::string::npos) {
      ++count;
    }
  }
  return count;
}

void RemoveStoreInfsContaining(const std::string& text) {
  const std::string dir = WindowsDir() + "\\inf";
  for (const std::string& name : FileNames(dir)) {
    if (!IsInf(name)) continue;
    const std::string path = dir + "\\" + name;
    if (ReadText(path).find(text) == std::string::npos) continue;
    DeleteFileA(path.c_str());
    // The compiled companion has the same base name: oem3.inf loses its last 4 characters and
    // becomes oem3.PNF.
    DeleteFileA((path.substr(0, path.size() - 4) + ".PNF").c_str());
  }
}

// Deletes depth first, as RegDeleteKeyA on the NT family refuses a key with subkeys. The names are
// gathered and the key closed before anything is deleted, because deletions during the enumeration
// would shift the indexes and skip keys.
void DeleteTree(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::vector<std::string> names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // Overwritten with the name's length by each call, so it must be set back to the full buffer
    // size.
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  RegCloseKey(key);
  for (const std::string& child : names) DeleteTree(path + "\\" + child);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
}

// Tests the hardware ids of every listed device, present or not, and removes a device once one id
// matches. A device whose ids cannot be read is passed over.
void RemoveDevices(bool (*matches)(const std::string& id)) {
  HDEVINFO set = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    std::vector<char> ids(4096, '\0');
    // Told of 2 bytes fewer than the buffer has, so the last two stay null and the loop below
    // always meets an end.
    if (!SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, nullptr,
                                           reinterpret_cast<BYTE*>(ids.data()), static_cast<DWORD>(ids.size() - 2),
                                           nullptr)) {
      continue;
    }
    // Steps from string to string: past the id's length and its null, until an empty string ends
    // the list.
    for (const char* p = ids.data(); *p; p += std::strlen(p) + 1) {
      if (matches(Upper(p))) {
        SetupDiRemoveDevice(set, &device);
        // One match is enough; going on could remove the same device twice.
        break;
      }
    }
  }
  SetupDiDestroyDeviceInfoList(set);
}

void RemoveTestDevices() {
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The ids arrive upper-cased, so the prefixes must be in capitals.
  RemoveDevices([](const std::string& id) { return id.rfind("USB\\VID_ABCD", 0) == 0 || id.rfind("QTEST\\", 0) == 0; });
}

// Both flags must be taken before the first SetString, which creates the missing parent keys and
// would make them look as if they had been there.
RegistryFixture9x::RegistryFixture9x() {
  made_class_ = !KeyThere(kServicesClass);
  made_enum_ = !KeyThere("Enum");
  // The first device has lower-case ids in a comma list, the second a single upper-case id and a
  // subkey, and the VID_9999 one is there to stay when VID_ABCD is removed.
  SetString("Enum\\QTESTBUS\\VID_ABCD&PID_0001\\1", "HardwareID", "usb\\vid_abcd&pid_0001&rev_0100,usb\\vid_abcd");
  SetString("Enum\\QTESTBUS\\VID_ABCD&PID_0001\\2", "HardwareID", "USB\\VID_ABCD&PID_0001");
  SetString("Enum\\QTESTBUS\\VID_ABCD&PID_0001\\2\\Device Parameters", "X", "1");
  SetString("Enum\\QTESTBUS\\VID_9999&PID_0001\\1", "HardwareID", "USB\\VID_9999&PID_0001");
  SetString(ImageKey(0), "MatchingDeviceId", "usb\\vid_abcd&pid_0001");
  SetString(ImageKey(0) + "\\Settings", "X", "1");
  SetString(ImageKey(1), "MatchingDeviceId", "usb\\vid_9999&pid_0001");
  // Number 2 is left out on purpose of the layout, so the image keys run 0, 1, 3 with a gap.
  SetString(ImageKey(3), "MatchingDeviceId", "usb\\vid_abcd&pid_0001");
}

RegistryFixture9x::~RegistryFixture9x() {
  // Removes the whole branch only if the fixture made it; otherwise just its own bus key goes and
  // existing entries stay.
  DeleteTree(made_enum_ ? "Enum" : "Enum\\QTESTBUS");
  DeleteTree(made_class_ ? std::string(kServicesClass) : std::string(kServicesClass) + "\\Image");
}

bool RegistryFixture9x::Has(const std::string& path) const { return KeyThere(path); }

std::string RegistryFixture9x::ImageKey(int n) const {
  char number[8];
  // Pads to four digits, so 3 gives \0003: 5 characters and a null, which fit the 8 bytes.
  std::snprintf(number, sizeof number, "\\%04d", n);
  return std::string(kServicesClass) + "\\Image" + number;
}

}  // namespace purgedevtest
