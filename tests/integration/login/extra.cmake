# The login road against the stand-in program, with the test club and match packs; the run
# command's road through the client binary, which publishes the built package.
add_dependencies(${TEST_TARGET} localhall proto_descriptors hallclient package_manifest)
include(${CMAKE_SOURCE_DIR}/tests/unit/packcontract/extra.cmake)
