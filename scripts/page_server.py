"""Serves the browser page's folder on 127.0.0.1, every file revalidated on
each load (Cache-Control: no-cache), so that a rebuilt page never meets a
stale file from the browser's cache, and compressed (gzip) for a browser
that takes it, as web servers serve pages: a third of the bytes to carry.

    page_server.py FOLDER PORT [BUILD COMMAND...]

The port is taken first: when it is already in use the server says so in
one line and stops before the build command (if any) runs."""

import functools
import gzip
import http.server
import os
import subprocess
import sys
import urllib.parse

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json'}


COMPRESSED = ('text/', 'application/wasm', 'application/json', 'application/manifest+json')


class RevalidatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, files, **kwargs):
        self.files = files
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        return self.files.get(path) or super().translate_path(path)

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def do_GET(self):
        path = self.compressible_file()
        if path is None:
            super().do_GET()
            return
        with open(path, 'rb') as file:
            body = gzip.compress(file.read(), compresslevel=6)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def compressible_file(self):
        """The file asked for, if it is one to send compressed."""
        if 'gzip' not in self.headers.get('Accept-Encoding', ''):
            return None
        path = self.translate_path(self.path)
        if urllib.parse.urlsplit(self.path).path.endswith('/'):
            path = os.path.join(path, 'index.html')
        return path if os.path.isfile(path) and self.guess_type(path).startswith(COMPRESSED) else None

    def log_message(self, *args):
        pass


def page_server(folder, port, files=None):
    """A server of folder bound to port on loopback (0: any free port), not
    yet serving; OSError if the port is taken. files: more files, by the
    path of their address (/name), looked up on every request."""
    handler = functools.partial(RevalidatedHandler, directory=folder, files=files if files is not None else {})
    return http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)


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
