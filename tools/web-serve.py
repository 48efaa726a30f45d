#!/usr/bin/env python3
"""Serves the browser version's folder with the headers it needs.

    web-serve.py SITE_DIR [--port N] [--host ADDR]

The game runs threads, which a browser allows only on a cross-origin
isolated page: every response carries Cross-Origin-Opener-Policy: same-origin
and Cross-Origin-Embedder-Policy: require-corp. The page and the service
worker are never cached by the browser's HTTP cache, so a new build is seen
on the next load; wasm gets its own media type so it compiles while loading.
Serves until interrupted (Ctrl+C).
"""
import argparse
import functools
import http.server
import socketserver
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.quiet:
            return
        super().log_message(format, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    quiet = False


def main():
    parser = argparse.ArgumentParser(description="Serve the browser version of Marble Machine.")
    parser.add_argument("site", help="the built site folder (build/web/site)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on (default 127.0.0.1; 0.0.0.0 offers it to the local network)")
    parser.add_argument("--quiet", action="store_true", help="do not log each request")
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        parser.error("the port must be a number from 0 to 65535")
    handler = functools.partial(Handler, directory=args.site)
    try:
        server = Server((args.host, args.port), handler)
    except OSError as err:
        print(f"error: cannot listen on {args.host}:{args.port}: {err.strerror}", file=sys.stderr)
        return 1
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    shown = "127.0.0.1" if host == "0.0.0.0" else host
    print(f"Marble Machine is served at http://{shown}:{port}/  (Ctrl+C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
