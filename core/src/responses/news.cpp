/*
 * Expands the news list again, with QUARN_DEFINE_RECORD in place of QUARN_DECLARE_RECORD.
 */
#include "responses/news.h"

namespace quarn::records {

QUARN_NEWS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
