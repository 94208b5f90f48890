// SEC filings query types and endpoints.
#include "endpoints/table.h"
#include "responses/sec_filings.h"

namespace quarn::endpoints {
namespace {

// The date range and paging of every filing search, after its identifying key.
#define QUARN_SEC_FILING_RANGE \
  req("from_", "from", Arg::Date), req("to", Arg::Date), opt("page", Arg::U32), opt("limit", Arg::U32)

// The macro expands to four entries, two required dates and the optional paging pair. Both ends of
// the range must be given, unlike in the news feeds, where they are optional.
constexpr Param kRange[] = {QUARN_SEC_FILING_RANGE};
// Expands to five entries, with the form type first and the range after it. A macro is used
// because an array cannot be included in another array's initializer; the key must stay in front
// of it, followed by a comma.
constexpr Param kFormTypeRange[] = {req("form_type", "formType", Arg::ValidatedText), QUARN_SEC_FILING_RANGE};
constexpr Param kSymbolRange[] = {req("symbol", Arg::Ticker), QUARN_SEC_FILING_RANGE};
constexpr Param kCikRange[] = {req("cik", Arg::ValidatedText), QUARN_SEC_FILING_RANGE};
#undef QUARN_SEC_FILING_RANGE

constexpr Param kCompany[] = {req("company", Arg::SearchTerm)};
// The request name cik-A contains a hyphen, which an identifier cannot hold, so the caller's name
// is spelled cik_a.
constexpr Param kProfile[] = {req("symbol", Arg::Ticker), opt("cik_a", "cik-A", Arg::ValidatedText)};
// The SIC code is text because some codes begin with zero: 0100 as a number would be sent as 100.
// Both filters are optional, so a call with neither asks for the directory unfiltered.
constexpr Param kSicDirectory[] = {opt("industry_title", "industryTitle", Arg::SearchTerm),
                                   opt("sic_code", "sicCode", Arg::SearchTerm)};
// All three keys are optional and nothing in the list demands at least one, so an empty search is
// accepted here.
constexpr Param kClassificationSearch[] = {opt("symbol", Arg::Ticker), opt("cik", Arg::ValidatedText),
                                           opt("sic_code", "sicCode", Arg::SearchTerm)};

// The 8-K and financial feeds share kRange and return the same record, which leaves the path as
// the only thing that tells them apart.
constexpr QueryDesc kLatest8kSecFilingsQuery{kRange};
constexpr QueryDesc kLatestSecFilingsQuery{kRange};
constexpr QueryDesc kSecFilingsByFormTypeQuery{kFormTypeRange};
constexpr QueryDesc kSecFilingsBySymbolQuery{kSymbolRange};
constexpr QueryDesc kSecFilingsByCikQuery{kCikRange};
constexpr QueryDesc kSecCompaniesByNameQuery{kCompany};
// Lookup by symbol or CIK uses the plain single-key lists without a date range, because these
// methods return companies rather than filings.
constexpr QueryDesc kSecCompaniesBySymbolQuery{kSymbol};
constexpr QueryDesc kSecCompaniesByCikQuery{kCik};
constexpr QueryDesc kSecCompanyProfileQuery{kProfile};
constexpr QueryDesc kIndustryClassificationsQuery{kSicDirectory};
constexpr QueryDesc kAllIndustryClassificationsQuery{kPaging};
constexpr QueryDesc kIndustryClassificationSearchQuery{kClassificationSearch};

// The last row is the exception: it has a null record descriptor and ResultKind::Dicts, so its
// rows are handed over raw instead of being mapped to a record type. The two belong together;
// giving it a record would mean changing both. The full industry feed returns
// SecCompanySearchResult, the company searches' record, and not SicClassification.
constexpr ep::EndpointDecl kRows[] = {
    {"latest_8k", "sec-filings-8k", &kLatest8kSecFilingsQuery, &SecFiling::desc,
     "Retrieves the latest US 8-K SEC filings within the required date range."},
    {"latest", "sec-filings-financials", &kLatestSecFilingsQuery, &SecFiling::desc,
     "Retrieves the latest US financial SEC filings within the required date range."},
    {"by_form_type", "sec-filings-search/form-type", &kSecFilingsByFormTypeQuery, &SecFiling::desc,
     "Retrieves US SEC filings by their open form type."},
    {"by_symbol", "sec-filings-search/symbol", &kSecFilingsBySymbolQuery, &SecFiling::desc,
     "Retrieves US SEC filings for a ticker."},
    {"by_cik", "sec-filings-search/cik", &kSecFilingsByCikQuery, &SecFiling::desc,
     "Retrieves US SEC filings for a string-backed CIK."},
    {"search_companies_by_name", "sec-filings-company-search/name", &kSecCompaniesByNameQuery,
     &SecCompanySearchResult::desc, "Searches US SEC companies by company-name text."},
    {"search_companies_by_symbol", "sec-filings-company-search/symbol", &kSecCompaniesBySymbolQuery,
     &SecCompanySearchResult::desc, "Searches US SEC companies by ticker."},
    {"search_companies_by_cik", "sec-filings-company-search/cik", &kSecCompaniesByCikQuery,
     &SecCompanySearchResult::desc, "Searches US SEC companies by string-backed CIK."},
    {"company_profile", "sec-profile", &kSecCompanyProfileQuery, &SecCompanyProfile::desc,
     "Retrieves the full US SEC company profile for a ticker."},
    {"industry_classifications", "standard-industrial-classification-list", &kIndustryClassificationsQuery,
     &SicClassification::desc, "Retrieves the US Standard Industrial Classification directory."},
    {"all_industry_classifications", "all-industry-classification", &kAllIndustryClassificationsQuery,
     &SecCompanySearchResult::desc, "Retrieves the paginated US company industry-classification feed."},
    {"search_industry_classifications", "industry-classification-search", &kIndustryClassificationSearchQuery,
     nullptr, ResultKind::Dicts, "Searches US industry classifications while preserving raw documented rows."},
};

}  // namespace

extern const ep::EndpointTable kSecFilingsEndpoints{kRows};

}  // namespace quarn::endpoints
