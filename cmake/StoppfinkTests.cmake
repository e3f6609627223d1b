# SPDX-License-Identifier: GPL-3.0-or-later
#
# How the project's tests are registered, in one place.

# A QtTest program and its test, run offscreen:
#   stoppfink_test(tst_name SOURCES file.cpp... LIBS library...
#                  [DEFINITIONS NAME=value...] [DEPENDS target...])
# DEPENDS: programs the test starts, built before it.
function(stoppfink_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS;DEFINITIONS;DEPENDS")
    qt_add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBS} Qt6::Test)
    if(arg_DEFINITIONS)
        target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
    endif()
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A script that starts the real program (end to end, installation, package):
#   stoppfink_skript_test(name script.sh argument...)
# It exits with 77, reported as skipped, when a tool it needs is missing.
function(stoppfink_skript_test name skript)
    add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/${skript} ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endfunction()
