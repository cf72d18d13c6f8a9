# The tests register the installed ProtoNet descriptor set.
add_dependencies(${TEST_TARGET} proto_descriptors)
