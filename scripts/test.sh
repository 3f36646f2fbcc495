#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the test suite headless,
# the server suites on SQLite and on a throw-away PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen

pgstate="$PWD/build/pgcluster.state"
trap 'bash scripts/pgcluster.sh stop "$pgstate"' EXIT
KESTRO_TEST_POSTGRES=$(bash scripts/pgcluster.sh start "$pgstate")
export KESTRO_TEST_POSTGRES
# The PostgreSQL variants must run here, not skip for want of a server.
export KESTRO_REQUIRE_POSTGRES=1

ctest --test-dir build --output-on-failure -j2 --timeout 600
