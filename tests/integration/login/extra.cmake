# The login road against the stand-in program, with the test club and match packs.
add_dependencies(${TEST_TARGET} localhall proto_descriptors)
include(${CMAKE_SOURCE_DIR}/tests/unit/packcontract/extra.cmake)
