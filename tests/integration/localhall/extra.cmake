# These tests start the stand-in program itself; the descriptor set comes with the package.
add_dependencies(${TEST_TARGET} localhall proto_descriptors)
