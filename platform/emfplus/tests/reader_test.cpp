// The EMF+ reader over metafiles built byte by byte: records, joined objects,
// decoders, and damaged input refused without a fault.
#include <gtest/gtest.h>

#include "platform/emfplus/emfplus_reader.h"
#include "platform/emfplus/tests/metafile_builder.h"

namespace {

using emfplus_test::Bytes;
using emfplus_test::MetafileBuilder;
using emfplus_test::PlusRecord;
using emfplus_test::Put16;
using emfplus_test::Put32;
using emfplus_test::PutF;
using emfplus_test::PutText;

// Builds small metafiles in memory, reads them back and compares the records and decoded fields.
// The helpers up to the first test make the data of single EMF+ records, which MetafileBuilder
// wraps into comments between a header and an end record. The tests cover a mixed file, an object
// split over two comments, and input that is cut, altered or too short. Field order in the helpers
// must match the decoders, since both sides spell out the layout by hand.
Bytes Floats(std::initializer_list<float> values) {
  Bytes b;
  for (float f : values) PutF(b, f);
  return b;
}

// The dual setting travels in bit 0 of the record's flags, not in its data.
Bytes Header(bool dual) {
  Bytes d;
  Put32(d, 0xDBC01002);  // version
  Put32(d, 0);
  Put32(d, 96);
  Put32(d, 96);
  return PlusRecord(emfplus::kHeader, dual ? 1 : 0, d);
}

Bytes FontObject(std::uint8_t id) {
  Bytes d;
  Put32(d, 0xDBC01002);
  PutF(d, 42.5f);
  Put32(d, 2);  // pixel
  Put32(d, 1);  // bold
  Put32(d, 0);
  // Five UTF-16 units, not bytes. The data comes to 24 + 10 = 34 bytes, which PlusRecord pads to
  // 36 while still stating 34, so font and string records also exercise padding.
  Put32(d, 5);
  PutText(d, u"Arial");
  return PlusRecord(emfplus::kObject, static_cast<std::uint16_t>(emfplus::kObjectFont << 8 | id), d);
}

Bytes StringRecord() {
  Bytes d;
  Put32(d, 0x7FE0E0E0);
  Put32(d, 0xFFFFFFFF);
  Put32(d, 5);
  for (float f : {0.0f, 0.0f, 0.0f, 0.0f}) PutF(d, f);
  PutText(d, u"Draft");
  // The flag 0x8000 makes the first field a colour rather than a brush id; the low byte names font
  // 3, the id given to FontObject below.
  return PlusRecord(emfplus::kDrawString, 0x8000 | 3, d);
}

TEST(EmfPlusReader, ReadsHeaderFrameRecordsAndDecoders) {
  const std::int32_t frame[4] = {0, 0, 20300, 27900};
  Bytes image;
  Put32(image, 0);  // attributes
  Put32(image, 2);  // source unit pixel
  for (float f : {0.0f, 0.0f, 300.0f, 200.0f}) PutF(image, f);
  // The destination is four 16-bit integers because the record is built with flag 0x4000; the
  // source above it stays in floats.
  for (std::uint16_t v : {0, 0, 150, 100}) Put16(image, v);
  const Bytes bytes = MetafileBuilder(frame)
                          .Comment({Header(true), PlusRecord(emfplus::kSetPageTransform, 2, Floats({1.0f})),
                                    PlusRecord(emfplus::kTranslateWorldTransform, 0, Floats({300, 400})),
                                    PlusRecord(emfplus::kRotateWorldTransform, 0x2000, Floats({45}))})
                          .Gdi()
                          .Comment({FontObject(3), StringRecord(), PlusRecord(emfplus::kDrawImage, 0x4000 | 1, image),
                                    PlusRecord(emfplus::kEndOfFile, 0, {})})
                          .Finish();
  emfplus::Metafile m;
  std::string error;
  ASSERT_TRUE(emfplus::Read(bytes.data(), bytes.size(), &m, &error)) << error;
  EXPECT_EQ(m.frame[2], 20300);
  EXPECT_EQ(m.frame[3], 27900);
  EXPECT_TRUE(m.dual);
  // Header, two comments, one GDI record and the end record make five; only the plain GDI record
  // counts in gdiRecords.
  EXPECT_EQ(m.emfRecords, 5u);
  EXPECT_EQ(m.gdiRecords, 1u);
  // Four EMF+ records from each comment. The indexes used below rely on this order.
  ASSERT_EQ(m.records.size(), 8u);

  EXPECT_EQ(emfplus::AsPageTransform(m.records[1])->unit, 2);
  const auto translate = emfplus::AsTranslate(m.records[2]);
  ASSERT_TRUE(translate);
  EXPECT_EQ(translate->dx, 300.0f);
  EXPECT_EQ(translate->dy, 400.0f);
  EXPECT_FALSE(translate->append);
  const auto rotate = emfplus::AsRotate(m.records[3]);
  ASSERT_TRUE(rotate);
  EXPECT_EQ(rotate->degrees, 45.0f);
  EXPECT_TRUE(rotate->append);
  EXPECT_FALSE(emfplus::AsRotate(m.records[2]));  // a decoder of another type

  const auto head = emfplus::AsObject(m.records[4]);
  // Stops the test here when decoding fails, as reading through an empty optional is undefined.
  ASSERT_TRUE(head);
  EXPECT_EQ(head->id, 3);
  EXPECT_EQ(head->type, emfplus::kObjectFont);
  const auto font = emfplus::AsFont(m.records[4]);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->family, u"Arial");
  EXPECT_EQ(font->emSize, 42.5f);

