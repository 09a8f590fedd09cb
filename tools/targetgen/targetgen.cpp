// The fixture catalog of installed scan-to targets.
#include "tools/targetgen/targetgen.h"

#include <cstring>

#include "scanner/targetapp/core/catalog.h"

namespace targetgen {
namespace {

// Copies at most capacity - 1 characters into a zeroed field, so the text always ends in a zero
// and longer text is cut: a field of 8 keeps 7 characters. The capacity must be at least 1.
void Put(char* field, std::size_t capacity, const char* text) {
  std::memset(field, 0, capacity);
  std::strncpy(field, text, capacity - 1);
}

FixtureTarget Plain(std::uint32_t classBit, const char* name, std::uint16_t id, const char* exe = "") {
  return FixtureTarget{MakeTarget(classBit, name, id, exe), {}};
}

}  // namespace

// Starts from an all-zero record, so whatever is not set here, such as the office formats, stays 0
// until the caller fills it in.
AppBaseInfo MakeTarget(std::uint32_t classBit, const char* name, std::uint16_t id, const char* exe) {
  AppBaseInfo r = {};
  r.dwClass = classBit;
  r.wTargetId = id;
  r.wJpegQuality = 95;
  r.dwOutputFormat = 1;
  Put(r.szDisplayName, sizeof r.szDisplayName, name);
  Put(r.szExeName, sizeof r.szExeName, exe);
  // An empty program name leaves folder and path empty too. The pointer itself must not be null,
  // as it is read here.
  if (*exe) {
    Put(r.szFolder, sizeof r.szFolder, "C:\\Program Files\\Fixture\\");
    std::string path = std::string("C:\\Program Files\\Fixture\\") + exe;
    Put(r.szExePath, sizeof r.szExePath, path.c_str());
  }
  return r;
}

std::vector<FixtureTarget> FixtureTargets() {
  std::vector<FixtureTarget> t;
  t.push_back(Plain(appcat::kClassSaveAsFile, "Save as File", 4000));
  t.push_back(Plain(appcat::kClassPrinter, "Printer", 4002));
  t.push_back(Plain(appcat::kClassMail, "Courier Mail", 4030, "courier.exe"));
  FixtureTarget jpegMail = Plain(appcat::kClassMail, "Pigeon Post", 4031, "pigeon.exe");
  jpegMail.record.dwOutputFormat = 8;
  t.push_back(jpegMail);
  FixtureTarget doc = Plain(appcat::kClassOffice, "Page Writer", 4109, "pagewrite.exe");
  // The office targets differ in their formats: 0x1300 here, 0xA00 for the next one, and 0 for the
  // third, which keeps MakeTarget's value.
  doc.record.dwOfficeFormats = 0x200 | 0x1000 | 0x100;
  t.push_back(doc);
  FixtureTarget table = Plain(appcat::kClassOffice, "Grid Sheets", 4110, "gridsheet.exe");
  table.record.dwOfficeFormats = 0x200 | 0x800;
  t.push_back(table);
  t.push_back(Plain(appcat::kClassOffice, "Slide Maker", 4111, "slides.exe"));
  t.push_back(Plain(appcat::kClassOcr, "Glyph Reader", 4200, "glyph.exe"));
  t.push_back(Plain(appcat::kClassOcr, "Han Text OCR", 4107, "hantext.exe"));
  t.push_back(Plain(appcat::kClassOcr, "Letter Lens", 4108, "lens.exe"));
  t.push_back(Plain(appcat::kClassImageApp, "Photo Studio", 4150, "studio.exe"));
  FixtureTarget viewer = Plain(appcat::kClassImageApp, "Picture Board", 4152, "board.exe");
  // A record that carries extra data of its own: the pages must hand it on.
  viewer.extra = {'b', 'o', 'a', 'r', 'd', 0};
  // The vector stores a copy, so record and extra bytes have to be complete before this call.
  t.push_back(viewer);
  t.push_back(Plain(appcat::kClassWallpaper, "Wallpaper", 4300));
  return t;
}

std::int32_t WriteTargets(targetapp::AppCatalog& catalog, const std::vector<FixtureTarget>& targets) {
  for (const FixtureTarget& target : targets) {
    // Works on a copy because size and pointer are filled in only here, and the caller's targets
    // are const.
    AppBaseInfo record = target.record;
    record.dwExtraSize = static_cast<std::uint32_t>(target.extra.size());
    // The pointer borrows the target's own bytes, so the targets must outlive the write; without
    // extra data it is null and the size 0.
    record.pExtraData = target.extra.empty() ? nullptr : const_cast<std::uint8_t*>(target.extra.data());
    const std::int32_t hr = catalog.WriteTargetApp(&record);
    // The first negative result ends the loop, and the remaining targets are not tried.
    if (hr < 0) return hr;
  }
  return 0;
}

std::int32_t WriteFixtureCatalog(targetapp::AppCatalog& catalog, const std::string& path) {
  constexpr std::uint32_t kCreate = 0x1012;
  std::int32_t hr = catalog.OpenApFile(path.c_str(), kCreate);
  if (hr < 0) return hr;
  hr = WriteTargets(catalog, FixtureTargets());
  // Once the catalog is open it is closed whether or not the writing succeeded, and the result of
  // the writing is what the caller gets.
  catalog.CloseFile();
  return hr;
}

}  // namespace targetgen
