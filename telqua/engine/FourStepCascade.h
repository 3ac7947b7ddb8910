// Two second-order sections in cascade, run four inputs at a time: the state after four steps and the
// last output come from the state before them and the four inputs as fixed matrix products. A step
// then no longer waits on the one before, which the overdrive's four sub-samples per sample need.
#pragma once

class FourStepCascade {
 public:
  typedef double Pair __attribute__((vector_size(16)));
  // The two states of each section in transposed form, first section first.
  struct State {
    Pair first = {0, 0}, second = {0, 0};
  };

  // Each section as {A0, A1, A2, B1, B2}: y = A0 x + A1 x1 + A2 x2 + B1 y1 + B2 y2.
  void Design(const double* first, const double* second);
  // Runs x[0..3] through both sections; returns the second's output for x[3].
  double Run(State& z, const double* x) const {
    const Pair z0 = {z.first[0], z.first[0]}, z1 = {z.first[1], z.first[1]};
    const Pair z2 = {z.second[0], z.second[0]}, z3 = {z.second[1], z.second[1]};
    Pair in[4];
    for (int j = 0; j < 4; ++j) in[j] = Pair{x[j], x[j]};
    // The inputs' share does not depend on the state, so it is ready before the state is.
    const Pair fromInFirst =
        (byInput_[0][0] * in[0] + byInput_[1][0] * in[1]) + (byInput_[2][0] * in[2] + byInput_[3][0] * in[3]);
    const Pair fromInSecond =
        (byInput_[0][1] * in[0] + byInput_[1][1] * in[1]) + (byInput_[2][1] * in[2] + byInput_[3][1] * in[3]);
    const Pair outIn = (outByInput_[0] * Pair{x[0], x[1]}) + (outByInput_[1] * Pair{x[2], x[3]});
    const Pair outState = (outByState_[0] * z.first) + (outByState_[1] * z.second);
    z.first = fromInFirst +
              ((byState_[0][0] * z0 + byState_[1][0] * z1) + (byState_[2][0] * z2 + byState_[3][0] * z3));
    z.second = fromInSecond +
               ((byState_[0][1] * z0 + byState_[1][1] * z1) + (byState_[2][1] * z2 + byState_[3][1] * z3));
    const Pair out = outIn + outState;
    return out[0] + out[1];
  }
  // The matrices as plain rows of four: column j of the state and input matrices (the two sections'
  // states in order), then the output's weights on the states and on the inputs.
  void Columns(double (&byState)[4][4], double (&byInput)[4][4], double (&outByState)[4],
               double (&outByInput)[4]) const {
    for (int j = 0; j < 4; ++j)
      for (int r = 0; r < 4; ++r) {
        byState[j][r] = byState_[j][r / 2][r % 2];
        byInput[j][r] = byInput_[j][r / 2][r % 2];
      }
    for (int r = 0; r < 4; ++r) {
      outByState[r] = outByState_[r / 2][r % 2];
      outByInput[r] = outByInput_[r / 2][r % 2];
    }
  }

 private:
  // Column j of each matrix as two pairs: rows 0-1 (first section's states), rows 2-3 (second's).
  Pair byState_[4][2] = {};
  Pair byInput_[4][2] = {};
  // The output's weights on the state and on the inputs, in pairs.
  Pair outByState_[2] = {};
  Pair outByInput_[2] = {};
};
