#!/usr/bin/env python3
"""A small HTTP(S) server on 127.0.0.1 for the download tests.

Usage: http_peer.py ROOT LOG [CERT KEY]   serves ROOT, one line per request in LOG
       http_peer.py --silent              accepts connections and never answers
Prints "PORT <n>" once listening and serves until it is killed.
"""
import functools
import http.server
import socket
import ssl
import sys
import time


def silent():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(16)
    print("PORT", s.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = s.accept()
        held.append(conn)


def main():
    if sys.argv[1] == "--silent":
        silent()
        return
    root, log = sys.argv[1], sys.argv[2]

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, fmt, *args):
            with open(log, "a") as f:
                f.write("%s %s\n" % (time.time(), fmt % args))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
    if len(sys.argv) > 4:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
