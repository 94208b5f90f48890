// decode_probe: decodes a saved reply against a registered record and says where it fails.
//
//   quarn_decode_probe RECORD FILE     e.g. quarn_decode_probe ExecutiveCompensation reply.json
//   quarn_decode_probe --list          the record names it knows
//
// Prints "RECORD: N rows decoded" and exits 0, or prints the failing row, the field's JSON
// key path, its kind, the byte offset and a few bytes from there, and exits 1. The client's
// own QuarnDecodeError keeps its public text; this is the developers' view of the same reply.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "decode_json.h"
#include "registry.h"

namespace {

using quarn::rec::RecordDesc;

// Every registered record and the records nested in them, by name.
std::map<std::string, const RecordDesc*> known_records() {
  std::map<std::string, const RecordDesc*> out;
  std::function<void(const RecordDesc&)> add = [&](const RecordDesc& d) {
    if (!out.emplace(d.name, &d).second) return;
    for (uint32_t i = 0; i < d.field_count; ++i)
      if (d.fields[i].nested) add(*d.fields[i].nested);
  };
  for (const quarn::py::ModelReg& m : quarn::py::models()) add(m.record());
  return out;
}

std::string printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += (c >= 0x20 && c < 0x7f) ? c : '.';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  auto records = known_records();
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& [name, desc] : records) std::cout << name << "\n";
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: quarn_decode_probe RECORD FILE | --list\n";
    return 2;
  }
  auto it = records.find(argv[1]);
  if (it == records.end()) {
    std::cerr << "unknown record " << argv[1] << " (--list shows the known ones)\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string body_text = text.str();
  quarn::BodyBuffer body = quarn::make_body(body_text);
  const RecordDesc& desc = *it->second;
  auto failure = quarn::decode_failure(desc, body);
  if (!failure) {
    auto list = quarn::decode_json(desc, body);
    const size_t n = list ? list->size() : 0;
    std::cout << desc.name << ": " << n << (n == 1 ? " row" : " rows") << " decoded\n";
    return 0;
  }
  const quarn::DecodeFailure& f = *failure;
  std::cout << f.record << ": ";
  if (!f.in_row) {
    std::cout << f.reason << " (after " << f.row << " rows)\n";
    return 1;
  }
  std::cout << "row " << f.row;
  if (!f.field.empty()) std::cout << ", field " << f.field;
  if (f.has_kind) std::cout << " (" << quarn::rec::kind_name(f.kind) << ")";
  std::cout << ", byte offset " << f.offset << ": " << f.reason << "\n";
  std::cout << "  at: " << printable(std::string_view(body_text).substr(std::min(f.offset, body_text.size()), 60))
            << "\n";
  return 1;
}
