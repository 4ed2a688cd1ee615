// What the fuzz targets share: the replay's screen started once, and a check that stops the
// run where a rule the code promises is broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The toolkit as the program opens it, on the replay with no script.
void StartFuzzToolkit();
// The string's start-up values and the data, options and extras screens built from them, as
// the program has them before it sets what it was handed: the same state for every input.
void StartFuzzScreens();

#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);    \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)

// Reads the fuzzer's bytes from the front: small whole numbers and the rest as text.
struct FuzzBytes {
  const uint8_t* data;
  size_t size;
};

int TakeByte(FuzzBytes& bytes);           // 0 when none is left
int TakeInt16(FuzzBytes& bytes);          // -32768 to 32767
std::string TakeText(FuzzBytes& bytes, size_t length);
