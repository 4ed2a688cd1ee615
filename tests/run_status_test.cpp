// A run's extras: the status line, the exact string and its keys, and the warning of a time
// step at or past the method's stability limit.
#include "app/run_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "app/integrators.h"
#include "app/string_energy.h"
#include "app/string_model.h"
#include "platform/platform.h"
#include "string_start.h"
#include "test_support.h"

namespace {

void StartStringWithStep(int16_t N, int16_t method, double dt, double L0 = 0) {
  StartString(N, method, L0);
  model.dt = dt;
}

// omega_max = 2 sqrt(k/m) sin(N pi / (2 (N+1))), the top longitudinal mode.
double FastestMode() {
  return 2 * std::sqrt(model.k / model.m) * std::sin(model.N * std::numbers::pi / (2 * (model.N + 1)));
}

// The warning comes at the first dt whose omega_max dt reaches the limit, and not one double
// below it; the half step, which no dt keeps stable, and a code of no method, never warn.
TEST(StabilityWarning, IsSaidExactlyFromTheLimitOn) {
  struct Case {
    int16_t method;
    double limit;
    const char* text;  // of the warning at the limit
  };
  const Case cases[] = {
      {1, 2, "Unstable: omega_max*dt = 2.000 is at or past Euler's limit 2.000"},
      {3, 2, "Unstable: omega_max*dt = 2.000 is at or past Verlet's limit 2.000"},
      {4, 2 * std::sqrt(2.0), "Unstable: omega_max*dt = 2.828 is at or past Runge-Kutta's limit 2.828"},
  };
  for (const Case& c : cases) {
    for (int16_t N : {1, 20, 50}) {
      SCOPED_TRACE(testing::Message() << "method " << c.method << " N " << N);
      StartStringWithStep(N, c.method, 0.05);
      const double omega = FastestMode();
      double dt = c.limit / omega;
      while (omega * dt < c.limit) dt = std::nextafter(dt, 1.0);
      while (omega * std::nextafter(dt, 0.0) >= c.limit) dt = std::nextafter(dt, 0.0);
      model.dt = dt;
      EXPECT_EQ(StabilityWarning(), c.text);
      model.dt = std::nextafter(dt, 0.0);
      EXPECT_EQ(StabilityWarning(), "");
      model.dt = 3 * dt;
      EXPECT_NE(StabilityWarning().find(c.method == 4 ? "= 8.485 " : "= 6.000 "), std::string::npos)
          << StabilityWarning();
    }
  }
  for (int16_t method : {2, 0, 5}) {
    StartStringWithStep(50, method, 10.0);
    EXPECT_EQ(StabilityWarning(), "") << method;
  }
}

TEST(StatusLine, SaysTheDriftOmegaMaxDtBesideTheLimitAndTheMethod) {
  struct Case {
    int16_t method;
    const char* expected;
  };
  const Case cases[] = {
      {1, "E/E0-1 = +0.000E+00   omega_max*dt = 0.195, limit 2.000   Euler"},
      {2, "E/E0-1 = +0.000E+00   omega_max*dt = 0.195, grows at any dt   Half Step"},
      {3, "E/E0-1 = +0.000E+00   omega_max*dt = 0.195, limit 2.000   Verlet"},
      {4, "E/E0-1 = +0.000E+00   omega_max*dt = 0.195, limit 2.828   Runge-Kutta"},
  };
  for (const Case& c : cases) {
    StartStringWithStep(20, c.method, 0.04);  // omega_max 4.885 rad/s
    EXPECT_EQ(StatusLineText(), c.expected);
  }
  // A quarter more energy than at the start.
  StartStringWithStep(20, 1, 0.04);
  const double start = StartEnergy();
  model.vy[5] = std::sqrt(2 * 0.25 * start / model.m);
  EXPECT_EQ(StatusLineText().substr(0, 19), "E/E0-1 = +2.500E-01");
}

// Drawn where the run display draws nothing: every pixel it sets lies on black, in the
// screen's last text row, and it takes nothing of the displays away.
TEST(StatusLine, CoversNothingTheDisplaysDraw) {
  StartReplayToolkit();
  StartStringWithStep(20, 1, 0.05);
  // Every pixel above the status row that the run display could use, and the row itself,
  // lit: the line may change only its own row.
  SetColor(9);
  SetFillStyle(1, 9);
  Bar(0, 0, 639, 349);
  const std::string before = WholeScreen();
  DrawStatusLine();
  const std::string after = WholeScreen();
  const int width = 641;  // a row and its line end
  EXPECT_EQ(after.substr(0, statusLineTop * width), before.substr(0, statusLineTop * width));
  EXPECT_NE(after.substr(statusLineTop * width), before.substr(statusLineTop * width));
  EXPECT_EQ(after.substr(statusLineTop * width).find('9'), std::string::npos);
}

TEST(RunKeys, SAndEToggleTheirExtrasAndScanCodesAreNeverTaken) {
  StartReplayToolkit();
  StartStringWithStep(20, 1, 0.05);
  runExtras = {};
  EXPECT_TRUE(TakeRunKey('s'));
  EXPECT_TRUE(runExtras.statusLine);
  EXPECT_TRUE(TakeRunKey('S'));
  EXPECT_FALSE(runExtras.statusLine);
  EXPECT_TRUE(TakeRunKey('e'));
  EXPECT_TRUE(runExtras.exactString);
  EXPECT_TRUE(TakeRunKey('E'));
  EXPECT_FALSE(runExtras.exactString);
  EXPECT_FALSE(TakeRunKey('x'));
  // Del and Ctrl+F8 give 0 and the codes of S and e.
  for (int scan : {'S', 'e'}) {
    EXPECT_FALSE(TakeRunKey(0));
    EXPECT_FALSE(TakeRunKey(scan));
  }
  EXPECT_FALSE(runExtras.statusLine);
  EXPECT_FALSE(runExtras.exactString);
}

TEST(RunKeys, EWithARestLengthSaysWhyThereIsNoExactString) {
  StartReplayToolkit();
  StartStringWithStep(20, 1, 0.05, 0.5);
  runExtras = {};
  EXPECT_TRUE(TakeRunKey('e'));
  EXPECT_FALSE(runExtras.exactString);
  EXPECT_EQ(NoExactStringReason(), "No exact string for L0 > 0: its springs are not linear");
  StartStringWithStep(20, 1, 0.05, 0);
  EXPECT_EQ(NoExactStringReason(), "");
  model.k = -1;
  EXPECT_NE(NoExactStringReason(), "");
}

}  // namespace
