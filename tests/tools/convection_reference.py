#!/usr/bin/python3
"""Reference values of the convection analysis, computed with scipy:

    convection_reference.py TESTS_DIR

- TESTS_DIR/data/upperair/convection_morning.tlp: a moist June morning with a
  ground inversion (written here, so that the profile is ours).
- TESTS_DIR/upperair/convection_reference.h:
  * CAPE of a pseudo-adiabat integrated with solve_ivp from the convective
    condensation level (found as the engine finds it: first level drier than
    the surface air, ten halvings in log p), without virtual temperature, up to
    where the parcel is no longer warmer than the sounding;
  * the maximum temperature whose dry adiabat encloses a given energy against
    the sounding (quad for the column energy, brentq for the crossing and the
    root), for a sounding time before sunrise, when the energy of the day is
    the daily energy fit times the sunshine factor.
The script also checks that the daily energy fit peaks within 3 days of
21 June in the north and 21 December in the south.
"""
import datetime
import math
import os
import sys

import warnings

import numpy as np
from scipy.integrate import IntegrationWarning, quad, solve_ivp
from scipy.optimize import brentq, minimize_scalar

KAPPA = 0.286
RD = 286.8           # J/(kg K), as in the engine's CAPE sum
CP = 1005.7
LV = 2.501e6
EPS = 0.623
CP_G = 102.45156026922292
DAY_ANGLE = 0.017202409308692677

MORNING = [(1000, 14, 13), (980, 17, 13), (950, 18, 12), (900, 15.5, 11), (850, 12, 9), (800, 8, 5),
           (700, 0, -4), (600, -8, -14), (500, -17, -25), (400, -29, -38), (300, -44, -55),
           (250, -52, -62), (200, -56, -70), (150, -58, -75), (100, -60, -80)]


def read_tlp(path):
    levels = []
    with open(path) as f:
        lines = f.read().splitlines()
    i = lines.index('1111') + 1
    while lines[i].strip() != '9999':
        p, t, td = (float(x) for x in lines[i].split()[:3])
        # as the engine stores them: whole hPa, tenths of a degree
        levels.append((float(np.rint(p)), float(np.rint(t * 10)) / 10, float(np.rint(td * 10)) / 10))
        i += 1
    return levels


def ws(t, p):
    es = 6.107 * 10 ** (7.5 * t / (237 + t))
    return EPS * es / (p - es)


class Sounding:
    def __init__(self, levels):
        self.p = np.array([l[0] for l in levels])
        self.t = np.array([l[1] for l in levels])
        self.td = np.array([l[2] for l in levels])

    def temp(self, p):
        # linear in log p, the pressures falling
        return float(np.interp(-math.log(p), -np.log(self.p), self.t))


def ccl(s):
    r = ws(s.td[0], s.p[0])
    k = next(i for i in range(1, len(s.p)) if ws(s.t[i], s.p[i]) < r)
    t_lo, l_lo, t_up, l_up = s.t[k - 1], math.log10(s.p[k - 1]), s.t[k], math.log10(s.p[k])
    for _ in range(10):
        tc = (t_lo + t_up) / 2
        lm = (l_lo + l_up) / 2
        pc = 10 ** lm
        rs = ws(tc, pc)
        if abs(rs - r) < 1e-5:
            break
        if rs < r:
            t_up, l_up = tc, lm
        else:
            t_lo, l_lo = tc, lm
    # the same level by a root finder, as a check of the halvings
    root = brentq(lambda lp: ws(s.temp(math.exp(lp)), math.exp(lp)) - r, math.log(s.p[k]), math.log(s.p[k - 1]))
    assert abs(math.exp(root) - pc) < 2, (math.exp(root), pc)  # the halvings stop at 1e-5 kg/kg
    return pc, tc


def pseudo_adiabat(lnp, y):
    tk = y[0]
    p = math.exp(lnp)
    r = ws(tk - 273.15, p)
    return [(RD * tk + LV * r) / (CP + LV * LV * r * EPS / (RD * tk * tk))]


def cape(s, pc, tc):
    t0 = max(tc, s.temp(pc) + 0.01) + 273.15
    top = max(s.p[-1], 100.0)
    sol = solve_ivp(pseudo_adiabat, (math.log(pc), math.log(top)), [t0], dense_output=True, rtol=1e-8, atol=1e-8)
    buoy = lambda lp: sol.sol(lp)[0] - 273.15 - s.temp(math.exp(lp))
    grid = np.linspace(math.log(pc), math.log(top), 4000)
    end = grid[-1]
    for a, b in zip(grid[:-1], grid[1:]):
        if buoy(b) <= 0:
            end = brentq(buoy, a, b)
            break
    value, _ = quad(buoy, end, math.log(pc), limit=200)
    return RD * value


