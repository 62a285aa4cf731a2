#!/usr/bin/python3
"""Reference tables for the sun and moon routines, computed once with PyEphem.

Run with Debian's python3 (python3-ephem):
    /usr/bin/python3 tests/tools/astro_reference.py tests/data/astro

Definitions match the program's:
- positions are geocentric, of the equinox of date (g_ra, g_dec);
- sunrise/sunset: centre of the Sun at -50' without atmosphere (34' refraction and 16'
  semi-diameter folded into the horizon), civil twilight: centre at -6 degrees;
- moonrise/moonset: topocentric upper limb at -34' without atmosphere, which is what a
  geocentric centre at +8' stands for (parallax minus refraction and semi-diameter);
- event times are hours of the UTC day; a day length is the time the body spends above
  its horizon within that UTC day (0 or 24 when it neither rises nor sets).

Rows where the comparison would test the boundary of the day or a grazing passage rather
than the position series are marked not comparable (ok = 0): more than one rise or set of
a kind in the day, an event close to 0 h or 24 h, an altitude extreme close to the horizon,
or an event at which the body climbs or sinks only slowly.
"""
import math
import os
import random
import sys

import ephem

RNG = random.Random(20261212)
DEG = math.pi / 180.0


def mjd_of(d):
    # ephem dates count days from 1899-12-31 12:00 UT; MJD 15019.5 is that instant.
    return float(d) + 15019.5


def date_of_mjd(mjd):
    return ephem.Date(mjd - 15019.5)


def observer(lat, lon, horizon):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lon)
    o.elevation = 0.0
    o.pressure = 0.0
    o.horizon = horizon
    return o


# Event definitions: (body factory, horizon text, use_center, threshold in degrees,
# function giving the altitude of the reference point in degrees).
def sun_alt(body):
    return body.alt / DEG


def moon_alt(body):
    return (body.alt + body.radius) / DEG


DEFS = {
    "sun": (ephem.Sun, "-0:50", True, -50.0 / 60.0, sun_alt),
    "civil": (ephem.Sun, "-6", True, -6.0, sun_alt),
    "moon": (ephem.Moon, "-0:34", False, -34.0 / 60.0, moon_alt),
    "nautical": (ephem.Sun, "-12", True, -12.0, sun_alt),
    "astronomical": (ephem.Sun, "-18", True, -18.0, sun_alt),
}
EDGE_MIN = {"sun": 3.0, "civil": 3.0, "moon": 6.0, "nautical": 3.0, "astronomical": 3.0}
MARGIN_DEG = {"sun": 0.3, "civil": 0.3, "moon": 0.6, "nautical": 0.3, "astronomical": 0.3}
MIN_RATE = {"sun": 0.04, "civil": 0.04, "moon": 0.04, "nautical": 0.04, "astronomical": 0.04}


def altitude(defn, lat, lon, mjd):
    factory, horizon, _, thr, alt = DEFS[defn]
    o = observer(lat, lon, horizon)
    o.date = date_of_mjd(mjd)
    b = factory()
    b.compute(o)
    return alt(b) - thr


