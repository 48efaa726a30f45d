#!/usr/bin/env bash
# End-to-end: live updates from a resource server built by tools/resourcegen
# and served by Python's http.server on 127.0.0.1 (a free port), the way the
# README tells a maintainer to do it. Usage: updates.sh path/to/marble
set -uo pipefail
MARBLE="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
source "$HERE/check.sh"
export SDL_AUDIODRIVER=dummy

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'; }
wait_for() {  # wait_for URL: until the server answers (5 s at most)
  python3 - "$1" <<'EOF'
import sys, time, urllib.request
for _ in range(100):
    try:
        urllib.request.urlopen(sys.argv[1], timeout=1)
        sys.exit(0)
    except Exception:
        time.sleep(0.05)
sys.exit(1)
EOF
}
SERVERS=()
stop_servers() {
  for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  umount "$WORK/full" 2>/dev/null
  rm -rf "$WORK"
}
trap stop_servers EXIT

# The tables as a maintainer would edit them.
mkdir -p "$WORK/assets"
cp -r "$ROOT/assets/json" "$ROOT/assets/Mesh" "$WORK/assets/"
PORT=$(free_port)
URL="http://127.0.0.1:$PORT"
python3 "$ROOT/tools/resourcegen/make_server.py" "$WORK/srv" --url "$URL" --assets "$WORK/assets" >"$WORK/gen1" 2>&1
check "the tool builds the folder" test -s "$WORK/srv/lanterns/update_info.xml"
check "the tool lists version 1" grep -q "string: version 1" "$WORK/gen1"
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$WORK/srv" >"$WORK/http.log" 2>&1 &
SERVERS+=($!)
check "the server answers" wait_for "$URL/lanterns/filehostlist.xml"

# First start: every table is downloaded and stored.
"$MARBLE" --headless --frames 180 --resource-server "$URL" --data-dir "$WORK/d" >"$WORK/out1" 2>&1
check "first run exits 0" test $? -eq 0
for t in doll string effect; do
  check "first run downloads $t" grep -q "下載完成 : $t " "$WORK/d/marble.log"
  check "first run stores $t" cmp -s <(cat "$WORK/assets/json/$t.json"; echo) "$WORK/d/$t.json"
done
check "first run keeps the list" cmp -s <(cat "$WORK/srv/lanterns/update_info.xml"; echo) "$WORK/d/update_info.xml"

# A text changed on the server: only that table comes again.
sed -i 's/"Sum of Balances After Hits"/"Balances Summed, updated"/' "$WORK/assets/json/string.json"
python3 "$ROOT/tools/resourcegen/make_server.py" "$WORK/srv" --url "$URL" --assets "$WORK/assets" >"$WORK/gen2" 2>&1
check "the tool raises the changed table's version" grep -q "string: version 2" "$WORK/gen2"
check "the tool keeps the others" grep -q "doll: version 1" "$WORK/gen2"
"$MARBLE" --headless --frames 180 --resource-server "$URL" --data-dir "$WORK/d" >"$WORK/out2" 2>&1
check "second run exits 0" test $? -eq 0
# (the log file is the last run's)
check "second run downloads the string table" grep -q "下載完成 : string " "$WORK/d/marble.log"
check "second run leaves the doll table" test "$(grep -c '下載完成 : doll ' "$WORK/d/marble.log")" -eq 0
check "the new text is stored" grep -q "Balances Summed, updated" "$WORK/d/string.json"

# The server gone: the run goes on with what it has.
kill "${SERVERS[0]}"; wait "${SERVERS[0]}" 2>/dev/null
"$MARBLE" --headless --frames 60 --resource-server "$URL" --data-dir "$WORK/d" >"$WORK/out3" 2>&1
check "a run without its server exits 0" test $? -eq 0
check "the failure is logged" grep -q "the file-host list could not be fetched" "$WORK/d/marble.log"
check "the stored table stays" grep -q "Balances Summed, updated" "$WORK/d/string.json"

# Without a server nothing is fetched.
"$MARBLE" --headless --frames 30 --data-dir "$WORK/none" >/dev/null 2>&1
check "no server: no list" test ! -e "$WORK/none/update_info.xml"
check "no server: nothing said" bash -c "! grep -q 'resource server' '$WORK/none/marble.log'"
for bad in ftp://x http:// 127.0.0.1:80 "http://a b"; do
  "$MARBLE" --headless --frames 1 --resource-server "$bad" --data-dir "$WORK/bad" >"$WORK/outbad" 2>&1
  check "server $bad refused" test $? -ne 0
