// Private working folders: new folders with unique names under the temporary
// directory, new files inside, and their removal.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "shared/win/private_folder.h"

namespace {

// True for folders as well as files, which lets the tests ask about both.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// MAX_PATH + 1 is the longest result GetTempPathW gives. The path ends in a backslash, so it can
// serve directly as the prefix of a folder's path.
std::wstring Temp() {
  wchar_t dir[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, dir);
  return dir;
}

TEST(PrivateFolder, NewFoldersAndFilesWithUniqueNames) {
  qwin::PrivateFolder a;
  qwin::PrivateFolder b;
  ASSERT_TRUE(a.Create(L"qpft"));
  ASSERT_TRUE(b.Create(L"qpft"));
  EXPECT_NE(a.path(), b.path());
  EXPECT_EQ(a.path().compare(0, Temp().size(), Temp()), 0);
  EXPECT_EQ(a.path().back(), L'\\');
  EXPECT_TRUE(GetFileAttributesW(a.path().c_str()) & FILE_ATTRIBUTE_DIRECTORY);

  // A name already taken is passed over, never opened.
  const std::wstring taken = a.path() + L"page0001.emf";
  // CREATE_NEW fails on an existing file, so a valid handle proves that the name was free until
  // now.
  HANDLE h = CreateFileW(taken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  WriteFile(h, "keep", 4, &put, nullptr);
  CloseHandle(h);
  // The number moves on past a taken name: 0001 exists, so the first file is 0002 and the second
  // 0003.
  const std::wstring first = a.NewFile(L"page", L".emf");
  const std::wstring second = a.NewFile(L"page", L".emf");
  EXPECT_EQ(first, a.path() + L"page0002.emf");
  EXPECT_EQ(second, a.path() + L"page0003.emf");
  EXPECT_TRUE(Exists(first));
  h = CreateFileW(taken.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The four bytes of "keep" are still there, so passing over the name did not truncate the file.
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  CloseHandle(h);

  // Copied before Remove, since the checks below need the path after the folder is gone.
  const std::wstring folder = a.path();
  a.Remove();
  EXPECT_FALSE(Exists(folder));
  EXPECT_FALSE(Exists(first));
  // With its folder removed the object has nowhere to put a file, and NewFile answers with an
  // empty string.
  EXPECT_TRUE(a.NewFile(L"x", L".emf").empty());
}

TEST(PrivateFolder, KeptFilesAreRemovedByTheirTaker) {
  std::wstring kept;
  std::wstring other;
  std::wstring folder;
  {
    qwin::PrivateFolder f;
    ASSERT_TRUE(f.Create(L"qpft"));
    folder = f.path();
    kept = f.NewFile(L"wm", L".emf");
    other = f.NewFile(L"wm", L".emf");
    // Without this the destructor at the end of the block would delete the folder and both files,
    // as the last block of this test shows.
    f.Keep();
  }
  ASSERT_TRUE(Exists(kept));
  // The folder stays while another file is in it.
  EXPECT_TRUE(qwin::RemovePrivateFile(kept.c_str()));
  EXPECT_FALSE(Exists(kept));
  EXPECT_TRUE(Exists(folder));
  // This was the last file, so removing it takes the empty folder along.
  EXPECT_TRUE(qwin::RemovePrivateFile(other.c_str()));
  EXPECT_FALSE(Exists(folder));
  EXPECT_FALSE(qwin::RemovePrivateFile(nullptr));
  EXPECT_FALSE(qwin::RemovePrivateFile(L""));

  {
    qwin::PrivateFolder f;
    // Null is accepted for the prefix here, and for both name parts below. The name returned is
    // not checked, only that the folder goes away.
    ASSERT_TRUE(f.Create(nullptr));
    folder = f.path();
    f.NewFile(nullptr, nullptr);
  }
  EXPECT_FALSE(Exists(folder));  // not kept: gone with its files
}

}  // namespace
