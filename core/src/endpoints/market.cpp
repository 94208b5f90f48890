// Market query types and endpoints: the movers, and sector and industry snapshots and histories.
#include "endpoints/table.h"
#include "responses/market.h"

namespace quarn::endpoints {
namespace {

// The performance and P/E endpoints of one side share their parameters.
constexpr Param kSectorSnapshot[] = {req("date", Arg::Date), opt("exchange", Arg::ValidatedText),
                                     opt("sector", Arg::ValidatedText)};
// Matches kSectorSnapshot except for the last filter. The date is required, so a snapshot is never
// requested for an implied day, while exchange and industry only narrow the result.
constexpr Param kIndustrySnapshot[] = {req("date", Arg::Date), opt("exchange", Arg::ValidatedText),
                                       opt("industry", Arg::ValidatedText)};
// The sector histories check sector, from, exchange, to but write the sector third.
constexpr Param kSectorHistory[] = {req("sector", Arg::ValidatedText).written(2),
                                    opt("from_", "from", Arg::Date).written(0),
                                    opt("exchange", Arg::ValidatedText).written(1), opt("to", Arg::Date).written(3)};
// Unlike the sector list above, this one has no written() calls and so sets no separate write
// order: industry, exchange, from, to. Copying the written() positions across would be wrong,
// because they belong to a list that declares from before exchange.
constexpr Param kIndustryHistory[] = {req("industry", Arg::ValidatedText), opt("exchange", Arg::ValidatedText),
                                      opt("from_", "from", Arg::Date), opt("to", Arg::Date)};

// Performance and P/E use separate descriptors over one parameter array, so a parameter added to
// kSectorSnapshot appears in both sector snapshot methods.
constexpr QueryDesc kSectorPerformanceSnapshotQuery{kSectorSnapshot};
constexpr QueryDesc kIndustryPerformanceSnapshotQuery{kIndustrySnapshot};
constexpr QueryDesc kSectorPeSnapshotQuery{kSectorSnapshot};
constexpr QueryDesc kIndustryPeSnapshotQuery{kIndustrySnapshot};
// The written() positions give this request the order from (0), exchange (1), sector (2), to (3),
// although sector is checked first. Positions must remain distinct and cover 0 to 3; an added
// parameter needs a position of its own.
constexpr QueryDesc kHistoricalSectorPerformanceQuery{kSectorHistory};
constexpr QueryDesc kHistoricalIndustryPerformanceQuery{kIndustryHistory};
constexpr QueryDesc kHistoricalSectorPeQuery{kSectorHistory};
constexpr QueryDesc kHistoricalIndustryPeQuery{kIndustryHistory};

// A snapshot and its history return the same record type, so a change to SectorPerformance or
// SectorPe reaches both methods. Every descriptor has the same C++ type, so the compiler accepts a
// sector query in an industry row; check the pairing by eye when adding one. The three movers pass
// a null query because they take no parameters.
constexpr ep::EndpointDecl kRows[] = {
    {"sector_performance_snapshot", "sector-performance-snapshot", &kSectorPerformanceSnapshotQuery,
     &SectorPerformance::desc, "Retrieves a worldwide dated sector-performance snapshot."},
    {"industry_performance_snapshot", "industry-performance-snapshot", &kIndustryPerformanceSnapshotQuery,
     &IndustryPerformance::desc, "Retrieves a worldwide dated industry-performance snapshot."},
    {"sector_pe_snapshot", "sector-pe-snapshot", &kSectorPeSnapshotQuery, &SectorPe::desc,
     "Retrieves a worldwide dated sector P/E snapshot."},
    {"industry_pe_snapshot", "industry-pe-snapshot", &kIndustryPeSnapshotQuery, &IndustryPe::desc,
     "Retrieves a worldwide dated industry P/E snapshot."},
    {"historical_sector_performance", "historical-sector-performance", &kHistoricalSectorPerformanceQuery,
     &SectorPerformance::desc, "Retrieves worldwide historical sector performance."},
    {"historical_industry_performance", "historical-industry-performance", &kHistoricalIndustryPerformanceQuery,
     &IndustryPerformance::desc, "Retrieves worldwide historical industry performance."},
    {"historical_sector_pe", "historical-sector-pe", &kHistoricalSectorPeQuery, &SectorPe::desc,
     "Retrieves worldwide historical sector P/E ratios."},
    {"historical_industry_pe", "historical-industry-pe", &kHistoricalIndustryPeQuery, &IndustryPe::desc,
     "Retrieves worldwide historical industry P/E ratios."},
    {"biggest_gainers", "biggest-gainers", nullptr, &MarketMover::desc,
     "Retrieves the US-only list of biggest stock gainers."},
    {"biggest_losers", "biggest-losers", nullptr, &MarketMover::desc,
     "Retrieves the US-only list of biggest stock losers."},
    {"most_actives", "most-actives", nullptr, &MarketMover::desc,
     "Retrieves the US-only list of most actively traded stocks."},
};

}  // namespace

// The extern keyword is repeated on the definition, so the table has external linkage even though
// this file does not include market.h, which declares it.
extern const ep::EndpointTable kMarketEndpoints{kRows};

}  // namespace quarn::endpoints
