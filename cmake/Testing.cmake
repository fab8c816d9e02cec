# SPDX-License-Identifier: GPL-3.0-or-later
if(BUILD_TESTING)
  include(GoogleTest)
endif()
# The end-to-end tier needs an X server, its authority tool, the window manager, the X tools the
# tests drive it with, the peer programs and the checking tools (ffmpeg, ImageMagick); without
# any of them it is left out, saying which.
if(BUILD_TESTING AND GW_BUILD_E2E)
  foreach(tool Xvfb xauth openbox xdotool xdpyinfo xprop xwininfo xclip xcompmgr xterm xclock xeyes
      ffmpeg ffprobe convert identify import compare xdg-open)
    find_program(GW_TOOL_${tool} ${tool})
    if(NOT GW_TOOL_${tool})
      message(STATUS "${tool} not found: the end-to-end tests are left out")
      set(GW_BUILD_E2E OFF)
      break()
    endif()
  endforeach()
endif()

# The end-to-end tests see the programs in their source language, English, whatever the
# machine's locale; a test of another language sets one for the program it starts.
set(gw_source_language "LC_ALL=C.UTF-8;LANGUAGE=")

# gw_test(name LABEL unit|widgets SOURCES... LIBS... [FIXTURES...]): a GoogleTest binary, each
# case its own ctest test carrying the tier's label. Widget tests link the offscreen main, unit
# tests gtest's own. FIXTURES names the ctest fixtures the cases need.
function(gw_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS;FIXTURES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE gw_options ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE GW_BUILD_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_LABEL STREQUAL "widgets")
    target_link_libraries(${name} PRIVATE gw_widgets_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set(fixtures)
  if(ARG_FIXTURES)
    set(fixtures FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  # Settings a test writes (the save dialogs' last folders) go to a folder of the test binary's
  # own, never the user's.
  gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABEL} ${fixtures}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config/${name}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# gw_e2e_test(name COMMAND...): a test that runs under an X server of its own with openbox
# (tests/e2e/with-x.sh), labelled e2e.
function(gw_e2e_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND" ${ARGN})
  if(NOT GW_BUILD_E2E)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e/with-x.sh ${ARG_COMMAND})
  # An end-to-end test drives a real X server, window manager and peer programs and is timing
  # sensitive, so it takes two of ctest's job slots: on a small machine they run one at a time.
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT ${ARG_TIMEOUT} PROCESSORS 2
    ENVIRONMENT "GW_BUILD_DIR=${PROJECT_BINARY_DIR};GW_SOURCE_DIR=${PROJECT_SOURCE_DIR};XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/test-config/${name};${gw_source_language}")
endfunction()
