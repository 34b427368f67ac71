# Lookup hosts are build settings baked into a small library of their own, so that
# a program can link other hosts without anything else being rebuilt.

# morvale_check_lookup_host(<setting name> <value>) stops with a clear message
# unless <value> is a host name, an IPv4 address or a bracketed IPv6 address,
# optionally followed by ":port". Anything else would make a broken URL.
function(morvale_check_lookup_host name value)
  # Highest TCP port number.
  set(maxPort 65535)
  set(hostPattern "([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])")
  # At most five port digits, so that the range check compares small numbers.
  set(portPattern "([0-9][0-9]?[0-9]?[0-9]?[0-9]?)")
  if(NOT value MATCHES "^${hostPattern}(:${portPattern})?$")
    message(FATAL_ERROR "${name} is \"${value}\"; it must be host or host:port "
                        "(for example 127.0.0.1:8600 or lookup.example)")
  endif()
  if(NOT "${CMAKE_MATCH_4}" STREQUAL "")
    if(CMAKE_MATCH_4 LESS 1 OR CMAKE_MATCH_4 GREATER maxPort)
      message(FATAL_ERROR "${name} is \"${value}\"; its port must be 1 to ${maxPort}")
    endif()
  endif()
endfunction()

# morvale_define_lookup_hosts(<target> <kind> <address primary> <address backup>
#                             <location primary> <location backup>)
# builds lookup_hosts.cpp into a library of <kind> with the four hosts baked in.
function(morvale_define_lookup_hosts target kind addressPrimary addressBackup
         locationPrimary locationBackup)
  foreach(host IN ITEMS "${addressPrimary}" "${addressBackup}" "${locationPrimary}" "${locationBackup}")
    morvale_check_lookup_host("${target} host" "${host}")
  endforeach()
  add_library(${target} ${kind} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lookup_hosts.cpp)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC morvale_text)
  target_compile_definitions(${target} PRIVATE
    MORVALE_ADDRESS_PRIMARY_HOST="${addressPrimary}"
    MORVALE_ADDRESS_BACKUP_HOST="${addressBackup}"
    MORVALE_LOCATION_PRIMARY_HOST="${locationPrimary}"
    MORVALE_LOCATION_BACKUP_HOST="${locationBackup}")
  morvale_warnings(${target})
endfunction()

# morvale_lookup_hosts_library(<target> <host:port>) makes an object library that
# sets all four lookup hosts to one value. A program that links it directly gets
# those hosts instead of the built-in ones: its object file defines the hosts
# before the linker ever looks into morvale_lookup_hosts.
function(morvale_lookup_hosts_library target host)
  morvale_define_lookup_hosts(${target} OBJECT "${host}" "${host}" "${host}" "${host}")
endfunction()

# morvale_effective_lookup_hosts(<out>) sets <out> to the four hosts of this build
# in recipe order (address primary, address backup, location primary, location
# backup): each per-page setting, or MORVALE_LOOKUP_HOST where that is empty. Each
# is checked, and a bad one is reported under the setting it came from.
function(morvale_effective_lookup_hosts out)
  set(hosts "")
  foreach(setting ADDRESS_PRIMARY ADDRESS_BACKUP LOCATION_PRIMARY LOCATION_BACKUP)
    if("${MORVALE_${setting}_HOST}" STREQUAL "")
      set(source MORVALE_LOOKUP_HOST)
    else()
      set(source MORVALE_${setting}_HOST)
    endif()
    morvale_check_lookup_host(${source} "${${source}}")
    list(APPEND hosts "${${source}}")
  endforeach()
  set(${out} "${hosts}" PARENT_SCOPE)
endfunction()
