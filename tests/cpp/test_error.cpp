// The error type's display form and the redacted, capped body excerpt.
#include <gtest/gtest.h>

#include "error.h"
#include "redactor.h"

namespace {

using quarn::Error;
using quarn::Redactor;
using quarn::SafeBody;

// The mark is three bytes in UTF-8, so a cut text keeps at most 4093 bytes of its own under the
// 4096-byte cap.
const std::string kEllipsis = "\xE2\x80\xA6";

TEST(ErrorDisplay, ThreeParts) {
  const Redactor r = Redactor::make_default();
  // With an endpoint and a body, the form is the message, the endpoint in parentheses, then a
  // colon and the excerpt.
  EXPECT_EQ(Error::status("quote-short", 404, quarn::safe_body("not found", r)).display(),
            "provider returned HTTP status 404 (endpoint: quote-short): not found");
  // A body that is present but empty still prints the colon and its trailing space; only an absent
  // body, as in the last decode case below, drops them.
  EXPECT_EQ(Error::status("quote-short", 500, quarn::safe_body("", r)).display(),
            "provider returned HTTP status 500 (endpoint: quote-short): ");
  EXPECT_EQ(Error::transport("request execution failed", "quote").display(),
            "request execution failed (endpoint: quote)");
  // A configuration error carries no endpoint, so the message stands alone, without parentheses.
  EXPECT_EQ(Error::config("path must contain only safe relative segments", quarn::ConfigReason::UnsafePath).display(),
            "path must contain only safe relative segments");
  EXPECT_EQ(Error::decode("quote", 200, quarn::safe_body("[1", r), "successful response could not be decoded").display(),
            "successful response could not be decoded (endpoint: quote): [1");
  EXPECT_EQ(Error::decode("quote", std::nullopt, std::nullopt, "successful response could not be decoded").display(),
            "successful response could not be decoded (endpoint: quote)");
}

TEST(ErrorConstructors, Members) {
  const Redactor r = Redactor::make_default();
  Error s = Error::status("quote", 429, quarn::safe_body("slow", r));
  EXPECT_EQ(s.category(), quarn::ErrorCategory::Status);
  // A reason is set only through the config constructor here; status and transport errors report
  // Unspecified.
  EXPECT_EQ(s.reason(), quarn::ConfigReason::Unspecified);
  EXPECT_EQ(s.status(), std::optional<uint16_t>(429));
  EXPECT_STREQ(s.endpoint(), "quote");
  // Must stop the test on failure, because the next check dereferences the optional.
  ASSERT_TRUE(s.body());
  EXPECT_EQ(s.body()->text, "slow");

  Error c = Error::config("HTTP client could not be constructed", quarn::ConfigReason::HttpClientUnavailable);
  EXPECT_EQ(c.category(), quarn::ErrorCategory::Configuration);
  EXPECT_EQ(c.reason(), quarn::ConfigReason::HttpClientUnavailable);
  EXPECT_EQ(c.endpoint(), nullptr);
  EXPECT_FALSE(c.status());
  EXPECT_FALSE(c.body());

  Error t = Error::transport("request deadline exceeded", "quote");
  EXPECT_EQ(t.category(), quarn::ErrorCategory::Transport);
  EXPECT_EQ(t.reason(), quarn::ConfigReason::Unspecified);

  Error v = Error::validation("symbol: value must not be empty or whitespace-only");
  EXPECT_EQ(v.category(), quarn::ErrorCategory::Validation);
  EXPECT_EQ(v.display(), "symbol: value must not be empty or whitespace-only");

  // Listed in the order of the enumerators' values 0 to 4, since the loop casts the index to the
  // category. Reordering the enum means reordering this list.
  const char* words[] = {"validation", "configuration", "transport", "status", "decode"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(quarn::category_word(static_cast<quarn::ErrorCategory>(i)), words[i]);
}

TEST(SafeBody, CapAtCharacterBoundary) {
  const Redactor r = Redactor::make_default();
  // The cap is inclusive: exactly 4096 bytes pass unchanged and unflagged.
  SafeBody exact = SafeBody::make(std::string(4096, 'a'), r);
  EXPECT_EQ(exact.text.size(), 4096u);
  EXPECT_FALSE(exact.truncated);

  SafeBody over = SafeBody::make(std::string(4097, 'a'), r);
  EXPECT_EQ(over.text, std::string(4093, 'a') + kEllipsis);
  EXPECT_TRUE(over.truncated);

  // A four-byte character starting at byte 4091 (0-based 4090) is not split.
  std::string wide = std::string(4090, 'a') + "\xF0\x9F\x98\x80" + std::string(100, 'b');
  // The text is 4194 bytes. The 4093 bytes left beside the mark would end after the character's
  // third byte, so the cut moves back to 4090 and the result is 4093 bytes long.
  SafeBody cut = SafeBody::make(wide, r);
  EXPECT_EQ(cut.text, std::string(4090, 'a') + kEllipsis);
  EXPECT_TRUE(cut.truncated);

  SafeBody empty = quarn::safe_body("", r);
  EXPECT_EQ(empty.text, "");
  EXPECT_FALSE(empty.truncated);
}

TEST(SafeBody, LimitAppliesAfterRedaction) {
  Redactor r = Redactor::make_default();
  const std::string secret(1000, 's');
  r.add_secret(quarn::SecretString(secret));
  std::string body = std::string(2000, 'x') + secret + std::string(2000, 'y');  // 5000 bytes
  SafeBody b = quarn::safe_body(body, r);
  // 2000 + 10 for "[REDACTED]" + 2000 = 4010, under the cap. Capping the 5000 raw bytes first
  // would have set the flag.
  EXPECT_EQ(b.text.size(), 4010u);
  EXPECT_FALSE(b.truncated);
  // Neither the filler letters nor the upper-case marker contain an 's', so one found here could
  // only come from the secret.
  EXPECT_EQ(b.text.find('s'), std::string::npos);

  // Redaction may also lengthen a text past the cap: 2000 bytes become 11000.
  Redactor r2 = Redactor::make_default();
  r2.add_secret(quarn::SecretString("k"));
  std::string spaced;
  for (int i = 0; i < 1000; ++i) spaced += "k ";
  SafeBody grown = quarn::safe_body(spaced, r2);
  EXPECT_TRUE(grown.truncated);
  // 372 whole groups of 11 bytes make 4092, one more byte reaches 4093, and the mark fills the cap
  // exactly.
  EXPECT_EQ(grown.text.size(), 4096u);
  EXPECT_TRUE(grown.text.starts_with("[REDACTED] [REDACTED] "));
}

TEST(SafeBody, LossyUtf8) {
  const Redactor r = Redactor::make_default();
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    // Some inputs are split into two literals because a hex escape takes in every hex digit after
    // it: "\xFFb" would be read as one escape.
    std::string in;
    // Bytes that could still begin a valid character collapse into one replacement; a byte that
    // cannot continue its lead, such as A0 after ED, gets its own.
    std::string out;
  } cases[] = {
      {"ok \xC3\xA9", "ok \xC3\xA9"},
      {"a\xFF" "b", "a" + fffd + "b"},
      {"\xE2\x80" "A", fffd + "A"},            // a truncated sequence is one replacement
      {"end\xF0\x9F\x98", "end" + fffd},
      {"\xC0\xAF", fffd + fffd},                // overlong lead, stray continuation
      {"\xED\xA0\x80", fffd + fffd + fffd},      // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
  };
  for (const auto& c : cases) EXPECT_EQ(quarn::safe_body(c.in, r).text, c.out) << c.in;

  // Each replacement counts three bytes toward the cap.
  SafeBody b = quarn::safe_body(std::string(1366, '\xFF'), r);  // 4098 bytes once decoded
  EXPECT_TRUE(b.truncated);
  EXPECT_EQ(b.text, [&] {
    std::string s;
    // 1364 replacements take 4092 of the 4093 bytes available; the spare byte cannot hold another,
    // so the result is 4095 bytes.
    for (int i = 0; i < 1364; ++i) s += fffd;
    return s + kEllipsis;
  }());
}

}  // namespace
