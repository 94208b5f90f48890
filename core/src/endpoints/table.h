// What an endpoint file writes its query types and its table with: the declaration helpers
// of endpoint.h, the shared parameter lists and the record types, under their short names.
// Included by core/src/endpoints/*.cpp only.
#pragma once
#include "endpoint.h"

namespace quarn::records {}

namespace quarn::endpoints {

using ep::Arg;
using ep::EndpointDecl;
using ep::EndpointTable;
using ep::fixed;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::req;
using ep::ResultKind;
using namespace ::quarn::ep::params;
using namespace ::quarn::records;

}  // namespace quarn::endpoints
