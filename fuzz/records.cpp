// The generic JSON record reader over every registered record type. The first input byte
// (the first two once there are more than 256) picks the record (registered models, the
// records of the endpoint tables and the records nested in them, in name order), the rest
// is the reply body.
//
// With QUARN_FUZZ_SEEDS=DIR the program writes one well-formed reply per record into DIR
// and exits: the seeds of a run, made from the declarations, so new records get them too.
//
// Checks: the reader never faults; a reply it accepts is also accepted, with equal records,
// by the reader over parsed values that model constructors use; accepted records survive a
// copy and compare equal to it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "decode_json.h"
#include "field_codecs.h"
#include "json_value.h"
#include "registry.h"

using namespace quarn;

namespace {

void add_record(std::set<const rec::RecordDesc*>& seen, const rec::RecordDesc* d) {
  if (!d || !seen.insert(d).second) return;
  for (uint32_t i = 0; i < d->field_count; ++i) add_record(seen, d->fields[i].nested);
}

const std::vector<const rec::RecordDesc*>& all_records() {
  static const std::vector<const rec::RecordDesc*> list = [] {
    std::set<const rec::RecordDesc*> seen;
    for (const py::ModelReg* m = py::model_list(); m; m = m->next) add_record(seen, &m->record());
    for (const py::NamespaceReg* n = py::namespace_list(); n; n = n->next)
      for (uint32_t i = 0; i < n->endpoint_count; ++i)
        if (n->endpoints[i].record) add_record(seen, &n->endpoints[i].record());
    std::vector<const rec::RecordDesc*> v(seen.begin(), seen.end());
    std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return std::strcmp(a->name, b->name) < 0; });
    return v;
  }();
  return list;
}

// Bytes of the record selector at the start of an input.
size_t selector_width() { return all_records().size() <= 256 ? 1 : 2; }

// A record of `desc` on the heap, destroyed with it.
struct Holder {
  const rec::RecordDesc& desc;
  void* at;
  explicit Holder(const rec::RecordDesc& d) : desc(d), at(std::aligned_alloc(d.align, (d.size + d.align - 1) / d.align * d.align)) {
    desc.construct(at);
  }
  ~Holder() {
    desc.destroy(at);
    std::free(at);
  }
};

// A value the field's kind accepts, as JSON text.
void sample_plain(const rec::FieldDesc& f, std::string& out, int depth);

// The record in object form, or (`positional`) in array form at the top level.
void sample_record(const rec::RecordDesc& d, std::string& out, int depth, bool positional = false) {
  out += positional ? '[' : '{';
  for (uint32_t i = 0; i < d.field_count; ++i) {
    if (i) out += ',';
    if (!positional) {
      json::write_json_string(d.fields[i].json_key, out);
      out += ':';
    }
    if (d.fields[i].shape == rec::Shape::List) {
      out += '[';
      sample_plain(d.fields[i], out, depth);
      out += ']';
    } else {
      sample_plain(d.fields[i], out, depth);
    }
  }
  out += positional ? ']' : '}';
}

void sample_plain(const rec::FieldDesc& f, std::string& out, int depth) {
  using rec::Kind;
  switch (f.kind) {
    case Kind::Text: out += "\"Apple Inc.\""; return;
    case Kind::ValidatedText: out += "\"NASDAQ\""; return;
    case Kind::Ticker: out += "\"AAPL\""; return;
    case Kind::F64: out += "-1.25e2"; return;
    case Kind::I64: out += "-42"; return;
    case Kind::U64: out += "18446744073709551615"; return;
    case Kind::U32: out += "4294967295"; return;
    case Kind::U8: out += "255"; return;
    case Kind::Bool: out += "true"; return;
    case Kind::Date: out += "\"2024-02-29\""; return;
    case Kind::DateTime: out += "\"2024-02-29 16:00:00\""; return;
    case Kind::UsDate: out += "\"02-29-2024\""; return;
    case Kind::NumericString: out += "\"-12.5e3\""; return;
    case Kind::PercentString: out += "\"1.5%\""; return;
    case Kind::FiscalYear: out += "\"2024\""; return;
    case Kind::IsoTimestamp: out += "\"2024-02-29T16:00:00.5-05:00\""; return;
    case Kind::TitleCaseBool: out += "\"True\""; return;
    case Kind::YnFlag: out += "\"N\""; return;
    case Kind::FiscalPeriod: out += "\"Q4\""; return;
    case Kind::CalendarQuarter: out += "3"; return;
    case Kind::ExactNumber: out += "12345678901234567890.125"; return;
    case Kind::RawJson: out += "{\"a\":[1,\"x\",null,{\"b\":false}]}"; return;
    case Kind::SecretUrl: out += "\"https://example.com/report.xlsx?apikey=k\""; return;
    case Kind::EmptyDate: out += "\"\""; return;
    case Kind::EmptyOrNullDate: out += "null"; return;
    case Kind::Nested:
      if (depth > 8) {
        out += "null";
        return;
      }
      sample_record(*f.nested, out, depth + 1);
      return;
  }
}

void write_seeds(const char* dir) {
  const auto& records = all_records();
  for (size_t i = 0; i < records.size() && i < 65536; ++i) {
    for (bool positional : {false, true}) {
      std::string body(1, static_cast<char>(i & 0xFF));
      if (selector_width() == 2) body += static_cast<char>(i >> 8);
      body += '[';
      sample_record(*records[i], body, 0, positional);
      body += ']';
      const std::string path = std::string(dir) + "/" + records[i]->name + (positional ? ".array" : ".object");
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (all_records().empty()) std::abort();  // the registrations were not linked
  if (const char* dir = std::getenv("QUARN_FUZZ_SEEDS")) {
    write_seeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t width = selector_width();
  if (size < width) return 0;
  const auto& records = all_records();
  const size_t pick = width == 1 ? data[0] : data[0] | size_t(data[1]) << 8;
  const rec::RecordDesc& desc = *records[pick % records.size()];
  std::string_view text(reinterpret_cast<const char*>(data + width), size - width);

  std::optional<rec::RecordList> list = decode_json(desc, make_body(text));
  if (!list) return 0;

  // The same reply through the value parser and the second reader.
  json::Value parsed;
  std::string error;
  if (!json::parse(text, parsed, &error)) {
    std::fprintf(stderr, "%s: record reader accepted what the value parser refuses: %s\n", desc.name, error.c_str());
    std::abort();
  }
  if (parsed.type != json::Type::Array || parsed.items.size() != list->size()) std::abort();
  for (size_t i = 0; i < list->size(); ++i) {
    Holder again(desc);
    if (!codec::read_record(desc, parsed.items[i], again.at)) {
      std::fprintf(stderr, "%s: element %zu refused by the value reader\n", desc.name, i);
      std::abort();
    }
    if (!rec::records_equal(desc, list->at(i), again.at)) {
      std::fprintf(stderr, "%s: element %zu read differently by the two readers\n", desc.name, i);
      std::abort();
    }
    Holder copy(desc);
    desc.destroy(copy.at);
    desc.copy_construct(copy.at, list->at(i));
    if (!rec::records_equal(desc, copy.at, list->at(i))) std::abort();
  }
  return 0;
}
