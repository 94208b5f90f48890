// URL parsing and the resolution of a redirect Location against the URL of the request.
// The input is "base\nlocation"; without a line break the whole input is the location,
// resolved against a fixed endpoint URL.
//
// Checks: a parsed or resolved http(s) URL reads back unchanged from its text form; when the
// redirect check finds a target same-origin, libcurl (which makes the connection) reads the
// target's text with the same scheme, host and port as the base.
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "url.h"

using namespace quarn;

namespace {

[[noreturn]] void fail(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "%s\n  %s\n  %s\n", what, a.c_str(), b.c_str());
  std::abort();
}

// Only the schemes requests use: other schemes (file: above all) are parsed, and refused
// later as bases and as redirect targets, but their text forms are not held to this.
void check_round_trip(const Url& u) {
  if (u.scheme() != "http" && u.scheme() != "https") return;
  std::optional<Url> again = Url::parse(u.href());
  if (!again || !(*again == u)) fail("URL does not read back from its text", u.href(), again ? again->href() : "(refused)");
}

struct CurlPart {
  char* p = nullptr;
  ~CurlPart() { curl_free(p); }
};

// What libcurl itself makes of the text: "scheme host port", or "" when it refuses it.
std::string curl_origin(const std::string& text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> h(curl_url(), &curl_url_cleanup);
  if (!h || curl_url_set(h.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return "";
  CurlPart scheme, host, port;
  if (curl_url_get(h.get(), CURLUPART_SCHEME, &scheme.p, 0) != CURLUE_OK ||
      curl_url_get(h.get(), CURLUPART_HOST, &host.p, 0) != CURLUE_OK ||
      curl_url_get(h.get(), CURLUPART_PORT, &port.p, CURLU_DEFAULT_PORT) != CURLUE_OK)
    return "";
  return std::string(scheme.p) + " " + host.p + " " + port.p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string_view base_text = "https://127.0.0.1:8443/stable/quote?symbol=AAPL";
  std::string_view location = in;
  if (size_t nl = in.find('\n'); nl != std::string_view::npos) {
    base_text = in.substr(0, nl);
    location = in.substr(nl + 1);
  }
  std::optional<Url> base = Url::parse(base_text);
  if (!base) return 0;
  check_round_trip(*base);
  std::optional<Url> target = base->join(location);
  if (!target) return 0;
  target->remove_fragment();
  check_round_trip(*target);
  if (!target->has_credentials() && same_origin(*base, *target) &&
      (base->scheme() == "http" || base->scheme() == "https")) {
    const std::string want = curl_origin(base->href());
    const std::string got = curl_origin(target->href());
    if (want != got) fail("a same-origin redirect leads elsewhere for libcurl", want + " <- " + base->href(), got + " <- " + target->href());
  }
  return 0;
}
