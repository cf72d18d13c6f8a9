# The frame bench's mahjong row opens the test pack's table.
include(${CMAKE_SOURCE_DIR}/tests/unit/mjgame/table/packs/mjtest/pack.cmake)
add_dependencies(${BENCH_TARGET} ${MJTEST_PACK_TARGET})
target_compile_definitions(${BENCH_TARGET} PRIVATE MJTEST_PACKS_DIR="${MJTEST_PACKS_DIR}")
