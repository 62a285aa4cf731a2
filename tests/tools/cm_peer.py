#!/usr/bin/env python3
"""TCP peers for the communications tests, on 127.0.0.1 only (standard library).

Usage: cm_peer.py MODE [ARG]. Prints "PORT <n>" once listening, then serves one
client:
  halfclose N   send N bytes (i % 251), shut down the sending side, wait for EOF
  reset         send "hello\\r\\n", then reset the connection (SO_LINGER 0)
  slowreader S  read nothing for S seconds, then read to EOF; print "<count> <md5>"
  bigline N     send N bytes "x", "\\r\\n", then "ok\\r\\n"
  telnet        send Telnet commands and data one byte at a time; print the
                bytes received back as hex
"""
import hashlib
import socket
import struct
import sys
import time


def main():
    mode = sys.argv[1]
    arg = sys.argv[2] if len(sys.argv) > 2 else None
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(1)
    srv.settimeout(30)
    print("PORT", srv.getsockname()[1], flush=True)
    conn, _ = srv.accept()
    conn.settimeout(30)
    if mode == "halfclose":
        n = int(arg)
        conn.sendall(bytes(i % 251 for i in range(n)))
        conn.shutdown(socket.SHUT_WR)
        while conn.recv(65536):
            pass
    elif mode == "reset":
        conn.sendall(b"hello\r\n")
        time.sleep(0.3)
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
        return
    elif mode == "slowreader":
        time.sleep(float(arg))
        md5 = hashlib.md5()
        count = 0
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                break
            count += len(chunk)
            md5.update(chunk)
        print(count, md5.hexdigest(), flush=True)
    elif mode == "bigline":
        conn.sendall(b"x" * int(arg) + b"\r\n" + b"ok\r\n")
        while conn.recv(65536):
            pass
    elif mode == "telnet":
        stream = b"\xff\xfd\x03" + b"\xff\xfb\x01" + b"\xff\xff" + b"hi\r\n"
        for b in stream:
            conn.sendall(bytes([b]))
            time.sleep(0.01)
        conn.settimeout(1.0)
        got = b""
        try:
            while len(got) < 6:
                chunk = conn.recv(100)
                if not chunk:
                    break
                got += chunk
        except socket.timeout:
            pass
        print(got.hex(), flush=True)
    conn.close()


if __name__ == "__main__":
    main()
