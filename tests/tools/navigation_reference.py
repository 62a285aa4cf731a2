#!/usr/bin/python3
"""Great-circle and rhumb-line distances and courses on the sphere of 60 nautical
miles per degree (radius 3437.747 nm), computed by GeographicLib's GeodSolve and
RhumbSolve (Debian geographiclib-tools). Writes tests/data/surface/navigation_reference.csv
and the points of range circles (direct problem) to tests/data/surface/range_circle_reference.csv."""
import os
import subprocess

OUT = os.path.join(os.path.dirname(__file__), '..', 'data', 'surface', 'navigation_reference.csv')
PAIRS = [
    (50, 10, 60, 20), (53.55, 9.99, 40.71, -74.01), (-33.9, 18.4, -34.6, -58.4), (0, 0, 0, 90),
    (10, 170, -10, -170), (70, -20, 71, 40), (-60, -30, 45, 100), (35, 139.7, 37.8, -122.4),
    (1, 1, 1.0005, 30), (48, 2, 12, 2), (-5, 100, 60, 100.5),
]


def solve(tool, args, dist_field):
    out = subprocess.run([tool, '-i', '-e', '3437.747', '0', '-p', '9'], input=args, capture_output=True,
                         text=True, check=True).stdout.split()
    return float(out[0]), float(out[dist_field])  # azimuth at the start, distance


def main():
    with open(OUT, 'w') as f:
        f.write('# lat1,lon1,lat2,lon2,gc_course,gc_distance,rhumb_course,rhumb_distance\n')
        for p in PAIRS:
            args = '%r %r %r %r\n' % p
            gc_az, gc_d = solve('GeodSolve', args, 2)
            rh_az, rh_d = solve('RhumbSolve', args, 1)
            f.write('%r,%r,%r,%r,%.9f,%.9f,%.9f,%.9f\n' % (p + (gc_az % 360, gc_d, rh_az % 360, rh_d)))

    circles = os.path.join(os.path.dirname(OUT), 'range_circle_reference.csv')
    with open(circles, 'w') as f:
        f.write('# lat0,lon0,distance_nm,course,lat,lon\n')
        for lat0, lon0 in ((54.2, 7.9), (-33.9, 151.2), (0.0, 179.5), (78.0, 15.0)):
            for dist in (10.0, 50.0, 250.0, 1050.0):
                for course in range(0, 361, 15):
                    out = subprocess.run(['GeodSolve', '-e', '3437.747', '0', '-p', '9'],
                                         input='%r %r %r %r\n' % (lat0, lon0, course, dist),
                                         capture_output=True, text=True, check=True).stdout.split()
                    f.write('%r,%r,%r,%d,%.9f,%.9f\n' % (lat0, lon0, dist, course, float(out[0]), float(out[1])))


if __name__ == '__main__':
    main()
