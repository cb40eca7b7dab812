# The core's folders depend one way: a folder may include its own headers and those of
# the folders before it in this order, never one after it. A folder missing from the
# order fails too, so that a new folder is given its place.
#
#   base      small shared helpers: dates, values, text, the atomic file writer
#   text      user-visible texts and their formatting hooks
#   settings  the settings file and its paths
#   model     names, fields, the domain list, documents, import and export
#   net       sockets, proxies, HTTP
#   engine    scanners, workers, the scan manager
#   whois     the whois source
#   namegen   name and mask generation
#   app       where the sources are put together, and what the front ends share
#
# Usage: cmake -DCORE_DIR=<src/core> -P layering.cmake
set(order base text settings model net engine whois namegen app)

if(NOT CORE_DIR OR NOT IS_DIRECTORY "${CORE_DIR}")
    message(FATAL_ERROR "CORE_DIR must name the core's source folder")
endif()

file(GLOB_RECURSE files RELATIVE "${CORE_DIR}" "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
list(SORT files)
set(offences "")
foreach(file IN LISTS files)
    if(NOT file MATCHES "/")
        continue() # the library's own build files sit at the top
    endif()
    string(REGEX MATCH "^[^/]+" folder "${file}")
    list(FIND order "${folder}" rank)
    if(rank EQUAL -1)
        list(APPEND offences "${file}: folder '${folder}' has no place in the order")
        continue()
    endif()
    file(STRINGS "${CORE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" included "${line}")
        list(FIND order "${included}" includedRank)
        if(includedRank EQUAL -1 OR includedRank GREATER rank)
            string(STRIP "${line}" line)
            list(APPEND offences "${file}: ${line} (${folder} may not depend on ${included})")
        endif()
    endforeach()
endforeach()

if(offences)
    list(LENGTH offences count)
    list(JOIN offences "\n  " text)
    list(JOIN order " < " orderText)
    message(FATAL_ERROR "${count} include(s) against the core's layering (${orderText}):\n  ${text}")
endif()
message(STATUS "core layering holds")
