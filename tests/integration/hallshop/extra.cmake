# The stand-ins, and a test pack "hall" that supplies the exchange window the packs provide
# ("hall/layer/RealExchangeLayer"), built at <folder>/hall/hall.so as the module registry looks.
add_dependencies(${TEST_TARGET} localhall)
set(_packs_out ${CMAKE_CURRENT_BINARY_DIR}/${TEST_TARGET}_packs)
set(_t ${TEST_TARGET}_hall)
file(GLOB _srcs ${CMAKE_CURRENT_LIST_DIR}/packs/hall/*.cpp)
add_library(${_t} MODULE ${_srcs})
target_link_libraries(${_t} PRIVATE client)
set_target_properties(${_t} PROPERTIES PREFIX "" OUTPUT_NAME hall LIBRARY_OUTPUT_DIRECTORY ${_packs_out}/hall)
hall_warnings(${_t})
add_dependencies(${TEST_TARGET} ${_t})
target_compile_definitions(${TEST_TARGET} PRIVATE TEST_PACKS_DIR="${_packs_out}")
