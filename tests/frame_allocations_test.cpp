// The run loop's frames take no memory from the heap: the only block a run takes is the strip
// for the page copy, once per animation. Every operator new of the test program is counted
// while `counting` is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/run_animation.h"
#include "app/run_start.h"
#include "app/run_status.h"
#include "app/string_model.h"
#include "fresh_start.h"
#include "test_support.h"

namespace {

bool counting = false;
long allocations = 0;

void* CountedAllocation(std::size_t size, std::size_t alignment = 0) {
  if (counting) ++allocations;
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = CountedAllocation(size, static_cast<std::size_t>(alignment))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return operator new(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
// The replacements hand out malloc's memory, so free is the matching release.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {


TEST(FrameAllocations, TheCounterSeesAnAllocation) {
  allocations = 0;
  counting = true;
  std::vector<double> values(100);
  counting = false;
  EXPECT_EQ(allocations, 1);
  EXPECT_EQ(values.size(), 100u);
}

// Every panel, a few masses and the most, every method, with the traced masses shown; the
// energy and its drift traced; the status line and the exact string shown.
TEST(FrameAllocations, FramesOfARunTakeNoHeapMemory) {
  struct Case {
    int16_t N, graphType, method;
    int16_t type1 = 2, type2 = 2;
    bool extras = false;
  };
  const Case cases[] = {{50, 1, 1},       {50, 2, 2},       {3, 1, 2},
                        {3, 2, 1},        {50, 3, 3},       {50, 4, 4},
                        {20, 2, 1, 5, 6}, {50, 2, 4, 2, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "N " << c.N << " graph type " << c.graphType << " method "
                                    << c.method << " types " << c.type1 << ", " << c.type2
                                    << " extras " << c.extras);
    StartReplayToolkit();
    StartUpValues();
    model.N = c.N;
    model.graphType = c.graphType;
    model.method = c.method;
    model.type1 = c.type1;
    model.type2 = c.type2;
    model.atom2 = std::min<int16_t>(model.atom2, c.N);
    runExtras = {c.extras, c.extras};
    StartRunDisplay();
    allocations = 0;
    counting = true;
    for (int frame = 0; frame < 100; ++frame) RunFrame(true);
    counting = false;
    ResetPages();
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(model.time, 0.0);
  }
  runExtras = {};
}

}  // namespace
