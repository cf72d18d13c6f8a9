# The lobby against the stand-in program, with the test club and match packs the lobby enters
# first, in the pack folder TEST_PACKS_DIR.
add_dependencies(${TEST_TARGET} localhall proto_descriptors)
include(${CMAKE_SOURCE_DIR}/tests/unit/packcontract/extra.cmake)
