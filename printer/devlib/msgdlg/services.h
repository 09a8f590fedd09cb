// What the message dialog windows ask of the module that carries them,
// besides the shared controls' translation and Status reads
// (lmdlg::SetDialogServices): the Setting values, the SkipDialog mask and
// the device's alignment values. langmon gives its device library
// (wiring.cpp); the status monitor its own build; tests give fakes.
#pragma once

#include <windows.h>

#include "shared/dvdatarec.h"

namespace langmon::msgwin {

struct MessageDialogServices {
  // A DWORD under the Setting key ("MaintainJobType"); FALSE when unreadable.
  BOOL (*readSettingDword)(const wchar_t* name, DWORD* value) = nullptr;
  // ORs `msgId` into SkipDialog (the user asked not to see that warning).
  void (*addSkipDialog)(DWORD msgId) = nullptr;
  // The four values of the alignment dialog, A, B, C, D.
  BOOL (*queryAlignment)(DVDATAREC* record, dvrec::AlignValues* values) = nullptr;
  BOOL (*setAlignment)(DVDATAREC* record, const dvrec::AlignValues& values) = nullptr;
};

// Set once, before the first dialog.
void SetMessageDialogServices(const MessageDialogServices& services);
const MessageDialogServices& GetMessageDialogServices();

// The string resource of the customer-service address (error 0x60000).
constexpr int kServiceUrlString = 1600;

}  // namespace langmon::msgwin
