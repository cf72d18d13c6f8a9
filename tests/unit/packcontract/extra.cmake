# The test packs (club, match and a small game) built into a pack folder of the build tree,
# each at <folder>/<pack>/<pack>.so as the module registry looks for them.
set(_packs_out ${CMAKE_CURRENT_BINARY_DIR}/${TEST_TARGET}_packs)
foreach(pack club match tgame)
  set(_t ${TEST_TARGET}_${pack})
  file(GLOB _srcs ${CMAKE_CURRENT_LIST_DIR}/packs/${pack}/*.cpp)
  add_library(${_t} MODULE ${_srcs})
  target_link_libraries(${_t} PRIVATE client)
  set_target_properties(${_t} PROPERTIES PREFIX "" OUTPUT_NAME ${pack}
    LIBRARY_OUTPUT_DIRECTORY ${_packs_out}/${pack})
  hall_warnings(${_t})
  add_dependencies(${TEST_TARGET} ${_t})
endforeach()
target_compile_definitions(${TEST_TARGET} PRIVATE TEST_PACKS_DIR="${_packs_out}")
