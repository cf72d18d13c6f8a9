# These tests start the stand-in program itself; the descriptor set comes with the package.
add_dependencies(${TEST_TARGET} localhall proto_descriptors)
# The stand-in's message ids, read from its own source.
hall_include_root(${TEST_TARGET} PRIVATE tools)
