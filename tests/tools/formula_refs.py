#!/usr/bin/python3
"""Reference values for the meteorological formulas, from independent sources.

Writes tests/data/formulas/:
  bolton.csv      t, td, p -> Bolton (1980) LCL temperature (eq. 15) and
                  equivalent potential temperature (eq. 43), degrees C
  pseudoadiabat.csv  p0, t0, p1 -> temperature at p1 on the pseudo-adiabat through
                  (p0, t0), integrated with scipy (solve_ivp, rtol 1e-10), degrees C
  icao.csv        height ft -> pressure hPa of the ICAO standard atmosphere (Doc 7488)

Run with Debian's /usr/bin/python3 (python3-numpy, python3-scipy).
"""
import math
import os

import numpy as np
from scipy.integrate import solve_ivp

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'formulas')
K0 = 273.15


def bolton_es(tc):
    return 6.112 * math.exp(17.67 * tc / (tc + 243.5))  # Bolton eq. 10


def bolton(t, td, p):
    tk, tdk = t + K0, td + K0
    tl = 1.0 / (1.0 / (tdk - 56.0) + math.log(tk / tdk) / 800.0) + 56.0  # eq. 15
    e = bolton_es(td)
    r = 622.0 * e / (p - e)  # g/kg
    theta_e = tk * (1000.0 / p) ** (0.2854 * (1 - 0.28e-3 * r)) * \
        math.exp((3.376 / tl - 0.00254) * r * (1 + 0.81e-3 * r))  # eq. 43
    return tl - K0, theta_e - K0


# Pseudo-adiabat: saturated parcel, condensate removed; constants of dry air and water.
RD, RV, CPD = 287.04, 461.5, 1005.7
EPS = RD / RV


def lv(tk):
    return 2.501e6 - 2370.0 * (tk - K0)


def rs(tk, p):
    es = bolton_es(tk - K0)
    return EPS * es / (p - es)


def dtdp(p, y):
    tk = y[0]
    r = rs(tk, p)
    l = lv(tk)
    num = (RD * tk + l * r) / p
    den = CPD + l * l * r * EPS / (RD * tk * tk)
    return [num / den]


def pseudo(p0, t0, p1):
    sol = solve_ivp(dtdp, (p0, p1), [t0 + K0], rtol=1e-10, atol=1e-8, method='RK45')
    return sol.y[0][-1] - K0


def icao_pressure(ft):
    h = ft * 0.3048  # geopotential metres
    g0, r = 9.80665, 287.05287
    layers = [(0, 288.15, -0.0065, 1013.25), (11000, None, 0.0, None), (20000, None, 0.001, None),
              (32000, None, 0.0028, None)]
    t, p = 288.15, 1013.25
    base_h = 0
    lapse = -0.0065
    for i, (hb, _, lr, _) in enumerate(layers):
        top = layers[i + 1][0] if i + 1 < len(layers) else 47000
        if i > 0:
            lapse = lr
        seg_top = min(h, top)
        if h < hb and i > 0:
            break
        dh = seg_top - hb
        if lapse == 0:
            p_new = p * math.exp(-g0 * dh / (r * t))
            t_new = t
        else:
            t_new = t + lapse * dh
            p_new = p * (t_new / t) ** (-g0 / (lapse * r))
        if h <= top:
            return p_new
        t, p = t_new, p_new
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, 'bolton.csv'), 'w') as f:
        f.write('# t_C,td_C,p_hPa,tlcl_C,thetae_C\n')
        # Air as it occurs at each level (mixing ratios up to about 35 g/kg).
        levels = {1000.0: (-30, -10, 0, 10, 20, 30, 35), 850.0: (-30, -10, 0, 10, 20, 25),
                  700.0: (-30, -20, -10, 0, 10, 15), 500.0: (-40, -30, -20, -10, 0)}
        for p, temps in levels.items():
            for t in map(float, temps):
                for dep in (0.0, 2.0, 5.0, 10.0, 20.0):
                    td = t - dep
                    tl, te = bolton(t, td, p)
                    f.write('%.1f,%.1f,%.1f,%.4f,%.4f\n' % (t, td, p, tl, te))
    with open(os.path.join(OUT, 'pseudoadiabat.csv'), 'w') as f:
        f.write('# p0_hPa,t0_C,p1_hPa,t1_C\n')
        for t0 in (-20.0, -10.0, 0.0, 10.0, 20.0, 30.0):
            for p1 in (900.0, 700.0, 500.0, 300.0, 200.0):
                f.write('%.1f,%.1f,%.1f,%.4f\n' % (1000.0, t0, p1, pseudo(1000.0, t0, p1)))
        for t0 in (-40.0, -20.0, 0.0):
            f.write('%.1f,%.1f,%.1f,%.4f\n' % (500.0, t0, 850.0, pseudo(500.0, t0, 850.0)))
    with open(os.path.join(OUT, 'icao.csv'), 'w') as f:
        f.write('# ft,p_hPa\n')
        for ft in list(range(-500, 20000, 1500)) + list(range(20000, 100000, 5000)):
            f.write('%d,%.4f\n' % (ft, icao_pressure(ft)))


if __name__ == '__main__':
    main()
