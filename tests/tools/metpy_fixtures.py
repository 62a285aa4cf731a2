#!/usr/bin/python3
"""TEMP fixtures of the MetPy test profiles (../shared/data/soundings/metpy_profiles.txt):

    metpy_fixtures.py PROFILES TESTS_DIR

Each profile becomes TESTS_DIR/data/upperair/metpy_<name>.tlp with three-word
levels (pressure, temperature, dew point), so that the reader integrates the
heights; the published values stay in the profile file and in the tests.
"""
import os
import sys


def main():
    src, tests = sys.argv[1:3]
    name, rows = None, []

    def flush():
        if name is None:
            return
        out = ['Temp 99999 01.01.22 00 UTC %s' % name[:15].upper(), '0000', '  40.00  -90.00    0', '1111']
        out += ['%s %s %s' % r for r in rows]
        out.append('9999')
        with open(os.path.join(tests, 'data', 'upperair', 'metpy_%s.tlp' % name), 'w', newline='\r\n') as f:
            f.write('\n'.join(out) + '\n')

    with open(src) as f:
        for line in f:
            line = line.strip()
            if line.startswith('profile '):
                flush()
                name, rows = line.split()[1], []
            elif line and not line.startswith('#') and not line.startswith('published') and name:
                rows.append(tuple(line.split()[:3]))
    flush()


if __name__ == '__main__':
    main()
