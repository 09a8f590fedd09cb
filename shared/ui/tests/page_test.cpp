// Window layer under Wine: dialogs from templates in memory, property pages in a sheet's page window (notifications,
// messages to the sheet, an object its window owns), and the link label's
// page look drawn and clicked.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "shared/ui/link_label.h"
#include "shared/ui/property_page.h"
#include "shared/ui/tests/script_dialog.h"

namespace quipagetest {

// What the stand-in sheet received: message and wParam.
struct SheetMessage {
  UINT message;
  WPARAM wParam;
};
// The window procedure has no object behind it, so it records here. Sheet's constructor empties
// the list, which keeps one test's messages out of the next.
std::vector<SheetMessage> g_sheetMessages;

LRESULT CALLBACK SheetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only these three are recorded, so creation, paint and focus traffic cannot disturb the exact
  // count the first test asserts.
  if (message == PSM_CHANGED || message == PSM_UNCHANGED || message == PSM_APPLY) {
    g_sheetMessages.push_back({message, wParam});
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// A top-level stand-in sheet with one child page window, as the printing UI
// gives a plug-in's page.
struct Sheet {
  HWND sheet = nullptr;
  HWND pageWindow = nullptr;
  Sheet() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = SheetWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = TEXT("QuiPageTestSheet");
    // The class stays registered for the life of the process. From the second Sheet on this call
    // fails because the name is taken, and the first registration goes on serving.
    RegisterClass(&wc);
    sheet = CreateWindowEx(0, wc.lpszClassName, TEXT("Sheet"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200,
                           nullptr, nullptr, wc.hInstance, nullptr);
    pageWindow = CreateWindowEx(WS_EX_CONTROLPARENT, TEXT("Static"), TEXT(""), WS_CHILD | WS_VISIBLE, 0, 0, 380, 150,
                                sheet, nullptr, nullptr, nullptr);
    // Cleared last, so whatever arrived while the two windows were being made is dropped as well.
    g_sheetMessages.clear();
  }
  // Takes the page window and everything inside it along. Objects a test declares after its Sheet
  // are destroyed before this runs.
  ~Sheet() { DestroyWindow(sheet); }
};

class CountingPage : public qui::PropertyPage {
 public:
  // With a null `deleted` the page belongs to the test's stack frame. With a pointer it must come
  // from new, because PostNcDestroy then deletes it.
  explicit CountingPage(bool* deleted = nullptr) : PropertyPage(IDD_PAGE_TEST), deleted_(deleted) {}
  int applies = 0, helps = 0;
  using PropertyPage::PressApply;
  using PropertyPage::SetModified;

 protected:
  void OnApply() override { ++applies; }
  void OnHelp() override { ++helps; }
  void PostNcDestroy() override {
    // StaticProc does not touch the object again after this call, which is what permits `delete
    // this` below.
    if (deleted_ == nullptr) return;
    *deleted_ = true;
    delete this;
  }

 private:
  bool* deleted_;
};

// Sends a notification the way a sheet does: `from` 0 stands for the sheet itself, a control id
// for that control. PSN codes are unsigned values near the top of the range; PSN_APPLY passes
// through `int` as -202 and the cast restores it.
LRESULT Notify(HWND page, WPARAM from, int code) {
  NMHDR header = {page, static_cast<UINT_PTR>(from), static_cast<UINT>(code)};
  return SendMessage(page, WM_NOTIFY, from, reinterpret_cast<LPARAM>(&header));
}

TEST(PropertyPage, SheetNotificationsAreCallsAndChangesReachTheSheet) {
  Sheet s;
  CountingPage page;
  ASSERT_TRUE(page.Create(s.pageWindow));
  EXPECT_EQ(s.pageWindow, GetParent(page.Handle()));

  EXPECT_EQ(PSNRET_NOERROR, Notify(page.Handle(), 0, PSN_APPLY));
  Notify(page.Handle(), 0, PSN_HELP);
  Notify(page.Handle(), IDC_GO, PSN_APPLY);  // a control's notification is not the sheet's
  // PSN_APPLY went out twice, once from 0 and once from IDC_GO; a count of 1 shows that the second
  // was not taken for the sheet's.
  EXPECT_EQ(1, page.applies);
  EXPECT_EQ(1, page.helps);

  page.SetModified(true);
  page.SetModified(false);
  page.PressApply();
  // The sheet is to be told the window it handed out, the page's parent, not the page's own dialog
  // handle. The loop below expects this for all three messages.
  const auto wp = reinterpret_cast<WPARAM>(s.pageWindow);
  // Asserted rather than expected, since the indexing below needs three entries.
  ASSERT_EQ(3u, g_sheetMessages.size());
  EXPECT_EQ(static_cast<UINT>(PSM_CHANGED), g_sheetMessages[0].message);
  EXPECT_EQ(static_cast<UINT>(PSM_UNCHANGED), g_sheetMessages[1].message);
  EXPECT_EQ(static_cast<UINT>(PSM_APPLY), g_sheetMessages[2].message);
  for (const SheetMessage& m : g_sheetMessages) EXPECT_EQ(wp, m.wParam) << m.message;

  // OK, Cancel and WM_CLOSE belong to the sheet: the page stays.
  SendMessage(page.Handle(), WM_COMMAND, IDOK, 0);
  SendMessage(page.Handle(), WM_COMMAND, IDCANCEL, 0);
  SendMessage(page.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(page.Handle()));
}

TEST(PropertyPage, APageItsWindowOwnsGoesWithTheWindow) {
  Sheet s;
  bool deleted = false;
  auto* page = new CountingPage(&deleted);
  ASSERT_TRUE(page->Create(s.pageWindow));
  // Children are destroyed before DestroyWindow returns, so the flag can be read at once. `page`
  // dangles from here on and must not be used.
  DestroyWindow(s.pageWindow);
  EXPECT_TRUE(deleted);
}

// The template of the layer test dialog, from this program's resources.
const DLGTEMPLATE* LayerTemplateInMemory() {
  // A failure at either step yields null, which the caller asserts against. The returned memory
  // belongs to the loaded module and is not freed.
  HINSTANCE module = GetModuleHandle(nullptr);
  HRSRC found = FindResource(module, MAKEINTRESOURCE(IDD_LAYER_TEST), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  return loaded != nullptr ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
}

TEST(Dialog, ModalAndModelessFromATemplateInMemory) {
  Sheet s;
  const DLGTEMPLATE* dialogTemplate = LayerTemplateInMemory();
  ASSERT_NE(nullptr, dialogTemplate);
  // The template id is 0 because the template itself is handed to the Indirect calls.
  quitest::ScriptDialog d(0);
  HWND owner = nullptr;
  // Starts as TRUE, so the check below can pass only if `init` ran and saw the sheet disabled.
  BOOL sheetEnabled = TRUE;
  d.init = [&](quitest::ScriptDialog& dialog) {
    owner = GetWindow(dialog.Handle(), GW_OWNER);
    sheetEnabled = IsWindowEnabled(s.sheet);
    // Posted, not sent: EndDialog then runs from the modal loop, after OnInitDialog has returned.
    PostMessage(dialog.Handle(), WM_APP, 0, 0);
  };
  d.app = [](quitest::ScriptDialog& dialog) { dialog.EndDialog(5); };
  EXPECT_EQ(5, d.DoModalIndirect(dialogTemplate, GetModuleHandle(nullptr), s.sheet));
  EXPECT_EQ(s.sheet, owner);
  EXPECT_FALSE(sheetEnabled);
  EXPECT_TRUE(IsWindowEnabled(s.sheet)) << "enabled again afterwards";
  EXPECT_EQ(-1, d.DoModalIndirect(nullptr, GetModuleHandle(nullptr), s.sheet));

  quitest::ScriptDialog modeless(0);
  ASSERT_TRUE(modeless.CreateIndirect(dialogTemplate, GetModuleHandle(nullptr), s.sheet));
  EXPECT_NE(nullptr, GetDlgItem(modeless.Handle(), IDC_EDIT));
  // No messages are pumped here, so OnInitDialog must have run inside CreateIndirect.
  EXPECT_EQ(1, modeless.inits);
}

// Pixels of the link's client area in the link colour and in the visited
// colour, and its background (the bottom-right pixel).
struct LinkInk {
  int link = 0, visited = 0;
  COLORREF background = 0;
};

LinkInk ReadLink(HWND link) {
  // Paints any invalid area at once, so the pixels are current without a message loop.
  UpdateWindow(link);
  RECT client;
  GetClientRect(link, &client);
  HDC dc = GetDC(link);
  LinkInk ink;
  // Client right and bottom are exclusive: in a width of 100 the last column is 99.
  ink.background = GetPixel(dc, client.right - 1, client.bottom - 1);
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // Only exact colours count; blended edge pixels and the CLR_INVALID of a clipped point add
      // to neither number.
      if (c == RGB(0, 0, 255)) {
        ++ink.link;
      } else if (c == RGB(128, 0, 128)) {
        ++ink.visited;
      }
    }
  }
  ReleaseDC(link, dc);
  return ink;
}

TEST(LinkLabel, PageLookDropsTheUnderlineUnderTheMouseAndTurnsPurpleOnceOpened) {
  SetEnvironmentVariable(TEXT("QTEST_LAUNCH"), TEXT("1"));
  Sheet s;
  CountingPage page;
  ASSERT_TRUE(page.Create(s.pageWindow));
  qui::LinkLabel link(qui::LinkLabel::Look::kPageLink);
  // `link` is declared after `page`, so it is destroyed first and lets go of the control before
  // the page goes.
  ASSERT_TRUE(link.SubclassDlgItem(IDC_LINK, page.Handle()));
  HWND window = link.Handle();
  // The control may have been painted before it was bound; this makes ReadLink draw it afresh in
  // the page look.
  InvalidateRect(window, nullptr, FALSE);
  const LinkInk plain = ReadLink(window);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), plain.background);
  EXPECT_GT(plain.link, 0);
  EXPECT_EQ(0, plain.visited);

  SendMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(window, GetCapture()) << "the capture tells when the mouse leaves";
  const LinkInk hovered = ReadLink(window);
  EXPECT_GT(hovered.link, 0);
  EXPECT_LT(hovered.link, plain.link) << "no underline while the mouse is over it";
  RECT client;
  GetClientRect(window, &client);
  // Five pixels beyond the right edge. Only a window holding the capture gets such moves, and this
  // one must end the hover and release it.
  SendMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.right + 5, 2));
  EXPECT_EQ(nullptr, GetCapture());
  EXPECT_EQ(plain.link, ReadLink(window).link);

  testsupport::DebugCapture capture;
  // A button-up alone, without a button-down, is expected to open the link.
  SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(capture.Has("Launch: open https://a.example/\n")) << capture.Text();
  const LinkInk visited = ReadLink(window);
  EXPECT_EQ(0, visited.link);
  // The hovered count is the text without its underline, so a larger purple count means the
  // underline is back.
  EXPECT_GT(visited.visited, hovered.link) << "underlined again, in purple";
  SetEnvironmentVariable(TEXT("QTEST_LAUNCH"), nullptr);
}

TEST(LinkLabel, TextLookIsHitOnlyInsideItsMeasuredExtent) {
  // x, y, text width, text height, measured, hit
  const struct {
    int x, y, width, height;
    bool measured, hit;
  } cases[] = {
      {0, 0, 50, 13, true, true},   {49, 12, 50, 13, true, true}, {50, 5, 50, 13, true, false},
      {5, 13, 50, 13, true, false}, {-1, 5, 50, 13, true, false}, {5, 5, 50, 13, false, false},
  };
  // For a 50 by 13 text the hits are x 0 to 49 and y 0 to 12: (49,12) is the last point inside,
  // (50,5) and (5,13) are just outside. The last case lies inside but is refused because nothing
  // was measured.
  for (const auto& c : cases) {
    EXPECT_EQ(c.hit, qui::LinkLabel::HitsText(c.x, c.y, c.width, c.height, c.measured))
        << c.x << "," << c.y << " measured " << c.measured;
  }
}

}  // namespace quipagetest