done
mkdir -p "$WORK/conf"
printf 'resource-server = %s\n' "$URL" >"$WORK/conf/marble.conf"
"$MARBLE" --headless --frames 30 --data-dir "$WORK/conf" >/dev/null 2>&1
check "the config file names the server" grep -q "resource server: $URL" "$WORK/conf/marble.log"

# A server that holds the table files: the strip shows, in both languages,
# and the headless run paces its ticks at real time while it waits.
SLOW=$(free_port)
python3 "$ROOT/tools/resourcegen/make_server.py" "$WORK/slowsrv" --url "http://127.0.0.1:$SLOW" --assets "$WORK/assets" >/dev/null 2>&1
python3 - "$SLOW" "$WORK/slowsrv" >"$WORK/slow.log" 2>&1 <<'EOF' &
import functools, http.server, sys, time
class Slow(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/files/"):
            time.sleep(30)
        return super().do_GET()
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer.daemon_threads = True
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])),
                                functools.partial(Slow, directory=sys.argv[2])).serve_forever()
EOF
SERVERS+=($!)
check "the slow server answers" wait_for "http://127.0.0.1:$SLOW/lanterns/filehostlist.xml"
for lang in zh_TW.UTF-8 en_US.UTF-8; do
  start=$(date +%s.%N)
  LANG=$lang LC_ALL=$lang "$MARBLE" --headless --frames 90 --resource-server "http://127.0.0.1:$SLOW" \
    --data-dir "$WORK/slow-$lang" --screenshot "$WORK/strip-$lang.png" >/dev/null 2>&1
  check "strip screenshot ($lang) exits 0" test $? -eq 0
  check "strip screenshot ($lang) written" test -s "$WORK/strip-$lang.png"
  took=$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$(date +%s.%N)")
  check "90 ticks with a transfer in flight take real time ($took s)" python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 1.2 else 1)" "$took"
done
[ -n "${MARBLE_KEEP_SHOTS:-}" ] && cp "$WORK"/strip-*.png "$MARBLE_KEEP_SHOTS"/ 2>/dev/null
check "the two languages draw different strips" bash -c "! cmp -s '$WORK/strip-zh_TW.UTF-8.png' '$WORK/strip-en_US.UTF-8.png'"

# A server that trickles the tables a byte at a time never stalls; the deadline
# set in marble.conf ends each transfer, and the log says so with the URL.
DRIP=$(free_port)
python3 "$ROOT/tools/resourcegen/make_server.py" "$WORK/dripsrv" --url "http://127.0.0.1:$DRIP" --assets "$WORK/assets" >/dev/null 2>&1
python3 - "$DRIP" "$WORK/dripsrv" >"$WORK/drip.log" 2>&1 <<'EOF' &
import functools, http.server, sys, time
class Drip(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if not self.path.startswith("/files/"):
            return super().do_GET()
        body = open(self.translate_path(self.path.split("?")[0]), "rb").read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(0.1)
        except OSError:
            pass
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer.daemon_threads = True
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])),
                                functools.partial(Drip, directory=sys.argv[2])).serve_forever()
EOF
SERVERS+=($!)
check "the trickling server answers" wait_for "http://127.0.0.1:$DRIP/lanterns/filehostlist.xml"
mkdir -p "$WORK/drip"
printf 'resource-server = http://127.0.0.1:%s\nhttp-deadline = 2\nhttp-min-rate = 0\n' "$DRIP" >"$WORK/drip/marble.conf"
"$MARBLE" --headless --frames 180 --data-dir "$WORK/drip" >"$WORK/out-drip" 2>&1
check "a trickled run exits 0" test $? -eq 0
check "the deadline ends the trickle, with the URL" \
  grep -q "the download of http://127.0.0.1:$DRIP/files/json/doll.json.* failed: over the deadline" "$WORK/drip/marble.log"
check "nothing trickled is stored" test ! -e "$WORK/drip/doll.json"

# The tool serving its own folder: the browser version on another origin may
# read it only with Access-Control-Allow-Origin, which goes to the origins
# allowed and to no other; the game updates from it as from any server.
CPORT=$(free_port)
CURL_="http://127.0.0.1:$CPORT"
PAGE="http://127.0.0.1:8080"
python3 "$ROOT/tools/resourcegen/make_server.py" "$WORK/corssrv" --url "$CURL_" --assets "$WORK/assets" \
  --serve --allow-origin "$PAGE" --allow-origin "https://marble.example:8443" >"$WORK/cors.log" 2>&1 &
