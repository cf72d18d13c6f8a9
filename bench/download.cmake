# The benchmark starts the stand-in file host itself.
add_dependencies(${BENCH_TARGET} localhall)
