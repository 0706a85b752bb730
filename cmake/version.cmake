# Before project(): the version from NEWS's top entry; unreleased, X.Y.Z~dev, which dpkg sorts below X.Y.Z.
# The time stamp from debian/changelog's top entry (1.2.1~dev-1, 1.2.0-1~bpo12+1, 1.2.0+nmu1). Each version
# is compared as a string, never put into a pattern.
set(changelog_file ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/NEWS news_top LIMIT_COUNT 1)
if(NOT news_top MATCHES "^argtrace ([0-9]+[.][0-9]+[.][0-9]+) [(](.+)[)]$")
  message(FATAL_ERROR "NEWS starts '${news_top}', not 'argtrace X.Y.Z (YYYY-MM-DD)' nor \
'argtrace X.Y.Z (not yet released)'")
endif()
set(argtrace_news_version ${CMAKE_MATCH_1})  # project()'s
set(news_day ${CMAKE_MATCH_2})
set(argtrace_version ${argtrace_news_version})
if(news_day STREQUAL "not yet released")
  string(APPEND argtrace_version ~dev)
endif()

file(STRINGS ${changelog_file} changelog_top LIMIT_COUNT 1)
string(REPLACE "\\;" ";" changelog_top "${changelog_top}")  # as file(STRINGS) escapes it
# Without its epoch, up to a Debian revision (-...) or a native package's suffix (+...).
string(REGEX MATCH "^argtrace \\(([0-9]+:)?([^-+)]*)" _ "${changelog_top}")
if(NOT CMAKE_MATCH_2 STREQUAL argtrace_version)
  message(FATAL_ERROR "${changelog_file} starts '${changelog_top}': not a Debian version of \
argtrace ${argtrace_version}, as NEWS says (argtrace (${argtrace_version}-1) ...)")
endif()
file(STRINGS ${changelog_file} changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE ".*>  " "" changelog_date "${changelog_trailer}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -d "${changelog_date}" "+%s;%B %-d, %Y;%F"
                OUTPUT_VARIABLE release OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${changelog_file}: cannot read the date '${changelog_date}'")
endif()
list(POP_FRONT release release_epoch release_date release_day)  # release_date: the man page's
if(ARGTRACE_DEVELOPER_MODE AND NOT news_day STREQUAL release_day AND NOT news_day STREQUAL "not yet released")
  message(FATAL_ERROR "NEWS dates ${argtrace_news_version} ${news_day}, ${changelog_file} ${release_day}")
endif()
