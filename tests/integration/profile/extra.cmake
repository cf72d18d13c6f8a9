# The stand-ins, and a test game pack "yymj" with the replay scene its loader enters
# ("yymj/RemarkScene"), built at <folder>/yymj/yymj.so as the module registry looks.
add_dependencies(${TEST_TARGET} localhall)
set(_packs_out ${CMAKE_CURRENT_BINARY_DIR}/${TEST_TARGET}_packs)
set(_t ${TEST_TARGET}_yymj)
file(GLOB _srcs ${CMAKE_CURRENT_LIST_DIR}/packs/yymj/*.cpp)
add_library(${_t} MODULE ${_srcs})
target_link_libraries(${_t} PRIVATE client)
set_target_properties(${_t} PROPERTIES PREFIX "" OUTPUT_NAME yymj LIBRARY_OUTPUT_DIRECTORY ${_packs_out}/yymj)
hall_warnings(${_t})
add_dependencies(${TEST_TARGET} ${_t})
target_compile_definitions(${TEST_TARGET} PRIVATE TEST_PACKS_DIR="${_packs_out}")
