# The version, as NEWS's top entry says it: a release,
#   argtrace 1.1.0 (2026-12-14)
# or the next one, not yet released,
#   argtrace 1.2.0 (not yet released)
# whose packages are then version 1.2.0~dev, which sorts below 1.2.0 in
# dpkg's order: a release's version names one set of files, never a
# later build's. project()'s VERSION is the number; the Debian changelog's
# top entry must be for the same version (UNRELEASED while it is not), and
# gives the time stamp (SOURCE_DATE_EPOCH, as Debian's tools take it).
# Sets argtrace_version, argtrace_released (ON or OFF), release_epoch,
# release_date ("December 14, 2026", for the manual page), release_day
# (2026-12-14) and contact (the changelog's maintainer).
set(news_file ${PROJECT_SOURCE_DIR}/NEWS)
set(changelog_file ${PROJECT_SOURCE_DIR}/debian/changelog)
# Each version is compared as a string, never put into a pattern.
file(STRINGS ${news_file} news_top LIMIT_COUNT 1)
string(REGEX MATCH "^argtrace ([^ ]+) \\((.+)\\)$" _ "${news_top}")
set(news_day ${CMAKE_MATCH_2})
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${news_file} starts '${news_top}', not 'argtrace ${PROJECT_VERSION} \
(YYYY-MM-DD)' nor 'argtrace ${PROJECT_VERSION} (not yet released)'")
elseif(news_day STREQUAL "not yet released")
  set(argtrace_released OFF)
  set(argtrace_version ${PROJECT_VERSION}~dev)
  set(distribution UNRELEASED)
else()
  set(argtrace_released ON)
  set(argtrace_version ${PROJECT_VERSION})
  set(distribution unstable)
endif()

file(STRINGS ${changelog_file} changelog_top LIMIT_COUNT 1)
string(REPLACE "\\;" ";" changelog_top "${changelog_top}")  # as file(STRINGS) escapes it
string(REGEX MATCH "^argtrace \\(([^)]*)\\) ([^;]*); " _ "${changelog_top}")
if(NOT CMAKE_MATCH_1 STREQUAL argtrace_version OR NOT CMAKE_MATCH_2 STREQUAL distribution)
  message(FATAL_ERROR "${changelog_file} starts '${changelog_top}', not \
'argtrace (${argtrace_version}) ${distribution}; ' as ${news_file} says")
endif()
file(STRINGS ${changelog_file} changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE ".*>  " "" changelog_date "${changelog_trailer}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                        date -u -d "${changelog_date}" "+%s;%B %-d, %Y;%F"
                OUTPUT_VARIABLE release OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${changelog_file}: cannot read the date '${changelog_date}'")
endif()
list(GET release 0 release_epoch)
list(GET release 1 release_date)
list(GET release 2 release_day)
if(argtrace_released AND NOT news_day STREQUAL release_day)
  message(FATAL_ERROR "${news_file} dates ${PROJECT_VERSION} ${news_day}, ${changelog_file} ${release_day}")
endif()
# Who to write to: the changelog's maintainer.
string(REGEX REPLACE "^ -- (.*>)  .*" "\\1" contact "${changelog_trailer}")
