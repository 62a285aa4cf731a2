#!/usr/bin/python3
"""Stands in for an external FTP program (ftp, psftp): records what it was given.

Writes a JSON record to the file named by NV_FTP_RECORD: its argv, its own
/proc/<pid>/cmdline, working directory, standard input, and for "-b" and
"-pwfile" the file's mode and contents while the program runs.
"""
import json
import os
import sys


def main():
    args = sys.argv[1:]
    rec = {"argv": args, "cwd": os.getcwd()}
    with open("/proc/%d/cmdline" % os.getpid(), "rb") as f:
        rec["cmdline"] = f.read().decode("latin-1")
    for opt in ("-b", "-pwfile"):
        if opt in args:
            path = args[args.index(opt) + 1]
            st = os.stat(path)
            with open(path, "rb") as f:
                rec[opt] = {"path": path, "mode": st.st_mode & 0o777,
                            "dirmode": os.stat(os.path.dirname(path)).st_mode & 0o777,
                            "text": f.read().decode("latin-1")}
    rec["stdin"] = sys.stdin.read()
    with open(os.environ["NV_FTP_RECORD"], "w") as f:
        json.dump(rec, f)


if __name__ == "__main__":
    main()
