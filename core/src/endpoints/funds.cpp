// Funds and ETF query types and endpoints.
#include "endpoints/table.h"
#include "responses/funds.h"
#include "responses/institutional_ownership.h"

namespace quarn::endpoints {
namespace {

// Symbol, year and quarter are all required, as together they pick one disclosure period. The CIK
// is an optional addition written last, and the quarter has an argument kind of its own while the
// year is a plain unsigned number.
constexpr Param kSymbolPeriodCik[] = {req("symbol", Arg::Ticker), req("year", Arg::U32),
                                      req("quarter", Arg::Quarter), opt("cik", Arg::ValidatedText)};
// No year or quarter here: this list is for asking which reporting dates exist, so a period can't
// be demanded up front.
constexpr Param kSymbolCik[] = {req("symbol", Arg::Ticker), opt("cik", Arg::ValidatedText)};

// Every funds endpoint keeps a query type of its own, the six symbol-only ones included.
constexpr QueryDesc kEtfHoldingsQuery{kSymbol};
constexpr QueryDesc kEtfInfoQuery{kSymbol};
constexpr QueryDesc kEtfCountryWeightingsQuery{kSymbol};
// The symbol names the asset being held, not a fund. The reply shows which ETFs are exposed to it,
// the reverse of the holdings query.
constexpr QueryDesc kEtfAssetExposureQuery{kSymbol};
constexpr QueryDesc kEtfSectorWeightingsQuery{kSymbol};
// Here too the symbol is the held asset, and the reply lists the fund disclosures that contain it.
constexpr QueryDesc kLatestFundDisclosureHoldersQuery{kSymbol};
constexpr QueryDesc kFundDisclosureQuery{kSymbolPeriodCik};
// The one funds query that goes by name and not by symbol.
constexpr QueryDesc kFundDisclosureHolderSearchQuery{kName};
constexpr QueryDesc kFundDisclosureDatesQuery{kSymbolCik};

// Paths have two segments, etf/ for the first five rows and funds/ for the disclosure rows. The
// prefix is part of the path string, so a new row must spell it out.
constexpr ep::EndpointDecl kRows[] = {
    {"etf_holdings", "etf/holdings", &kEtfHoldingsQuery, &EtfFundHolding::desc,
     "Retrieves the worldwide holdings of one ETF or mutual fund."},
    {"etf_info", "etf/info", &kEtfInfoQuery, &EtfFundInfo::desc,
     "Retrieves worldwide descriptive and trading information for one fund."},
    {"etf_country_weightings", "etf/country-weightings", &kEtfCountryWeightingsQuery, &EtfCountryWeighting::desc,
     "Retrieves the worldwide country allocation for one ETF or mutual fund."},
    {"etf_asset_exposure", "etf/asset-exposure", &kEtfAssetExposureQuery, &EtfAssetExposure::desc,
     "Retrieves the worldwide ETF exposure to one requested asset."},
    {"etf_sector_weightings", "etf/sector-weightings", &kEtfSectorWeightingsQuery, &EtfSectorWeighting::desc,
     "Retrieves the worldwide sector allocation for one ETF or mutual fund."},
    {"latest_disclosure_holders", "funds/disclosure-holders-latest", &kLatestFundDisclosureHoldersQuery,
     &FundDisclosureHolder::desc, "Retrieves the latest US fund disclosures holding one requested asset."},
    {"disclosures", "funds/disclosure", &kFundDisclosureQuery, &FundDisclosure::desc,
     "Retrieves positions from one US mutual-fund disclosure period."},
    {"search_disclosure_holders", "funds/disclosure-holders-search", &kFundDisclosureHolderSearchQuery,
     &FundDisclosureSearchResult::desc, "Searches US mutual-fund and ETF disclosure holders by exact name text."},
    // The institutional domain's filing-date record and model, not a copy.
    {"disclosure_dates", "funds/disclosure-dates", &kFundDisclosureDatesQuery, &Form13fFilingDate::desc,
     "Retrieves available US fund-disclosure reporting dates."},
};

}  // namespace

// The extern makes the table linkable from outside; the queries and rows it is built from remain
// private to this translation unit.
extern const ep::EndpointTable kFundsEndpoints{kRows};

}  // namespace quarn::endpoints
