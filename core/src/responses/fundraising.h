// Fundraising records: crowdfunding and Regulation D offerings and the rows of their searches.
#pragma once
#include "record.h"

namespace quarn::records {

// The filing facts both offering records carry after their offering date.
#define QUARN_OFFERING_FILING_FIELDS(F, FR)  \
  F(filing_date, "filingDate", DateTime)     \
  F(accepted_date, "acceptedDate", DateTime) \
  F(form_type, "formType", ValidatedText)    \
  F(form_signification, "formSignification", Text)

// The two cash keys carry a capital V ("EquiValent"); the dates are written month first.
#define QUARN_CROWDFUNDING_OFFERING_FIELDS(F, FR)                                                          \
  F(cik, "cik", ValidatedText)                                                                             \
  F(company_name, "companyName", Text)                                                                     \
  F(date, "date", UsDate)                                                                                  \
  QUARN_OFFERING_FILING_FIELDS(F, FR)                                                                      \
  F(name_of_issuer, "nameOfIssuer", Text)                                                                  \
  F(legal_status_form, "legalStatusForm", Text)                                                            \
  F(jurisdiction_organization, "jurisdictionOrganization", Text)                                           \
  F(issuer_street, "issuerStreet", Text)                                                                   \
  F(issuer_city, "issuerCity", Text)                                                                       \
  F(issuer_state_or_country, "issuerStateOrCountry", Text)                                                 \
  F(issuer_zip_code, "issuerZipCode", Text)                                                                \
  F(issuer_website, "issuerWebsite", Text)                                                                 \
  F(intermediary_company_name, "intermediaryCompanyName", Text)                                            \
  F(intermediary_commission_cik, "intermediaryCommissionCik", ValidatedText)                               \
  F(intermediary_commission_file_number, "intermediaryCommissionFileNumber", Text)                         \
  F(compensation_amount, "compensationAmount", Text)                                                       \
  F(financial_interest, "financialInterest", Text)                                                         \
  F(security_offered_type, "securityOfferedType", Text)                                                    \
  F(security_offered_other_description, "securityOfferedOtherDescription", Nullable<Text>)                 \
  F(number_of_security_offered, "numberOfSecurityOffered", F64)                                            \
  F(offering_price, "offeringPrice", KeepExponent<ExactNumber>)                                            \
  F(offering_amount, "offeringAmount", F64)                                                                \
  F(over_subscription_accepted, "overSubscriptionAccepted", YnFlag)                                        \
  F(over_subscription_allocation_type, "overSubscriptionAllocationType", Text)                             \
  F(maximum_offering_amount, "maximumOfferingAmount", F64)                                                 \
  F(offering_deadline_date, "offeringDeadlineDate", UsDate)                                                \
  F(current_number_of_employees, "currentNumberOfEmployees", U64)                                          \
  F(total_asset_most_recent_fiscal_year, "totalAssetMostRecentFiscalYear", F64)                            \
  F(total_asset_prior_fiscal_year, "totalAssetPriorFiscalYear", F64)                                       \
  F(cash_and_cash_equivalent_most_recent_fiscal_year, "cashAndCashEquiValentMostRecentFiscalYear", F64)    \
  F(cash_and_cash_equivalent_prior_fiscal_year, "cashAndCashEquiValentPriorFiscalYear", F64)               \
  F(accounts_receivable_most_recent_fiscal_year, "accountsReceivableMostRecentFiscalYear", F64)            \
  F(accounts_receivable_prior_fiscal_year, "accountsReceivablePriorFiscalYear", F64)                       \
  F(short_term_debt_most_recent_fiscal_year, "shortTermDebtMostRecentFiscalYear", F64)                     \
  F(short_term_debt_prior_fiscal_year, "shortTermDebtPriorFiscalYear", F64)                                \
  F(long_term_debt_most_recent_fiscal_year, "longTermDebtMostRecentFiscalYear", F64)                       \
  F(long_term_debt_prior_fiscal_year, "longTermDebtPriorFiscalYear", F64)                                  \
  F(revenue_most_recent_fiscal_year, "revenueMostRecentFiscalYear", F64)                                   \
  F(revenue_prior_fiscal_year, "revenuePriorFiscalYear", F64)                                              \
  F(cost_goods_sold_most_recent_fiscal_year, "costGoodsSoldMostRecentFiscalYear", F64)                     \
  F(cost_goods_sold_prior_fiscal_year, "costGoodsSoldPriorFiscalYear", F64)                                \
  F(taxes_paid_most_recent_fiscal_year, "taxesPaidMostRecentFiscalYear", F64)                              \
  F(taxes_paid_prior_fiscal_year, "taxesPaidPriorFiscalYear", F64)                                         \
  F(net_income_most_recent_fiscal_year, "netIncomeMostRecentFiscalYear", F64)                              \
  F(net_income_prior_fiscal_year, "netIncomePriorFiscalYear", F64)

// incorporatedWithinFiveYears may be null and dateOfFirstSale empty; both keys are required.
#define QUARN_REGULATION_D_OFFERING_FIELDS(F, FR)                                                   \
  F(cik, "cik", ValidatedText)                                                                      \
  F(company_name, "companyName", Text)                                                              \
  F(date, "date", Date)                                                                             \
  QUARN_OFFERING_FILING_FIELDS(F, FR)                                                               \
  F(entity_name, "entityName", Text)                                                                \
  F(issuer_street, "issuerStreet", Text)                                                            \
  F(issuer_city, "issuerCity", Text)                                                                \
  F(issuer_state_or_country, "issuerStateOrCountry", Text)                                          \
  F(issuer_state_or_country_description, "issuerStateOrCountryDescription", Text)                   \
  F(issuer_zip_code, "issuerZipCode", Text)                                                         \
  F(issuer_phone_number, "issuerPhoneNumber", Text)                                                 \
  F(jurisdiction_of_incorporation, "jurisdictionOfIncorporation", Text)                             \
  F(entity_type, "entityType", Text)                                                                \
  F(incorporated_within_five_years, "incorporatedWithinFiveYears", Nullable<Bool>)                  \
  F(year_of_incorporation, "yearOfIncorporation", Text)                                             \
  F(related_person_first_name, "relatedPersonFirstName", Text)                                      \
  F(related_person_last_name, "relatedPersonLastName", Text)                                        \
  F(related_person_street, "relatedPersonStreet", Text)                                             \
  F(related_person_city, "relatedPersonCity", Text)                                                 \
  F(related_person_state_or_country, "relatedPersonStateOrCountry", Text)                           \
  F(related_person_state_or_country_description, "relatedPersonStateOrCountryDescription", Text)    \
  F(related_person_zip_code, "relatedPersonZipCode", Text)                                          \
  F(related_person_relationship, "relatedPersonRelationship", Text)                                 \
  F(industry_group_type, "industryGroupType", Text)                                                 \
  F(revenue_range, "revenueRange", Text)                                                            \
  F(federal_exemptions_exclusions, "federalExemptionsExclusions", Text)                             \
  F(is_amendment, "isAmendment", Bool)                                                              \
  F(date_of_first_sale, "dateOfFirstSale", EmptyDate)                                               \
  F(duration_of_offering_is_more_than_year, "durationOfOfferingIsMoreThanYear", Bool)               \
  F(securities_offered_are_of_equity_type, "securitiesOfferedAreOfEquityType", Bool)                \
  F(is_business_combination_transaction, "isBusinessCombinationTransaction", Bool)                  \
  F(minimum_investment_accepted, "minimumInvestmentAccepted", F64)                                  \
  F(total_offering_amount, "totalOfferingAmount", F64)                                              \
  F(total_amount_sold, "totalAmountSold", F64)                                                      \
  F(total_amount_remaining, "totalAmountRemaining", F64)                                            \
  F(has_non_accredited_investors, "hasNonAccreditedInvestors", Bool)                                \
  F(total_number_already_invested, "totalNumberAlreadyInvested", U64)                               \
  F(sales_commissions, "salesCommissions", F64)                                                     \
  F(finders_fees, "findersFees", F64)                                                               \
  F(gross_proceeds_used, "grossProceedsUsed", F64)

// The search rows name a filer and a date; they differ only in how the date is read.
#define QUARN_OFFERING_SEARCH_FILER_FIELDS(F, FR) \
  F(cik, "cik", ValidatedText)                    \
  F(name, "name", Text)

// The crowdfunding date is kept as the service's JSON, unread; null leaves it absent.
#define QUARN_CROWDFUNDING_OFFERING_SEARCH_RESULT_FIELDS(F, FR) \
  QUARN_OFFERING_SEARCH_FILER_FIELDS(F, FR)                     \
  F(date, "date", Nullable<RawJson>)

// Expands to cik, name and date, in that order, with the first two rows coming from the shared
// filer group, so an edit to that group changes the crowdfunding row as well. The date has no
// Nullable wrapper here, unlike in the crowdfunding row. It also differs from RegulationDOffering,
// which reads its own "date" key as a Date with no time of day, so the two readers can't be
// swapped or merged into one shared row without changing what one of the records accepts. The
// group is a two-parameter macro, which is why both F and FR are passed on to it.
#define QUARN_REGULATION_D_OFFERING_SEARCH_RESULT_FIELDS(F, FR) \
  QUARN_OFFERING_SEARCH_FILER_FIELDS(F, FR)                     \
  F(date, "date", DateTime)

// The fundraising records, in declaration order.
#define QUARN_FUNDRAISING_RECORDS(R)                                                       \
  R(CrowdfundingOffering, QUARN_CROWDFUNDING_OFFERING_FIELDS)                              \
  R(RegulationDOffering, QUARN_REGULATION_D_OFFERING_FIELDS)                               \
  R(CrowdfundingOfferingSearchResult, QUARN_CROWDFUNDING_OFFERING_SEARCH_RESULT_FIELDS)    \
  R(RegulationDOfferingSearchResult, QUARN_REGULATION_D_OFFERING_SEARCH_RESULT_FIELDS)
// The field lists are expanded here, not where they are written, so every list and shared group
// named by a record must be defined above this point. The matching source file runs the same list
// through QUARN_DEFINE_RECORD, so the list macro has to stay defined after the header ends, and a
// record added to it reaches both expansions. None of these four records nests another, so their
// order is free. A field type must not contain a bare comma: Nullable<Text> is one macro argument,
// but a template with two arguments would be split in two, because angle brackets don't group for
// the preprocessor.
QUARN_FUNDRAISING_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
