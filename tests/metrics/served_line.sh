# shellcheck shell=bash
# Helpers of the tests that give the metrics file and the line's recipe to real Prometheus parts
# on this machine; sourced. Each server listens on a free loopback port and is ended with the test.

fail() { echo "FAIL: $*" >&2; exit 1; }

# The recipe's one YAML block in docs/bench-line.md: the lines to add to prometheus.yml.
recipe_configuration() {
  awk '/^```yaml$/ { inside = 1; next } /^```$/ { inside = 0 } inside { print }' "$1"
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The body of an HTTP GET on standard output; fails while nothing answers.
fetch() {
  python3 -c 'import sys, urllib.request
sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' "$1"
}

servers=()
end_servers() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; done
}
trap end_servers EXIT

# serve LOG COMMAND...: starts a server in the background.
serve() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  servers+=($!)
}

# until_answered URL OUT LOG: the body of URL in OUT once the last server started answers it; at
# most 60 s, and no longer than that server runs.
until_answered() {
  local url=$1 out=$2 log=$3 status=0
  "$(dirname "${BASH_SOURCE[0]}")/poll.py" "$url" "$out" --pid "${servers[-1]}" || status=$?
  case $status in
  0) ;;
  2) fail "the server ended: $(tail -5 "$log")" ;;
  *) fail "$url never answered" ;;
  esac
}

# node_exporter serving only its textfile collector on FOLDER; prints its port.
start_exporter() {
  local exporter=$1 folder=$2 log=$3 port
  port=$(free_port)
  serve "$log" "$exporter" --collector.disable-defaults --collector.textfile \
    --collector.textfile.directory="$folder" --web.listen-address="127.0.0.1:$port"
  echo "$port"
}