def day_events(defn, lat, lon, mjd0):
    """Rises and sets (hours of the day from mjd0), duration above, comparable flag."""
    factory, horizon, center, thr, _ = DEFS[defn]
    # scan the altitude in 5-minute steps for crossings, then refine with PyEphem
    step = 5.0 / 1440.0
    n = 288
    vals = [altitude(defn, lat, lon, mjd0 + i * step) for i in range(n + 1)]
    ok = True
    # interior extremes close to the horizon make a grazing day
    for i in range(1, n):
        if (vals[i] - vals[i - 1]) * (vals[i + 1] - vals[i]) <= 0 and abs(vals[i]) < MARGIN_DEG[defn]:
            ok = False
    rises, sets = [], []
    for i in range(n):
        a, b = vals[i], vals[i + 1]
        if (a <= 0) == (b <= 0):
            continue
        o = observer(lat, lon, horizon)
        o.date = date_of_mjd(mjd0 + i * step - 1.0 / 1440.0)
        body = factory()
        try:
            if a <= 0:
                t = o.next_rising(body, use_center=center)
            else:
                t = o.next_setting(body, use_center=center)
            h = (mjd_of(t) - mjd0) * 24.0
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            h = (i + 0.5) * step * 24.0
            ok = False
        if abs(h - (i + 0.5) * step * 24.0) > 0.2:
            ok = False  # refinement ran off to another crossing
        (rises if a <= 0 else sets).append(h)
        rate = abs(altitude(defn, lat, lon, mjd0 + (h + 1 / 60.0) / 24.0)
                   - altitude(defn, lat, lon, mjd0 + (h - 1 / 60.0) / 24.0)) / 2.0
        if rate < MIN_RATE[defn]:
            ok = False
        edge = EDGE_MIN[defn] / 60.0
        if h < edge or h > 24.0 - edge:
            ok = False
    if len(rises) > 1 or len(sets) > 1:
        ok = False
    # time above the horizon within the day
    events = sorted([(h, True) for h in rises] + [(h, False) for h in sets])
    above = vals[0] > 0
    last = 0.0
    dur = 0.0
    for h, is_rise in events:
        if above:
            dur += h - last
        above = is_rise
        last = h
    if above:
        dur += 24.0 - last
    rise = rises[0] if len(rises) == 1 else 99.0
    set_ = sets[0] if len(sets) == 1 else 99.0
    return rise, set_, dur, ok


def fmt(x, nd=5):
    return f"{x:.{nd}f}"


def mjd_from_ymd(y, m, d):
    return mjd_of(ephem.Date((y, m, d)))


def positions(path):
    lines = ["# mjd sun_ra_h sun_dec moon_ra_h moon_dec  (geocentric, equinox of date)"]
    lo, hi = mjd_from_ymd(1960, 1, 1), mjd_from_ymd(2040, 12, 31)
    for _ in range(300):
        mjd = RNG.uniform(lo, hi)
        d = date_of_mjd(mjd)
        s, m = ephem.Sun(d), ephem.Moon(d)
        lines.append(" ".join([fmt(mjd, 6), fmt(s.g_ra / DEG / 15.0, 6), fmt(s.g_dec / DEG, 6),
                               fmt(m.g_ra / DEG / 15.0, 6), fmt(m.g_dec / DEG, 6)]))
    write(path, lines)


def event_cases():
    cases = []
    lo, hi = mjd_from_ymd(1970, 1, 1), mjd_from_ymd(2035, 12, 31)
    for _ in range(360):
        cases.append((RNG.uniform(-65, 65), RNG.uniform(-180, 180), int(RNG.uniform(lo, hi))))
    # both sides of the date line
    for _ in range(30):
        lon = RNG.choice([-1, 1]) * RNG.uniform(170, 180)
        cases.append((RNG.uniform(-65, 65), lon, int(RNG.uniform(lo, hi))))
    # polar day and night of the Sun, white nights of the civil twilight
    for _ in range(50):
        y = RNG.randint(1975, 2030)
        lat = RNG.choice([-1, 1]) * RNG.uniform(60, 75)
        m, d = RNG.choice([(6, RNG.randint(5, 30)), (12, RNG.randint(5, 30))])
        cases.append((lat, RNG.uniform(-180, 180), int(mjd_from_ymd(y, m, d))))
    return cases


def events(path):
    lines = ["# y m d lat lon | per kind sun (-50'), civil (-6 deg), moon (upper limb -34' topocentric):",
             "# rise set duration ok   (hours of the UTC day, 99 = none, ok 0 = not comparable)"]
    for lat, lon, mjd0 in event_cases():
        y, m, d = ephem.Date(date_of_mjd(mjd0)).tuple()[:3]
        row = [str(y), str(m), str(d), fmt(lat, 4), fmt(lon, 4)]
        for defn in ("sun", "civil", "moon"):
            rise, set_, dur, ok = day_events(defn, lat, lon, float(mjd0))
            row += [fmt(rise), fmt(set_), fmt(dur), "1" if ok else "0"]
        lines.append(" ".join(row))
    write(path, lines)


