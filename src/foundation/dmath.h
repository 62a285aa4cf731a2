#pragma once
// Degree maths: trigonometry in degrees, tolerant inverse functions, hh.mm
// (degrees-and-minutes) notation, range wrapping and step rounding.
// The constants are deliberately the short ones the program has always used;
// results further down (pixels, times) depend on them.

namespace nv {

inline constexpr double kPi = 3.14159;
inline constexpr double kHalfPi = 1.570795;
inline constexpr double kDegToRad = 3.14159 / 180.0;  // 0.01745327777777778
inline constexpr double kLn10 = 2.3025851;

void SolveQuadratic(double& x1, double& x2, double a, double b, double c);
bool InvertBool(bool b);
double SinD(double x);
double CosD(double x);
double Tan(double x);   // radians
double TanD(double x);  // degrees
double ArcSin(double x);
double ArcCos(double x);
double ArcCosD(double x);
double ArcTan2(double y, double x);
double Power(double base, double exponent);
double Log10(double x);
double HourMinToDecimal(double x);
double DecimalToHourMin(double x);
double DecimalToHourMinFrac(double x);
double WrapToRange(double x, double low, double high, double period);
int SignInt(int i);
int SignReal(double x);
void BisectStep(double& step, bool& side, double a, double b);
bool NearlyEqual(double a, double b, double tol);
double RoundUpToStep(double x, double step);
double RoundDownToStep(double x, double step);
int RoundAway(double x);

}  // namespace nv
