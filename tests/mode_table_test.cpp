// The table of the modes: each row against the chain's dispersion relation and each method's
// own, worked out here.
#include "app/mode_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "app/string_model.h"
#include "string_start.h"

namespace {

constexpr double pi = std::numbers::pi;

// dt goes in after StartString, so it replaces whatever step that call leaves in the model.
void StartStringWithStep(int16_t N, int16_t method, double dt, double L0) {
  StartString(N, method, L0);
  model.dt = dt;
}

struct Row {
  int n;
  double omega, f, T, ratio, computed;
  bool grows;
};

// The last column is read as text because it holds either a number or the word grows; 15
// characters and the terminator just fill the buffer. In a growing row computed stays 0.
Row Parse(const std::string& text) {
  Row r{};
  char last[16] = "";
  const int read =
      std::sscanf(text.c_str(), "%d %lf %lf %lf %lf %15s", &r.n, &r.omega, &r.f, &r.T, &r.ratio, last);
  EXPECT_EQ(read, 6) << text;
  r.grows = std::string(last) == "grows";
  if (!r.grows) r.computed = std::strtod(last, nullptr);
  return r;
}

// Four significant digits, three below 0.1.
void ExpectClose(double shown, double exact) {
  // Rounding to four digits is off by at most 0.0005 in 1.000, and to three digits by 0.00005 in
  // 0.0100; the factors 6e-4 and 6e-3 leave a little room above that.
  EXPECT_NEAR(shown, exact, (std::abs(exact) < 0.1 ? 6e-3 : 6e-4) * std::abs(exact)) << shown;
}

TEST(ModeTable, EachRowIsTheModesFrequenciesAndWhatTheMethodGivesIt) {
  struct Case {
    int16_t N;
    int16_t method;
    double dt, L0;
    int n;
  };
  const Case cases[] = {{20, 1, 0.05, 0, 1},  {20, 1, 0.05, 0, 20}, {20, 2, 0.3, 0, 20},
                        {20, 3, 0.3, 0, 7},   {20, 4, 0.5, 0, 20},  {50, 1, 0.45, 0, 50},
                        {20, 1, 0.05, 0.5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " method " << c.method << " dt " << c.dt
                                    << " L0 " << c.L0 << " mode " << c.n);
    StartStringWithStep(c.N, c.method, c.dt, c.L0);
    const Row r = Parse(ModeTableRow(c.n));
    // With L0 at 0 this is k itself. L0 must stay below l, or omega comes out zero or not a
    // number.
    const double kt = model.k * (1 - c.L0 / model.l);
    auto omegaOf = [&](int n) { return 2 * std::sqrt(kt / model.m) * std::sin(n * pi / (2 * (c.N + 1))); };
    const double omega = omegaOf(c.n);
    const double h = omega * c.dt;
    EXPECT_EQ(r.n, c.n);
    ExpectClose(r.omega, omega);
    ExpectClose(r.f, omega / (2 * pi));
    ExpectClose(r.T, 2 * pi / omega);
    ExpectClose(r.ratio, omega / omegaOf(1));
    switch (c.method) {
      case 1:
      case 3:
        // Both methods turn a mode by an angle whose half has the sine h/2, so past h = 2 no such
        // angle exists and the row says grows. At k 1.2 and m 0.2, mode 50 of 50 has omega 4.897,
        // and dt 0.45 makes h 2.20.
        if (h > 2) {
          EXPECT_TRUE(r.grows);
        } else {
          ExpectClose(r.computed, 2 / c.dt * std::asin(h / 2));
        }
        break;
      // One step multiplies the mode by 1 + ih - h^2/2, and the angle of that factor over dt is
      // the omega expected. atan2 keeps the quadrant: at h 1.466 the real part is -0.074, the
      // angle 1.621 and the result 5.40.
      case 2: ExpectClose(r.computed, std::atan2(h, 1 - h * h / 2) / c.dt); break;
      case 4:
        ExpectClose(r.computed,
                    std::atan2(h - h * h * h / 6, 1 - h * h / 2 + h * h * h * h / 24) / c.dt);
        break;
    }
  }
}

TEST(ModeTable, TitleAndNoteNameTheDataAndTheMethod) {
  StartStringWithStep(20, 3, 0.05, 0);
  EXPECT_EQ(ModeTableTitle(), "Normal modes: N = 20, m = 0.2 kg, k = 1.2 N/m, L0 = 0 m");
  EXPECT_EQ(ModeTableNote(), "omega in rad/s; method: the omega that Verlet gives at dt 0.05 s");
  StartStringWithStep(20, 1, 0.05, 0.25);
  EXPECT_EQ(ModeTableTitle(),
            "Normal modes: N = 20, m = 0.2 kg, k = 1.2 N/m, L0 = 0.25 m (small amplitude)");
  // Each heading ends where its column does: the number of the mode, then six columns of a
  // blank and six characters.
  const std::string header = ModeTableHeader();
  const std::string row = ModeTableRow(1);
  // The loop below indexes both strings by the same positions, so unequal lengths must stop the
  // test here.
  ASSERT_EQ(header.size(), row.size());
  for (size_t end : {2, 9, 16, 23, 30, 37}) {
    EXPECT_NE(header[end], ' ') << end << "\n" << header << "\n" << row;
    EXPECT_NE(row[end], ' ') << end << "\n" << header << "\n" << row;
    if (end + 1 < row.size()) {
      EXPECT_EQ(row[end + 1], ' ');
      EXPECT_EQ(header[end + 1], ' ');
    }
  }
}

}  // namespace
