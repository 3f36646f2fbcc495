#!/usr/bin/env bash
# Runs bench_transport in a network namespace of its own, where it shapes the
# loopback with tc netem (the machine's own loopback is never touched).
#   bench/transport/run.sh BUILD_DIR [stocks]
set -euo pipefail
build=${1:?build directory}
ns="kestro-bench-$$"
ip netns add "$ns"
trap 'ip netns del "$ns"' EXIT
ip netns exec "$ns" ip link set lo up
KESTRO_BENCH_NETNS="$ns" ip netns exec "$ns" "$build/bench/transport/bench_transport" "${@:2}"
