#!/usr/bin/env python3
"""A scripted FTP server on 127.0.0.1 for the client's fault cases (stdlib only).

Usage: ftp_fault.py MODE. Prints "PORT <n>", serves one client (passive data
connections only, always on 127.0.0.1):
  multiline  multi-line 220 and 230 replies
  acct       asks for an account (332) after the password
  early421   answers USER with 421 and closes
  late421    logs in, then answers PWD with 421 and closes
  badpass    answers PASS with 530
  stall      logs in, then never answers PWD or STAT
  lfonly     ends its reply lines with LF alone
  bigline    answers PWD with a 1 MiB line
  cut426     RETR: half the data, the data connection closed, then 426
  early226   RETR: 226 first, the data bytes after it
  pasv2      PASV names 127.0.0.2 (the data listener is on 127.0.0.1)
  pasv0      PASV names port 0
  hostile    LIST gives DOS lines and hostile names; RETR serves any name
  list150    LIST: 150, then nothing (the data connection held open)
STAT of a quoted name gets an empty status, as vsftpd answers it (the quotes
are part of the name it looks for).
  short226   RETR: 150 announcing the size, half the data, then 226
  retr421    RETR: 150, half the data, then 421 and the control connection closed
  retrdrop   RETR: 150, half the data, then the control connection closed without a word
  subneg     a Telnet subnegotiation (IAC SB 24) that never ends, instead of a greeting
  endless    answers PWD and STAT with a multi-line reply that never ends
  upfail     STOR: takes a little of the data, resets the data connection, then 426
  active150  STOR in active mode: 150 first, then the connection to the PORT address;
             prints "STORED <bytes>" when the data has arrived
  lateack    STOR (passive or active): the data connection is made and its sending
             side shut, then 150 and "READY" printed (a test that waits for it finds
             the 150 and the data connection's notifications waiting in one go);
             prints "STORED <bytes>" when the data has arrived
The first RETR only fails in these modes; later ones send the file:
  reset      150, the data connection reset, then (a little later) 426
  pasvnone   the PASV before it names a port where nothing listens; RETR gets 425
  long       150 announcing 1000 bytes, then data until the client closes (32 MB at
             most), then 426
Only f.bin fails in these modes; other names are sent whole:
  oversize   its status lists 10 bytes; RETR: a 150 without a size, then data until
             the client closes (32 MB at most), then 426
  unlisted   the same, its status listing 0 bytes
  drip       RETR: a 150 without a size, then one byte every 20 ms until the client
             closes (60 s at most), then 426
Every status lists 65536 bytes in this mode; the file has grown since:
  grow       RETR of g.bin: a 150 announcing 65536 bytes, then the whole file
             (it lies), then 426 once the client closes; other names: a 150
             without a size, the whole file, 226
"""
import socket
import struct
import sys
import time

FILE = bytes(range(256)) * 400  # 102400 bytes

