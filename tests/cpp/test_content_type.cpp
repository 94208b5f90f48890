// Media-type rules of successful replies, the binary decoder and the padded body buffer.
#include <gtest/gtest.h>

#include "body.h"
#include "content_type.h"

using quarn::ExpectedContentType;

namespace {

TEST(ContentType, JsonRule) {
  const ExpectedContentType json = ExpectedContentType::json();
  // The text before the first semicolon is trimmed and compared without regard to case. Plain json
  // passes only under application, while a +json suffix also passes under text. The name before
  // the suffix must be non-empty and hold no other plus, so application/+json and
  // application/a+b+json both fail.
  const std::pair<const char*, bool> cases[] = {
      {"application/json", true},
      {"APPLICATION/JSON", true},
      {"application/json; charset=utf-8", true},
      {"  application/json\t;x=1", true},
      {"application/vnd.example+json", true},
      {"text/x+json", true},
      {"application/problem+JSON", true},
      {"application/json;", true},
      {"text/json", false},
      {"application/jsonx", false},
      {"application/json+xml", false},
      {"application/+json", false},
      {"application/a+b+json", false},
      {"application /json", false},
      {"application/json/x", false},
      {"json", false},
      {"application/", false},
      {"/json", false},
      {"", false},
      {";application/json", false},
      {"application/js\xC3\xB6n", false},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(json.matches(value), expected) << '"' << value << '"';
  }
}

TEST(ContentType, ExactRule) {
  const ExpectedContentType sheet = ExpectedContentType::exact(quarn::kSpreadsheetContentTypes, 2);
  // Parameters, case and outer blanks are ignored here as well, but the type must match whole:
  // application/octet-streams fails although it starts with an accepted type.
  const std::pair<const char*, bool> cases[] = {
      {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true},
      {"Application/Octet-Stream; name=x", true},
      {" application/octet-stream ", true},
      {"application/octet-streams", false},
      {"application/json", false},
      {"", false},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(sheet.matches(value), expected) << '"' << value << '"';
  }
}

TEST(ContentType, TokenCharacters) {
  // One string holds the fifteen punctuation marks allowed in an HTTP token and both ends of each
  // range of digits and letters, so a range cut short by one fails.
  EXPECT_TRUE(quarn::valid_media_type_token("!#$%&'*+-.^_`|~09azAZ"));
  for (const char* bad : {"", "a b", "a\tb", "a/b", "a;b", "a=b", "a\"b", "a(b", "a[b", "a\x01", "a\x7f", "\xC3\xA9"}) {
    EXPECT_FALSE(quarn::valid_media_type_token(bad)) << '"' << bad << '"';
  }
}

TEST(ContentType, BinaryDecoderKeepsTheBuffer) {
  auto buf = std::make_shared<quarn::ByteBuffer>();
  buf->append("PK\x03\x04", 4);
  quarn::BodyBuffer body = buf;
  quarn::DecodeContext ctx{"application/octet-stream; q=1", std::nullopt};
  auto out = quarn::decode_binary(body, ctx);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->body.get(), body.get());  // the same buffer, not a copy
  EXPECT_EQ(out->content_type, "application/octet-stream; q=1");
  EXPECT_FALSE(out->content_disposition.has_value());
  ctx.content_disposition = "attachment";
  // The same handle is decoded twice, so the decoder must leave the caller's body usable.
  EXPECT_EQ(quarn::decode_binary(body, ctx)->content_disposition, "attachment");
}

TEST(ByteBuffer, GrowsAndKeepsZeroPadding) {
  quarn::ByteBuffer b;
  EXPECT_EQ(b.size(), 0u);
  EXPECT_EQ(b.data()[quarn::kBodyPadding - 1], '\0');  // readable padding even when empty
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    // Piece lengths run from 1 to 37 and letters from a to z, 37965 bytes in all, so appends start
    // at many different offsets and a misplaced byte shows up in the comparison.
    std::string piece(static_cast<size_t>(i % 37 + 1), static_cast<char>('a' + i % 26));
    b.append(piece.data(), piece.size());
    expected += piece;
  }
  EXPECT_EQ(b.view(), expected);
  for (size_t i = 0; i < quarn::kBodyPadding; ++i) ASSERT_EQ(b.data()[b.size() + i], '\0') << i;
  // After clear, shorter content must not expose the old bytes as padding.
  b.clear();
  // The earlier content began with abbccc, so a stale byte at offset 2 would read b instead of
  // zero.
  b.append("xy", 2);
  EXPECT_EQ(b.view(), "xy");
  for (size_t i = 0; i < quarn::kBodyPadding; ++i) ASSERT_EQ(b.data()[2 + i], '\0') << i;
}

}  // namespace
