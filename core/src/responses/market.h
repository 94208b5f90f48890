// Market records: the US movers lists, and sector and industry performance and P/E figures.
#pragma once
#include "record.h"

namespace quarn::records {

#define QUARN_MARKET_MOVER_FIELDS(F, FR)           \
  F(symbol, "symbol", Ticker)                      \
  F(price, "price", F64)                           \
  F(name, "name", Text)                            \
  F(change, "change", F64)                         \
  F(changes_percentage, "changesPercentage", F64)  \
  F(exchange, "exchange", ValidatedText)

// One date, one group (sector or industry), one exchange and one figure.
#define QUARN_SECTOR_GROUP_FIELDS(F, FR) \
  F(date, "date", Date)                  \
  F(sector, "sector", ValidatedText)     \
  F(exchange, "exchange", ValidatedText)

#define QUARN_INDUSTRY_GROUP_FIELDS(F, FR) \
  F(date, "date", Date)                    \
  F(industry, "industry", ValidatedText)   \
  F(exchange, "exchange", ValidatedText)

#define QUARN_SECTOR_PERFORMANCE_FIELDS(F, FR) \
  QUARN_SECTOR_GROUP_FIELDS(F, FR)             \
  F(average_change, "averageChange", F64)

#define QUARN_INDUSTRY_PERFORMANCE_FIELDS(F, FR) \
  QUARN_INDUSTRY_GROUP_FIELDS(F, FR)             \
  F(average_change, "averageChange", F64)

#define QUARN_SECTOR_PE_FIELDS(F, FR) \
  QUARN_SECTOR_GROUP_FIELDS(F, FR)    \
  F(pe, "pe", F64)

#define QUARN_INDUSTRY_PE_FIELDS(F, FR) \
  QUARN_INDUSTRY_GROUP_FIELDS(F, FR)    \
  F(pe, "pe", F64)

// The market records, in declaration order.
#define QUARN_MARKET_RECORDS(R)                                  \
  R(MarketMover, QUARN_MARKET_MOVER_FIELDS)                      \
  R(SectorPerformance, QUARN_SECTOR_PERFORMANCE_FIELDS)          \
  R(IndustryPerformance, QUARN_INDUSTRY_PERFORMANCE_FIELDS)      \
  R(SectorPe, QUARN_SECTOR_PE_FIELDS)                            \
  R(IndustryPe, QUARN_INDUSTRY_PE_FIELDS)
QUARN_MARKET_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
