# Test packs (the same pack "alpha" as an installed and as a writable build) and the codec's
# descriptor set, made from the fixtures by protoc.
set(_packs_out ${CMAKE_CURRENT_BINARY_DIR}/${TEST_TARGET}_packs)
foreach(variant installed writable)
  set(_t ${TEST_TARGET}_alpha_${variant})
  add_library(${_t} MODULE ${CMAKE_CURRENT_LIST_DIR}/packs/alpha/AlphaPack.cpp)
  target_link_libraries(${_t} PRIVATE engine)
  target_compile_definitions(${_t} PRIVATE PACK_VARIANT="${variant}")
  set_target_properties(${_t} PROPERTIES PREFIX "" OUTPUT_NAME alpha
    LIBRARY_OUTPUT_DIRECTORY ${_packs_out}/${variant}/alpha)
  hall_warnings(${_t})
  add_dependencies(${TEST_TARGET} ${_t})
endforeach()

set(_fixtures ${CMAKE_CURRENT_LIST_DIR}/fixtures)
set(_schema ${CMAKE_CURRENT_BINARY_DIR}/${TEST_TARGET}_codec.pb)
add_custom_command(OUTPUT ${_schema}
  COMMAND protobuf::protoc --include_imports --descriptor_set_out=${_schema} -I ${_fixtures}
          ${_fixtures}/codec_messages.proto
  DEPENDS ${_fixtures}/codec_messages.proto ${_fixtures}/codec_common.proto
  COMMENT "Descriptor set for the codec tests")
add_custom_target(${TEST_TARGET}_schema DEPENDS ${_schema})
add_dependencies(${TEST_TARGET} ${TEST_TARGET}_schema)
target_compile_definitions(${TEST_TARGET} PRIVATE TEST_PACKS_DIR="${_packs_out}" TEST_CODEC_SCHEMA="${_schema}")

# The loopback HTTP server of tests/support runs on Debian's cpp-httplib library build.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(testsupport PUBLIC PkgConfig::HTTPLIB)
endif()

# The HTTP client's tests compress replies as a hostile host would.
find_package(ZLIB REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE ZLIB::ZLIB)
