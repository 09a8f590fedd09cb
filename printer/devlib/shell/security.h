// Access entries that open langmon's named objects and registry keys to the
// other processes of the package (the status programs run as the user, the
// language monitor in the spooler). Trustees are well-known SIDs, whose names
// differ between languages of Windows, and each grant is only what the
// other side needs.
#pragma once

#include <windows.h>
#include <aclapi.h>

namespace langmon {

// Reads the object's DACL, adds one explicit access entry and writes the DACL
// back. Returns the Win32 error code (0 on success); a null name gives 87.
// With trusteeForm TRUSTEE_IS_SID, `trustee` is the SID.
DWORD AddAceToObjectsSecurityDescriptor(LPWSTR objectName, SE_OBJECT_TYPE objectType, LPWSTR trustee,
                                        TRUSTEE_FORM trusteeForm, TRUSTEE_TYPE trusteeType, DWORD accessRights,
                                        ACCESS_MODE accessMode, DWORD inheritance);

enum class WellKnownGroup { kWorld, kUsers };  // S-1-1-0, S-1-5-32-545

// The objects langmon opens to others.
enum class Grant { kJobData, kDeviceLock, kSettingKey, kStatusKey, kCount };

struct GrantSpec {
  SE_OBJECT_TYPE objectType;
  WellKnownGroup trustee;
  DWORD rights;
  ACCESS_MODE mode;
  DWORD inheritance;
};

const GrantSpec& GrantFor(Grant which);

// Object names of the two registry keys as the security functions take them.
constexpr const wchar_t* kSettingKeyObject = L"MACHINE\\SOFTWARE\\Vantor TX6200 Multifunction\\Setting";
constexpr const wchar_t* kStatusKeyObject = L"MACHINE\\SOFTWARE\\Vantor TX6200 Multifunction\\Status";

// Adds the entry of `which` to the named object: Win32 error code.
DWORD GrantAccess(Grant which, const wchar_t* objectName);

// `base` (may be null) with the entry of `which` merged in, exactly as
// GrantAccess writes it; the caller frees *out with LocalFree.
DWORD BuildGrantAcl(Grant which, PACL base, PACL* out);

// A well-known group's SID, freed with the object.
class WellKnownSid {
 public:
  explicit WellKnownSid(WellKnownGroup group);
  ~WellKnownSid();
  WellKnownSid(const WellKnownSid&) = delete;
  WellKnownSid& operator=(const WellKnownSid&) = delete;
  PSID get() const { return sid_; }

 private:
  PSID sid_ = nullptr;
};

}  // namespace langmon