SERVERS+=($!)
check "the tool's own server answers" wait_for "$CURL_/lanterns/filehostlist.xml"
cors_header() {  # cors_header ORIGIN PATH [METHOD]: the Access-Control-Allow-Origin sent to ORIGIN
  python3 - "$CURL_$2" "$1" "${3:-GET}" <<'EOF'
import sys, urllib.request
request = urllib.request.Request(sys.argv[1], method=sys.argv[3], headers={"Origin": sys.argv[2]} if sys.argv[2] else {})
with urllib.request.urlopen(request, timeout=5) as reply:
    print(reply.headers.get("Access-Control-Allow-Origin", "none"), reply.headers.get("Vary", ""))
EOF
}
for path in /lanterns/filehostlist.xml /lanterns/update_info.xml /files/json/doll.json; do
  check "the page's origin may read $path" test "$(cors_header "$PAGE" "$path")" = "$PAGE Origin"
done
check "a second allowed origin gets its own name back" \
  test "$(cors_header https://marble.example:8443 /files/json/string.json)" = "https://marble.example:8443 Origin"
check "an origin not allowed gets no header" test "$(cors_header http://127.0.0.1:9999 /files/json/doll.json)" = "none Origin"
check "a request with no origin gets no header" test "$(cors_header '' /files/json/doll.json)" = "none Origin"
check "a preflight is answered for the allowed origin" \
  test "$(cors_header "$PAGE" /files/json/doll.json OPTIONS)" = "$PAGE Origin"
"$MARBLE" --headless --frames 180 --resource-server "$CURL_" --data-dir "$WORK/cors-d" >"$WORK/out-cors" 2>&1
check "the game updates from the tool's own server" cmp -s <(cat "$WORK/assets/json/doll.json"; echo) "$WORK/cors-d/doll.json"
python3 "$ROOT/tools/resourcegen/make_server.py" "$WORK/x" --allow-origin "$PAGE" >"$WORK/cors-bad1" 2>&1
check "--allow-origin without --serve is refused" grep -q "goes with --serve" "$WORK/cors-bad1"
python3 "$ROOT/tools/resourcegen/make_server.py" "$WORK/x" --serve --allow-origin "$PAGE/index.html" >"$WORK/cors-bad2" 2>&1
check "an origin with a path is refused" grep -q "expected an origin" "$WORK/cors-bad2"
check "a refused origin builds nothing" test ! -e "$WORK/x"

# A nearly full disk (a small tmpfs; mounting one needs root, as in CI): the
# update must leave the record's final save its room, so the tables are
# skipped with a warning, the run saves and exits 0, and nothing is stored.
FULL="$WORK/full"
mkdir -p "$FULL"
if mount -t tmpfs -o size=1m tmpfs "$FULL" 2>/dev/null; then
  FULLPORT=$(free_port)
  python3 -m http.server "$FULLPORT" --bind 127.0.0.1 --directory "$WORK/srv" >"$WORK/full-http.log" 2>&1 &
  SERVERS+=($!)
  check "the server for the full disk answers" wait_for "http://127.0.0.1:$FULLPORT/lanterns/filehostlist.xml"
  sed -i "s|$URL|http://127.0.0.1:$FULLPORT|" "$WORK/srv/lanterns/filehostlist.xml"
  "$MARBLE" --headless --frames 10 --data-dir "$FULL/d" >"$WORK/out-full0" 2>&1
  check "a first run on the small disk exits 0" test $? -eq 0
  # Leave 256 KB: room for the tables, not for them and the record's reserve.
  avail=$(df -B1 --output=avail "$FULL" | tail -1)
  head -c $((avail - 262144)) /dev/zero >"$FULL/filler" 2>/dev/null
  "$MARBLE" --headless --frames 180 --resource-server "http://127.0.0.1:$FULLPORT" --data-dir "$FULL/d" >"$WORK/out-full" 2>&1
  check "the update on a nearly full disk still saves the record (exit 0)" test $? -eq 0
  check "the tables are skipped with the reason" grep -q "the downloaded doll.json is not stored: .* bytes free" "$FULL/d/marble.log"
  check "no table is stored" test ! -e "$FULL/d/doll.json"
  [ -n "${MARBLE_KEEP_FULL:-}" ] && cp "$WORK/out-full" "$FULL/d/marble.log" "$MARBLE_KEEP_FULL"/
  umount "$FULL"
else
  echo "skipped: the full-disk case needs root to mount a tmpfs"
fi

echo "updates: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
