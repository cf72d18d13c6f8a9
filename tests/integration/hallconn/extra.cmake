# The hall connection against the stand-in hall server, with the test club and match packs; the
# stand-in's file host publishes the built package.
add_dependencies(${TEST_TARGET} localhall proto_descriptors package_manifest)
include(${CMAKE_SOURCE_DIR}/tests/unit/packcontract/extra.cmake)
