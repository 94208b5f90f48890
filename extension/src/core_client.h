// The core's client header. The extension has a client.h of its own (QuarnClient), which
// shadows the core's for quoted includes from this directory, so the core's is reached by
// its path relative to this file.
#pragma once
#include "../../core/src/client.h"
