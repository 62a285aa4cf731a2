#!/usr/bin/python3
"""Reference values for the formulas at the edges of the weather: desert heat,
mountain stations, the comfort class and wind chill between 5 and 10 degrees.

Prints the rows that tests/foundation/meteor_test.cpp and
tests/surface/obsgroups_test.cpp hold as tables. Independent of the program:

  saturation vapour pressure  Hyland and Wexler (1983) over water
  wet-bulb temperature        psychrometer equation with that pressure, solved by brentq
  equivalent temperatures     T + L w / cp with L = 2.501e6 - 2370 T, cp = 1005.7, R/cp = 0.2857
  theta-e                     Bolton (1980) eq. 43 (formula_refs.py)
  apparent temperature        Steadman (1994): AT = T + 0.33 e - 0.70 ws - 4.00, ws in m/s,
                              on the comfort scale 10..35 degrees = 0..100 %
  wind chill                  the index of Environment Canada and the NWS (2001), T in C, V in km/h

Run with Debian's /usr/bin/python3 (python3-scipy).
"""
import math
import os
import sys

from scipy.optimize import brentq

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formula_refs import bolton  # noqa: E402

K0 = 273.15
CP, RCP, EPS = 1005.7, 0.2857, 0.622


def es_hw(tc):
    """Hyland-Wexler (1983) saturation vapour pressure over water, hPa."""
    t = tc + K0
    ln = (-0.58002206e4 / t + 0.13914993e1 - 0.48640239e-1 * t + 0.41764768e-4 * t * t
          - 0.14452093e-7 * t ** 3 + 0.65459673e1 * math.log(t))
    return math.exp(ln) / 100.0


def lv(tc):
    return 2.501e6 - 2370.0 * tc


def mixing(td, p):
    e = es_hw(td)
    return EPS * e / (p - e)


def wet_bulb(t, td, p):
    e = es_hw(td)
    return brentq(lambda tw: es_hw(tw) - CP * p * (t - tw) / (EPS * lv(tw)) - e, td - 1, t + 1e-9)


def equivalent(t, td, p):
    return t + lv(t) * mixing(td, p) / CP


def theta(t, p):
    return (t + K0) * (1000.0 / p) ** RCP - K0


def theta_e_simple(t, td, p):
    return (t + K0 + lv(t) * mixing(td, p) / CP) * (1000.0 / p) ** RCP - K0


def comfort_percent(t, e, kt):
    at = t + 0.33 * e - 0.70 * kt * 0.514444 - 4.0
    return min(100.0, max(0.0, (at - 10.0) / 25.0 * 100.0))


def wind_chill(t, kmh):
    p = kmh ** 0.16
    return 13.12 + 0.6215 * t - 11.37 * p + 0.3965 * t * p


def main():
    print('// heat: t, td, es(t) hPa, humidity %, dew point back from that humidity')
    for t, td in ((49.9, 40.0), (50.0, 45.0), (51.0, 20.0), (52.0, 30.0), (54.0, 10.0), (54.0, 50.0)):
        rh = 100.0 * es_hw(td) / es_hw(t)
        print('{%.1f, %.1f, %.3f, %.2f},' % (t, td, es_hw(t), rh))
    print('// mountain stations: p, t, td -> wet bulb, equivalent, theta-e simple, theta, theta-e Bolton')
    for p, t, td in ((835.0, 20.0, 0.0), (810.0, 10.0, -5.0), (770.0, 2.5, -3.0), (850.0, 30.0, 12.0)):
        print('{%.1f, %.1f, %.1f, %.3f, %.3f, %.3f, %.3f, %.3f},' % (
            p, t, td, wet_bulb(t, td, p), equivalent(t, td, p), theta_e_simple(t, td, p), theta(t, p),
            bolton(t, td, p)[1]))
    print('// comfort: t, e, wind kt -> Steadman percentage')
    for t, e, kt in ((30, 20, 7), (30, 20, 8), (30, 20, 9), (30, 20, 10), (30, 20, 11), (30, 3, 5), (30, 6.9, 0),
                     (39.9, 5, 0), (35, 0, 12), (20, 4, 2), (21, 23.07, 20), (21, 22.67, 20), (40, 20, 0),
                     (40, 20, 30), (45, 60, 25), (14, 16, 0)):
        print('{%.1f, %.2f, %d, %.1f},' % (t, e, kt, comfort_percent(t, e, kt)))
    print('// wind chill: t, kt -> index')
    for t, kt in ((5.5, 10), (8, 20), (10, 30), (6, 40)):
        print('{%.1f, %d, %.3f},' % (t, kt, wind_chill(t, kt / 0.54)))


if __name__ == '__main__':
    main()
