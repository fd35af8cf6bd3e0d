#!/usr/bin/env python3
"""Serves the page's site (build-web/site) over HTTP, as any static host would.

Usage: scripts/web-serve.py DIRECTORY [PORT] [HOST]

HOST 127.0.0.1 (the default) serves this machine only; 0.0.0.0 serves the local network
too, to reach the page from a phone. Offline use, installing and the wake lock need a
secure page: localhost, or HTTPS in front of this server.

The build writes each file also precompressed beside it (FILE.br, FILE.gz): a browser that
takes Brotli or gzip is sent that one, with its Content-Encoding, as a host configured as in
docs/hosting.md would send it.
"""
import errno
import functools
import http.server
import os
import socket
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
}


# The encodings of the files written beside the site's own, in the order preferred.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings that an Accept-Encoding header takes (q above 0), in lower case."""
    taken = set()
    refused = set()
    for part in (header or "").split(","):
        fields = [field.strip() for field in part.split(";")]
        coding = fields[0].lower()
        if not coding:
            continue
        quality = 1.0
        for field in fields[1:]:
            name, _, value = field.partition("=")
            if name.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        (taken if quality > 0 else refused).add(coding)
    if "*" in taken:
        taken.update(coding for coding, _ in ENCODINGS if coding not in refused)
    return taken - refused


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """The files as they are, or precompressed beside them for a browser that takes that."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        variants = [(coding, path + suffix) for coding, suffix in ENCODINGS]
        if not os.path.isfile(path) or not any(os.path.isfile(variant) for _, variant in variants):
            return super().send_head()
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        for coding, variant in variants:
            # A variant older than its file is left over from an earlier build. Whole seconds, as
            # brotli gives its output the file's time.
            if coding in taken and os.path.isfile(variant) and int(os.path.getmtime(variant)) >= int(os.path.getmtime(path)):
                return self.send_file(variant, self.guess_type(path), coding)
        return self.send_file(path, self.guess_type(path), None)

    def send_file(self, path, content_type, coding):
        try:
            file = open(path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(os.fstat(file.fileno()).st_size))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(path))))
        self.end_headers()
        return file


def addresses():
    """The machine's own addresses on its networks, for the line that says where to go."""
    found = set()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    return sorted(address for address in found if not address.startswith("127."))


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    directory = sys.argv[1]
    port_text = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else "8000"
    host = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else "127.0.0.1"
    if not port_text.isdigit() or not 0 < int(port_text) < 65536:
        print(f"web-serve: PORT must be a number from 1 to 65535, not {port_text!r}", file=sys.stderr)
        return 2
    port = int(port_text)

    handler = functools.partial(SiteHandler, directory=directory)
    handler.func.extensions_map.update(TYPES)
    try:
        server = http.server.ThreadingHTTPServer((host, port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print(f"web-serve: port {port} on {host} is taken by another program; choose another with make web-serve PORT=8080",
                  file=sys.stderr)
        elif error.errno in (errno.EADDRNOTAVAIL, socket.EAI_NONAME if hasattr(socket, "EAI_NONAME") else -2):
            print(f"web-serve: {host} is not an address of this machine", file=sys.stderr)
        else:
            print(f"web-serve: cannot serve on {host}:{port}: {error.strerror}", file=sys.stderr)
        return 1
    except socket.gaierror:
        print(f"web-serve: {host} is not an address of this machine", file=sys.stderr)
        return 1

    shown = "127.0.0.1" if host in ("0.0.0.0", "") else host
    print(f"quentaro in the browser: http://{shown}:{port}/ (Ctrl+C stops the server)")
    if host in ("0.0.0.0", ""):
        for address in addresses():
            print(f"  on this network: http://{address}:{port}/ (no offline use, installing or wake lock there: not HTTPS)")
    sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