  const auto text = emfplus::AsDrawString(m.records[5]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, u"Draft");
  EXPECT_TRUE(text->brush.isColor);
  EXPECT_EQ(text->brush.value, 0x7FE0E0E0u);
  EXPECT_EQ(text->font, 3);

  const auto draw = emfplus::AsDrawImage(m.records[6]);
  ASSERT_TRUE(draw);
  EXPECT_EQ(draw->image, 1);
  EXPECT_EQ(draw->source.width, 300.0f);
  // 150 rather than 300 shows that the destination was read after the source and in its compressed
  // form.
  EXPECT_EQ(draw->destination.width, 150.0f);
  EXPECT_EQ(draw->destination.height, 100.0f);
  EXPECT_EQ(emfplus::Find(m, emfplus::kEndOfFile), 7);
  EXPECT_EQ(emfplus::Find(m, emfplus::kClear), -1);
}

TEST(EmfPlusReader, JoinsContinuedObjects) {
  Bytes object;
  Put32(object, 0xDBC01002);
  Put32(object, 0);           // solid
  Put32(object, 0xFF102030);  // colour
  const auto piece = [&](std::size_t from, std::size_t to) {
    Bytes d;
    // Each piece starts with the size of the whole object, 12, not with its own length.
    Put32(d, static_cast<std::uint32_t>(object.size()));
    d.insert(d.end(), object.begin() + from, object.begin() + to);
    // The flags come to 0x8102: continued, type brush, id 2. Both pieces must carry the same value
    // to be joined.
    return PlusRecord(emfplus::kObject, 0x8000 | emfplus::kObjectBrush << 8 | 2, d);
  };
  // The pieces sit in separate comments, so the join must outlast a single comment. This also
  // reads with a null error pointer.
  const Bytes bytes = MetafileBuilder().Comment({piece(0, 8)}).Comment({piece(8, 12)}).Finish();
  emfplus::Metafile m;
  ASSERT_TRUE(emfplus::Read(bytes.data(), bytes.size(), &m, nullptr));
  ASSERT_EQ(m.records.size(), 1u);
  // The joined record has flags 0x0102, with the continuation bit gone.
  EXPECT_EQ(m.records[0].flags, emfplus::kObjectBrush << 8 | 2);
  const auto brush = emfplus::AsSolidBrush(m.records[0]);
  ASSERT_TRUE(brush);
  EXPECT_EQ(brush->argb, 0xFF102030u);
}

TEST(EmfPlusReader, RefusesDamageAndShortRecords) {
  const Bytes good = MetafileBuilder().Comment({Header(false), StringRecord()}).Finish();
  emfplus::Metafile m;
  std::string error;
  // Every cut of a valid file reads or refuses; none faults.
  for (std::size_t n = 0; n < good.size(); ++n) emfplus::Read(good.data(), n, &m, &error);
  EXPECT_FALSE(emfplus::Read(good.data(), 0, &m, &error));
  Bytes bad = good;
  // The signature stays intact, so the record type alone must cause the refusal.
  bad[0] = 2;  // not a header
  EXPECT_FALSE(emfplus::Read(bad.data(), bad.size(), &m, &error));
  bad = good;
  // The first comment starts at byte 88, after the header, and byte 7 is the top byte of its
  // little-endian length.
  bad[88 + 7] = 0x7F;  // the comment's size beyond the end
  EXPECT_FALSE(emfplus::Read(bad.data(), bad.size(), &m, &error));
  EXPECT_FALSE(error.empty());

  // A string record whose length runs past its data.
  emfplus::Record r{emfplus::kDrawString, 0, {}};
  Put32(r.data, 0);
  Put32(r.data, 0);
  // Claims 0x40000000 characters while the data ends right after this field.
  Put32(r.data, 0x40000000);
  EXPECT_FALSE(emfplus::AsDrawString(r));
  // Refused for its record type, before any field is read.
  EXPECT_FALSE(emfplus::AsFont(r));
  emfplus::Record empty{emfplus::kTranslateWorldTransform, 0, {}};
  // The type is right but there is no data, so the refusal must come from the short read.
  EXPECT_FALSE(emfplus::AsTranslate(empty));
}

}  // namespace
