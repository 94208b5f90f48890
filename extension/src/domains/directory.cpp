// Python side of the directory domain: its models and `client.directory`.
#include "endpoints/directory.h"
#include "registry.h"
#include "responses/directory.h"

QUARN_REGISTER_MODELS("quarn._native.directory", QUARN_DIRECTORY_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.directory", "DirectoryNamespace",
                         "Directory endpoints for a single client, exposed as `client.directory`.", "directory",
                         quarn::endpoints::kDirectoryEndpoints)
