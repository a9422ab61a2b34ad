# Test and benchmark executables are made from the folder layout, so adding a file never
# means editing a CMakeLists.txt:
#   tests/<dir>/*_test.cpp            -> one executable per folder, test_<dir>
#   tests/<dir>/*_threaded_test.cpp   -> test_<dir>_threaded, labelled "threaded"
#                                        (these also run under ThreadSanitizer)
#   bench/<dir>/*_bench.cpp           -> one executable per file, bench_<file>

function(salon_add_test_executables root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/*_test.cpp")
  set(dirs "")
  foreach(src IN LISTS sources)
    get_filename_component(dir "${src}" DIRECTORY)
    list(APPEND dirs "${dir}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(dir IN LISTS dirs)
    file(RELATIVE_PATH rel "${root}" "${dir}")
    string(REPLACE "/" "_" name "${rel}")
    file(GLOB plain CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    file(GLOB threaded CONFIGURE_DEPENDS "${dir}/*_threaded_test.cpp")
    if(threaded)
      list(REMOVE_ITEM plain ${threaded})
    endif()
    if(plain AND NOT SALON_SANITIZE STREQUAL "thread")
      salon_make_test(test_${name} "" ${plain})
    endif()
    if(threaded)
      salon_make_test(test_${name}_threaded "threaded" ${threaded})
    endif()
  endforeach()
endfunction()

function(salon_make_test target label)
  add_executable(${target} ${ARGN})
  salon_apply_options(${target})
  target_link_libraries(${target} PRIVATE salon_test_support)
  set(props "")
  if(label)
    set(props LABELS ${label})
  endif()
  # A test executable may carry its own time-out (SALON_TEST_TIMEOUT_<target>, seconds).
  if(DEFINED SALON_TEST_TIMEOUT_${target})
    list(APPEND props TIMEOUT ${SALON_TEST_TIMEOUT_${target}})
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props} ENVIRONMENT "TZ=UTC")
endfunction()

function(salon_add_bench_executables root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${root}/*_bench.cpp")
  foreach(src IN LISTS sources)
    get_filename_component(stem "${src}" NAME_WE)
    string(REGEX REPLACE "_bench$" "" stem "${stem}")
    add_executable(bench_${stem} "${src}")
    salon_apply_options(bench_${stem})
    target_link_libraries(bench_${stem} PRIVATE salon_bench_support)
  endforeach()
endfunction()
