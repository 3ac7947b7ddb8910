// The cube root that the decoder kit calls back for its requantisation.
#pragma once

double CubeRoot(double x);
double ScaleByPowerOfTwo(double x, int n);
