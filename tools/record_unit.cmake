# Writes the unit that defines the records of one record header (run by the build, see
# CMakeLists.txt): each line `LIST(QUARN_DECLARE_RECORD)` of core/src/responses/STEM.h becomes
# `LIST(QUARN_DEFINE_RECORD)` in UNIT.
#   cmake -DHEADER=.../responses/quote.h -DSTEM=quote -DUNIT=.../quote.cpp -P record_unit.cmake
file(STRINGS "${HEADER}" lists REGEX "^QUARN_[A-Z0-9_]+_RECORDS\\(QUARN_DECLARE_RECORD\\)$")
if(NOT lists)
  message(FATAL_ERROR "${HEADER} declares no record list: expected a line LIST(QUARN_DECLARE_RECORD)")
endif()
set(body "")
foreach(line ${lists})
  string(REPLACE "QUARN_DECLARE_RECORD" "QUARN_DEFINE_RECORD" line "${line}")
  string(APPEND body "${line}\n")
endforeach()
file(WRITE "${UNIT}" "// Written by the build from responses/${STEM}.h: the definitions of its records.
#include \"responses/${STEM}.h\"

namespace quarn::records {

${body}
}  // namespace quarn::records
")
