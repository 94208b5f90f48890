// Text forms of query values, form-urlencoding and the request sink.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "query.h"

namespace {

// Checks that format_f64 writes the fewest digits that still identify the double, and no exponent:
// large and tiny magnitudes are padded with zeros, and negative zero keeps its sign.
TEST(FormatF64, ShortestPlainPositional) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {2.0, "2"},
      {10.0, "10"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-1.25, "-1.25"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {-0.0, "-0"},
      {0.0, "0"},
      {123456.789, "123456.789"},
      {0.30000000000000004, "0.30000000000000004"},
      {9007199254740993.0, "9007199254740992"},
  };
  for (const auto& c : cases) EXPECT_EQ(quarn::format_f64(c.v), c.text) << c.v;
  // 1.5e300 has 301 digits, so 299 zeros follow "15". The smallest subnormal has its 5 at the
  // 324th decimal place, and the largest double has 309 digits.
  EXPECT_EQ(quarn::format_f64(1.5e300), "15" + std::string(299, '0'));
  EXPECT_EQ(quarn::format_f64(5e-324), "0." + std::string(323, '0') + "5");
  EXPECT_EQ(quarn::format_f64(std::numeric_limits<double>::max()).size(), 309u);
  // Every written text reads back as the same double.
  for (double v : {0.1, 1.0 / 3.0, 2.5e-5, 6.02214076e23, -7.0e-12}) {
    // Exact equality is intended: shortest digits are useful only if parsing them gives back the
    // identical double.
    EXPECT_EQ(std::strtod(quarn::format_f64(v).c_str(), nullptr), v);
    EXPECT_EQ(quarn::format_f64(v).find_first_of("eE"), std::string::npos);
  }
}

TEST(FormatIntegers, Decimal) {
  EXPECT_EQ(quarn::format_u64(0), "0");
  EXPECT_EQ(quarn::format_u64(18446744073709551615ull), "18446744073709551615");
  // The minimum is written as a subtraction because 9223372036854775808 does not fit a long long
  // before the minus sign applies.
  EXPECT_EQ(quarn::format_i64(-9223372036854775807ll - 1), "-9223372036854775808");
  EXPECT_EQ(quarn::format_i64(42), "42");
  EXPECT_STREQ(quarn::format_bool(true), "true");
  EXPECT_STREQ(quarn::format_bool(false), "false");
}

// A space becomes "+", so a real "+" has to be escaped as %2B. Escaping works byte by byte, which
// is why the two-byte é gives %C3%A9.
TEST(FormUrlencode, WhatwgSerialisation) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"BRK.B", "BRK.B"},
      {"a b&c", "a+b%26c"},
      {" AAPL", "+AAPL"},
      {"AAPL,MSFT", "AAPL%2CMSFT"},
      {"\xC3\xA9", "%C3%A9"},
      {"*-._~+=%/?#", "*-._%7E%2B%3D%25%2F%3F%23"},
      {"\t\n\x7F", "%09%0A%7F"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Starting from "x=" shows that the function appends and leaves the existing text alone.
    std::string out = "x=";
    quarn::form_urlencode_append(out, c.in);
    EXPECT_EQ(out, std::string("x=") + c.out) << c.in;
  }
}

// Runs the query into a fresh string and returns whatever was written, even after a refusal; pass
// status to learn the outcome.
std::string sink(const quarn::Query& q, const std::string* auth, quarn::Status* status = nullptr) {
  std::string out;
  quarn::Status st = quarn::append_endpoint_query(out, q, auth);
  if (status) *status = st;
  return out;
}

// An empty value still writes its "limit=", and a control byte in a value is percent-encoded,
// whereas in a name it is refused.
TEST(AppendEndpointQuery, PairsInWrittenOrder) {
  quarn::Query q;
  q.add("symbol", "BRK.B");
  q.add("from", "2024-01-01");
  q.add("limit", "");
  q.add("query", "a\x01z");  // values are never checked
  EXPECT_EQ(sink(q, nullptr), "symbol=BRK.B&from=2024-01-01&limit=&query=a%01z");
  EXPECT_EQ(sink(quarn::Query{}, nullptr), "");
}

// auth is the parameter name reserved for authentication. It is matched as a whole name in any
// letter case, so "apikey2" and "apike" pass; with nullptr no name collides. The bytes C2 85
// encode the control character U+0085, so the control check reaches beyond ASCII.
TEST(AppendEndpointQuery, Refusals) {
  const std::string apikey = "apikey";
  struct Case {
    std::vector<const char*> names;
    const std::string* auth;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {{"symbol", ""}, nullptr, "query parameter name must not be empty or contain controls"},
      {{"sym\tbol"}, nullptr, "query parameter name must not be empty or contain controls"},
      {{"sym\xC2\x85"}, nullptr, "query parameter name must not be empty or contain controls"},
      {{"APIKEY"}, &apikey, "endpoint query collides with transport authentication"},
      {{"symbol", "ApiKey"}, &apikey, "endpoint query collides with transport authentication"},
      {{"apikey2", "apike"}, &apikey, nullptr},
      {{"apikey"}, nullptr, nullptr},
      // The first refusal is kept; later pairs are neither checked nor appended.
      {{"apikey", "", "x"}, &apikey, "endpoint query collides with transport authentication"},
      {{"", "apikey"}, &apikey, "query parameter name must not be empty or contain controls"},
  };
  for (const auto& c : cases) {
    quarn::Query q;
    for (const char* n : c.names) q.add(n, "v");
    quarn::Status st;
    sink(q, c.auth, &st);
    if (!c.message) {
      EXPECT_TRUE(st.ok()) << c.names.size();
      continue;
    }
    // Must be an ASSERT, since the checks below read error() and need a failed status.
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().message(), c.message);
    EXPECT_EQ(st.error().category(), quarn::ErrorCategory::Configuration);
    EXPECT_EQ(st.error().endpoint(), nullptr);
    EXPECT_FALSE(st.error().status());
    EXPECT_FALSE(st.error().body());
    // The expected reason follows from the first word of the message, which saves a column in the
    // table.
    EXPECT_EQ(st.error().reason(), std::string_view(c.message).starts_with("endpoint")
                                       ? quarn::ConfigReason::ReservedHeader
                                       : quarn::ConfigReason::InvalidQueryName);
  }
  // A custom query name collides wherever the endpoint writes it.
  const std::string symbol = "symbol";
  quarn::Query q;
  q.add("from", "2024-01-01");
  q.add("symbol", "AAPL");
  quarn::Status st;
  sink(q, &symbol, &st);
  EXPECT_FALSE(st.ok());
}

}  // namespace
