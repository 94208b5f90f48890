// Python side of the transcripts domain: its models and `client.transcripts`.
#include "endpoints/transcripts.h"
#include "registry.h"
#include "responses/transcripts.h"

QUARN_REGISTER_MODELS("quarn._native.transcripts", QUARN_TRANSCRIPT_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.transcripts", "TranscriptsNamespace",
                         "Transcripts endpoints for a single client, exposed as `client.transcripts`.",
                         "transcripts", quarn::endpoints::kTranscriptsEndpoints)
