# The hall scenes against the stand-in program, with the test club and match packs the hall
# connection installs first, and a game pack built twice (TLY's "tessaly", DDS's "dds") for the
# gold-coin wait layers, all in the one pack folder TEST_PACKS_DIR.
add_dependencies(${TEST_TARGET} localhall proto_descriptors)
include(${CMAKE_SOURCE_DIR}/tests/unit/packcontract/extra.cmake)
foreach(_pack tessaly:tessaly/layer/WaitLayer dds:dds.layer.WaitLayer)
  string(REPLACE ":" ";" _parts ${_pack})
  list(GET _parts 0 _name)
  list(GET _parts 1 _layer)
  set(_t ${TEST_TARGET}_${_name})
  add_library(${_t} MODULE ${CMAKE_CURRENT_LIST_DIR}/packs/goldwait/GoldWaitPack.cpp)
  target_link_libraries(${_t} PRIVATE client)
  target_compile_definitions(${_t} PRIVATE GOLD_WAIT_LAYER="${_layer}")
  set_target_properties(${_t} PROPERTIES PREFIX "" OUTPUT_NAME ${_name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${TEST_TARGET}_packs/${_name})
  hall_warnings(${_t})
  add_dependencies(${TEST_TARGET} ${_t})
endforeach()
