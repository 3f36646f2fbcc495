#!/usr/bin/env bash
# check_packages.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
client=$(ls "$work"/out/kestro-b2b_*.deb) || fail "no client package"
server=$(ls "$work"/out/kestro-server_*.deb) || fail "no server package"

has() { # has PACKAGE PATH
    dpkg-deb -c "$1" | awk '{print $6}' | grep -qx "$2" || fail "$(basename "$1") lacks $2"
}
has "$client" ./usr/bin/kestro-b2b
has "$client" ./usr/share/applications/kestro-b2b.desktop
has "$client" ./usr/share/icons/hicolor/128x128/apps/kestro-b2b.png
has "$client" ./usr/share/doc/kestro-b2b/deployment.txt
has "$server" ./usr/bin/kestro-server
has "$server" ./usr/lib/systemd/system/kestro-server.service
has "$server" ./etc/default/kestro-server
if dpkg-deb -c "$server" | grep -q kestro-b2b; then fail "server package carries the client"; fi

[ "$(dpkg-deb -f "$client" Package)" = kestro-b2b ] || fail "client package name"
dpkg-deb -f "$client" Depends | grep -q libqt6widgets6 || fail "client does not depend on Qt Widgets"
dpkg-deb -f "$server" Depends | grep -q adduser || fail "server does not depend on adduser"

mkdir -p "$work/client" "$work/server" "$work/ctl"
dpkg-deb -x "$client" "$work/client"
grep -qx 'Exec=kestro-b2b' "$work/client/usr/share/applications/kestro-b2b.desktop" || fail "desktop entry Exec"
grep -q '^application server: ' "$work/client/usr/share/doc/kestro-b2b/deployment.txt" || fail "deployment values"

dpkg-deb -e "$server" "$work/ctl"
for s in postinst prerm postrm; do
    [ -x "$work/ctl/$s" ] || fail "$s missing or not executable"
    sh -n "$work/ctl/$s" || fail "$s does not parse"
done
grep -q 'adduser --system' "$work/ctl/postinst" || fail "postinst makes no system user"
grep -qx '/etc/default/kestro-server' "$work/ctl/conffiles" || fail "defaults file is not a conffile"

dpkg-deb -x "$server" "$work/server"
unit="$work/server/usr/lib/systemd/system/kestro-server.service"
grep -qx 'User=kestro' "$unit" || fail "unit does not run as its own user"
exe=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
[ -x "$work/server$exe" ] || fail "unit starts $exe, which the package lacks"

# The server from the package, on a fresh database, until it answers.
for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    HOME="$work" "$work/server$exe" --listen 127.0.0.1 --port "$port" \
        --database "$work/fresh.sqlite" --seed-stocks 200 >"$work/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 300); do
        if curl -fs -m 2 "http://127.0.0.1:$port/datasnap/rest/DSAdmin/GetPlatformName" >/dev/null 2>&1; then
            echo "packages built and checked; the packaged server answered on port $port"
            exit 0
        fi
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.2
    done
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
done
cat "$work/server.log" >&2
fail "the packaged server never answered"