def almanac(path):
    """Sunrise before and sunset after local mean noon (centre at -50'), UTC hours."""
    lines = ["# doy lat lon rise set daylength  (UTC hours of the events around local noon of the",
             "# day of the year in a random year; daylength = set - rise)"]
    cases = []
    for _ in range(300):
        cases.append((RNG.randint(1, 365), RNG.uniform(-65, 65), RNG.uniform(-180, 180)))
    # around the solstices the Sun's longitude changes quadrant between the morning and the
    # evening event of western places
    for doy in (171, 172, 173, 355, 356, 357):
        for lon in (-179.5, -165.0, -120.0, -60.0, -10.0, 5.0, 15.0, 60.0, 120.0, 179.5):
            cases.append((doy, RNG.uniform(-60, 60), lon))
    for doy, lat, lon in cases:
        y = RNG.randint(1990, 2035)
        mjd_noon = mjd_from_ymd(y, 1, 1) + (doy - 1) + 0.5 - lon / 360.0
        o = observer(lat, lon, "-0:50")
        o.date = date_of_mjd(mjd_noon)
        rise = mjd_of(o.previous_rising(ephem.Sun(), use_center=True))
        set_ = mjd_of(o.next_setting(ephem.Sun(), use_center=True))
        lines.append(" ".join([str(doy), fmt(lat, 4), fmt(lon, 4),
                               fmt((rise % 1.0) * 24.0), fmt((set_ % 1.0) * 24.0),
                               fmt((set_ - rise) * 24.0)]))
    write(path, lines)


def insolation(path):
    """Daily insolation at the top of the atmosphere (1353 W/m2 scaled by the distance) over
    the UTC day at longitude 0, and the time the Sun's centre is above the geometric horizon."""
    lines = ["# y doy lat insolation_kJ_m2 daylength_h"]
    for _ in range(150):
        y = RNG.randint(1990, 2035)
        doy = RNG.randint(1, 365)
        lat = RNG.uniform(-85, 85)
        mjd0 = mjd_from_ymd(y, 1, 1) + doy - 1
        o = observer(lat, 0.0, "0")
        steps = 720
        q = 0.0
        up = 0
        for i in range(steps):
            o.date = date_of_mjd(mjd0 + (i + 0.5) / steps)
            s = ephem.Sun(o)
            sa = math.sin(s.alt)
            if sa > 0:
                q += 1353.0 * sa / (s.earth_distance ** 2) * 86400.0 / steps / 1000.0
                up += 1
        lines.append(" ".join([str(y), str(doy), fmt(lat, 4), fmt(q, 1), fmt(24.0 * up / steps, 4)]))
    write(path, lines)


def last_sunday(y, m):
    """MJD of 00:00 UT of the last Sunday of the month."""
    nxt = mjd_from_ymd(y + (m == 12), 1 if m == 12 else m + 1, 1)
    d = nxt - 1
    while ephem.Date(date_of_mjd(d)).datetime().weekday() != 6:
        d -= 1
    return d


def zone_dst(y, utc_mjd):
    """The zone rule of the tables: summer time from the last Sunday of March 01 UTC to the
    last Sunday of October 01 UTC, whatever the hemisphere."""
    return last_sunday(y, 3) + 1 / 24.0 <= utc_mjd < last_sunday(y, 10) + 1 / 24.0


def geocentric_alt_az(body, lat, lon, mjd):
    """Geocentric altitude and true azimuth (0 = north, clockwise) in degrees."""
    o = observer(lat, lon, "0")
    o.date = date_of_mjd(mjd)
    b = body()
    b.compute(o)
    ha = float(o.sidereal_time()) - b.g_ra
    phi, dec = lat * DEG, b.g_dec
    alt = math.asin(math.sin(phi) * math.sin(dec) + math.cos(phi) * math.cos(dec) * math.cos(ha))
    az = math.atan2(-math.cos(dec) * math.sin(ha),
                    math.sin(dec) * math.cos(phi) - math.cos(dec) * math.cos(ha) * math.sin(phi))
    return alt / DEG, (az / DEG) % 360.0


