#!/usr/bin/env python3
"""Serves the page's site (build-web/site) over HTTP, as any static host would.

Usage: scripts/web-serve.py DIRECTORY [PORT] [HOST]

HOST 127.0.0.1 (the default) serves this machine only; 0.0.0.0 serves the local network
too, to reach the page from a phone. Offline use, installing and the wake lock need a
secure page: localhost, or HTTPS in front of this server.
"""
import errno
import functools
import http.server
import socket
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
}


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

    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=directory)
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
