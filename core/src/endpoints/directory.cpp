// Directory query types and endpoints.
#include "endpoints/table.h"
#include "responses/directory.h"

namespace quarn::endpoints {
namespace {

// The service's own flags are passed on as given; nothing here reads them.
constexpr Param kSymbolChanges[] = {opt("invalid", Arg::Bool), opt("limit", Arg::U32)};
// A single optional switch. It has the same name as the extended switch of the intraday charts,
// but the two are separate entries and can change independently.
constexpr Param kAvailableExchanges[] = {opt("extended", Arg::Bool)};

// Three of the eleven directory rows have a query; the other eight pass nullptr because their
// endpoints take no parameters. To give one of those a parameter, define a descriptor here and put
// its address in the row in place of nullptr.
constexpr QueryDesc kCikListQuery{kPaging};
// Both parameters are optional, and invalid is written before limit. Leaving the flag out differs
// from passing false: an omitted parameter is not sent, so the service applies its own default.
constexpr QueryDesc kSymbolChangesQuery{kSymbolChanges};
constexpr QueryDesc kAvailableExchangesQuery{kAvailableExchanges};

// Some paths differ from their method names ("stock-list", "symbol-change", "etf-list").
constexpr ep::EndpointDecl kRows[] = {
    {"company_symbols", "stock-list", nullptr, &CompanySymbol::desc, "Lists worldwide company and instrument symbols."},
    {"financial_statement_symbols", "financial-statement-symbol-list", nullptr, &FinancialStatementSymbol::desc,
     "Lists worldwide companies with financial statements available."},
    {"cik_list", "cik-list", &kCikListQuery, &CikListing::desc,
     "Lists US SEC entities with optional provider pagination."},
    {"symbol_changes", "symbol-change", &kSymbolChangesQuery, &SymbolChange::desc,
     "Lists US symbol changes without interpreting the provider's `invalid` flag."},
    {"etf_symbols", "etf-list", nullptr, &EtfSymbol::desc, "Lists worldwide exchange-traded fund symbols."},
    {"actively_trading", "actively-trading-list", nullptr, &ActivelyTradingSymbol::desc,
     "Lists worldwide actively trading companies and instruments."},
    {"earnings_transcript_list", "earnings-transcript-list", nullptr, &EarningsTranscriptAvailability::desc,
     "Lists US companies with their available earnings-transcript counts."},
    {"available_exchanges", "available-exchanges", &kAvailableExchangesQuery, &AvailableExchange::desc,
     "Lists supported worldwide stock exchanges."},
    {"available_sectors", "available-sectors", nullptr, &AvailableSector::desc,
     "Lists the provider's available sectors."},
    {"available_industries", "available-industries", nullptr, &AvailableIndustry::desc,
     "Lists the provider's available industries."},
    {"available_countries", "available-countries", nullptr, &AvailableCountry::desc,
     "Lists the provider's available countries."},
};

}  // namespace

// Extern is needed for the table to be visible to other translation units, since const alone would
// keep it local like the unnamed namespace above.
extern const ep::EndpointTable kDirectoryEndpoints{kRows};

}  // namespace quarn::endpoints