def table_cases():
    cases = []
    lo, hi = mjd_from_ymd(1990, 1, 1), mjd_from_ymd(2035, 12, 31)
    for _ in range(40):
        cases.append((RNG.uniform(-60, 65), RNG.uniform(-180, 180), int(RNG.uniform(lo, hi))))
    # switch days of the zone rule and the days around them
    for _ in range(16):
        y = RNG.randint(1995, 2035)
        m = RNG.choice([3, 10])
        d = last_sunday(y, m) + RNG.choice([-1, 0, 0, 1])
        cases.append((RNG.uniform(30, 60), RNG.uniform(-20, 40), int(d)))
    # polar day and night
    for _ in range(14):
        y = RNG.randint(1995, 2035)
        lat = RNG.choice([-1, 1]) * RNG.uniform(68, 80)
        m, d = RNG.choice([(6, RNG.randint(10, 30)), (12, RNG.randint(10, 30))])
        cases.append((lat, RNG.uniform(-180, 180), int(mjd_from_ymd(y, m, d))))
    # southern winter (the azimuth diagram is mirrored) and the date line
    for _ in range(15):
        y = RNG.randint(1995, 2035)
        cases.append((RNG.uniform(-50, -10), RNG.uniform(-180, 180), int(mjd_from_ymd(y, 6, RNG.randint(1, 30)))))
    for _ in range(15):
        lon = RNG.choice([-1, 1]) * RNG.uniform(170, 180)
        cases.append((RNG.uniform(-60, 60), lon, int(RNG.uniform(lo, hi))))
    return cases


def sunmoon_days(path):
    lines = ["# Local days of the sun-and-moon table in a zone of round(lon / 15) hours with the",
             "# summer-time rule of last Sunday March .. last Sunday October, 01 UTC (decided at",
             "# standard-time noon):",
             "# y m d lat lon zone dst | moon (+8' geocentric), sun (-50'), astronomical, nautical,",
             "# civil: rise set duration ok (hours of the local day) | phase 0..8 |",
             "# 6 x (minute of the day, sun alt, sun az, moon alt, moon az), geocentric, az from north"]
    for lat, lon, day in table_cases():
        y, m, d = ephem.Date(date_of_mjd(day)).tuple()[:3]
        zone = int(math.floor(lon / 15.0 + 0.5))
        dst = zone_dst(y, day + 0.5 - zone / 24.0)
        offset = zone + (1 if dst else 0)
        mjd0 = day - offset / 24.0
        row = [str(y), str(m), str(d), fmt(lat, 4), fmt(lon, 4), str(zone), "1" if dst else "0"]
        for defn in ("moon", "sun", "astronomical", "nautical", "civil"):
            rise, set_, dur, ok = day_events(defn, lat, lon, mjd0)
            row += [fmt(rise), fmt(set_), fmt(dur), "1" if ok else "0"]
        # phase class from the right ascensions at 00:30 local time, as eighths
        o = observer(lat, lon, "0")
        o.date = date_of_mjd(mjd0 + 0.5 / 24.0)
        sun, moon = ephem.Sun(o), ephem.Moon(o)
        diff = ((moon.g_ra - sun.g_ra) / DEG) % 360.0
        row.append(str(int(math.floor(diff / 45.0 + 0.5)) % 8 if diff < 337.5 else 8))
        for _ in range(6):
            minute = 5 * RNG.randint(0, 287)
            sa, sz = geocentric_alt_az(ephem.Sun, lat, lon, mjd0 + minute / 1440.0)
            ma, mz = geocentric_alt_az(ephem.Moon, lat, lon, mjd0 + minute / 1440.0)
            row += [str(minute), fmt(sa, 4), fmt(sz, 4), fmt(ma, 4), fmt(mz, 4)]
        lines.append(" ".join(row))
    write(path, lines)


def time_pyephem():
    """Seconds PyEphem needs for the events of the table over 366 days at one place."""
    import time
    start = time.perf_counter()
    o = observer(54.5, 8.3, "0")
    mjd = mjd_from_ymd(2026, 1, 1)
    for day in range(366):
        for body, horizon, center in ((ephem.Moon, "-0:34", False), (ephem.Sun, "-0:50", True),
                                      (ephem.Sun, "-18", True), (ephem.Sun, "-12", True),
                                      (ephem.Sun, "-6", True)):
            o.horizon = horizon
            o.date = date_of_mjd(mjd + day)
            try:
                o.next_rising(body(), use_center=center)
                o.next_setting(body(), use_center=center)
            except (ephem.AlwaysUpError, ephem.NeverUpError):
                pass
    return time.perf_counter() - start