def column_energy(s, tk):
    p1 = s.p[0]
    theta = lambda p: (s.temp(p) + 273.15) * (p1 / p) ** KAPPA
    k = next(i for i in range(1, len(s.p) - 1) if theta(s.p[i]) > tk)
    pc = brentq(lambda p: theta(p) - tk, s.p[k], s.p[k - 1])
    value, _ = quad(lambda p: tk * (p / p1) ** KAPPA - s.temp(p) - 273.15, pc, p1, limit=200)
    return value * 100 * CP_G


def energy_fit(x, south=False):
    sign = -1 if south else 1
    return 4823115 + sign * 525627 * math.sin(x) - sign * 3286658 * math.cos(x)


def check_fit_peaks():
    for south, solstice in ((False, datetime.date(2021, 6, 21)), (True, datetime.date(2021, 12, 21))):
        base = (datetime.date(2021, 1, 1) - datetime.date(1899, 12, 30)).days
        best = minimize_scalar(lambda d: -energy_fit(DAY_ANGLE * (base + d), south), bounds=(0, 365),
                               method='bounded')
        peak = datetime.date(2021, 1, 1) + datetime.timedelta(days=float(best.x))
        assert abs((peak - solstice).days) <= 3, (south, peak)
        print('daily energy fit peaks on', peak, '(south)' if south else '(north)')


def write_tlp(path, levels):
    out = ['Temp 99999 10.06.21 05 UTC MORNING', '0000', '  45.00   10.00    0', '1111']
    out += ['%.1f %.1f %.1f' % l for l in levels]
    out.append('9999')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def main():
    warnings.simplefilter('ignore', IntegrationWarning)  # the buoyancy has a kink at every level
    tests = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    data = os.path.join(tests, 'data', 'upperair')
    write_tlp(os.path.join(data, 'convection_morning.tlp'), MORNING)
    check_fit_peaks()

    cape_rows = []
    for name in ('convection_morning.tlp', 'metpy_total_totals.tlp'):
        s = Sounding(read_tlp(os.path.join(data, name)))
        pc, tc = ccl(s)
        c = cape(s, pc, tc)
        assert c > 500, (name, c)
        cape_rows.append((name, pc, tc, c))

    day = (datetime.date(2021, 6, 10) - datetime.date(1899, 12, 30)).days + 2.4 / 24
    s = Sounding(read_tlp(os.path.join(data, 'convection_morning.tlp')))
    energy_rows = []
    for sunshine in (100, 50, 20):
        e = sunshine / 100 * energy_fit(DAY_ANGLE * day)
        ts = s.t[0] + 273.15
        tmax = brentq(lambda tk: column_energy(s, tk) - e, ts + 0.01, ts + 25)
        energy_rows.append(('convection_morning.tlp', day, sunshine, e, tmax - 273.15))

    lines = ['// Generated by tests/tools/convection_reference.py (scipy); do not edit.', '#pragma once', '',
             'namespace nv::convection_ref {', '',
             '// CAPE (J/kg) of a pseudo-adiabat from the convective condensation level (pc hPa, tc degC).',
             'struct CapeRow {', '    const char* file;', '    double pc, tc, cape;', '};',
             'inline constexpr CapeRow kCape[] = {']
    lines += ['    {"%s", %.3f, %.3f, %.1f},' % r for r in cape_rows]
    lines += ['};', '',
              '// The maximum temperature (degC) whose dry adiabat encloses energy (J/m2): a sounding at',
              '// dateTime (days), before a sunrise at 04.00 with a day length of 16 h and no latitude.',
              'struct EnergyRow {', '    const char* file;', '    double dateTime;', '    int sunshine;',
              '    double energy, tmax;', '};', 'inline constexpr EnergyRow kEnergy[] = {']
    lines += ['    {"%s", %.6f, %d, %.1f, %.3f},' % r for r in energy_rows]
    lines += ['};', '', '}  // namespace nv::convection_ref', '']
    with open(os.path.join(tests, 'upperair', 'convection_reference.h'), 'w') as f:
        f.write('\n'.join(lines))
    for r in cape_rows + energy_rows:
        print(r)


if __name__ == '__main__':
    main()
