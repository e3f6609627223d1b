# SPDX-License-Identifier: GPL-3.0-or-later
#
# What a library shows of itself: its own headers, under the names they are
# included by ("platform/dienste/datei.h"), each linked into a folder of the
# build tree that holds that library's headers and nothing else. That folder
# is the only include path a library gives to what links it, so a unit sees
# the headers of what it links and no others: an include that reaches past
# the layers does not compile, whoever reviews it.
#
#   stoppfink_kopfzeilen(ZIEL [KOEPFE a.h ...])
#
# The headers are the .h files among ZIEL's sources and those named after
# KOEPFE (header-only parts, an INTERFACE library's), relative to the folder
# of the calling CMakeLists.txt.
include_guard(GLOBAL)

get_filename_component(STOPPFINK_WURZEL "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(STOPPFINK_KOPFZEILEN "${CMAKE_BINARY_DIR}/kopfzeilen")
# Configured anew from scratch, so that a header removed from a library
# leaves no link behind that would still compile.
file(REMOVE_RECURSE "${STOPPFINK_KOPFZEILEN}")

function(stoppfink_kopfzeilen ziel)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "KOEPFE")
    get_target_property(art ${ziel} TYPE)
    set(koepfe ${arg_KOEPFE})
    if(NOT art STREQUAL "INTERFACE_LIBRARY")
        get_target_property(quellen ${ziel} SOURCES)
        list(FILTER quellen INCLUDE REGEX "\\.h$")
        list(APPEND koepfe ${quellen})
    endif()
    set(ordner "${STOPPFINK_KOPFZEILEN}/${ziel}")
    file(MAKE_DIRECTORY "${ordner}")
    foreach(kopf IN LISTS koepfe)
        get_filename_component(voll "${kopf}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        file(RELATIVE_PATH name "${STOPPFINK_WURZEL}" "${voll}")
        get_filename_component(unterordner "${ordner}/${name}" DIRECTORY)
        file(MAKE_DIRECTORY "${unterordner}")
        file(CREATE_LINK "${voll}" "${ordner}/${name}" SYMBOLIC)
    endforeach()
    if(art STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${ziel} INTERFACE "${ordner}")
    else()
        target_include_directories(${ziel} PUBLIC "${ordner}")
    endif()
endfunction()
