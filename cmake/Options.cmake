# Compiler options for our own targets (salon_apply_options) and sanitizer builds.

if(SALON_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(SALON_WERROR OFF)
elseif(SALON_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(SALON_WERROR OFF)
elseif(NOT SALON_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SALON_SANITIZE must be empty, 'address' or 'thread'")
endif()

# The fuzzing build (./test.sh --fuzz) is an ASan+UBSan build with clang whose code is also
# instrumented for libFuzzer's coverage; only the harnesses link the fuzzer's main().
if(SALON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT SALON_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "SALON_FUZZ needs clang and SALON_SANITIZE=address")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # RapidJSON's stack adds to its still-null buffer pointer on every parse, which clang's
  # pointer-overflow check reports: that check is off in RapidJSON's stack header only (see the
  # list).
  add_compile_options(-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/rapidjson.ignorelist)
endif()

function(salon_apply_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Warnings fail the debug build (the one ./test.sh runs). Optimised builds only print them:
  # GCC's flow warnings (maybe-uninitialized and friends) give false positives at -O2/-O3.
  if(SALON_WERROR AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE SALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
