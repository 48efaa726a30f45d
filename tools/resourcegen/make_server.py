#!/usr/bin/env python3
"""Builds a resource server's folder from the tables in assets/, so that any
static HTTP server can offer updates:

    python3 tools/resourcegen/make_server.py OUT --url http://127.0.0.1:8000
    python3 -m http.server 8000 --bind 127.0.0.1 --directory OUT
    marble --resource-server http://127.0.0.1:8000

or, serving the folder itself (until interrupted) to the browser version on
another origin, which a browser lets read the files only when the server
allows that origin (CORS):

    python3 tools/resourcegen/make_server.py OUT --url http://127.0.0.1:8000 \
        --serve --allow-origin http://127.0.0.1:8080

OUT then holds
    lanterns/filehostlist.xml   one game-file host: URL + "/files/"
    lanterns/update_info.xml    every table with its version
    files/json/<table>.json     the tables (doll, string, effect)
    files/ui/main.mmpack        a packed-asset archive of the meshes and textures
    resources/Mesh/<name>       one archive per mesh, for the resource centre
    resources/Textures/<name>   one archive per texture (--texture NAME=FILE.png)

Versions: a table new to OUT starts at 1; run the tool again after editing a
table and its version goes up by one (a table whose text did not change keeps
its version). --set-version NAME=N fixes one. The format of the documents and
of the archive is in docs/updates.md.
"""
import argparse
import functools
import http.server
import os
import re
import struct
import sys
import urllib.parse
import xml.etree.ElementTree as ET

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# The game's one declaration of its data tables: one TABLE(...) entry a line.
TABLE_LIST = os.path.join(ROOT, "game", "data", "table_list.h")
TABLE_ENTRY = re.compile(r'^\s*TABLE\(\s*(\w+)\s*,\s*(\w+)\s*,\s*"([a-z0-9_.-]+)"\s*,\s*(\w+)\s*,\s*(\w+)\s*\)')


def declared_tables(path=TABLE_LIST):
    """The file names of the tables the server may update, in the order the
    game requests them (the order of the declaration)."""
    with open(path, encoding="utf-8") as f:
        entries = [m.groups() for m in map(TABLE_ENTRY.match, f) if m]
    if not entries:
        raise SystemExit(f"make_server: no table entries found in {path}")
    return [file for _kind, _record, file, _load, source in entries if source == "Updatable"]


TABLES = declared_tables()
MAGIC = b"MMPACK01"
UI_FOLDER = "ui/"
UI_EXTENSION = ".mmpack"


def pack(entries, main_index):
    """The packed-asset archive: header, table of names and sizes, data."""
    out = bytearray(MAGIC)
    out += struct.pack("<II", len(entries), main_index)
    for name, data in entries:
        raw = name.encode("utf-8")
        if not raw or len(raw) > 255 or "\\" in name or name.startswith("/") or \
                any(part in ("", ".", "..") for part in name.split("/")):
            raise ValueError(f"bad entry name {name!r}")
        out += struct.pack("<H", len(raw)) + raw + struct.pack("<I", len(data))
    for _, data in entries:
        out += data
    return bytes(out)


def read_versions(path):
    """{name: version} of an existing update list, or {}."""
    try:
        tree = ET.parse(path)
    except (OSError, ET.ParseError):
        return {}
    versions = {}
    for info in tree.getroot().iter("UpdateFileInfo"):
        name = info.findtext("FileName")
        try:
            versions[name] = int(info.findtext("VersionNum") or "0")
        except ValueError:
            pass
    return versions


def update_list_xml(entries):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<UpdateFileInfoList xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
             'xmlns:xsd="http://www.w3.org/2001/XMLSchema">', "  <Datas>"]
    for name, version in entries:
        lines += ["    <UpdateFileInfo>", f"      <FileName>{name}</FileName>",
                  f"      <VersionNum>{version}</VersionNum>", "    </UpdateFileInfo>"]
    lines += ["  </Datas>", "</UpdateFileInfoList>"]
    return "\n".join(lines) + "\n"


def host_list_xml(root_path, name):
    return "\n".join([
        '<?xml version="1.0" encoding="utf-8"?>',
        "<FileServerGroup>", "  <ServerList>", "    <FileHostInfo>",
        f"      <RootPath>{root_path}</RootPath>", f"      <Name>{name}</Name>",
        "      <Order>1</Order>", "      <Kind>GameFile</Kind>", "      <PingValue>0</PingValue>",
        "      <Version>1</Version>", "    </FileHostInfo>", "  </ServerList>", "</FileServerGroup>"]) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8"})) as f:
        f.write(data)


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def valid_origin(origin):
    """An origin as a browser sends it (scheme://host[:port], no path), or *."""
    return origin == "*" or bool(re.match(r"^https?://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:]+\])(:[0-9]{1,5})?$", origin))


class UpdateHandler(http.server.SimpleHTTPRequestHandler):
    """The folder as static files, with the CORS header for the origins
    allowed. The browser version's requests are plain GETs with no header of
    their own and no credentials, so no preflight comes before them; the
    OPTIONS answer is for other clients that send one."""
    allowed = ()

    def cors_origin(self):
        origin = self.headers.get("Origin")
        if origin is None or not self.allowed:
            return None
        if "*" in self.allowed:
            return "*"
        return origin if origin in self.allowed else None

    def end_headers(self):
        origin = self.cors_origin()
        if origin is not None:
            self.send_header("Access-Control-Allow-Origin", origin)
        if self.allowed and "*" not in self.allowed:
            self.send_header("Vary", "Origin")  # a cache must not hand one origin's answer to another
        super().end_headers()

    def do_OPTIONS(self):
        self.send_response(204)
        if self.cors_origin() is not None:
            self.send_header("Access-Control-Allow-Methods", "GET, HEAD")
            self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("make_server: %s %s\n" % (self.address_string(), format % args))


