// Window layer under Wine: the application object of a program and of a DLL
// (a dialog thread keeps its DLL loaded) and the GDI wrappers.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "shared/ui/app.h"
#include "shared/ui/gdi.h"
#include "shared/ui/tests/script_dialog.h"
#include "shared/win/proc_lookup.h"

namespace {

using quitest::ScriptDialog;

// Runs the application object as a program and inside a DLL, then checks the GDI wrappers. This
// dialog ends the message loop by posting quit code 3 when it is destroyed, and the program test
// follows that code to the final return value. The DLL test watches whether the module stays
// loaded while its dialog is open. The GDI test keeps raw copies of the handles and asks
// GetObjectType about them, which gives 0 for a handle already deleted.
class QuittingDialog : public ScriptDialog {
 protected:
  void OnDestroy() override {
    ScriptDialog::OnDestroy();
    PostQuitMessage(3);
  }
};

TEST(App, ProgramRunsItsMessageLoopUntilQuit) {
  struct App : qui::App {
    QuittingDialog dialog;
    bool InitInstance() override {
      dialog.init = [](ScriptDialog& s) { PostMessage(s.Handle(), WM_APP, 0, 0); };
      dialog.app = [](ScriptDialog& s) { s.EndDialog(0); };
      return dialog.Create();
    }
    int ExitInstance() override { return exitCode_ + 100; }
  } app;
  // The posted WM_APP ends the dialog, its destruction posts quit code 3, and ExitInstance adds
  // 100, which makes 103.
  EXPECT_EQ(103, qui::RunProgram(app, GetModuleHandle(nullptr)));
  EXPECT_EQ(1, app.dialog.destroys);

  struct Refusing : qui::App {
    bool InitInstance() override { return false; }
  } refusing;
  EXPECT_EQ(0, qui::RunProgram(refusing, GetModuleHandle(nullptr)));
}

TEST(App, DialogThreadKeepsItsDllLoadedAfterFreeLibrary) {
  HMODULE dll = LoadLibraryW(L"quidll.dll");
  ASSERT_NE(nullptr, dll);
  auto start = qwin::ProcAddress<BOOL(__stdcall*)()>(dll, "StartDialogThread");
  ASSERT_NE(nullptr, start);
  ASSERT_TRUE(start());
  HWND window = nullptr;
  // The template exists in the DLL only: the dialog shows only if its
  // resources came from there.
  ASSERT_TRUE(quitest::PumpUntil([&] {
    window = FindWindowW(nullptr, L"Window layer DLL dialog");
    return window != nullptr;
  }));
  // Gives up the reference that LoadLibraryW took above; the module can now stay only through a
  // reference held elsewhere.
  FreeLibrary(dll);
  EXPECT_NE(nullptr, GetModuleHandleW(L"quidll.dll")) << "the dialog thread must hold the DLL";
  PostMessageW(window, WM_CLOSE, 0, 0);
  // The thread handles the posted WM_CLOSE in its own time, so the unloading is polled for rather
  // than checked once.
  EXPECT_TRUE(quitest::PumpUntil([] { return GetModuleHandleW(L"quidll.dll") == nullptr; }))
      << "the DLL must go once its dialog thread has ended";
}

TEST(Gdi, WrappersFreeTheirHandlesOnce) {
  HFONT font;
  HBITMAP bitmap;
  HBRUSH brush;
  HDC dc;
  {
    qui::Font f = qui::CreatePointFont(100, TEXT("Tahoma"));
    ASSERT_TRUE(f);
    font = f.Get();
    qui::MemoryDC memory(nullptr);
    dc = memory.Get();
    qui::Bitmap b(CreateCompatibleBitmap(memory.Get(), 8, 8));
    bitmap = b.Get();
    BITMAP record = {};
    ASSERT_TRUE(b.GetBitmap(&record));
    EXPECT_EQ(8, record.bmWidth);
    qui::Brush br(CreateSolidBrush(RGB(1, 2, 3)));
    brush = br.Get();
    {
      qui::SelectGuard selected(memory.Get(), b.Get());
      EXPECT_EQ(reinterpret_cast<HGDIOBJ>(bitmap), GetCurrentObject(memory.Get(), OBJ_BITMAP));
    }
    // The guard has put the former bitmap back. This matters for the end of the block too, because
    // GDI does not delete a bitmap that is still selected into a context.
    EXPECT_NE(reinterpret_cast<HGDIOBJ>(bitmap), GetCurrentObject(memory.Get(), OBJ_BITMAP));
    // A move hands the handle over: the moved-from wrapper frees nothing.
    qui::Font moved = std::move(f);
    EXPECT_EQ(nullptr, f.Get());
    { qui::Font gone = std::move(moved); }
    EXPECT_EQ(0u, GetObjectType(font)) << "freed by the wrapper that held it last";
    qui::MemoryDC other = std::move(memory);
    // The context now belongs to `other`, so it outlives the move and goes at the closing brace.
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(dc));
    EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(bitmap));
  }
  EXPECT_EQ(0u, GetObjectType(bitmap));
  EXPECT_EQ(0u, GetObjectType(brush));
  EXPECT_EQ(0u, GetObjectType(dc));
}

TEST(Gdi, PointFontHeightFollowsTheScreensPixelsPerInch) {
  qui::Font font = qui::CreatePointFont(100, TEXT("Tahoma"));
  LOGFONT record = {};
  ASSERT_EQ(static_cast<int>(sizeof record), GetObject(font.Get(), sizeof record, &record));
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(-(dpi * 100 / 720), record.lfHeight);
  // 9600 / 720 is 13.3 and 12000 / 720 is 16.7; the integer division drops the fractions, giving
  // 13 and 16.
  EXPECT_EQ(-13, qui::PointFontHeight(96, 100));
  EXPECT_EQ(-16, qui::PointFontHeight(120, 100));
}

}  // namespace
