"""Serves the browser page's folder on 127.0.0.1, every file revalidated on
each load (Cache-Control: no-cache), so that a rebuilt page never meets a
stale file from the browser's cache.

    page_server.py FOLDER PORT [BUILD COMMAND...]

The port is taken first: when it is already in use the server says so in
one line and stops before the build command (if any) runs."""

import functools
import http.server
import subprocess
import sys

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json'}


class RevalidatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


def page_server(folder, port):
    """A server of folder bound to port on loopback (0: any free port), not
    yet serving; OSError if the port is taken."""
    return http.server.ThreadingHTTPServer(('127.0.0.1', port),
                                           functools.partial(RevalidatedHandler, directory=folder))


def main(folder, port, build):
    try:
        server = page_server(folder, int(port))
    except OSError as error:
        sys.exit(f'web: port {port} is taken ({error.strerror}): stop what uses it, or choose another,'
                 f' e.g. PORT={int(port) + 1} scripts/web')
    with server:
        if build and subprocess.run(build).returncode != 0:
            sys.exit(1)
        print(f'The editor is at http://127.0.0.1:{port}/ (Ctrl+C stops the server)', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
