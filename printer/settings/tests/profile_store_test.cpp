// Named profiles over a memory storage.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "printer/settings/core/profile_store.h"
#include "printer/settings/store_records.h"
#include "printer/settings/tests/memory_storage.h"

namespace {

using profstore_test::MemoryState;
using profstore_test::Pattern;

// Checks that profiles are stored, read and deleted by name, with a memory storage in place of a
// file. The handle works on the fixture's state, so tests compare the stored bytes directly or
// plant a stream with Put before reading it through the store.
class ProfileStore : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryState> state = std::make_shared<MemoryState>();
  std::unique_ptr<profstore::StoreHandle> handle = profstore_test::MakeHandle(state);
};

TEST_F(ProfileStore, StoredWithoutThePropertyPagesPrinterHandle) {
  std::vector<std::uint8_t> rec = Pattern(392, 1);
  ASSERT_EQ(profstore::SetProfile(handle.get(), u"Photos", rec.data(), 392), 1);
  std::vector<std::uint8_t> expected = rec;
  // The store zeroes bytes 376 to 379 in what it writes. The pattern holds 1 + 376 * 31 = 11657 at
  // the first of them, which is 137 as a byte, so the clearing is visible.
  std::fill_n(expected.begin() + 376, 4, 0);
  EXPECT_EQ(*state->Find(u"Photos"), expected);
  EXPECT_NE(rec[376], 0);  // the caller's record is left alone

  std::vector<std::uint8_t> back(392);
  ASSERT_EQ(profstore::GetProfile(handle.get(), u"Photos", back.data(), 392), 1);
  EXPECT_EQ(back, expected);
  EXPECT_EQ(profstore::GetProfile(handle.get(), u"photos2", back.data(), 392), -10);

  ASSERT_EQ(profstore::DelProfile(handle.get(), u"Photos"), 1);
  EXPECT_FALSE(state->Has(u"Photos"));
  EXPECT_EQ(profstore::DelProfile(handle.get(), u"Photos"), -10);
}

TEST_F(ProfileStore, AShortProfileIsReadAsFarAsItGoesAndTheRestZeroed) {
  state->Put(u"Old", Pattern(220, 5));
  // The 0xCC fill shows that bytes 220 to 391 are really zeroed by the read and not just left
  // alone.
  std::vector<std::uint8_t> back(392, 0xCC);
  ASSERT_EQ(profstore::GetProfile(handle.get(), u"Old", back.data(), 392), 1);
  std::vector<std::uint8_t> expected = Pattern(220, 5);
  expected.resize(392, 0);
  EXPECT_EQ(back, expected);
}

TEST_F(ProfileStore, ArgumentErrors) {
  std::vector<std::uint8_t> rec(392);
  EXPECT_EQ(profstore::GetProfile(nullptr, u"a", rec.data(), 392), -1);
  EXPECT_EQ(profstore::GetProfile(handle.get(), nullptr, rec.data(), 392), -2);
  EXPECT_EQ(profstore::GetProfile(handle.get(), u"a", nullptr, 392), -2);
  EXPECT_EQ(profstore::GetProfile(handle.get(), u"a", rec.data(), 391), -3);
  // The size has to be exactly 392: one byte less and a larger buffer are both refused.
  EXPECT_EQ(profstore::SetProfile(handle.get(), u"a", rec.data(), 500), -3);
  EXPECT_EQ(profstore::DelProfile(handle.get(), nullptr), -2);
  EXPECT_EQ(profstore::DelProfile(nullptr, u"a"), -1);
  // A storage failure gives -10, unlike the argument errors above, and must leave no stream
  // behind.
  state->readOnly = true;
  EXPECT_EQ(profstore::SetProfile(handle.get(), u"a", rec.data(), 392), -10);
  EXPECT_TRUE(state->streams.empty());
}

}  // namespace
