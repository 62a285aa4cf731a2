#!/usr/bin/python3
"""Writes TEMP sounding text files of the sample home directory from public
radiosonde data:

    make_temp.py STATIONS.WMO DATA_DIR DEMO_DIR

- DATA_DIR/soundings/may4_sounding.txt and jan20_sounding.txt (University of
  Wyoming text layout, Norman OK, 72357): one file each. The source gives day
  and month only (in the file name); they are filed in 1993 at 00 UTC and
  say so in a REM line.
- DATA_DIR/upa_obs.csv: the 500 and 300 hPa reports of 1993-03-14 (date
  only; filed at 00 UTC), one sounding per station in one file.

Output: DEMO_DIR/tlp/yyyy/mm/dd/yyyymmddhh.tlp, CR LF line ends, cp1252.
"""
import csv
import math
import os
import sys
from datetime import datetime, timedelta

PI = 3.14159


def read_catalogue(path):
    """Station lines of our own catalogue: by number, locator and IATA code."""
    by_number, by_locator, by_iata = {}, {}, {}
    with open(path, encoding='cp1252') as f:
        for line in f:
            line = line.rstrip('\r\n')
            if line.startswith('000000') or line.startswith('999999') or len(line) < 68:
                continue
            st = {
                'number': int(line[0:6]),
                'locator': line[9:13].strip(),
                'iata': line[14:17].strip(),
                'lat': float(line[17:26]),
                'lon': float(line[26:36]),
                'elev': int(line[36:41]) if line[36:41].strip() not in ('', '/') else None,
                'name': line[67:].strip(),
            }
            by_number[st['number']] = st
            if st['locator'] != '----':
                by_locator[st['locator']] = st
            if st['iata'] != '---':
                by_iata.setdefault(st['iata'], st)
    return by_number, by_locator, by_iata


def deg_min(v):
    """Decimal degrees to the dd.mm notation (two digits of minutes)."""
    sign = -1 if v < 0 else 1
    a = abs(v)
    d = int(a)
    m = int(math.floor((a - d) * 60 + 0.5))
    if m == 60:
        d, m = d + 1, 0
    return sign * (d + m / 100.0)


def sun_times(lat, lon, when):
    """Sunrise and sunset (UTC, decimal hours) and day length; None when the
    sun does not rise or set. Standard solar-position formulas with the
    refraction-corrected horizon of -0.833 degrees."""
    n = when.timetuple().tm_yday
    gamma = 2 * PI / 365 * (n - 1)
    eqtime = 229.18 * (0.000075 + 0.001868 * math.cos(gamma) - 0.032077 * math.sin(gamma)
                       - 0.014615 * math.cos(2 * gamma) - 0.040849 * math.sin(2 * gamma))
    decl = (0.006918 - 0.399912 * math.cos(gamma) + 0.070257 * math.sin(gamma) - 0.006758 * math.cos(2 * gamma)
            + 0.000907 * math.sin(2 * gamma) - 0.002697 * math.cos(3 * gamma) + 0.00148 * math.sin(3 * gamma))
    rad = PI / 180
    c = (math.cos(90.833 * rad) / (math.cos(lat * rad) * math.cos(decl)) - math.tan(lat * rad) * math.tan(decl))
    if c < -1 or c > 1:
        return None
    ha = math.acos(c) / rad
    rise = (720 - 4 * (lon + ha) - eqtime) / 60.0
    sets = (720 - 4 * (lon - ha) - eqtime) / 60.0
    return rise % 24, sets % 24, 2 * ha * 4 / 60.0


