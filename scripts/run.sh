#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvane from the program folder. When its settings
# name no catalogue server, the local one of tools/ serves the sample catalogue for this run, so
# a first start shows a catalogue, key words and phrases at once; a configured server is used as is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh"
# Only the program folder: the tests and benchmarks are scripts/test.sh's to build.
ORV_BUILD_TARGET=program_folder bash "$root/scripts/build.sh"
cd "$build/bin"

settings="$build/bin/Quenzo.ini"
tools="$root/tools/catalogue-server"
if ! python3 "$tools/first_run.py" needs-server "$settings"; then
  exec ./Orvane "$@"
fi

# The server prints "PORT <n>" once it listens on a free loopback port.
fifo=$(mktemp -u)
mkfifo "$fifo"
python3 "$tools/server.py" --data "$build/catalogue-sample" --port 0 >"$fifo" &
server=$!
read -r _ port <"$fifo"
rm -f "$fifo"
data="http://127.0.0.1:$port/mp3web/testjson/"
clip="http://127.0.0.1:$port/mp3web/mp3key/"
# The keys come out again when the program ends, by a helper started now that waits for the end
# of its input: the end then waits for no interpreter to start (seconds behind a version manager).
stop_server() {
  if [[ -n "${POINTER_PID:-}" && -n "${POINTER[1]:-}" ]]; then
    local pointer=$POINTER_PID
    eval "exec ${POINTER[1]}>&-"
    wait "$pointer" 2>/dev/null || true
  fi
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}
trap stop_server EXIT
coproc POINTER { exec python3 "$tools/first_run.py" hold "$settings" "$data" "$clip"; }
read -r _ <&"${POINTER[0]}"
echo "Orvane: serving the sample catalogue on 127.0.0.1:$port for this run" >&2
./Orvane "$@"
