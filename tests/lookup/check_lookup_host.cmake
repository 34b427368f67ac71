# cmake -DVALUE=<host setting> -P check_lookup_host.cmake
# Fails, with the message a configure would show, when VALUE is no valid lookup host.
include(${CMAKE_CURRENT_LIST_DIR}/../../src/lookup/lookup_hosts.cmake)
morvale_check_lookup_host(MORVALE_LOOKUP_HOST "${VALUE}")
