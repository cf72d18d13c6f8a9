# The older gold-coin room list reads the hall connection's messages with the installed schema.
add_dependencies(${TEST_TARGET} proto_descriptors)
