// Fundraising query types and endpoints.
#include "endpoints/table.h"
#include "responses/fundraising.h"

namespace quarn::endpoints {
namespace {

// The two families share the CIK lookup and the search; the Regulation D latest list also
// filters by CIK, checked after the page and limit.
constexpr Param kPagingCik[] = {opt("page", Arg::U32), opt("limit", Arg::U32), opt("cik", Arg::ValidatedText)};

// Serves both families. The row decides the rest: crowdfunding-offerings answers with
// CrowdfundingOffering, fundraising with RegulationDOffering.
constexpr QueryDesc kOfferingByCikQuery{kCik};
// Both searches return result types of their own, not the full offering types used by the latest
// and by-CIK rows.
constexpr QueryDesc kOfferingSearchQuery{kName};
constexpr QueryDesc kLatestCrowdfundingOfferingsQuery{kPaging};
// Kept apart from the crowdfunding query so that the optional CIK filter is offered on the
// Regulation D list alone.
constexpr QueryDesc kLatestRegulationDOfferingsQuery{kPagingCik};

// Paths starting with fundraising belong to Regulation D, although the name sounds general; the
// crowdfunding paths say so themselves. For example, latest_regulation_d_offerings goes to
// fundraising-latest.
constexpr ep::EndpointDecl kRows[] = {
    {"latest_crowdfunding_offerings", "crowdfunding-offerings-latest", &kLatestCrowdfundingOfferingsQuery,
     &CrowdfundingOffering::desc, "Retrieves the latest US crowdfunding offerings."},
    {"crowdfunding_offerings_by_cik", "crowdfunding-offerings", &kOfferingByCikQuery, &CrowdfundingOffering::desc,
     "Retrieves US crowdfunding offerings for one issuer CIK."},
    {"search_crowdfunding_offerings", "crowdfunding-offerings-search", &kOfferingSearchQuery,
     &CrowdfundingOfferingSearchResult::desc,
     "Searches US crowdfunding offerings by company, campaign, or platform text."},
    {"search_regulation_d_offerings", "fundraising-search", &kOfferingSearchQuery,
     &RegulationDOfferingSearchResult::desc, "Searches US Regulation D offerings by company name or stock symbol."},
    {"latest_regulation_d_offerings", "fundraising-latest", &kLatestRegulationDOfferingsQuery,
     &RegulationDOffering::desc, "Retrieves the latest US Regulation D offerings."},
    {"regulation_d_offerings_by_cik", "fundraising", &kOfferingByCikQuery, &RegulationDOffering::desc,
     "Retrieves US Regulation D offerings for one issuer CIK."},
};

}  // namespace

// Defined with extern because a namespace-scope const is otherwise internal to its translation
// unit.
extern const ep::EndpointTable kFundraisingEndpoints{kRows};

}  // namespace quarn::endpoints
