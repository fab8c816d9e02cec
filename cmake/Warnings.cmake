# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for every target of ours, errors in CI, sanitizers on request, and the one include
# root: every header of ours is named from the top of the tree ("bitmap/Grab.h").
add_library(gw_options INTERFACE)
target_include_directories(gw_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(gw_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(GW_WERROR)
  target_compile_options(gw_options INTERFACE -Werror)
endif()
if(GW_SANITIZE)
  target_compile_options(gw_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(gw_options INTERFACE -fsanitize=address,undefined)
endif()
if(GW_TSAN)
  if(GW_SANITIZE)
    message(FATAL_ERROR "GW_TSAN and GW_SANITIZE cannot be built together")
  endif()
  target_compile_options(gw_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(gw_options INTERFACE -fsanitize=thread)
endif()
if(GW_FUZZ)
  # Every library of ours gets the fuzzer's coverage instrumentation, so a fuzz target steers by
  # the edges of the code it calls and not only by its own harness; the targets themselves link
  # the fuzzer (fuzz/CMakeLists.txt).
  target_compile_options(gw_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(gw_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# gw_library(name SOURCES... [LIBS ...] [PRIVATE ...]): a library of ours from the listed sources.
# LIBS are what its headers expose to its users; PRIVATE what only its sources use.
function(gw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC gw_options ${ARG_LIBS})
  if(ARG_PRIVATE)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  endif()
endfunction()
