// Congressional query types and endpoints. A Senate endpoint and its House twin share one
// query type.
#include "endpoints/table.h"
#include "responses/congressional.h"

namespace quarn::endpoints {
namespace {

// The member id always travels as "senateID", for the House as well. The trades-by-id
// queries write it after page and limit, every other query before them.
constexpr Param kSymbolPaging[] = {req("symbol", Arg::Ticker), opt("page", Arg::U32), opt("limit", Arg::U32)};
// The member id is optional here, unlike in the net-worth lists, so a trades-by-id call with just
// a page and a limit is valid. With all three given, the query reads page, limit, senateID.
constexpr Param kPagingMemberId[] = {opt("page", Arg::U32), opt("limit", Arg::U32),
                                     opt("member_id", "senateID", Arg::ValidatedText)};
// Nothing is required, so an empty call asks for profiles without a filter. The member id is
// ValidatedText, which rejects blank text, whereas party and position are declared PlainText. Each
// filter has a separate entry and is sent under its camel-case name, for example latest_party as
// latestParty.
constexpr Param kProfiles[] = {opt("active", Arg::Bool),
                               opt("member_id", "senateID", Arg::ValidatedText),
                               opt("latest_party", "latestParty", Arg::PlainText),
                               opt("latest_position", "latestPosition", Arg::PlainText),
                               opt("page", Arg::U32),
                               opt("limit", Arg::U32)};
// Close to the profile filters but not the same: party and position go out under those names, not
// as latestParty and latestPosition, and there is no active switch. The two lists can't be merged
// without changing what is sent.
constexpr Param kPositions[] = {opt("member_id", "senateID", Arg::ValidatedText), opt("party", Arg::PlainText),
                                opt("position", Arg::PlainText), opt("page", Arg::U32), opt("limit", Arg::U32)};
// The member is required, because the itemized disclosures are asked for one member at a time; the
// paging after it is optional.
constexpr Param kNetWorth[] = {req("member_id", "senateID", Arg::ValidatedText), opt("page", Arg::U32),
                               opt("limit", Arg::U32)};
// Also requires the member but has no page or limit, as the reply holds totals by year and not
// single items. The optional totals_col is sent as totalsCol.
constexpr Param kNetWorthAggregated[] = {req("member_id", "senateID", Arg::ValidatedText),
                                         opt("totals_col", "totalsCol", Arg::PlainText)};

// This and the next three queries each serve two rows, one under a senate- path and one under a
// house- path. The chamber is picked by the path alone, so a parameter added to one of these
// queries appears in both chambers.
constexpr QueryDesc kLatestCongressionalDisclosuresQuery{kPaging};
constexpr QueryDesc kCongressionalTradesQuery{kSymbolPaging};
constexpr QueryDesc kCongressionalTradesByNameQuery{kName};
constexpr QueryDesc kCongressionalTradesByMemberIdQuery{kPagingMemberId};
// From here on each query belongs to a single row, so its list can change without affecting
// another endpoint.
constexpr QueryDesc kCongressionalProfilesQuery{kProfiles};
constexpr QueryDesc kCongressionalPositionsQuery{kPositions};
// Itemized and aggregated net worth need separate queries as well as separate response types,
// since just the itemized one is paged.
constexpr QueryDesc kCongressionalNetWorthQuery{kNetWorth};
constexpr QueryDesc kCongressionalNetWorthAggregatedQuery{kNetWorthAggregated};

// Profiles, positions and both net-worth endpoints exist only under "senate-" paths.
constexpr ep::EndpointDecl kRows[] = {
    {"latest_senate_disclosures", "senate-latest", &kLatestCongressionalDisclosuresQuery, &CongressionalTrade::desc,
     "Retrieves the latest Senate financial disclosures."},
    {"latest_house_disclosures", "house-latest", &kLatestCongressionalDisclosuresQuery, &CongressionalTrade::desc,
     "Retrieves the latest House financial disclosures."},
    {"senate_trades", "senate-trades", &kCongressionalTradesQuery, &CongressionalTrade::desc,
     "Retrieves Senate trades for one ticker."},
    {"senate_trades_by_name", "senate-trades-by-name", &kCongressionalTradesByNameQuery, &CongressionalTrade::desc,
     "Searches Senate trades by member name."},
    {"senate_trades_by_member_id", "senate-trades-by-id", &kCongressionalTradesByMemberIdQuery,
     &CongressionalTrade::desc, "Looks up Senate trades by an optional member ID and pagination."},
    {"house_trades", "house-trades", &kCongressionalTradesQuery, &CongressionalTrade::desc,
     "Retrieves House trades for one ticker."},
    {"house_trades_by_name", "house-trades-by-name", &kCongressionalTradesByNameQuery, &CongressionalTrade::desc,
     "Searches House trades by member name."},
    {"house_trades_by_member_id", "house-trades-by-id", &kCongressionalTradesByMemberIdQuery, &CongressionalTrade::desc,
     "Looks up House trades by an optional member ID and pagination."},
    {"profiles", "senate-profile", &kCongressionalProfilesQuery, &CongressionalMemberProfile::desc,
     "Retrieves congressional profiles using optional provider filters."},
    {"positions", "senate-positions", &kCongressionalPositionsQuery, &CongressionalMemberPosition::desc,
     "Retrieves congressional position history using optional provider filters."},
    {"net_worth", "senate-net-worth", &kCongressionalNetWorthQuery, &CongressionalMemberNetWorth::desc,
     "Retrieves itemized congressional net-worth disclosures."},
    {"net_worth_aggregated", "senate-net-worth-aggregated", &kCongressionalNetWorthAggregatedQuery,
     &CongressionalMemberNetWorthAggregate::desc, "Retrieves aggregated congressional net-worth totals by year."},
};

}  // namespace

// The extern gives this const external linkage, so the declaration in congressional.h resolves to
// it from other translation units.
extern const ep::EndpointTable kCongressionalEndpoints{kRows};

}  // namespace quarn::endpoints
