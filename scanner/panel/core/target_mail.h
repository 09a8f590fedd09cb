// The e-mail target: the default mail program from the registry, the
// attachment name's checks, the format and quality rules and the commit.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/panel/core/target_list.h"

namespace panel {

class ScanContext;

// The mail client key as the e-mail page reads it (HKEY_LOCAL_MACHINE,
// plain opens): the default value of a subkey, at most 260 bytes.
class MailClientKey {
 public:
  virtual ~MailClientKey() = default;
  virtual bool ReadDefault(const std::string& subkey, std::string* value) = 0;
};

// The program file name of a mail command line: the quoted program's name
// after its last backslash; an unquoted line gives its first word's.
std::string MailProgramName(const std::string& commandLine);
// The default mail program's file name; false when the key lacks it.
bool DefaultMailProgram(MailClientKey& key, std::string* exeName);

// An attachment base name the host can make files of: not empty, at most
// 100 characters, none of ; \ / ? : < > | * " or control characters, not
// "." or "..", no trailing point or space, no device name before the first
// point.
bool AttachmentNameAllowed(const std::string& name);
constexpr const char* kDefaultAttachment = "attach";

// "95 %", or "% 95" for the right-to-left language classes.
std::string QualityText(int quality, std::uint32_t languageClass);

class MailTargetModel {
 public:
  // Fills the list and preselects the default mail program (entry 0 when
  // it is not listed); the selected entry, -1 for an empty list.
  int Init(ScanContext& ctx, CatalogLibrary& catalog, MailClientKey& key);
  const TargetAppList& List() const { return list_; }
  int Selected() const { return selected_; }
  int TargetId() const;

  // A black-and-white job never keeps JPEG; the format entry to select.
  int ReviseFormat(int imageType);
  std::uint32_t Format() const { return format_; }
  void PickFormat(int entry) { format_ = entry == 1 ? kFormatJpeg : kFormatBmp; }
  bool ShowsQuality() const { return format_ == kFormatJpeg; }
  // The user picked mail program `position`.
  void Pick(ScanContext& ctx, int position);

  int Quality() const { return quality_; }
  void SetQuality(int quality) { quality_ = quality < 1 ? 1 : quality > 100 ? 100 : quality; }
  const std::string& Attachment() const { return attachment_; }
  // False (and the name back to "attach") for a name AttachmentNameAllowed refuses.
  bool SetAttachment(const std::string& name);

  // 1 on success; a name that would be refused is committed as "attach".
  int Commit(ScanContext& ctx, const std::string& catalogPath);

 private:
  TargetAppList list_;
  int selected_ = -1;
  std::uint32_t format_ = kFormatBmp;
  int quality_ = 95;
  std::string attachment_ = kDefaultAttachment;
};

}  // namespace panel
