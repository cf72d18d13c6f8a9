# The client binary and the stand-in run as processes of their own; the stand-in publishes the built package.
add_dependencies(${TEST_TARGET} hallclient localhall package_manifest)