def serve(folder, url, bind, allowed):
    parts = urllib.parse.urlsplit(url)
    if parts.scheme != "http" or parts.path not in ("", "/"):
        raise SystemExit(f"make_server: --serve serves plain http at the root of a port; --url {url} is not that")
    port = parts.port or 80
    handler = functools.partial(type("Handler", (UpdateHandler,), {"allowed": tuple(allowed)}), directory=folder)
    try:
        server = http.server.ThreadingHTTPServer((bind, port), handler)
    except OSError as err:
        raise SystemExit(f"make_server: cannot listen on {bind}:{port}: {err.strerror}")
    print(f"serving {folder} at {url}/" + (f" to the origins {', '.join(allowed)}" if allowed else ""), flush=True)
    with server:  # until interrupted (Ctrl+C)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            return 0
    return 0


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out", nargs="?", help="the folder to fill (created when missing)")
    ap.add_argument("--list-tables", action="store_true", help="print the tables it serves, one a line, and stop")
    ap.add_argument("--url", default="http://127.0.0.1:8000",
                    help="the URL the folder will be served at (the host list points into it)")
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"), help="the assets folder holding json/ and Mesh/")
    ap.add_argument("--set-version", action="append", default=[], metavar="NAME=N", help="fix a table's version")
    ap.add_argument("--texture", action="append", default=[], metavar="NAME=FILE.png",
                    help="a texture for the resource centre")
    ap.add_argument("--serve", action="store_true",
                    help="then serve the folder at --url's port until interrupted")
    ap.add_argument("--bind", default="127.0.0.1", help="with --serve: the address to listen on")
    ap.add_argument("--allow-origin", action="append", default=[], metavar="ORIGIN",
                    help="with --serve: a page origin (http://host:port, or *) let read the files from another "
                         "origin, as the browser version is; sends Access-Control-Allow-Origin to it")
    args = ap.parse_args(argv)
    for origin in args.allow_origin:
        if not valid_origin(origin):
            ap.error(f"--allow-origin {origin}: expected an origin such as http://127.0.0.1:8080 (no path), or *")
    if args.allow_origin and not args.serve:
        ap.error("--allow-origin goes with --serve (another server must send the header itself: docs/updates.md)")
    if args.list_tables:
        print("\n".join(TABLES))
        return 0
    if args.out is None:
        ap.error("the folder to fill is missing")

    url = args.url.rstrip("/")
    if not url.startswith(("http://", "https://")):
        ap.error("--url must be an http:// or https:// URL")
    fixed = {}
    for item in args.set_version:
        name, _, number = item.partition("=")
        if name not in TABLES or not number.lstrip("-").isdigit():
            ap.error(f"--set-version {item}: expected one of {', '.join(TABLES)} = a whole number")
        fixed[name] = int(number)

    out = args.out
    list_path = os.path.join(out, "lanterns", "update_info.xml")
    old_versions = read_versions(list_path)
    entries = []
    for name in TABLES:
        text = read_bytes(os.path.join(args.assets, "json", name + ".json"))
        if text is None:
            print(f"make_server: {name}.json is missing under {args.assets}/json", file=sys.stderr)
            return 1
        target = os.path.join(out, "files", "json", name + ".json")
        served = read_bytes(target)
        version = old_versions.get(name, 0)
        if served != text or name not in old_versions:
            version += 1
        version = fixed.get(name, version)
        write(target, text)
        entries.append((name, version))
    write(list_path, update_list_xml(entries))
    write(os.path.join(out, "lanterns", "filehostlist.xml"), host_list_xml(url + "/files/", "resourcegen"))

    # The resource centre's archives and the UI kind's archive.
    assets = []
    mesh_dir = os.path.join(args.assets, "Mesh")
    for file in sorted(os.listdir(mesh_dir)) if os.path.isdir(mesh_dir) else []:
        if file.endswith(".mesh"):
            data = read_bytes(os.path.join(mesh_dir, file))
            write(os.path.join(out, "resources", "Mesh", file[:-5]), pack([(file, data)], 0))
            assets.append((file, data))
    for item in args.texture:
        name, _, file = item.partition("=")
        data = read_bytes(file)
        if not name or data is None or not data.startswith(b"\x89PNG\r\n\x1a\n"):
            ap.error(f"--texture {item}: expected NAME=FILE with a PNG file")
        write(os.path.join(out, "resources", "Textures", name), pack([(name + ".png", data)], 0))
        assets.append((name + ".png", data))
    if assets:
        write(os.path.join(out, "files", UI_FOLDER + "main" + UI_EXTENSION), pack(assets, 0))

    for name, version in entries:
        print(f"{name}: version {version}")
    if args.serve:
        return serve(out, url, args.bind, args.allow_origin)
    print(f"serve it with: python3 -m http.server {url.rsplit(':', 1)[-1] if url.count(':') == 2 else 80} "
          f"--bind 127.0.0.1 --directory {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
