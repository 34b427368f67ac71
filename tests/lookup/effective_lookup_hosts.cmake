# cmake -DMORVALE_LOOKUP_HOST=... [-DMORVALE_<PAGE>_HOST=...] -DEXPECTED=a|b|c|d
#       -P effective_lookup_hosts.cmake
# Fails unless the settings resolve to the four hosts of EXPECTED, in recipe order.
include(${CMAKE_CURRENT_LIST_DIR}/../../src/lookup/lookup_hosts.cmake)
morvale_effective_lookup_hosts(hosts)
string(REPLACE "|" ";" expected "${EXPECTED}")
if(NOT "${hosts}" STREQUAL "${expected}")
  message(FATAL_ERROR "the settings resolve to \"${hosts}\", expected \"${expected}\"")
endif()
