# The sanitizer build (preset "sanitize"): AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer on everything compiled here; any finding ends the program with an
# error, so a test that meets one fails. With clang our code also carries libFuzzer's coverage
# and tests/fuzz builds the fuzz targets (HALL_FUZZ).
set(HALL_FUZZ OFF)
if(HALL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(HALL_FUZZ ON)
  else()
    message(STATUS "Sanitizers with ${CMAKE_CXX_COMPILER_ID}: no fuzz targets (they need clang's libFuzzer)")
  endif()
endif()
