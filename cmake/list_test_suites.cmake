# Script mode: writes OUTPUT, a CTest script with one test per GoogleTest suite of
# EXECUTABLE. Called after each link by tavrune_add_test_suites().
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_result
  TIMEOUT 60)
if(NOT listing_result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${listing_result}):\n${listing_errors}")
endif()

# Picture tests (a suite or case named with "Shots" or "Pictures") render
# views to files for looking at; scripts/shots runs them, CTest does not.
set(script "")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suites "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with '.', optionally followed by
  # "  # TypeParam = ..." for typed suites; case lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(checks_${suite} 0)
    set(pictures_${suite} 0)
  elseif(suite AND line MATCHES "^  ([^ ]+)")
    # Kept before the next MATCHES, which clears CMAKE_MATCH_1.
    set(case "${CMAKE_MATCH_1}")
    if(suite MATCHES "Shots|Pictures" OR case MATCHES "Shots|Pictures")
      math(EXPR pictures_${suite} "${pictures_${suite}} + 1")
    else()
      math(EXPR checks_${suite} "${checks_${suite}} + 1")
    endif()
  endif()
endforeach()
foreach(suite IN LISTS suites)
  if(checks_${suite} EQUAL 0)
    continue()
  endif()
  set(filter "${suite}.*")
  if(pictures_${suite} GREATER 0)
    string(APPEND filter "-${suite}.*Shots*:${suite}.*Pictures*")
  endif()
  string(APPEND script
    "add_test([=[${suite}]=] [==[${EXECUTABLE}]==] [=[--gtest_filter=${filter}]=] --gtest_brief=1)\n"
    "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT ${TIMEOUT} ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${script}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
