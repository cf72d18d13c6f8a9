# The gallery also opens the views of the test packs it names (the mahjong test table).
include(${CMAKE_SOURCE_DIR}/tests/unit/mjgame/table/packs/mjtest/pack.cmake)
add_dependencies(${TEST_TARGET} ${MJTEST_PACK_TARGET})
target_compile_definitions(${TEST_TARGET} PRIVATE GALLERY_PACKS_DIR="${MJTEST_PACKS_DIR}")
