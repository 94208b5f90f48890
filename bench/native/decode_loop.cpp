// Decodes a saved reply with the library's record reader in a loop, for profiling (perf record,
// valgrind --tool=callgrind) without the transport or the interpreter. Not part of quarn.
//
//   decode_loop RECORD FILE [ITERATIONS] [--fresh-body] [--wrap] [--keep]
//
// RECORD: bulk_balance | profile | sec_filing | news | balance | exchange.
// --fresh-body  copies the file into a new body buffer on every iteration, as the transport
//               leaves each reply in fresh memory (default: one body for all iterations);
// --wrap        after decoding, moves every record into a block of its own laid out as a model
//               object (32-byte header, then the record), as the extension's second pass does;
// --keep        holds the wrapped blocks until the next iteration's decode is done (as a caller
//               holding its rows does), instead of freeing them at once.
// Prints the minimum and median time of an iteration and the minor page faults per iteration.
//
// Built by bench/profile_decode.sh against a build directory's libquarn_core.a.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "decode_json.h"
#include "responses/bulk.h"
#include "responses/company.h"
#include "responses/news.h"
#include "responses/quote.h"
#include "responses/sec_filings.h"
#include "responses/statements.h"

using namespace quarn;

namespace {

const rec::RecordDesc* record_named(const std::string& name) {
  if (name == "bulk_balance") return &records::BulkBalanceSheetStatement::desc();
  if (name == "profile") return &records::CompanyProfile::desc();
  if (name == "sec_filing") return &records::SecFiling::desc();
  if (name == "news") return &records::NewsArticle::desc();
  if (name == "balance") return &records::BalanceSheetStatement::desc();
  if (name == "exchange") return &records::QuoteShort::desc();
  return nullptr;
}

long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

constexpr size_t kHeader = 32;  // the model object's header before the record

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: decode_loop RECORD FILE [ITERATIONS] [--fresh-body] [--wrap] [--keep]\n");
    return 2;
  }
  const rec::RecordDesc* desc = record_named(argv[1]);
  if (desc == nullptr) {
    std::fprintf(stderr, "unknown record %s\n", argv[1]);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  int iterations = 10;
  bool fresh_body = false, wrap = false, keep = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fresh-body") == 0) fresh_body = true;
    else if (std::strcmp(argv[i], "--wrap") == 0) wrap = true;
    else if (std::strcmp(argv[i], "--keep") == 0) keep = true;
    else iterations = std::atoi(argv[i]);
  }
  BodyBuffer body = make_body(text);
  std::vector<double> times;
  std::vector<void*> held, previous;
  size_t rows = 0;
  const long faults0 = minor_faults();
  for (int it = 0; it < iterations; ++it) {
    auto t0 = std::chrono::steady_clock::now();
    if (fresh_body) body = make_body(text);
    std::optional<rec::RecordList> list = decode_json(*desc, body);
    if (!list) {
      std::fprintf(stderr, "decode failed\n");
      return 1;
    }
    rows = list->size();
    if (wrap) {
      held.reserve(rows);
      for (size_t i = 0; i < rows; ++i) {
        auto* obj = static_cast<char*>(::operator new(kHeader + desc->size));
        desc->move_construct(obj + kHeader, list->at(i));
        held.push_back(obj);
      }
    }
    list.reset();
    for (void* obj : previous) {
      desc->destroy(static_cast<char*>(obj) + kHeader);
      ::operator delete(obj);
    }
    previous.clear();
    if (keep) {
      previous.swap(held);
    } else {
      for (void* obj : held) {
        desc->destroy(static_cast<char*>(obj) + kHeader);
        ::operator delete(obj);
      }
    }
    held.clear();
    auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  const long faults = minor_faults() - faults0;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%s: %zu rows, %.1f MB, record %u bytes; %d iterations: min %.2f ms, median %.2f ms; "
              "%.0f minor faults per iteration\n",
              desc->name, rows, text.size() / 1e6, desc->size, iterations, sorted.front(),
              sorted[sorted.size() / 2], static_cast<double>(faults) / iterations);
  return 0;
}
