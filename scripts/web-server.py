#!/usr/bin/env python3
"""Serves a folder of the browser build over HTTP, as a host should: a file's precompressed copy
(FILE.br or FILE.gz beside it) is sent with its Content-Encoding when the browser accepts it, with
the right types for .wasm and the manifest, and every response asks the browser to check again
before reusing it (the service worker keeps the offline copy).

usage: web-server.py PORT [--bind ADDRESS] [--directory DIR]
"""
import argparse
import functools
import http.server
import os
import sys

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
        ".json": "application/json",
    }

    def accepted(self):
        header = self.headers.get("Accept-Encoding", "")
        names = set()
        for part in header.split(","):
            name, _, q = part.strip().partition(";q=")
            if name and q.strip() not in ("0", "0.0", "0.00", "0.000"):
                names.add(name.lower())
        return names

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path):
            accepted = self.accepted()
            for name, ext in ENCODINGS:
                if name in accepted and os.path.isfile(path + ext):
                    f = open(path + ext, "rb")
                    try:
                        size = os.fstat(f.fileno()).st_size
                        self.send_response(200)
                        self.send_header("Content-Type", self.guess_type(path))
                        self.send_header("Content-Encoding", name)
                        self.send_header("Content-Length", str(size))
                        self.end_headers()
                        return f
                    except BaseException:
                        f.close()
                        raise
        return super().send_head()

    def end_headers(self):
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the tests read the page, not the log
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("port", type=int)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", default="build/web")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
