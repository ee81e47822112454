"""Serves the browser page on 127.0.0.1 for `make web`.

Usage: serve_web.py PORT FOLDER. The line "Play at ..." comes once the port is
taken; a port that cannot be had is one line naming it and WEB_PORT, status 1.
"""
import functools
import http.server
import sys


def main():
    if len(sys.argv) != 3:
        print("usage: serve_web.py PORT FOLDER", file=sys.stderr)
        return 2
    port_text, folder = sys.argv[1], sys.argv[2]
    try:
        port = int(port_text)
        if not 0 < port < 65536:
            raise ValueError
    except ValueError:
        print(f"make web: \"{port_text}\" is no port; set WEB_PORT to one from 1 to 65535",
              file=sys.stderr)
        return 1
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        print(f"make web: port {port} on 127.0.0.1 cannot be had ({error.strerror}); "
              f"choose another with WEB_PORT, e.g. make web WEB_PORT={port + 1 if port < 65535 else 8000}",
              file=sys.stderr)
        return 1
    print(f"Play at http://127.0.0.1:{port}/ (Ctrl+C stops the server)", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
