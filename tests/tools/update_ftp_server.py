#!/usr/bin/env python3
"""pyftpdlib on 127.0.0.1 for the online-update tests.

Usage: update_ftp_server.py ROOT USER PASSWORD LOG. Read-only access to ROOT;
every command of the clients goes to LOG (passwords masked by pyftpdlib).
Prints "PORT <n>" once listening and serves until it is killed.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, log = sys.argv[1:5]
    logging.basicConfig(filename=log, level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT", server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
