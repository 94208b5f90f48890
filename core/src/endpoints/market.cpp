#include "endpoints/market.h"

#include "responses/market.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using namespace quarn::records;

// The performance and P/E endpoints of one side share their parameters.
constexpr Param kSectorSnapshot[] = {req("date", Arg::Date), opt("exchange", Arg::ValidatedText),
                                     opt("sector", Arg::ValidatedText)};
constexpr Param kIndustrySnapshot[] = {req("date", Arg::Date), opt("exchange", Arg::ValidatedText),
                                       opt("industry", Arg::ValidatedText)};
// The sector histories check sector, from, exchange, to but write the sector third.
constexpr Param kSectorHistory[] = {req("sector", Arg::ValidatedText).written(2),
                                    opt("from_", "from", Arg::Date).written(0),
                                    opt("exchange", Arg::ValidatedText).written(1), opt("to", Arg::Date).written(3)};
constexpr Param kIndustryHistory[] = {req("industry", Arg::ValidatedText), opt("exchange", Arg::ValidatedText),
                                      opt("from_", "from", Arg::Date), opt("to", Arg::Date)};

constexpr QueryDesc kSectorPerformanceSnapshotQuery{"SectorPerformanceSnapshotQuery", kSectorSnapshot};
constexpr QueryDesc kIndustryPerformanceSnapshotQuery{"IndustryPerformanceSnapshotQuery", kIndustrySnapshot};
constexpr QueryDesc kSectorPeSnapshotQuery{"SectorPeSnapshotQuery", kSectorSnapshot};
constexpr QueryDesc kIndustryPeSnapshotQuery{"IndustryPeSnapshotQuery", kIndustrySnapshot};
constexpr QueryDesc kHistoricalSectorPerformanceQuery{"HistoricalSectorPerformanceQuery", kSectorHistory};
constexpr QueryDesc kHistoricalIndustryPerformanceQuery{"HistoricalIndustryPerformanceQuery", kIndustryHistory};
constexpr QueryDesc kHistoricalSectorPeQuery{"HistoricalSectorPeQuery", kSectorHistory};
constexpr QueryDesc kHistoricalIndustryPeQuery{"HistoricalIndustryPeQuery", kIndustryHistory};

constexpr ep::EndpointDecl kRows[] = {
    {"sector_performance_snapshot", "sector-performance-snapshot", &kSectorPerformanceSnapshotQuery,
     &SectorPerformance::desc, ResultKind::Records, "Retrieves a worldwide dated sector-performance snapshot."},
    {"industry_performance_snapshot", "industry-performance-snapshot", &kIndustryPerformanceSnapshotQuery,
     &IndustryPerformance::desc, ResultKind::Records, "Retrieves a worldwide dated industry-performance snapshot."},
    {"sector_pe_snapshot", "sector-pe-snapshot", &kSectorPeSnapshotQuery, &SectorPe::desc, ResultKind::Records,
     "Retrieves a worldwide dated sector P/E snapshot."},
    {"industry_pe_snapshot", "industry-pe-snapshot", &kIndustryPeSnapshotQuery, &IndustryPe::desc,
     ResultKind::Records, "Retrieves a worldwide dated industry P/E snapshot."},
    {"historical_sector_performance", "historical-sector-performance", &kHistoricalSectorPerformanceQuery,
     &SectorPerformance::desc, ResultKind::Records, "Retrieves worldwide historical sector performance."},
    {"historical_industry_performance", "historical-industry-performance", &kHistoricalIndustryPerformanceQuery,
     &IndustryPerformance::desc, ResultKind::Records, "Retrieves worldwide historical industry performance."},
    {"historical_sector_pe", "historical-sector-pe", &kHistoricalSectorPeQuery, &SectorPe::desc,
     ResultKind::Records, "Retrieves worldwide historical sector P/E ratios."},
    {"historical_industry_pe", "historical-industry-pe", &kHistoricalIndustryPeQuery, &IndustryPe::desc,
     ResultKind::Records, "Retrieves worldwide historical industry P/E ratios."},
    {"biggest_gainers", "biggest-gainers", nullptr, &MarketMover::desc, ResultKind::Records,
     "Retrieves the US-only list of biggest stock gainers."},
    {"biggest_losers", "biggest-losers", nullptr, &MarketMover::desc, ResultKind::Records,
     "Retrieves the US-only list of biggest stock losers."},
    {"most_actives", "most-actives", nullptr, &MarketMover::desc, ResultKind::Records,
     "Retrieves the US-only list of most actively traded stocks."},
};

}  // namespace

const ep::EndpointTable kMarketEndpoints{kRows};

}  // namespace quarn::endpoints
