// The fixed texts of the bridge's own classes and functions: the extension uses them as
// docstrings and tools/stubgen writes them into the stubs, so each text lives here once.
// Python-free on purpose (the stub generator links without Python).
//
// A runtime docstring that carries a text signature is built at compile time from its
// signature constant and its body with join(); the stubs use the body alone.
#pragma once
#include <cstddef>

namespace quarn::py::texts {

// A signature followed by a body, as one NUL-terminated array.
template <std::size_t N>
struct Joined {
  char text[N];
};

template <std::size_t A, std::size_t B>
constexpr Joined<A + B - 1> join(const char (&a)[A], const char (&b)[B]) {
  Joined<A + B - 1> out{};
  for (std::size_t i = 0; i + 1 < A; ++i) out.text[i] = a[i];
  for (std::size_t i = 0; i < B; ++i) out.text[A - 1 + i] = b[i];
  return out;
}

// ---- QuarnClient ----------------------------------------------------------------------------

inline constexpr char kClientSignature[] =
    "QuarnClient(*, token=None, base_url=None, path_prefix=None, auth_mode=None, auth_name=None, "
    "auth_prefix=None, headers=None, timeout=None, connect_timeout=None, max_response_body_bytes=None, "
    "danger_allow_insecure_authentication=False, follow_redirects=None)\n--\n\n";

inline constexpr char kClientDoc[] =
    "A synchronous QUARN client with proxy-ready transport configuration.\n"
    "\n"
    "When `token` is omitted, the `QUARN_API_KEY` environment variable is read\n"
    "instead (unset, empty, or whitespace-only counts as absent); an explicit\n"
    "`token` always wins, and `auth_mode=\"none\"` ignores the variable. A\n"
    "credential without `auth_mode` selects QUARN's exact `apikey` header; the\n"
    "other modes combine with the variable as they do with `token`. Omitting\n"
    "both selects no auth, which is valid only with a custom base URL: against\n"
    "the default host the constructor raises `QuarnConfigError` naming\n"
    "`QUARN_API_KEY`.\n"
    "`timeout` and `connect_timeout` are positive finite numbers of seconds.\n"
    "`max_response_body_bytes` bounds each buffered response. Authenticated\n"
    "non-loopback HTTP requires `danger_allow_insecure_authentication=True`.\n"
    "Redirects are either disabled or restricted to the same origin.";

// The values `auth_mode` takes, in the order the constructor's refusal and the stubs list them:
// X(name) per mode, the single list of their names.
#define QUARN_AUTH_MODES(X) X(none) X(quarn_header) X(quarn_query) X(bearer) X(custom_header) X(custom_query)
#define QUARN_AUTH_MODE_NAME_(mode) #mode,
inline constexpr const char* kAuthModes[] = {QUARN_AUTH_MODES(QUARN_AUTH_MODE_NAME_)};
#undef QUARN_AUTH_MODE_NAME_
inline constexpr std::size_t kAuthModeCount = sizeof(kAuthModes) / sizeof(kAuthModes[0]);

// ---- BinaryPayload --------------------------------------------------------------------------

inline constexpr char kBinarySignature[] = "BinaryPayload(data, content_type, content_disposition=None)\n--\n\n";

inline constexpr char kBinaryDoc[] =
    "A binary endpoint response, such as an XLSX workbook.\n"
    "\n"
    "`data` is the body as `bytes`, `content_type` the exact validated\n"
    "`Content-Type` header value, and `content_disposition` the\n"
    "`Content-Disposition` header (an attachment filename hint) when the\n"
    "provider sent a valid one. Instances are immutable and picklable.";

inline constexpr char kBinaryDataDoc[] = "The response body.";
inline constexpr char kBinaryContentTypeDoc[] = "The exact validated `Content-Type` header value.";
inline constexpr char kBinaryContentDispositionDoc[] =
    "The `Content-Disposition` header value when the provider sent a valid one.";
inline constexpr char kBinaryByteLenDoc[] = "The body length in bytes.";

// ---- the exception classes ------------------------------------------------------------------

inline constexpr char kQuarnErrorDoc[] = "Base exception for all quarn failures.";
inline constexpr char kValidationErrorDoc[] = "An input failed local validation.";
inline constexpr char kConfigErrorDoc[] = "Client or transport configuration is invalid.";
inline constexpr char kTransportErrorDoc[] = "A request could not be completed by the transport.";
inline constexpr char kStatusErrorDoc[] = "The provider returned a non-success HTTP status.";
inline constexpr char kDecodeErrorDoc[] = "A successful response could not be decoded.";

// ---- the secret-URL switch ------------------------------------------------------------------

inline constexpr char kSetRevealSignature[] = "set_reveal_secret_urls(enabled)\n--\n\n";

inline constexpr char kSetRevealDoc[] =
    "Turns revealing of secret URLs in `repr()` / `str()` on or off for the\n"
    "whole process.\n"
    "\n"
    "Off by default. Enable only for local debugging: while on, every\n"
    "`FinancialReportDate` repr prints download links that embed the API key.";

inline constexpr char kRevealSignature[] = "reveal_secret_urls()\n--\n\n";

inline constexpr char kRevealDoc[] = "Reports whether secret URLs are currently revealed in `repr()` / `str()`.";

// The explicit link accessors of FinancialReportDate, and its repr.
inline constexpr char kExposeJsonSignature[] = "expose_secret_url_json($self)\n--\n\n";
inline constexpr char kExposeJsonDoc[] =
    "Returns the JSON report download URL. The URL embeds the API key:\n"
    "treat the value as a credential and never log it.";
inline constexpr char kExposeXlsxSignature[] = "expose_secret_url_xlsx($self)\n--\n\n";
inline constexpr char kExposeXlsxDoc[] =
    "Returns the XLSX report download URL. The URL embeds the API key:\n"
    "treat the value as a credential and never log it.";
inline constexpr char kSecretReprDoc[] =
    "Prints every field; the secret URLs show as `[REDACTED URL]` unless\n"
    "`set_reveal_secret_urls(True)` (or `QUARN_REVEAL_SECRET_URLS`) is on.";

// ---- model classes --------------------------------------------------------------------------

inline constexpr char kToDictSignature[] = "to_dict($self)\n--\n\n";

inline constexpr char kToDictDoc[] =
    "Returns the row as a `dict` keyed by attribute name; nested models become\n"
    "dicts and lists of models become lists of dicts.";

}  // namespace quarn::py::texts
