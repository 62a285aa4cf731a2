#!/usr/bin/env python3
"""A scripted FTP server on 127.0.0.1 for the client's fault cases (stdlib only).

Usage: ftp_fault.py MODE. Prints "PORT <n>", serves one client:
  multiline  multi-line 220 and 230 replies
  acct       asks for an account (332) after the password
  early421   answers USER with 421 and closes
  stall      logs in, then never answers PWD
"""
import socket
import sys
import time


def main():
    mode = sys.argv[1]
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(1)
    srv.settimeout(30)
    print("PORT", srv.getsockname()[1], flush=True)
    conn, _ = srv.accept()
    conn.settimeout(30)
    f = conn.makefile("rb")

    def send(text):
        conn.sendall(text.encode("latin-1"))

    if mode == "multiline":
        send("220-Welcome\r\n220-second line\r\n220 ready\r\n")
    else:
        send("220 ready\r\n")
    while True:
        line = f.readline()
        if not line:
            break
        cmd = line.decode("latin-1").strip().split(" ")[0].upper()
        if cmd == "USER":
            if mode == "early421":
                send("421 Service not available\r\n")
                break
            send("331 password please\r\n")
        elif cmd == "PASS":
            if mode == "acct":
                send("332 account please\r\n")
            elif mode == "multiline":
                send("230-Hello\r\n230-more\r\n230 logged in\r\n")
            else:
                send("230 logged in\r\n")
        elif cmd == "ACCT":
            send("230 logged in\r\n")
        elif cmd == "PWD":
            if mode == "stall":
                time.sleep(5)
            else:
                send('257 "/" is the current directory\r\n')
        elif cmd == "QUIT":
            send("221 bye\r\n")
            break
        else:
            send("500 unknown\r\n")
    conn.close()


if __name__ == "__main__":
    main()
