// The query-pair writer and the text forms of argument values (dates, numbers, tickers).
//
// Checks: the written query decodes back to the pairs given, unless a name is refused (and
// then for the stated reason); numbers read back as the value written; a date text that
// parses is written back unchanged; the ticker rule agrees with its parts.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "http_rules.h"
#include "query.h"
#include "values.h"

using namespace quarn;

namespace {

// Lower-case digits give -1, which makes form_decode abort, so the writer is held to upper-case
// escapes: "%2F" passes and "%2f" does not.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded decoding of what form_urlencode_append writes.
std::string form_decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%') {
      // Both digits must lie inside the text: "%41" has size 3 and passes at i = 0, while "%4" has
      // size 2 and aborts.
      if (i + 2 >= s.size()) std::abort();
      int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
      if (hi < 0 || lo < 0) std::abort();
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

void check_pairs(FuzzedDataProvider& in) {
  // Declared before q and filled before the first add, so the c_str() pointers handed to add stay
  // valid for as long as q lives.
  std::vector<std::string> names;
  Query q;
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) names.push_back(in.ConsumeRandomLengthString(10));
  for (const std::string& name : names) q.add(name.c_str(), in.ConsumeRandomLengthString(20));
  const std::string auth = in.ConsumeRandomLengthString(8);
  const bool with_auth = in.ConsumeBool();

  std::string out;
  Status st = append_endpoint_query(out, q, with_auth ? &auth : nullptr);
  // Expectations come from q.pairs rather than names, because a name passed through c_str() ends
  // at its first NUL.
  size_t written = q.pairs.size();
  if (!st.ok()) {
    // The first refused name ends the writing; everything before it was written.
    written = 0;
    while (written < q.pairs.size()) {
      std::string_view name = q.pairs[written].first;
      if (name.empty() || has_control_character(name) || (with_auth && ascii_iequals(name, auth))) break;
      ++written;
    }
    // A failure status with no name that breaks a rule is itself an error.
    if (written == q.pairs.size()) std::abort();
  }
  std::vector<std::pair<std::string, std::string>> back;
  std::string_view rest = out;
  // The second condition forces one pass when pairs were due but out is empty; that pass finds no
  // '=' and aborts.
  while (!rest.empty() || (written && back.empty())) {
    size_t amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    // Splitting comes before decoding, since a decoded name or value may itself contain '&' or
    // '='.
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) std::abort();
    back.emplace_back(form_decode(pair.substr(0, eq)), form_decode(pair.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  if (back.size() != written) std::abort();
  for (size_t i = 0; i < written; ++i)
    if (back[i].first != q.pairs[i].first || back[i].second != q.pairs[i].second) std::abort();
}

void check_numbers(FuzzedDataProvider& in) {
  const double d = in.ConsumeFloatingPoint<double>();
  if (std::isfinite(d)) {
    const std::string t = format_f64(d);
    if (t.find_first_of("eE") != std::string::npos) std::abort();
    double back = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), back);
    // The end pointer shows that the whole text was read, and the sign is compared separately
    // because -0.0 == 0.0.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || back != d || std::signbit(back) != std::signbit(d))
      std::abort();
  }
  const int64_t i = in.ConsumeIntegral<int64_t>();
  const uint64_t u = in.ConsumeIntegral<uint64_t>();
  int64_t ib = 0;
  uint64_t ub = 0;
  const std::string it = format_i64(i), ut = format_u64(u);
  std::from_chars(it.data(), it.data() + it.size(), ib);
  std::from_chars(ut.data(), ut.data() + ut.size(), ub);
  if (ib != i || ub != u) std::abort();
}

void check_texts(std::string_view text) {
  if (auto d = Date::parse(text)) {
    if (d->to_string() != text) std::abort();
    if (d->month < 1 || d->month > 12 || d->day < 1 || d->day > days_in_month(d->year, d->month)) std::abort();
  }
  if (auto d = Date::parse_us(text)) {
    // The size test runs first because substr(6) throws on a text shorter than six characters. For
    // "01-31-2024" the expected text is "2024-01-31".
    if (text.size() != 10 || d->to_string() != std::string(text.substr(6)) + "-" + std::string(text.substr(0, 5)))
      std::abort();
  }
  if (auto t = ApiDateTime::parse(text)) {
    if (t->hour > 23 || t->minute > 59 || t->second > 59) std::abort();
  }
  // Tickers: blank first, then controls, then commas.
  const auto ticker = validate_string_value(text, true);
  const auto plain = validate_string_value(text, false);
  // The branches follow the rule's precedence, so a text with several faults must report the
  // first: a comma together with a control character gives ControlCharacter.
  if (is_blank(text)) {
    if (ticker != StringValueError::Blank || plain != StringValueError::Blank) std::abort();
  } else if (has_control_character(text)) {
    if (ticker != StringValueError::ControlCharacter || plain != StringValueError::ControlCharacter) std::abort();
  } else {
    if (plain) std::abort();
    // The comma matters to tickers alone: "A,B" gives Comma there and no error as plain text.
    if (ticker != (text.find(',') != std::string_view::npos ? std::optional(StringValueError::Comma) : std::nullopt))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // FuzzedDataProvider takes this selector from the end of the input, so in the default case the
  // text starts at the input's first byte.
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      check_pairs(in);
      break;
    case 1:
      check_numbers(in);
      break;
    default:
      check_texts(in.ConsumeRemainingBytesAsString());
      break;
  }
  return 0;
}
