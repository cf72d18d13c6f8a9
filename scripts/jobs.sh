# Sourced by test.sh and run.sh: hall_jobs prints how many compile (and test) jobs to run.
# One per core, but no more than the memory free right now carries: the heaviest compile
# takes about 0.75 GiB, a test under the sanitizers about as much again, another build may be
# running beside this one, and a 23 GB machine ran out of memory at the build tool's default
# count. The argument is the MiB allowed a job (1536, or 2048 for the sanitizer build).
# HALL_JOBS overrides it.
hall_jobs() {
  local per_job_mib=${1:-1536}
  if [ -n "${HALL_JOBS:-}" ]; then
    echo "$HALL_JOBS"
    return
  fi
  local cores avail_kib by_memory
  cores=$(nproc 2>/dev/null || echo 2)
  avail_kib=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
  if [ -z "$avail_kib" ]; then
    echo $(((cores + 1) / 2))
    return
  fi
  # Keep 1 GiB for everything else on the machine.
  by_memory=$(((avail_kib / 1024 - 1024) / per_job_mib))
  local jobs=$((cores < by_memory ? cores : by_memory))
  echo $((jobs < 1 ? 1 : jobs))
}
