// Endpoint declarations: one static record per endpoint (Python method name, endpoint name
// and path, query type, record type, docstring) drives both its core request and its
// namespace method. Query types are tables of parameters.
//
// The anatomy of a domain (quote as the example): two files and one row.
//   core/src/responses/quote.h      one field X-macro per record, then the list of the
//                                   domain's records, QUARN_QUOTE_RECORDS(R), expanded with
//                                   QUARN_DECLARE_RECORD (see record.h); the build writes the
//                                   unit that defines them;
//   core/src/endpoints/quote.cpp    the parameter lists (req/opt/fixed below) and the query
//                                   types, then the rows, EndpointDecl per method, and
//                                   `extern const ep::EndpointTable kQuoteEndpoints{kRows};`
//                                   (endpoints/table.h gives the short names used there);
//   extension/src/domains.def       QUARN_NAMESPACE("quote", QUARN_QUOTE_RECORDS, kQuoteEndpoints):
//                                   the module, class, client attribute and docstring follow
//                                   from the path; a sub-namespace is one more row
//                                   ("statements.income"), a module of models only a
//                                   QUARN_MODELS row.
// A header under endpoints/ exists only for query types that several domains share
// (quote.h, chart.h, statements.h, asset_chart.h).
// Then regenerate the facade and stubs (scripts/check-stubs.sh --update) and add the domain's
// own test table (tests/python/test_quote.py: paths and pairs, irregular keys, odd kinds,
// refusals); the sweep tests (tests/python/test_sweep.py, tests/cpp/test_registrations.cpp)
// hold every registered model and method to the conventions they share, with no line per domain.
#pragma once
#include <cstdint>

#include "record.h"

namespace quarn::ep {

// How an argument is read and coerced, and which text it writes.
enum class Arg : uint8_t {
  Ticker,                 // str -> Ticker (comma refused)
  Symbols,                // str | Sequence[str] -> TickerList, joined with ","
  ValidatedText,          // str -> validated text (commas allowed)
  SearchTerm,             // str -> SearchTerm (same rule as ValidatedText)
  PlainText,              // str, blank refused with "value must not be empty or whitespace-only"
  Date,                   // datetime.date | str -> Date, written YYYY-MM-DD
  U32,                    // int -> 0..4294967295 ("must be an integer from 0 through 4294967295")
  I64,                    // int, written in decimal
  U64,                    // int, 0..2^64-1
  F64,                    // float, finite ("decimal value must be finite")
  Bool,                   // bool, written "true"/"false"
  Quarter,                // int 1..4, written "1".."4"
  PeriodLength,           // int 1..4294967295 ("period length must be a positive integer")
  EconomicIndicator,      // str -> EconomicIndicator: a known name (exact match) or a validated
                          // open name; written exactly as given
  // The enumerated texts (choice_set below), matched ASCII case-insensitively:
  FiscalPeriod,           // str, Q1..Q4/FY
  ChartTimeframe,         // str, 1min..1day
  StatementPeriod,        // str, Q1..FY/annual/quarter ("quarterly" written as quarter)
  RetrievalFrequency,     // str, annual/quarter ("quarterly" written as quarter)
  SegmentationStructure,  // str, flat
  Const,                  // no argument: always writes `constant`
};

// The texts an enumerated argument accepts. Each listed text is accepted (ASCII
// case-insensitively) and written as listed; an alias is accepted and written as its target.
// A refusal reads "<label> must be one of <listed, joined with ", ">"; the stubs show the
// listed texts as a typing.Literal.
struct Alias {
  const char* accepted;
  const char* written;
};
struct ChoiceSet {
  const char* label;
  const char* const* listed;
  uint32_t listed_count;
  const Alias* aliases;
  uint32_t alias_count;

  template <uint32_t N>
  constexpr ChoiceSet(const char* l, const char* const (&t)[N])
      : label(l), listed(t), listed_count(N), aliases(nullptr), alias_count(0) {}
  template <uint32_t N, uint32_t M>
  constexpr ChoiceSet(const char* l, const char* const (&t)[N], const Alias (&a)[M])
      : label(l), listed(t), listed_count(N), aliases(a), alias_count(M) {}
};

namespace choices {
inline constexpr const char* kTimeframes[] = {"1min", "5min", "15min", "30min", "1hour", "4hour", "1day"};
inline constexpr const char* kStatementPeriods[] = {"Q1", "Q2", "Q3", "Q4", "FY", "annual", "quarter"};
inline constexpr const char* kFrequencies[] = {"annual", "quarter"};
inline constexpr const char* kStructures[] = {"flat"};
inline constexpr Alias kQuarterly[] = {{"quarterly", "quarter"}};

inline constexpr ChoiceSet kFiscalPeriod{"fiscal period", rec::codes::kFiscalPeriod};
inline constexpr ChoiceSet kChartTimeframe{"timeframe", kTimeframes};
inline constexpr ChoiceSet kStatementPeriod{"statement period", kStatementPeriods, kQuarterly};
inline constexpr ChoiceSet kRetrievalFrequency{"retrieval frequency", kFrequencies, kQuarterly};
inline constexpr ChoiceSet kSegmentationStructure{"segmentation structure", kStructures};
}  // namespace choices

// The choice set of an enumerated argument kind, or nullptr for the others.
constexpr const ChoiceSet* choice_set(Arg a) {
  switch (a) {
    case Arg::FiscalPeriod:
      return &choices::kFiscalPeriod;
    case Arg::ChartTimeframe:
      return &choices::kChartTimeframe;
    case Arg::StatementPeriod:
      return &choices::kStatementPeriod;
    case Arg::RetrievalFrequency:
      return &choices::kRetrievalFrequency;
    case Arg::SegmentationStructure:
      return &choices::kSegmentationStructure;
    case Arg::Ticker:
    case Arg::Symbols:
    case Arg::ValidatedText:
    case Arg::SearchTerm:
    case Arg::PlainText:
    case Arg::Date:
    case Arg::U32:
    case Arg::I64:
    case Arg::U64:
    case Arg::F64:
    case Arg::Bool:
    case Arg::Quarter:
    case Arg::PeriodLength:
    case Arg::EconomicIndicator:
    case Arg::Const:
      return nullptr;
  }
  return nullptr;
}

// Write rank of a parameter that is written at its own position.
inline constexpr uint8_t kRankAtPosition = 0xff;

struct Param {
  const char* py_name;    // Python keyword (e.g. "from_"); unused for Const
  const char* wire_name;  // query parameter name (e.g. "from")
  Arg arg;
  bool required;          // required: positional-or-keyword; optional: keyword-only, default None
  uint8_t write_rank;     // pairs are written in ascending rank (ties keep declaration order);
                          // kRankAtPosition: the parameter's index in its list
  const char* constant;   // the value written by Arg::Const, else nullptr

