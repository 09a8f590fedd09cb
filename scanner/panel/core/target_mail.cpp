// The e-mail target's rules and commit.
#include "scanner/panel/core/target_mail.h"

#include <cstdio>

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/records.h"
#include "scanner/panel/core/scan_context.h"

namespace panel {
namespace {

// Matches whole stems only: "com1" to "com9" and "lpt1" to "lpt9" are devices, while "com0",
// "com10" and "console" are not. The length test also guards the access to the fourth character.
bool DeviceName(const std::string& stem) {
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "clock$"};
  const std::string lower = LowerText(stem);
  for (const char* device : kDevices)
    if (lower == device) return true;
  return lower.size() == 4 && (lower.compare(0, 3, "com") == 0 || lower.compare(0, 3, "lpt") == 0) &&
         lower[3] >= '1' && lower[3] <= '9';
}

}  // namespace

std::string MailProgramName(const std::string& commandLine) {
  std::string program;
  // For "C:\Mail App\mail.exe" in quotes followed by switches, the quoted part is taken and cut
  // after its last backslash, giving mail.exe. Without a closing quote the rest of the line counts
  // as the program.
  const std::size_t open = commandLine.find('"');
  if (open != std::string::npos) {
    const std::size_t close = commandLine.find('"', open + 1);
    program = commandLine.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  } else {
    // Without a space, find returns npos and substr takes the whole line.
    program = commandLine.substr(0, commandLine.find(' '));
  }
  const std::size_t slash = program.rfind('\\');
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

bool DefaultMailProgram(MailClientKey& key, std::string* exeName) {
  std::string client, command;
  // The key's default value names the client, and that name forms the subkey holding its open
  // command. An empty name is refused here, since it would build a path without a client.
  if (!key.ReadDefault("Software\\clients\\mail", &client) || client.empty()) return false;
  if (!key.ReadDefault("Software\\clients\\mail\\" + client + "\\shell\\open\\command", &command)) return false;
  *exeName = MailProgramName(command);
  return !exeName->empty();
}

bool AttachmentNameAllowed(const std::string& name) {
  if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
  for (char c : name) {
    // The cast matters where char is signed: bytes from 128 up would be negative there and be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 32) return false;
    for (const char* p = ";\\/?:<>|*\""; *p; ++p)
      if (c == *p) return false;
  }
  // Windows drops a trailing point or space from file names, so the file made would not carry the
  // name given.
  const char last = name.back();
  if (last == '.' || last == ' ') return false;
  // Windows reserves device names even with an extension, so "con.txt" is tested as "con". Without
  // a point the whole name is tested.
  return !DeviceName(name.substr(0, name.find('.')));
}

std::string QualityText(int quality, std::uint32_t languageClass) {
  // The longest int takes 11 characters, which with the space, percent sign and terminator makes
  // 14, so any value fits.
  char text[16];
  if (languageClass == 1024 || languageClass == 2048)
    std::snprintf(text, sizeof(text), "%% %d", quality);
  else
    std::snprintf(text, sizeof(text), "%d %%", quality);
  return text;
}

int MailTargetModel::Init(ScanContext& ctx, CatalogLibrary& catalog, MailClientKey& key) {
  list_.Clear();
  list_.Fill(catalog, appcat::kClassMail);
  // An empty list returns before the format is revised, leaving format_ as it was.
  if (list_.Empty()) return selected_ = -1;
  std::string exe;
  const int found = DefaultMailProgram(key, &exe) ? list_.FindExeName(exe) : -1;
  // Both a missing default program and one absent from the list arrive here as -1 and fall back to
  // the first entry.
  selected_ = found < 0 ? 0 : found;
  ReviseFormat(ctx.GetJobImageType(-1));
  return selected_;
}

int MailTargetModel::TargetId() const {
  const TargetEntry* entry = list_.At(selected_);
  return entry ? entry->record.wTargetId : 0;
}

int MailTargetModel::ReviseFormat(int imageType) {
  // The change goes one way: a later colour job does not bring JPEG back. The result uses
  // PickFormat's numbering, 1 for JPEG and 0 for BMP.
  if (imageType == kTypeBlackWhite && format_ == kFormatJpeg) format_ = kFormatBmp;
  return format_ == kFormatJpeg ? 1 : 0;
}

void MailTargetModel::Pick(ScanContext& ctx, int position) {
  const TargetEntry* entry = list_.At(position);
  if (entry == nullptr) return;
  selected_ = position;
  // A program whose record does not name JPEG forces BMP; one that does leaves the current format
  // alone instead of switching JPEG on.
  if (entry->record.dwOutputFormat != kFormatJpeg) format_ = kFormatBmp;
  ReviseFormat(ctx.GetJobImageType(-1));
  // Picking changes the target id of every job at once, while Commit writes the record for job 0
  // only.
  SetEveryJobTarget(ctx, entry->record.wTargetId);
}

bool MailTargetModel::SetAttachment(const std::string& name) {
  if (AttachmentNameAllowed(name)) {
    attachment_ = name;
    return true;
  }
  attachment_ = kDefaultAttachment;
  return false;
}

int MailTargetModel::Commit(ScanContext& ctx, const std::string& catalogPath) {
  const TargetEntry* entry = list_.At(selected_);
  if (entry == nullptr) return 0;
  // The name reaches a file name the host makes: checked again here, as the
  // box's own check runs only when it loses the focus.
  if (!AttachmentNameAllowed(attachment_)) attachment_ = kDefaultAttachment;
  // The changes go into a copy, so the listed entry keeps its catalog values. The copy's marker
  // points into that entry, which stays untouched until the commit returns.
  AppBaseInfo record = WritableRecord(*entry);
  record.dwOutputFormat = format_;
  // Extension and output format are both set from format_, so the two cannot disagree in the
  // record.
  SetField(record.szExtension, format_ == kFormatJpeg ? ".jpg" : ".bmp");
  SetField(record.szFileName, attachment_);
  // SetQuality holds the value within 1 to 100, so the narrowing loses nothing.
  record.wJpegQuality = static_cast<std::uint16_t>(quality_);
  return CommitJobTarget(ctx, catalogPath, record);
}

}  // namespace panel
