# The installed manifest is checked against the package it describes.
add_dependencies(${TEST_TARGET} package_manifest)
