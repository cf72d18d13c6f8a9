# The table tests open the mahjong test pack's table.
include(${CMAKE_CURRENT_LIST_DIR}/packs/mjtest/pack.cmake)
add_dependencies(${TEST_TARGET} ${MJTEST_PACK_TARGET})
target_compile_definitions(${TEST_TARGET} PRIVATE MJTEST_PACKS_DIR="${MJTEST_PACKS_DIR}")
