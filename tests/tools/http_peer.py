#!/usr/bin/env python3
"""A small HTTP(S) server on 127.0.0.1 for the download tests.

Usage: http_peer.py ROOT LOG [CERT KEY]   serves ROOT, one line per request in LOG; besides:
                                          /to/<port>/<path>: 302 to http://127.0.0.1:<port>/<path>
                                          /rel/<path>: 302 to /<path>
                                          /auth/<path>: <path>, for the login user:pw only (else
                                          401); logs "AUTH <path> <Authorization header>"
                                          /lf/<path>: <path> with its header lines ended by LF
       http_peer.py --silent              accepts connections and never answers
       http_peer.py --endless KIND        answers every request with 200 and a body without
                                          end, as fast as the client takes it; KIND: chunked,
                                          eof (no length, ends with the connection) or length
                                          (announces 1 TB); prints "CLOSED <bytes>" when the
                                          client closes the connection
       http_peer.py --headers KIND        answers every request with a status line and header
                                          lines without end: KIND flood (as fast as the client
                                          takes them) or slow (one every 50 ms, 60 s at most);
                                          prints "CLOSED <bytes>" when the client closes
Prints "PORT <n>" once listening and serves until it is killed.
"""
import base64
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


def serve_until_closed(head, block, times=None, pause=0.0):
    """Answers every request with head, then block (times times, or without end),
    as fast as the client takes it or one every pause seconds; prints
    "CLOSED <bytes of block sent>" once the connection has ended."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(16)
    print("PORT", s.getsockname()[1], flush=True)
    while True:
        conn, _ = s.accept()
        request = b""
        while b"\r\n\r\n" not in request:
            got = conn.recv(65536)
            if not got:
                break
            request += got
        sent = 0
        try:
            conn.sendall(head)
            while times is None or sent < times * len(block):
                conn.sendall(block)
                sent += len(block)
                if pause:
                    time.sleep(pause)
        except OSError:
            pass
        conn.close()
        print("CLOSED", sent, flush=True)


def endless(kind):
    block = b"0123456789abcdef" * 65536  # 1 MiB
    head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
    if kind == "chunked":
        head += "Transfer-Encoding: chunked\r\n"
        block = b"%x\r\n" % len(block) + block + b"\r\n"
    elif kind == "length":
        head += "Content-Length: %d\r\n" % (1 << 40)
    else:
        head += "Connection: close\r\n"
    serve_until_closed((head + "\r\n").encode(), block)


def endless_headers(kind):
    line = b"X-Filler: " + b"a" * 60 + b"\r\n"
    if kind == "slow":
        serve_until_closed(b"HTTP/1.1 200 OK\r\n", line, 1200, 0.05)
    else:
        serve_until_closed(b"HTTP/1.1 200 OK\r\n", line * 256)


def main():
    if sys.argv[1] == "--silent":
        silent()
        return
    if sys.argv[1] == "--headers":
        endless_headers(sys.argv[2])
        return
    if sys.argv[1] == "--endless":
        endless(sys.argv[2])
        return
    root, log = sys.argv[1], sys.argv[2]

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, fmt, *args):
            with open(log, "a") as f:
                f.write("%s %s\n" % (time.time(), fmt % args))

        def redirect(self, location):
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            if self.path.startswith("/to/"):
                _, _, port, rest = self.path.split("/", 3)
                return self.redirect("http://127.0.0.1:%s/%s" % (port, rest))
            if self.path.startswith("/rel/"):
                return self.redirect(self.path[4:])
            if self.path.startswith("/auth/"):
                given = self.headers.get("Authorization", "-")
                self.log_message("AUTH %s %s", self.path, given)
                if given != "Basic " + base64.b64encode(b"user:pw").decode():
                    self.send_response(401)
                    self.send_header("WWW-Authenticate", 'Basic realm="test"')
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                self.path = self.path[5:]
            if self.path.startswith("/lf/"):
                with open(root + self.path[3:], "rb") as f:
                    body = f.read()
                self.log_request(200)
                self.wfile.write(b"HTTP/1.1 200 OK\nContent-Type: text/plain\nContent-Length: %d\n\n" % len(body)
                                 + body)
                return
            return super().do_GET()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
    if len(sys.argv) > 4:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
