#include "endpoints/fundraising.h"

#include "responses/fundraising.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::req;
using ep::ResultKind;
using ep::params::kCik;
using ep::params::kName;
using ep::params::kPaging;
using namespace quarn::records;

// The two families share the CIK lookup and the search; the Regulation D latest list also
// filters by CIK, checked after the page and limit.
constexpr Param kPagingCik[] = {opt("page", Arg::U32), opt("limit", Arg::U32), opt("cik", Arg::ValidatedText)};

constexpr QueryDesc kOfferingByCikQuery{"OfferingByCikQuery", kCik};
constexpr QueryDesc kOfferingSearchQuery{"OfferingSearchQuery", kName};
constexpr QueryDesc kLatestCrowdfundingOfferingsQuery{"LatestCrowdfundingOfferingsQuery", kPaging};
constexpr QueryDesc kLatestRegulationDOfferingsQuery{"LatestRegulationDOfferingsQuery", kPagingCik};

constexpr ep::EndpointDecl kRows[] = {
    {"latest_crowdfunding_offerings", "crowdfunding-offerings-latest", &kLatestCrowdfundingOfferingsQuery,
     &CrowdfundingOffering::desc, ResultKind::Records, "Retrieves the latest US crowdfunding offerings."},
    {"crowdfunding_offerings_by_cik", "crowdfunding-offerings", &kOfferingByCikQuery, &CrowdfundingOffering::desc,
     ResultKind::Records, "Retrieves US crowdfunding offerings for one issuer CIK."},
    {"search_crowdfunding_offerings", "crowdfunding-offerings-search", &kOfferingSearchQuery,
     &CrowdfundingOfferingSearchResult::desc, ResultKind::Records,
     "Searches US crowdfunding offerings by company, campaign, or platform text."},
    {"search_regulation_d_offerings", "fundraising-search", &kOfferingSearchQuery,
     &RegulationDOfferingSearchResult::desc, ResultKind::Records,
     "Searches US Regulation D offerings by company name or stock symbol."},
    {"latest_regulation_d_offerings", "fundraising-latest", &kLatestRegulationDOfferingsQuery,
     &RegulationDOffering::desc, ResultKind::Records, "Retrieves the latest US Regulation D offerings."},
    {"regulation_d_offerings_by_cik", "fundraising", &kOfferingByCikQuery, &RegulationDOffering::desc,
     ResultKind::Records, "Retrieves US Regulation D offerings for one issuer CIK."},
};

}  // namespace

const ep::EndpointTable kFundraisingEndpoints{kRows};

}  // namespace quarn::endpoints