def hhmm(h):
    m = int(math.floor(h * 60 + 0.5)) % 1440
    return '%02d%02d' % (m // 60, m % 60)


def write_sounding(out, ident, name, when, lat, lon, elev, remark, levels, winds):
    """levels: (p, z, T, Td or None); winds: (p, direction, speed)."""
    out.append('Temp %-5s %s UTC %s' % (ident[:5], when.strftime('%d.%m.%y %H'), name))
    if remark:
        out.append('REM ' + remark)
    out.append('0000')
    doy = when.timetuple().tm_yday + when.hour / 24.0
    out.append('%7.2f%8.2f%5d %s%8.2f' % (deg_min(lat), deg_min(lon), elev, when.strftime('%Y%m%d%H%M'), doy))
    out.append('ELEV%6d' % int(math.floor(elev * 3.2808 + 0.5)) + 'ft CLOUDS NIL')
    sun = sun_times(lat, lon, when)
    if sun is None:
        out.append('   99   99  0.0 //// ////')
    else:
        out.append(' %s %s%5.1f //// ////' % (hhmm(sun[0]), hhmm(sun[1]), sun[2]))
    last = None
    rows = []
    for p, z, t, td in sorted(levels, key=lambda l: -l[0]):
        if p >= 1080 or (last is not None and abs(last - p) < 1):
            continue
        last = p
        rows.append('%.0f %.1f %.1f %s' % (p, z, t, '/' if td is None else '%.1f' % td))
    if rows:
        out.append('1111')
        out.extend(rows)
    last = None
    rows = []
    for p, d, s in sorted(winds, key=lambda w: -w[0]):
        if p >= 1080 or (last is not None and abs(last - p) < 1):
            continue
        last = p
        rows.append('%.0f %.0f %.0f' % (p, d, s))
    if rows:
        out.append('2222')
        out.extend(rows)
    out.append('9999')


def tlp_path(demo, when):
    return os.path.join(demo, 'tlp', when.strftime('%Y'), when.strftime('%m'), when.strftime('%d'),
                        when.strftime('%Y%m%d%H') + '.tlp')


def save(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='cp1252', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')


def number(text):
    text = text.strip()
    return float(text) if text else None


def wyoming_levels(path):
    levels, winds = [], []
    with open(path) as f:
        lines = f.read().splitlines()
    for line in lines[4:]:
        if line.startswith('---') or not line.strip():
            continue
        cols = [number(line[i:i + 7]) for i in range(0, 77, 7)]
        p, z, t, td, _, _, d, s = cols[:8]
        if p is None:
            continue
        if t is not None and z is not None:
            levels.append((p, z, t, td))
        if d is not None and s is not None:
            winds.append((p, d, s))
    return levels, winds


def main():
    catalogue, data, demo = sys.argv[1:4]
    by_number, by_locator, by_iata = read_catalogue(catalogue)

    # Soundings of Norman, Oklahoma: the ground level is 345 m as in both files
    oun = by_number[723570]
    for fname, month, day in (('may4_sounding.txt', 5, 4), ('jan20_sounding.txt', 1, 20)):
        levels, winds = wyoming_levels(os.path.join(data, 'soundings', fname))
        when = datetime(1993, month, day, 0)
        out = []
        write_sounding(out, '72357', oun['name'], when, oun['lat'], oun['lon'], 345,
                       'University of Wyoming sounding via MetPy %s: day and month from the file name, '
                       'year and hour not given by the source' % fname, levels, winds)
        save(tlp_path(demo, when), out)

    # 500 and 300 hPa reports of 14 March 1993
    stations = {}
    order = []
    with open(os.path.join(data, 'upa_obs.csv')) as f:
        for row in csv.DictReader(f):
            sid = row['station']
            if sid not in stations:
                stations[sid] = {'levels': [], 'winds': [], 'lat': number(row['latitude']),
                                 'lon': number(row['longitude']), 'date': row['time']}
                order.append(sid)
            s = stations[sid]
            p, z, t = number(row['pressure']), number(row['height']), number(row['temperature'])
            if p is not None and z is not None and t is not None:
                s['levels'].append((p, z, t, number(row['dewpoint'])))
            d, v = number(row['direction']), number(row['speed'])
            if p is not None and d is not None and v is not None:
                s['winds'].append((p, d, v))
    out = []
    skipped = []
    for sid in sorted(order):
        s = stations[sid]
        # K-prefixed identifiers outside the contiguous states are the FAA code behind the K
        st = by_locator.get(sid) or (by_iata.get(sid[1:]) if sid.startswith('K') else None)
        if st is None or st['number'] % 10 != 0:
            skipped.append(sid)
            continue
        lat = s['lat'] if s['lat'] is not None else st['lat']
        lon = s['lon'] if s['lon'] is not None else st['lon']
        when = datetime.strptime(s['date'], '%Y-%m-%d')
        elev = st['elev'] if st['elev'] is not None else 0
        write_sounding(out, '%05d' % (st['number'] // 10), st['name'], when, lat, lon, elev,
                       'MetPy upa_obs.csv %s %s: date only, filed at 00 UTC' % (sid, s['date']),
                       s['levels'], s['winds'])
    save(tlp_path(demo, datetime(1993, 3, 14, 0)), out)
    print('upper-air stations written: %d, skipped (no WMO station found): %s'
          % (len(order) - len(skipped), ' '.join(skipped)))


if __name__ == '__main__':
    main()
