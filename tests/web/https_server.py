#!/usr/bin/env python3
"""The web server of the web access tests: python3's http.server on 127.0.0.1 behind TLS.

Serves --root and logs every request line to --log. A few paths misbehave on purpose:
  /redirect/<path>        302 to https://127.0.0.1:<port>/<path>
  /redirect-http/<path>   302 to http://127.0.0.1:<--http-port>/<path>
  a path holding stall    headers with a length of 1000, 10 bytes, then nothing more
  a file named cut*       headers with a length of 1000, 100 bytes, then the connection closes
  a file named nolength*  a body without a length
With --plain it speaks plain HTTP (what a client must refuse) and plays a proxy that wants a login:
a CONNECT to 127.0.0.1 with the Proxy-Authorization --proxy-auth gets its tunnel, any other 407.
"""
import argparse
import http.server
import os
import posixpath
import select
import socket
import ssl
import sys
import threading
import time
import urllib.parse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--http-port", type=int, default=0)
    parser.add_argument("--proxy-auth", default="")
    args = parser.parse_args()
    log_lock = threading.Lock()

    def log_line(text):
        with log_lock, open(args.log, "a", encoding="utf-8") as log:
            log.write(text + "\n")

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=args.root, **kw)

        def log_message(self, format, *a):
            pass

        def do_CONNECT(self):
            auth = self.headers.get("Proxy-Authorization", "none")
            log_line("CONNECT %s auth=%s" % (self.path, auth))
            host, _, port = self.path.rpartition(":")
            if args.proxy_auth and auth == args.proxy_auth and host == "127.0.0.1":
                self.tunnel(int(port))
                return
            self.send_response(407)
            self.send_header("Proxy-Authenticate", 'Basic realm="test"')
            self.send_header("Content-Length", "0")
            self.end_headers()

        def tunnel(self, port):
            upstream = socket.create_connection(("127.0.0.1", port), timeout=30)
            self.send_response(200, "Connection established")
            self.end_headers()
            self.wfile.flush()
            peers = [self.connection, upstream]
            try:
                while True:
                    readable, _, _ = select.select(peers, [], [], 60)
                    if not readable:
                        break
                    for source in readable:
                        data = source.recv(65536)
                        if not data:
                            return
                        (upstream if source is self.connection else self.connection).sendall(data)
            finally:
                upstream.close()
                self.close_connection = True

        def do_GET(self):
            log_line("GET %s agent=%s cache=%s" % (self.path, self.headers.get("User-Agent", ""),
                                                  self.headers.get("Cache-Control", "")))
            port = self.server.server_address[1]
            for prefix, scheme, target in (("/redirect/", "https", port), ("/redirect-http/", "http", args.http_port)):
                if self.path.startswith(prefix):
                    self.send_response(302)
                    self.send_header("Location", "%s://127.0.0.1:%d/%s" % (scheme, target, self.path[len(prefix):]))
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
            name = posixpath.basename(urllib.parse.unquote(urllib.parse.urlsplit(self.path).path))
            # A path with "stall" in it (any letter case) stalls; a name starting with "cut" is cut short.
            stall = "stall" in self.path.lower()
            if stall or name.startswith("cut"):
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                self.wfile.write(b"x" * (10 if stall else 100))
                self.wfile.flush()
                if stall:
                    time.sleep(300)
                return
            if name.startswith("nolength"):
                self.send_response(200)
                self.end_headers()
                self.wfile.write(b"y" * 50)
                return
            super().do_GET()

    class Server(http.server.ThreadingHTTPServer):
        daemon_threads = True

    if args.plain:
        # A real proxy keeps the connection for the retry with credentials.
        Handler.protocol_version = "HTTP/1.1"
    server = Server(("127.0.0.1", 0), Handler)
    if not args.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    temporary = args.port_file + ".part"
    with open(temporary, "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(temporary, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
