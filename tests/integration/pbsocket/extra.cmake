# Talks to the stand-in hall TCP server; the descriptor set comes with the package.
add_dependencies(${TEST_TARGET} localhall proto_descriptors)
