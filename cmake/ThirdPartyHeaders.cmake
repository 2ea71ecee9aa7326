# CLI11 and stb are header-only Debian packages under /usr/include. A cross build
# must not see the rest of /usr/include (the host's C library), so the two folders
# are linked into a build-local include directory of their own.
set(MORVANE_THIRD_PARTY_INCLUDE "${CMAKE_BINARY_DIR}/third-party-include")
foreach(package CLI stb)
  if(NOT EXISTS "/usr/include/${package}")
    message(FATAL_ERROR "/usr/include/${package} is missing: install libcli11-dev and libstb-dev")
  endif()
  file(MAKE_DIRECTORY "${MORVANE_THIRD_PARTY_INCLUDE}")
  file(CREATE_LINK "/usr/include/${package}" "${MORVANE_THIRD_PARTY_INCLUDE}/${package}" SYMBOLIC)
endforeach()
add_library(morvane_third_party INTERFACE)
target_include_directories(morvane_third_party SYSTEM INTERFACE "${MORVANE_THIRD_PARTY_INCLUDE}")
