#include "endpoints/funds.h"

#include "responses/funds.h"
#include "responses/institutional_ownership.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::req;
using ep::ResultKind;
using ep::params::kName;
using ep::params::kSymbol;
using namespace quarn::records;

constexpr Param kSymbolPeriodCik[] = {req("symbol", Arg::Ticker), req("year", Arg::U32),
                                      req("quarter", Arg::Quarter), opt("cik", Arg::ValidatedText)};
constexpr Param kSymbolCik[] = {req("symbol", Arg::Ticker), opt("cik", Arg::ValidatedText)};

// Every funds endpoint keeps a query type of its own, the six symbol-only ones included.
constexpr QueryDesc kEtfHoldingsQuery{"EtfHoldingsQuery", kSymbol};
constexpr QueryDesc kEtfInfoQuery{"EtfInfoQuery", kSymbol};
constexpr QueryDesc kEtfCountryWeightingsQuery{"EtfCountryWeightingsQuery", kSymbol};
constexpr QueryDesc kEtfAssetExposureQuery{"EtfAssetExposureQuery", kSymbol};
constexpr QueryDesc kEtfSectorWeightingsQuery{"EtfSectorWeightingsQuery", kSymbol};
constexpr QueryDesc kLatestFundDisclosureHoldersQuery{"LatestFundDisclosureHoldersQuery", kSymbol};
constexpr QueryDesc kFundDisclosureQuery{"FundDisclosureQuery", kSymbolPeriodCik};
constexpr QueryDesc kFundDisclosureHolderSearchQuery{"FundDisclosureHolderSearchQuery", kName};
constexpr QueryDesc kFundDisclosureDatesQuery{"FundDisclosureDatesQuery", kSymbolCik};

constexpr ep::EndpointDecl kRows[] = {
    {"etf_holdings", "etf/holdings", &kEtfHoldingsQuery, &EtfFundHolding::desc, ResultKind::Records,
     "Retrieves the worldwide holdings of one ETF or mutual fund."},
    {"etf_info", "etf/info", &kEtfInfoQuery, &EtfFundInfo::desc, ResultKind::Records,
     "Retrieves worldwide descriptive and trading information for one fund."},
    {"etf_country_weightings", "etf/country-weightings", &kEtfCountryWeightingsQuery, &EtfCountryWeighting::desc,
     ResultKind::Records, "Retrieves the worldwide country allocation for one ETF or mutual fund."},
    {"etf_asset_exposure", "etf/asset-exposure", &kEtfAssetExposureQuery, &EtfAssetExposure::desc,
     ResultKind::Records, "Retrieves the worldwide ETF exposure to one requested asset."},
    {"etf_sector_weightings", "etf/sector-weightings", &kEtfSectorWeightingsQuery, &EtfSectorWeighting::desc,
     ResultKind::Records, "Retrieves the worldwide sector allocation for one ETF or mutual fund."},
    {"latest_disclosure_holders", "funds/disclosure-holders-latest", &kLatestFundDisclosureHoldersQuery,
     &FundDisclosureHolder::desc, ResultKind::Records,
     "Retrieves the latest US fund disclosures holding one requested asset."},
    {"disclosures", "funds/disclosure", &kFundDisclosureQuery, &FundDisclosure::desc, ResultKind::Records,
     "Retrieves positions from one US mutual-fund disclosure period."},
    {"search_disclosure_holders", "funds/disclosure-holders-search", &kFundDisclosureHolderSearchQuery,
     &FundDisclosureSearchResult::desc, ResultKind::Records,
     "Searches US mutual-fund and ETF disclosure holders by exact name text."},
    // The institutional domain's filing-date record and model, not a copy.
    {"disclosure_dates", "funds/disclosure-dates", &kFundDisclosureDatesQuery, &Form13fFilingDate::desc,
     ResultKind::Records, "Retrieves available US fund-disclosure reporting dates."},
};

}  // namespace

const ep::EndpointTable kFundsEndpoints{kRows};

}  // namespace quarn::endpoints
