#include "audio/CubeRoot.h"

#include <cmath>

double ScaleByPowerOfTwo(double x, int n) {
  if (n == 0) return x;
  if (n == 1) return x + x;
  if (n > 1) return n < 63 ? x * static_cast<double>(1ULL << n) : std::ldexp(x, n);
  return -n < 63 ? x / static_cast<double>(1ULL << -n) : std::ldexp(x, n);
}

double CubeRoot(double x) {
  // 2^(k/3) for k = -2..2; the negative ones are the reciprocals of the positive ones.
  static const double kCbrt2 = 1.2599210498948731648;
  static const double kCbrt4 = 1.5874010519681994748;
  static const double kFactors[5] = {1.0 / kCbrt4, 1.0 / kCbrt2, 1.0, kCbrt2, kCbrt4};
  int e = 0;
  double m = std::frexp(std::fabs(x), &e);
  if (e == 0 && x == 0) return x + x;
  double y =
      (((((0.7849323449766392 - 0.14526389938548637 * m) * m - 1.8346927748361308) * m + 2.4469312256353444) *
            m -
        2.114994941673713) *
           m +
       1.508191937815849) *
          m +
      0.35489576504391984;
  double t = y * y * y;
  y = y * (2 * m + t) / (2 * t + m);
  int r = e % 3;
  int q = e / 3;
  y *= kFactors[r + 2];
  if (x < 0) y = -y;
  return ScaleByPowerOfTwo(y, q);
}
