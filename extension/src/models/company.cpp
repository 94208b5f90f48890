/*
 * Registers the company records that become Python model classes in quarn._native.company. Each
 * line ties one record type to that module name, which add_models() in module.cpp passes to
 * model_type() as the class's __module__. CompanyShareFloat and ShareFloat are separate records,
 * so each has a line of its own.
 */
#include "registry.h"
#include "responses/company.h"

QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::CompanyExecutive)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::CompanyMarketCapitalization)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::CompanyNote)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::CompanyProfile)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::CompanyShareFloat)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::DelistedCompany)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::EmployeeCount)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::ExecutiveCompensation)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::ExecutiveCompensationBenchmark)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::MergerAcquisition)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::ShareFloat)
QUARN_REGISTER_MODEL("quarn._native.company", quarn::records::StockPeer)
