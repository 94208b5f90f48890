// The declaration helpers: counts come from the arrays, parameter rows say what they are.
#include <gtest/gtest.h>

#include "endpoint.h"
#include "field_codecs.h"
#include "../../extension/src/registry.h"
#include "responses/quote.h"

#include <string>

namespace quarn::records {
// Each F row gives the member, its JSON key and its kind. A plain field stands between the two
// secret links, so the doc notes must pick fields by kind and keep their declared order.
#define TEST_SECRET_FIELDS(F, FR)  \
  F(symbol, "symbol", Ticker)      \
  F(link_a, "linkA", SecretUrl)    \
  F(count, "count", U32)           \
  F(link_b, "linkB", SecretUrl)
QUARN_DECLARE_RECORD(TestSecrets, TEST_SECRET_FIELDS)
QUARN_DEFINE_RECORD(TestSecrets, TEST_SECRET_FIELDS)
}  // namespace quarn::records

namespace {

using namespace quarn::ep;

// A single name serves both Python and the wire; the second row needs two because from is a Python
// keyword. The third row carries an explicit rank, and the fixed row has a constant but no Python
// name.
constexpr Param kRows[] = {req("symbol", Arg::Ticker), opt("from_", "from", Arg::Date),
                           opt("limit", Arg::U32).written(0), fixed("short", "true")};
constexpr QueryDesc kQuery{kRows};

static_assert(kQuery.param_count == 4);
// A row names its result kind only when it returns something other than records.
constexpr EndpointDecl kListRow{"full", "quote", &kQuery, &quarn::records::Quote::desc, "doc"};
// A binary result has no records to describe, so the descriptor is null and the kind is spelled
// out.
constexpr EndpointDecl kBinaryRow{"xlsx", "xlsx", &kQuery, nullptr, ResultKind::Binary, "doc"};
static_assert(kListRow.result == ResultKind::Records && kBinaryRow.result == ResultKind::Binary);
static_assert(kRows[0].required && !kRows[1].required && kRows[3].arg == Arg::Const);

TEST(Declarations, RowsAndRanks) {
  EXPECT_STREQ(kRows[1].py_name, "from_");
  EXPECT_STREQ(kRows[1].wire_name, "from");
  EXPECT_STREQ(kRows[0].wire_name, "symbol");
  EXPECT_STREQ(kRows[3].constant, "true");
  EXPECT_EQ(kRows[3].py_name, nullptr);
  // Position by default, the written rank where one is given.
  EXPECT_EQ(write_rank(kRows[0], 0), 0u);
  EXPECT_EQ(write_rank(kRows[1], 1), 1u);
  // The written rank 0 replaces position 2 and ties with the first row, so a rank alone does not
  // identify a row.
  EXPECT_EQ(write_rank(kRows[2], 2), 0u);
  EXPECT_EQ(write_rank(kRows[3], 3), 3u);
}

TEST(Declarations, EndpointTablesCarryTheirCounts) {
  EXPECT_EQ(quarn::endpoints::kQuoteEndpoints.count, 16u);
  EXPECT_EQ(quarn::endpoints::kCompanyEndpoints.count, 17u);
  uint32_t n = 0;
  // Counting the rows with a method set shows that none of the 16 is blank, which the count alone
  // would not.
  for (const EndpointDecl& e : quarn::endpoints::kQuoteEndpoints) n += e.method != nullptr;
  EXPECT_EQ(n, 16u);
}

// The kind table's columns, against the groups the readers and models rely on.
TEST(Declarations, KindTableGroups) {
  using quarn::rec::Kind;
  std::string text, json_string;
  // Names are gathered in the numeric order of Kind, each followed by a space, so moving or adding
  // a text or string kind changes the expected lists.
  for (uint32_t i = 0; i < quarn::rec::kKindCount; ++i) {
    const Kind k = static_cast<Kind>(i);
    if (quarn::rec::is_text_kind(k)) text += std::string(quarn::rec::kind_name(k)) + " ";
    if (quarn::codec::is_string_kind(k)) json_string += std::string(quarn::rec::kind_name(k)) + " ";
  }
  EXPECT_EQ(text, "Text ValidatedText Ticker NumericString PercentString FiscalYear IsoTimestamp SecretUrl ");
  // Each text kind is also a JSON string kind, but Date, YnFlag and FiscalPeriod, for example, are
  // strings without being text.
  EXPECT_EQ(json_string,
            "Text ValidatedText Ticker Date DateTime UsDate NumericString PercentString FiscalYear IsoTimestamp "
            "TitleCaseBool YnFlag FiscalPeriod SecretUrl ");
  EXPECT_EQ(quarn::rec::kind_info(Kind::YnFlag).codes.count, 2u);
  EXPECT_STREQ(quarn::rec::kind_info(Kind::FiscalPeriod).codes.items[4], "FY");
  EXPECT_EQ(quarn::rec::kind_info(Kind::Text).codes.count, 0u);
}

TEST(Declarations, ChoiceSets) {
  struct Case {
    Arg arg;
    const char* label;
    std::string listed;
    std::string aliases;
  } cases[] = {
      {Arg::FiscalPeriod, "fiscal period", "Q1 Q2 Q3 Q4 FY ", ""},
      {Arg::ChartTimeframe, "timeframe", "1min 5min 15min 30min 1hour 4hour 1day ", ""},
      {Arg::StatementPeriod, "statement period", "Q1 Q2 Q3 Q4 FY annual quarter ", "quarterly>quarter "},
      {Arg::RetrievalFrequency, "retrieval frequency", "annual quarter ", "quarterly>quarter "},
      {Arg::SegmentationStructure, "segmentation structure", "flat ", ""},
  };
  for (const Case& c : cases) {
    const ChoiceSet* set = choice_set(c.arg);
    // The assertion ends the test on null because the loops below dereference the set.
    ASSERT_NE(set, nullptr) << c.label;
    std::string listed, aliases;
    for (uint32_t i = 0; i < set->listed_count; ++i) listed += std::string(set->listed[i]) + " ";
    // An alias is rendered as accepted>written: quarterly is accepted, becomes quarter, and stays
    // out of the listed choices.
    for (uint32_t i = 0; i < set->alias_count; ++i)
      aliases += std::string(set->aliases[i].accepted) + ">" + set->aliases[i].written + " ";
    EXPECT_STREQ(set->label, c.label);
    EXPECT_EQ(listed, c.listed) << c.label;
    EXPECT_EQ(aliases, c.aliases) << c.label;
  }
  // Arguments without a fixed set of choices give null, so a caller has to check before reading
  // the set.
  EXPECT_EQ(choice_set(Arg::Ticker), nullptr);
  EXPECT_EQ(choice_set(Arg::Const), nullptr);
}

// The class doc after the text signature: one note per secret link, none for other records.
TEST(Declarations, ModelDocNotesNameEverySecretField) {
  // Notes use the member name link_a rather than the key linkA, are separated by one newline and
  // end without one.
  EXPECT_EQ(quarn::py::model_doc_notes(quarn::records::TestSecrets::desc()),
            "NOTE: field `link_a` is a secret URL: it is stored privately and is only readable through its "
            "explicit `expose_secret_*` accessor.\n"
            "NOTE: field `link_b` is a secret URL: it is stored privately and is only readable through its "
            "explicit `expose_secret_*` accessor.");
  EXPECT_EQ(quarn::py::model_doc_notes(quarn::records::QuoteShort::desc()), "");
}

}  // namespace