  // The same parameter written at rank `r` instead of at its position:
  // opt("limit", Arg::U32).written(0) writes limit first whatever its place in the signature.
  constexpr Param written(uint8_t r) const { return {py_name, wire_name, arg, required, r, constant}; }
};

// Parameter rows, in signature (and check) order:
//   req("symbol", Arg::Ticker)            required, positional-or-keyword, wire name = Python name
//   opt("limit", Arg::U32)                optional, keyword-only, default None
//   opt("from_", "from", Arg::Date)       a wire name of its own
//   fixed("short", "true")                no argument: always writes short=true
constexpr Param req(const char* py, Arg a) { return {py, py, a, true, kRankAtPosition, nullptr}; }
constexpr Param req(const char* py, const char* wire, Arg a) { return {py, wire, a, true, kRankAtPosition, nullptr}; }
constexpr Param opt(const char* py, Arg a) { return {py, py, a, false, kRankAtPosition, nullptr}; }
constexpr Param opt(const char* py, const char* wire, Arg a) { return {py, wire, a, false, kRankAtPosition, nullptr}; }
constexpr Param fixed(const char* wire, const char* value) {
  return {nullptr, wire, Arg::Const, true, kRankAtPosition, value};
}

// The rank at which the parameter at `index` of its list writes its pair.
constexpr uint32_t write_rank(const Param& p, uint32_t index) {
  return p.write_rank == kRankAtPosition ? index : p.write_rank;
}

// A query type: its parameters in signature (and check) order.
struct QueryDesc {
  const Param* params;
  uint32_t param_count;

  template <uint32_t N>
  constexpr QueryDesc(const Param (&p)[N]) : params(p), param_count(N) {}
};

enum class ResultKind : uint8_t {
  Records,  // a JSON array of `record`, returned as a list of model objects
  Binary,   // the spreadsheet download, returned as a BinaryPayload
  Dicts,    // a JSON array of objects returned as plain dicts
};

// One endpoint row. A row that returns records is written without its result kind:
//   {"short", "quote-short", &kQuoteShortQuery, &QuoteShort::desc, "The compact quote ..."}
// and one that returns something else names it, with no record type:
//   {"xlsx", "financial-reports-xlsx", &kFinancialReportsXlsxQuery, nullptr, ResultKind::Binary, "..."}
struct EndpointDecl {
  const char* method;             // Python method name, e.g. "short"
  const char* path;               // endpoint name and relative path, e.g. "quote-short"
  const QueryDesc* query;         // nullptr: no parameters
  const rec::RecordDesc& (*record)();  // record type of the reply (nullptr for Binary/Dicts)
  ResultKind result;
  const char* doc;                // Python docstring

  constexpr EndpointDecl(const char* m, const char* p, const QueryDesc* q, const rec::RecordDesc& (*r)(),
                         const char* d)
      : method(m), path(p), query(q), record(r), result(ResultKind::Records), doc(d) {}
  constexpr EndpointDecl(const char* m, const char* p, const QueryDesc* q, const rec::RecordDesc& (*r)(),
                         ResultKind k, const char* d)
      : method(m), path(p), query(q), record(r), result(k), doc(d) {}
};

// A domain's (or a namespace's) endpoints, in method order; the count comes from the array:
//   constexpr EndpointDecl kRows[] = {...};
//   extern const EndpointTable kQuoteEndpoints{kRows};  // named by the domain table
struct EndpointTable {
  const EndpointDecl* rows;
  uint32_t count;

  template <uint32_t N>
  constexpr EndpointTable(const EndpointDecl (&r)[N]) : rows(r), count(N) {}
  constexpr EndpointTable() : rows(nullptr), count(0) {}  // a namespace without methods of its own
  constexpr const EndpointDecl* begin() const { return rows; }
  constexpr const EndpointDecl* end() const { return rows + count; }
};

// Parameter lists that many query types share.
namespace params {
inline constexpr Param kSymbol[] = {req("symbol", Arg::Ticker)};
inline constexpr Param kSymbols[] = {req("symbols", Arg::Symbols)};
inline constexpr Param kPaging[] = {opt("page", Arg::U32), opt("limit", Arg::U32)};
inline constexpr Param kSymbolLimit[] = {req("symbol", Arg::Ticker), opt("limit", Arg::U32)};
inline constexpr Param kCik[] = {req("cik", Arg::ValidatedText)};
inline constexpr Param kName[] = {req("name", Arg::SearchTerm)};
}  // namespace params

}  // namespace quarn::ep
