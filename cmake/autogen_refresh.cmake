# With Ninja, CMake 3.25's autogen step keeps its header list from the first
# run, so a header added later through a glob is never moc'ed. When the
# globbed list changes, removing the step's timestamp makes it run again.
function(tavrune_autogen_follow_sources target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(JOIN "\n" content ${ARGN})
  set(old "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${list_file}" "${content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()