def grazing_cases(rng, defn, count):
    """Days at high latitudes on which the Sun (or a twilight's depth) only just crosses its
    threshold: its daily lowest or highest altitude lies 0.02 to 0.6 degrees beyond it, so
    that it rises and sets slowly. Returns (lat, lon, mjd0) of UTC days."""
    thr = DEFS[defn][3]
    lo_lat = {"sun": 66.0, "civil": 60.0, "nautical": 54.0, "astronomical": 49.0}[defn]
    cases = []
    while len(cases) < count:
        lat = rng.choice([-1, 1]) * rng.uniform(lo_lat, 78.0)
        lon = rng.uniform(-180, 180)
        y = rng.randint(1990, 2035)
        first = mjd_from_ymd(y, 1, 1)
        noon_offset = 0.5 - lon / 360.0
        days = []
        for k in range(366):
            mid = first + k + noon_offset
            hi = altitude(defn, lat, lon, mid)
            low = altitude(defn, lat, lon, mid + 0.5)
            for extreme in (hi, low):
                if 0.02 <= abs(extreme) <= 0.6 and (hi > 0) != (low > 0):
                    days.append(k)
        if not days:
            continue
        k = rng.choice(days)
        # the UTC day of the local noon or of the night after it
        cases.append((lat, lon, int(first + k + rng.choice([0, 1]))))
    return cases


def grazing(path):
    """Grazing rises and sets: events at which the body climbs or sinks at less than
    0.04 degrees a minute, a single rise and set in the UTC day, none within 3 minutes of
    its ends; the rate (degrees a minute) of each event follows its time."""
    rng = random.Random(20260386)
    lines = ["# kind y m d lat lon rise rise_rate set set_rate  (kind 1 sun -50', 2 civil, 3 nautical,",
             "# 4 astronomical; hours of the UTC day, 99 = none; rates in degrees a minute)"]
    kinds = (("sun", 1, 40), ("civil", 2, 15), ("nautical", 3, 10), ("astronomical", 4, 10))
    for defn, code, count in kinds:
        found = 0
        while found < count:
            for lat, lon, mjd0 in grazing_cases(rng, defn, 1):
                rise, set_, _, _ = day_events(defn, lat, lon, float(mjd0))
                rates = []
                for h in (rise, set_):
                    if h == 99.0:
                        rates.append(99.0)
                        continue
                    rates.append(abs(altitude(defn, lat, lon, mjd0 + (h + 1 / 60.0) / 24.0)
                                     - altitude(defn, lat, lon, mjd0 + (h - 1 / 60.0) / 24.0)) / 2.0)
                events = [h for h in (rise, set_) if h != 99.0]
                if not events or min(rates) >= MIN_RATE[defn]:
                    continue
                if any(h < 0.05 or h > 23.95 for h in events):
                    continue
                # a single rise and set of the kind in the day (day_events gives 99 otherwise),
                # and no further crossing it could not pair
                step = 5.0 / 1440.0
                vals = [altitude(defn, lat, lon, mjd0 + i * step) for i in range(289)]
                crossings = sum(1 for i in range(288) if (vals[i] <= 0) != (vals[i + 1] <= 0))
                if crossings != len(events):
                    continue
                y, m, d = ephem.Date(date_of_mjd(mjd0)).tuple()[:3]
                lines.append(" ".join([str(code), str(y), str(m), str(d), fmt(lat, 4), fmt(lon, 4),
                                       fmt(rise), fmt(rates[0], 4), fmt(set_), fmt(rates[1], 4)]))
                found += 1
    write(path, lines)


def write(path, lines):
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/astro"
    os.makedirs(out, exist_ok=True)
    positions(os.path.join(out, "positions.txt"))
    events(os.path.join(out, "events.txt"))
    almanac(os.path.join(out, "almanac.txt"))
    insolation(os.path.join(out, "insolation.txt"))
    sunmoon_days(os.path.join(out, "sunmoon_days.txt"))
    grazing(os.path.join(out, "grazing.txt"))
    print(f"PyEphem, events of 366 days at one place: {time_pyephem() * 1000:.0f} ms")


if __name__ == "__main__":
    main()