HOSTILE_LIST = (
    "01-01-20  12:00PM       <DIR>          sub\r\n"
    "01-01-20  12:00PM             10 ok.zip\r\n"
    "01-01-20  12:00PM             10 ..\r\n"
    "01-01-20  12:00PM             10 ../evil.zip\r\n"
    "01-01-20  12:00PM             10 a\\b.zip\r\n"
    "01-01-20  12:00PM             10 bell\x07.zip\r\n"
    "01-01-20  12:00PM              0 empty.zip\r\n"
    "-rw-r--r-- 1 u g 10 Jan 01 2020 with blank.zip\r\n"
)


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
    eol = "\n" if mode == "lfonly" else "\r\n"
    data_srv = None

    def send(text):
        conn.sendall(text.replace("\r\n", eol).encode("latin-1"))

    def data_conn():
        if data_srv is None and port_addr is not None:  # active mode
            return socket.create_connection(port_addr, timeout=30)
        c, _ = data_srv.accept()
        c.settimeout(30)
        return c

    def flood(head, block):
        # Sends until the client goes away (or a minute has passed).
        end = time.time() + 60
        try:
            conn.sendall(head)
            while time.time() < end:
                conn.sendall(block)
        except OSError:
            pass

    port_addr = None
    retr_count = 0
    if mode == "subneg":
        flood(b"\xff\xfa\x18", b"x" * 65536)
        conn.close()
        return
    if mode == "multiline":
        send("220-Welcome\r\n220-second line\r\n220 ready\r\n")
    else:
        send("220 ready\r\n")
    while True:
        line = f.readline()
        if not line:
            break
        text = line.decode("latin-1").strip()
        cmd, _, arg = text.partition(" ")
        cmd = cmd.upper()
        if cmd == "USER":
            if mode == "early421":
                send("421 Service not available\r\n")
                break
            send("331 password please\r\n")
        elif cmd == "PASS":
            if mode == "acct":
                send("332 account please\r\n")
            elif mode == "badpass":
                send("530 Login incorrect\r\n")
            elif mode == "multiline":
                send("230-Hello\r\n230-more\r\n230 logged in\r\n")
            else:
                send("230 logged in\r\n")
        elif cmd == "ACCT":
            send("230 logged in\r\n")
        elif cmd == "PWD":
            if mode == "stall":
                time.sleep(5)
            elif mode == "late421":
                send("421 Shutting down\r\n")
                break
            elif mode == "bigline":
                send("257 " + "x" * (1 << 20) + "\r\n")
            elif mode == "endless":
                flood(b"257-start\r\n", b"257-" + b"y" * 1000 + b"\r\n")
                break
            else:
                send('257 "/" is the current directory\r\n')
        elif cmd in ("CWD", "TYPE"):
            send("250 ok\r\n" if cmd == "CWD" else "200 ok\r\n")
        elif cmd == "PASV":
            data_srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            data_srv.bind(("127.0.0.1", 0))
            data_srv.listen(1)
            data_srv.settimeout(30)
            port = 0 if mode == "pasv0" else data_srv.getsockname()[1]
            if mode == "pasvnone" and retr_count == 0:
                unused = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                unused.bind(("127.0.0.1", 0))  # bound, never listening: a connect is refused
                port = unused.getsockname()[1]
            host = "127,0,0,2" if mode == "pasv2" else "127,0,0,1"
            send("227 Entering Passive Mode (%s,%d,%d)\r\n" % (host, port >> 8, port & 255))
        elif cmd == "PORT":
            n = [int(x) for x in arg.split(",")]
            port_addr = ("%d.%d.%d.%d" % tuple(n[:4]), n[4] * 256 + n[5])
            send("200 ok\r\n")
        elif cmd == "STOR":
            if mode == "lateack":
                d = data_conn()
                d.shutdown(socket.SHUT_WR)  # a store's data flow one way only
                send("150 go ahead\r\n")
                print("READY", flush=True)
                got = 0
                while True:
                    b = d.recv(65536)
                    if not b:
                        break
                    got += len(b)
                d.close()
                print("STORED", got, flush=True)
                send("226 done\r\n")
            elif mode == "active150":
                send("150 go ahead\r\n")
                d = socket.create_connection(port_addr, timeout=30)
                got = 0
                while True:
                    b = d.recv(65536)
                    if not b:
                        break
                    got += len(b)
                d.close()
                print("STORED", got, flush=True)
                send("226 done\r\n")
            else:
                d = data_conn()
                send("150 go ahead\r\n")
                d.recv(65536)
                d.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                d.close()
                send("426 Connection closed; transfer aborted\r\n")
        elif cmd == "STAT":
            if mode == "stall":
                time.sleep(5)
                continue
            if mode == "endless":
                flood(b"213-start\r\n", b"213-" + b"y" * 1000 + b"\r\n")
                break
            if arg.startswith('"'):
                send("213-Status follows:\r\n213 End of status\r\n")
                continue
            size = len("file " + arg) if mode == "hostile" else len(FILE)
            if arg == "f.bin" and mode in ("oversize", "unlisted"):
                size = 10 if mode == "oversize" else 0
            if mode == "grow":
                size = 65536
            send("213-Status follows:\r\n-rw-r--r-- 1 u g %d Jan 01 2020 %s\r\n213 End\r\n"
                 % (size, arg.rsplit("/", 1)[-1]))
        elif cmd == "LIST":
            d = data_conn()
            send("150 listing\r\n")
            if mode == "list150":
                listing = d  # held open: the listing never comes, nor its end
                continue
            d.sendall(HOSTILE_LIST.encode("latin-1"))
            d.close()
            send("226 done\r\n")
        elif cmd == "RETR":
            retr_count += 1
            if mode == "pasvnone" and retr_count == 1:
                time.sleep(0.5)  # as a server waits for the data connection
                send("425 Failed to establish connection\r\n")
                continue
            d = data_conn()
            if mode == "reset" and retr_count == 1:
                send("150 sending\r\n")
                d.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                d.close()
                time.sleep(0.5)
                send("426 Connection closed; transfer aborted\r\n")
                continue
            if ((mode == "long" and retr_count == 1) or (mode in ("oversize", "unlisted", "drip") and arg == "f.bin")
                    or (mode == "grow" and arg == "g.bin")):
                if mode == "long":
                    send("150 Opening BINARY mode data connection for f.bin (1000 bytes).\r\n")
                elif mode == "grow":
                    send("150 Opening BINARY mode data connection for g.bin (65536 bytes).\r\n")
                else:
                    send("150 sending\r\n")
                try:
                    if mode == "drip":
                        for _ in range(3000):
                            d.sendall(b"x")
                            time.sleep(0.02)
                    else:
                        for _ in range(320):  # 32 MB at most, should the client take everything
                            d.sendall(FILE)
                except OSError:
                    pass
                d.close()
                send("426 Connection closed; transfer aborted\r\n")
                continue
            if mode != "short226":
                send("150 sending\r\n")
            if mode == "short226":
                send("150 Opening BINARY mode data connection for f.bin (%d bytes).\r\n" % len(FILE))
                d.sendall(FILE[: len(FILE) // 2])
                d.close()
                send("226 done\r\n")
                continue
            if mode in ("retr421", "retrdrop"):
                d.sendall(FILE[: len(FILE) // 2])
                if mode == "retr421":
                    send("421 Shutting down\r\n")
                conn.shutdown(socket.SHUT_RDWR)  # the reader made by makefile would keep it open
                d.close()
                return
            if mode == "cut426":
                d.sendall(FILE[: len(FILE) // 2])
                d.close()
                send("426 Connection closed; transfer aborted\r\n")
            elif mode == "early226":
                d.sendall(FILE[:1000])
                send("226 done\r\n")
                time.sleep(0.3)
                d.sendall(FILE[1000:])
                d.close()
            else:
                d.sendall(FILE if mode != "hostile" else ("file " + arg).encode("latin-1"))
                d.close()
                send("226 done\r\n")
        elif cmd == "QUIT":
            send("221 bye\r\n")
            break
        else:
            send("500 unknown\r\n")
    conn.close()


if __name__ == "__main__":
    main()
