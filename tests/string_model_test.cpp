// The model's defaults and its starting shape.
#include "app/string_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/integrators.h"
#include "app/time_graphs.h"

namespace {

// The model is a single global that earlier tests leave changed, so it is zeroed before each test
// and then given its defaults; a field the defaults do not set starts at 0.
class StringModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = {};
    SetDefaults();
  }
};

TEST_F(StringModelTest, DefaultsLeaveTheDerivedValuesAndHarmonicAtZero) {
  EXPECT_EQ(model.N, 20);
  EXPECT_EQ(model.dt, 0.05);
  EXPECT_EQ(model.m, 0.2);
  EXPECT_EQ(model.k, 1.2);
  EXPECT_EQ(model.L0, 0.0);
  EXPECT_EQ(model.amplitude, 1.5);
  EXPECT_EQ(model.harmonic, 0.0);
  EXPECT_EQ(model.l, 0.0);
  EXPECT_EQ(model.barSpan, 0.0);
  EXPECT_EQ(model.method, 1);
  EXPECT_EQ(model.graphType, 2);
  EXPECT_EQ(model.atom1, 2);
  EXPECT_EQ(model.type1, 2);
  EXPECT_EQ(model.atom2, 10);
  EXPECT_EQ(model.type2, 2);
  EXPECT_EQ(model.displayEvery, 10);
  EXPECT_EQ(model.yScaleTop, 2.0);
  EXPECT_EQ(model.yScaleBottom, -2.0);
}

TEST_F(StringModelTest, SpacingComesFromN) {
  struct Case {
    int16_t N;
    double l;
    double barSpan;
  };
  // N moving masses split the length of 20 into N+1 gaps, and barSpan is half a gap: one mass
  // gives 20/2 = 10 and 5.
  const Case cases[] = {{20, 20.0 / 21, 10.0 / 21}, {50, 20.0 / 51, 10.0 / 51}, {1, 10.0, 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.N);
    model.N = c.N;
    DeriveSpacing();
    EXPECT_DOUBLE_EQ(model.l, c.l);
    EXPECT_DOUBLE_EQ(model.barSpan, c.barSpan);
  }
}

// Symmetry of the shape about the middle of the string: +1 symmetric, -1 antisymmetric,
// 0 neither.
TEST_F(StringModelTest, StartingShapeIsAStandingWaveAtRest) {
  struct Case {
    int16_t N;
    int16_t spacingN;  // N from which l is derived; 0 leaves l at 0 as before the data screen
    double harmonic;
    double amplitude;
    int symmetry;
  };
  const Case
      cases[] =
          {
              {20, 20, 1, 1.5, +1}, {20, 20, 2, 1.5, -1}, {50, 50, 1, 1.5, +1},
              {21, 21, 2, 0.7, -1}, {21, 21, 3, 2.0, +1}, {20, 20, 1.5, 1.5, 0},
              {20, 10, 1, 1.5, 0},  // the stored l is used, not one from the current N
              {20, 0, 0, 1.5, 0},   // before the data screen: every moving mass at the origin
          };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "N " << c.N << " spacing " << c.spacingN << " harmonic " << c.harmonic);
    model = {};
    SetDefaults();
    // N is set to spacingN only while the spacing is derived, then put back, so l can disagree
    // with the N that StartingShape sees. For {20, 10} l is 20/11, which puts mass 20 at about
    // 36.4, past the fixed right end at 20.
    model.N = c.spacingN;
    if (c.spacingN != 0) DeriveSpacing();
    model.N = c.N;
    model.harmonic = c.harmonic;
    model.amplitude = c.amplitude;
    model.time = 12.5;
    model.sampleCount = 77;
    // Time, sample count and velocities are spoiled first, so the zeros and the count of 1 checked
    // below can only come from StartingShape.
    for (int i = 0; i < pointCapacity; ++i) model.vx[i] = model.vy[i] = 3.0;
    StartingShape();

    const double l = c.spacingN == 0 ? 0.0 : 20.0 / (c.spacingN + 1);
    const int right = c.N + 1;
    EXPECT_EQ(model.x[0], 0.0);
    EXPECT_EQ(model.y[0], 0.0);
    EXPECT_EQ(model.x[right], 20.0);
    EXPECT_EQ(model.y[right], 0.0);
    for (int i : {0, right}) {
      EXPECT_EQ(model.vx[i], 0.0);
      EXPECT_EQ(model.vy[i], 0.0);
    }
    for (int i = 1; i <= c.N; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(model.x[i], i * l, 1e-13);
      EXPECT_NEAR(model.y[i], c.amplitude * std::sin(c.harmonic * std::numbers::pi * i * l / 20),
                  1e-13);
      EXPECT_EQ(model.vx[i], 0.0);
      EXPECT_EQ(model.vy[i], 0.0);
      // Point i mirrors point right - i, which holds only when l matches the current N; the other
      // cases carry 0 and skip this.
      if (c.symmetry != 0) {
        EXPECT_NEAR(model.y[right - i], c.symmetry * model.y[i], 1e-13);
      }
    }
    // With an odd N a mass sits at the middle: for N 21 it is mass 11 of right end 22, where
    // harmonic 2 gives sin(pi) = 0.
    if (c.symmetry == -1 && c.N % 2 == 1) {
      EXPECT_NEAR(model.y[right / 2], 0.0, 1e-13);
    }
    EXPECT_EQ(model.time, 0.0);
    EXPECT_EQ(model.sampleCount, 1);
  }
}

TEST_F(StringModelTest, StartingShapeRecordsTheFirstSample) {
  DeriveSpacing();
  model.harmonic = 1;
  model.atom1 = 5;
  model.type1 = 2;
  model.atom2 = 5;
  model.type2 = 1;
  StartingShape();
  // Samples count from 1. Both graphs follow mass 5; type 2 is its y, while type 1 is 0 at the
  // start although x[5] is about 4.76, so it is not x itself.
  EXPECT_EQ(history1[1], model.y[5]);
  EXPECT_NEAR(history2[1], 0.0, 1e-15);
}

TEST_F(StringModelTest, StartingShapeAfterARunPutsBackTheSameShape) {
  DeriveSpacing();
  model.harmonic = 2;
  model.L0 = 0.3;
  StartingShape();
  const StringModel fresh = model;
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method);
    model.method = method;
    // 30 frames of 10 steps at dt 0.05 carry the string to time 15; the loop advances the time
    // itself before each step.
    for (int frame = 0; frame < 30; ++frame) {
      for (int s = 0; s < model.displayEvery; ++s) {
        model.time += model.dt;
        Step();
      }
      RecordSample();
    }
    // Without this check a run that moved nothing would pass the comparisons below.
    ASSERT_NE(model.y[3], fresh.y[3]);
    StartingShape();
    for (int i = 0; i <= model.N + 1; ++i) {
      // Exact equality is meant: the shape is computed again from unchanged settings, not reached
      // by undoing the motion.
      EXPECT_EQ(model.x[i], fresh.x[i]);
      EXPECT_EQ(model.y[i], fresh.y[i]);
      EXPECT_EQ(model.vx[i], 0.0);
      EXPECT_EQ(model.vy[i], 0.0);
    }
    EXPECT_EQ(model.time, 0.0);
    EXPECT_EQ(model.sampleCount, 1);
  }
}

}  // namespace
