#include "telqua/engine/FourStepCascade.h"

namespace {

// One step of the cascade as z' = A z + b x, y = c z + d x over the states (first z1, first z2,
// second z1, second z2), with each section y = A0 x + z1, z1' = A1 x + B1 y + z2, z2' = A2 x + B2 y.
struct Step {
  double a[4][4] = {}, b[4] = {}, c[4] = {}, d = 0;
};

Step OneStep(const double* f, const double* s) {
  Step m;
  // First section: y1 = f0 x + z0.
  const double y1z[4] = {1, 0, 0, 0}, y1x = f[0];
  // Second section's input is y1: y2 = s0 y1 + z2.
  double y2z[4];
  for (int j = 0; j < 4; ++j) y2z[j] = s[0] * y1z[j] + (j == 2 ? 1 : 0);
  const double y2x = s[0] * y1x;
  for (int j = 0; j < 4; ++j) {
    m.a[0][j] = f[3] * y1z[j] + (j == 1 ? 1 : 0);
    m.a[1][j] = f[4] * y1z[j];
    m.a[2][j] = s[1] * y1z[j] + s[3] * y2z[j] + (j == 3 ? 1 : 0);
    m.a[3][j] = s[2] * y1z[j] + s[4] * y2z[j];
    m.c[j] = y2z[j];
  }
  m.b[0] = f[1] + f[3] * y1x;
  m.b[1] = f[2] + f[4] * y1x;
  m.b[2] = s[1] * y1x + s[3] * y2x;
  m.b[3] = s[2] * y1x + s[4] * y2x;
  m.d = y2x;
  return m;
}

void Multiply(const double (&p)[4][4], const double (&q)[4][4], double (&out)[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      out[i][j] = 0;
      for (int k = 0; k < 4; ++k) out[i][j] += p[i][k] * q[k][j];
    }
}

void Apply(const double (&p)[4][4], const double (&v)[4], double (&out)[4]) {
  for (int i = 0; i < 4; ++i) {
    out[i] = 0;
    for (int k = 0; k < 4; ++k) out[i] += p[i][k] * v[k];
  }
}

}  // namespace

void FourStepCascade::Design(const double* first, const double* second) {
  const Step m = OneStep(first, second);
  // Powers of A, and A^k b.
  double pow[5][4][4] = {};
  for (int i = 0; i < 4; ++i) pow[0][i][i] = 1;
  for (int k = 1; k <= 4; ++k) Multiply(m.a, pow[k - 1], pow[k]);
  double ab[4][4];  // ab[k] = A^k b
  for (int k = 0; k < 4; ++k) Apply(pow[k], m.b, ab[k]);
  // After four steps: z4 = A^4 z0 + A^3 b x0 + A^2 b x1 + A b x2 + b x3.
  for (int j = 0; j < 4; ++j) {
    byState_[j][0] = Pair{pow[4][0][j], pow[4][1][j]};
    byState_[j][1] = Pair{pow[4][2][j], pow[4][3][j]};
    const double* col = ab[3 - j];
    byInput_[j][0] = Pair{col[0], col[1]};
    byInput_[j][1] = Pair{col[2], col[3]};
  }
  // The fourth output: y3 = c A^3 z0 + c A^2 b x0 + c A b x1 + c b x2 + d x3.
  double byState[4], byInput[4];
  for (int j = 0; j < 4; ++j) {
    byState[j] = 0;
    for (int k = 0; k < 4; ++k) byState[j] += m.c[k] * pow[3][k][j];
  }
  for (int j = 0; j < 3; ++j) {
    byInput[j] = 0;
    for (int k = 0; k < 4; ++k) byInput[j] += m.c[k] * ab[2 - j][k];
  }
  byInput[3] = m.d;
  outByState_[0] = Pair{byState[0], byState[1]};
  outByState_[1] = Pair{byState[2], byState[3]};
  outByInput_[0] = Pair{byInput[0], byInput[1]};
  outByInput_[1] = Pair{byInput[2], byInput[3]};
}
