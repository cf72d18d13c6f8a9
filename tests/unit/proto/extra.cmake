# The stand-ins' generated code on one side, the client's run-time codec on the other.
target_link_libraries(${TEST_TARGET} PRIVATE protonet_standin)
add_dependencies(${TEST_TARGET} proto_descriptors)
