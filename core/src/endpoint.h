// Endpoint declarations: one static record per endpoint (Python method name, endpoint name
// and path, query type, record type, docstring) drives both its core request and its
// namespace method. Query types are tables of parameters.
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
  FiscalPeriod,           // str, Q1..Q4/FY (ASCII case-insensitive)
  ChartTimeframe,         // str, 1min..1day
  StatementPeriod,        // str, Q1..FY/annual/quarter/quarterly
  RetrievalFrequency,     // str, annual/quarter/quarterly
  SegmentationStructure,  // str, flat
  Const,                  // no argument: always writes `constant`
};

struct Param {
  const char* py_name;    // Python keyword (e.g. "from_"); unused for Const
  const char* wire_name;  // query parameter name (e.g. "from")
  Arg arg;
  bool required;          // required: positional-or-keyword; optional: keyword-only, default None
  uint8_t write_rank;     // pairs are written in ascending rank (ties keep declaration order)
  const char* constant;   // the value written by Arg::Const, else nullptr
};

// A query type: its name (e.g. "QuoteQuery") and its parameters in signature (and check) order.
struct QueryDesc {
  const char* name;
  const Param* params;
  uint32_t param_count;
};

enum class ResultKind : uint8_t {
  Records,  // a JSON array of `record`, returned as a list of model objects
  Binary,   // the spreadsheet download, returned as a BinaryPayload
  Dicts,    // a JSON array of objects returned as plain dicts
};

struct EndpointDecl {
  const char* method;             // Python method name, e.g. "short"
  const char* path;               // endpoint name and relative path, e.g. "quote-short"
  const QueryDesc* query;         // nullptr: no parameters
  const rec::RecordDesc& (*record)();  // record type of the reply (nullptr for Binary/Dicts)
  ResultKind result;
  const char* doc;                // Python docstring
};

// Parameter lists that many query types share.
namespace params {
inline constexpr Param kSymbol[] = {{"symbol", "symbol", Arg::Ticker, true, 0, nullptr}};
inline constexpr Param kSymbols[] = {{"symbols", "symbols", Arg::Symbols, true, 0, nullptr}};
}  // namespace params

}  // namespace quarn::ep
