# Builds tests/data/upperair/extreme_profiles.tlp: four soundings of kinds a reader's checks
# must let pass (an arctic radiation inversion of 19 K, a subsidence inversion, a
# tropical tropopause at 95 hPa, a desert superadiabatic surface layer losing 6.2 K
# of potential temperature over 40 m), temperatures typical of each kind, heights
# integrated hypsometrically with the reader's gas factor.
#   python3 tests/tools/extreme_profiles.py > tests/data/upperair/extreme_profiles.tlp
import math
def es(t): return 6.112*math.exp(17.67*t/(t+243.5))
def tv(t,td,p):
    w=0.622*es(td)/(p-es(td)); return (t+273.15)*(1+0.61*w)-273.15
def prof(name, header, pos, levels):
    out=[header,'0000',pos,'1111']
    z=None
    prev=None
    for (p,t,td,z0) in levels:
        if z0 is not None and prev is None: z=z0
        elif prev is not None:
            pp,pt,ptd=prev
            z=z+29.26530612244898*((tv(pt,ptd,pp)+tv(t,td,p))/2+273.15)*math.log(pp/p)
        out.append(f"{p:g} {z:.0f} {t:.1f} {td:.1f}")
        prev=(p,t,td)
    return out
def entry(header,pos,levels,winds):
    out=prof('',header,pos,levels)
    out.append('2222')
    out+= [f"{p:g} {d} {s}" for p,d,s in winds]
    out.append('9999')
    return out
lines=[]
lines+=entry('Temp 99101 15.01.20 00 UTC ARCTIC INVERSION','  71.3 -156.8   12 2001150000',
 [(1031,-38.0,-40.5,12),(1000,-19.0,-22.0,None),(950,-22.4,-36.0,None),(900,-25.6,-30.1,None),(850,-28.9,-34.0,None),
  (700,-37.5,-44.0,None),(500,-50.2,-58.0,None),(400,-56.0,-64.0,None),(300,-54.5,-68.0,None),(250,-53.0,-70.0,None),(200,-52.8,-74.0,None)],
 [(1031,60,5),(1000,80,12),(950,100,18),(850,140,22),(700,220,30),(500,250,45),(300,260,70),(250,265,75),(200,270,60)])
lines+=entry('Temp 99102 20.07.20 12 UTC SUBSIDENCE','  32.8 -117.1  128 2007201200',
 [(1000,21.0,16.0,128),(960,18.0,15.0,None),(925,15.2,13.9,None),(905,13.6,12.8,None),(895,18.6,-2.0,None),(885,23.2,-12.0,None),
  (850,22.0,-14.0,None),(700,12.2,-18.0,None),(500,-6.5,-30.0,None),(400,-17.8,-40.0,None),(300,-33.0,-50.0,None),(250,-42.5,-58.0,None),(200,-52.8,-66.0,None)],
 [(1000,270,8),(925,290,10),(850,320,9),(700,300,15),(500,270,30),(300,260,55),(200,255,50)])
lines+=entry('Temp 99103 10.03.20 00 UTC TROPICAL','   1.4  104.0   16 2003100000',
 [(1010,26.5,24.0,16),(1000,26.0,23.5,None),(925,21.8,20.5,None),(850,18.0,16.5,None),(700,9.6,4.0,None),(500,-5.6,-12.0,None),
  (400,-15.8,-25.0,None),(300,-31.0,-45.0,None),(250,-41.2,-55.0,None),(200,-53.0,-65.0,None),(150,-67.4,-78.0,None),(125,-74.8,-84.0,None),
  (100,-81.6,-89.0,None),(95,-83.2,-90.0,None),(85,-80.1,-89.0,None),(70,-74.0,-87.0,None),(50,-66.5,-85.0,None)],
 [(1010,60,4),(1000,70,6),(925,90,12),(850,100,14),(700,110,10),(500,80,8),(300,70,12),(200,90,25),(150,80,30),(100,90,40),(70,100,35),(50,95,30)])
lines+=entry('Temp 99104 15.06.20 12 UTC DESERT','  23.9   10.0  600 2006151200',
 [(950,42.0,2.0,600),(945.5,35.5,1.5,None),(900,31.8,0.5,None),(850,26.3,-0.5,None),(800,20.5,-2.0,None),(700,10.0,-6.0,None),
  (600,-2.1,-14.0,None),(500,-11.8,-25.0,None),(400,-23.0,-38.0,None),(300,-37.5,-52.0,None),(250,-46.5,-60.0,None),(200,-55.0,-68.0,None)],
 [(950,40,10),(900,50,18),(850,60,30),(800,70,22),(700,80,15),(500,250,20),(300,260,45),(200,265,55)])
import sys
sys.stdout.buffer.write(('\r\n'.join(lines)+'\r\n').encode())
