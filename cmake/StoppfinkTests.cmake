# SPDX-License-Identifier: GPL-3.0-or-later
#
# How the project's tests are registered, in one place.
#
# Every test carries one label, so that `ctest -L unit` gives a quick answer
# while working and the slow kinds can be run on their own:
#   kern         the core's own tests (doctest, no Qt), here and cross-built
#                for Windows under Wine
#   unit         QtTest programs, offscreen and in-process, seconds in all:
#                no X server, no sound server, no real waiting
#   integration  a part of the program against something real beside it, or
#                against real time: a sound server or a session bus of its
#                own, a program of the project's started as a process or at
#                a pseudo-terminal, loopback sockets and the server's own
#                timeouts, the memory left after many runs
#   e2e          the real program, under Xvfb, a window manager or a Wayland
#                compositor where it needs a display
#   paket        installing the build tree, building and installing the package
#   stil         the tree against the project's written style (its format)
#   windows      the Windows program (build-windows/, cross-built) under Wine,
#                Xvfb and openbox, against the same tables as the Linux one
set(STOPPFINK_TESTLABELS kern unit integration e2e paket stil windows)

function(stoppfink_label name label)
    if(NOT label IN_LIST STOPPFINK_TESTLABELS)
        message(FATAL_ERROR "Test ${name}: the label '${label}' is none of ${STOPPFINK_TESTLABELS}")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${label})
endfunction()

# A QtTest program and its test, run offscreen:
#   stoppfink_test(tst_name SOURCES file.cpp... LIBS library...
#                  [DEFINITIONS NAME=value...] [DEPENDS target...] [LABEL label])
# DEPENDS: programs the test starts, built before it. LABEL: unit unless given.
function(stoppfink_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "SOURCES;LIBS;DEFINITIONS;DEPENDS")
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} Qt6::Test)
    # A test is no layer: it may look at what it tests from any side.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(arg_DEFINITIONS)
        target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
    endif()
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    stoppfink_test_lauf(${name} ${name} LABEL ${arg_LABEL})
endfunction()

# One more run of a program made by stoppfink_test, with its own arguments
# (test functions, say) and environment:
#   stoppfink_test_lauf(name tst_name [ARGS argument...] [ENVIRONMENT NAME=value...] [LABEL label])
# ENVIRONMENT takes the place of the offscreen default, so it names the
# platform itself. LABEL: unit unless given. A program that skips in its
# initTestCase() (a tool it needs is missing) ran nothing: reported skipped.
function(stoppfink_test_lauf name programm)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "LABEL" "ARGS;ENVIRONMENT")
    if(NOT arg_ENVIRONMENT)
        set(arg_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    add_test(NAME ${name} COMMAND ${programm} ${arg_ARGS})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}"
        SKIP_REGULAR_EXPRESSION "SKIP   : [A-Za-z0-9_]+::initTestCase\\(\\)")
    if(NOT arg_LABEL)
        set(arg_LABEL unit)
    endif()
    stoppfink_label(${name} ${arg_LABEL})
endfunction()

# A script that starts the real program (end to end, installation, package):
#   stoppfink_skript_test(name script.sh argument... [LABEL label])
# It exits with 77, reported as skipped, when a tool it needs is missing.
# LABEL: e2e unless given.
function(stoppfink_skript_test name skript)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "LABEL" "")
    add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/${skript} ${arg_UNPARSED_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
    if(NOT arg_LABEL)
        set(arg_LABEL e2e)
    endif()
    stoppfink_label(${name} ${arg_LABEL})
endfunction()
