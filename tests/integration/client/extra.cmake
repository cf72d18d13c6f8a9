add_dependencies(${TEST_TARGET} hallclient)
