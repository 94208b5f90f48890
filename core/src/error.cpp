// Error constructors, the display form and the redacted body excerpt.
#include "error.h"

#include "redactor.h"

namespace quarn {

namespace {

// Builds errors through static factories and turns raw response bytes into the excerpt an error
// may carry. Bytes go through safe_body, which replaces invalid UTF-8, then SafeBody::make, which
// redacts and caps. The factories only store their arguments, and display() joins them into text
// later.
constexpr size_t kMaxExcerptBytes = 4096;
constexpr const char kEllipsis[] = "\xE2\x80\xA6";  // U+2026

inline bool in(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// Length of the valid UTF-8 sequence at `i`, or 0 with `bad` set to the length of the
// maximal invalid subpart that one U+FFFD replaces.
size_t utf8_sequence(std::string_view s, size_t i, size_t& bad) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  unsigned char lo = 0x80, hi = 0xBF;
  size_t need;
  // C0 and C1 are left out because they could only start overlong encodings.
  if (in(b0, 0xC2, 0xDF)) {
    need = 1;
  } else if (b0 == 0xE0) {
    need = 2, lo = 0xA0;
  } else if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) {
    need = 2;
  } else if (b0 == 0xED) {
    // A second byte above 9F would encode a surrogate, which UTF-8 forbids.
    need = 2, hi = 0x9F;
  } else if (b0 == 0xF0) {
    need = 3, lo = 0x90;
  } else if (in(b0, 0xF1, 0xF3)) {
    need = 3;
  } else if (b0 == 0xF4) {
    need = 3, hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= s.size()) break;
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (!in(b, lo, hi)) break;
    lo = 0x80, hi = 0xBF;  // only the second byte has a narrowed range
  }
  if (k == need + 1) return need + 1;
  // For E2 82 41, the loop stops at k = 2, so one U+FFFD replaces two bytes and 41 is read afresh.
  // `bad` is at least 1, so the caller moves forward.
  bad = k;
  return 0;
}

}  // namespace

const char* category_word(ErrorCategory c) {
  switch (c) {
    case ErrorCategory::Validation: return "validation";
    case ErrorCategory::Configuration: return "configuration";
    case ErrorCategory::Transport: return "transport";
    case ErrorCategory::Status: return "status";
    case ErrorCategory::Decode: return "decode";
  }
  return "";
}

// Redaction precedes the cut, since cutting first could split a secret and leave a part the
// redactor does not match.
SafeBody SafeBody::make(std::string_view text, const Redactor& redactor) {
  SafeBody out;
  out.text = redactor.redact(text);
  if (out.text.size() <= kMaxExcerptBytes) return out;
  // Leaves room for the three-byte ellipsis. If a character fills bytes 4092 to 4094, the cut
  // backs up from 4093 to 4092 and the result is 4095 bytes.
  size_t cut = kMaxExcerptBytes - 3;
  while (cut > 0 && (static_cast<unsigned char>(out.text[cut]) & 0xC0) == 0x80) --cut;
  out.text.resize(cut);
  out.text += kEllipsis;
  out.truncated = true;
  return out;
}

// A fully valid body is passed on without a copy; otherwise the valid prefix is copied and repair
// resumes at the first bad byte.
SafeBody safe_body(std::string_view body_bytes, const Redactor& redactor) {
  // Lossy decoding: each maximal invalid subpart becomes U+FFFD.
  size_t i = 0;
  size_t bad = 0;
  while (i < body_bytes.size()) {
    size_t n = utf8_sequence(body_bytes, i, bad);
    if (n == 0) break;
    i += n;
  }
  if (i == body_bytes.size()) return SafeBody::make(body_bytes, redactor);
  std::string text(body_bytes.substr(0, i));
  text.reserve(body_bytes.size() + 16);
  while (i < body_bytes.size()) {
    size_t n = utf8_sequence(body_bytes, i, bad);
    if (n == 0) {
      text += "\xEF\xBF\xBD";
      i += bad;
    } else {
      text.append(body_bytes.data() + i, n);
      i += n;
    }
  }
  return SafeBody::make(text, redactor);
}

// Keeps the pointer, not a copy, so the message must outlive the error, as a string literal does.
Error Error::config(const char* message, ConfigReason reason) {
  Error e;
  e.static_msg_ = message;
  e.category_ = ErrorCategory::Configuration;
  e.reason_ = reason;
  return e;
}

Error Error::transport(const char* message, const char* endpoint) {
  Error e;
  e.static_msg_ = message;
  e.category_ = ErrorCategory::Transport;
  e.endpoint_ = endpoint;
  return e;
}

Error Error::status(const char* endpoint, uint16_t status, SafeBody body) {
  Error e;
  e.owned_ = "provider returned HTTP status " + std::to_string(status);
  e.category_ = ErrorCategory::Status;
  e.endpoint_ = endpoint;
  e.status_ = status;
  e.body_ = std::move(body);
  return e;
}

Error Error::decode(const char* endpoint, std::optional<uint16_t> status, std::optional<SafeBody> body,
                    const char* message) {
  Error e;
  e.static_msg_ = message;
  e.category_ = ErrorCategory::Decode;
  e.endpoint_ = endpoint;
  e.status_ = status;
  e.body_ = std::move(body);
  return e;
}

Error Error::validation(std::string message) {
  Error e;
  e.owned_ = std::move(message);
  e.category_ = ErrorCategory::Validation;
  return e;
}

// An excerpt that is present but empty still adds the trailing ": ".
std::string Error::display() const {
  std::string out(message());
  if (endpoint_) {
    out += " (endpoint: ";
    out += endpoint_;
    out += ')';
  }
  if (body_) {
    out += ": ";
    out += body_->text;
  }
  return out;
}

}  // namespace quarn
