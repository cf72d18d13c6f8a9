# The login scene tests encode and decode ProtoNet messages with the installed descriptor set.
add_dependencies(${TEST_TARGET} proto_descriptors)
