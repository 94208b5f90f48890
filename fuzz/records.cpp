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
    for (const py::ModelReg& m : py::models()) add_record(seen, &m.record());
    for (const py::NamespaceReg& n : py::namespaces())
      for (uint32_t i = 0; i < n.endpoint_count; ++i)
        if (n.endpoints[i].record) add_record(seen, &n.endpoints[i].record());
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

// Values for the seeds, tried in turn until the field's own reader accepts one: a new kind
// finds its value here without a change to this file. Null comes last, so optional fields
// get a value where one fits.
constexpr const char* kSampleValues[] = {
    "\"AAPL\"", "-1.25e2", "-42", "255", "true", "\"2024-02-29\"", "\"2024-02-29 16:00:00\"", "\"02-29-2024\"",
    "\"-12.5e3\"", "\"1.5%\"", "\"2024\"", "\"2024-02-29T16:00:00.5-05:00\"", "\"True\"", "\"N\"", "\"Q4\"", "3",
    "12345678901234567890.125", "{\"a\":[1,\"x\",null,{\"b\":false}]}", "[1,\"x\"]", "\"\"", "null",
};

// The record in object form, or (`positional`) in array form at the top level.
void sample_record(const rec::RecordDesc& d, std::string& out, int depth, bool positional = false);

// A value the field of `owner` accepts, as JSON text ("null" when no sample fits).
void sample_value(const rec::RecordDesc& owner, const rec::FieldDesc& f, std::string& out, int depth) {
  const bool list = f.shape == rec::Shape::List;
  if (f.kind == rec::Kind::Nested) {
    if (depth >= 8) {
      out += list ? "[]" : "null";
      return;
    }
    if (list) out += '[';
    sample_record(*f.nested, out, depth + 1);
    if (list) out += ']';
    return;
  }
  for (const char* sample : kSampleValues) {
    const std::string text = list ? std::string("[") + sample + "]" : sample;
    json::Value v;
    if (!json::parse(text, v)) continue;
    Holder probe(owner);
    if (codec::read_value(f, v, static_cast<char*>(probe.at) + f.offset)) {
      out += text;
      return;
    }
  }
  out += "null";
}

void sample_record(const rec::RecordDesc& d, std::string& out, int depth, bool positional) {
  out += positional ? '[' : '{';
  for (uint32_t i = 0; i < d.field_count; ++i) {
    if (i) out += ',';
    if (!positional) {
      json::write_json_string(d.fields[i].json_key, out);
      out += ':';
    }
    sample_value(d, d.fields[i], out, depth);
  }
  out += positional ? ']' : '}';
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
      if (!decode_json(*records[i], make_body(std::string_view(body).substr(selector_width()))))
        std::fprintf(stderr, "note: the %s seed of %s is refused by its reader\n", positional ? "array" : "object",
                     records[i]->name);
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
  if (all_records().empty()) std::abort();  // the registry lists no record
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
