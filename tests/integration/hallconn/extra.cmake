# The hall connection against the stand-in hall server, with the test club and match packs.
add_dependencies(${TEST_TARGET} localhall proto_descriptors)
include(${CMAKE_SOURCE_DIR}/tests/unit/packcontract/extra.cmake)
