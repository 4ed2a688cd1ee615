/*
 * Opens the toolkit on a VGA screen, builds the screens' start state, and takes numbers and text
 * off the front of the fuzzer's bytes.
 */
#include "fuzz_support.h"

#include "app/main_loop.h"
#include "graphics/graphics_startup.h"
#include "graphics/viewports.h"
#include "platform/platform.h"
#include "toolkit/message_line.h"

void StartFuzzToolkit() {
  settings = ToolkitSettings{};
  settings.graphDriver = vgaDriver;
  settings.graphMode = vgaMedMode;
  OpenGraphics();
  messageLine.text.clear();
}

int TakeByte(FuzzBytes& bytes) {
  if (bytes.size == 0) return 0;
  --bytes.size;
  return *bytes.data++;
}

// Low byte first, in two statements so the order is fixed: 0xFE then 0xFF gives -2, a lone 0xFE
// 254.
int TakeInt16(FuzzBytes& bytes) {
  int low = TakeByte(bytes);
  int high = TakeByte(bytes);
  return static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
}

std::string TakeText(FuzzBytes& bytes, size_t length) {
  if (length > bytes.size) length = bytes.size;
  std::string text(reinterpret_cast<const char*>(bytes.data), length);
  bytes.data += length;
  bytes.size -= length;
  return text;
}

void StartFuzzScreens() {
  BuildStartState();
  messageLine.text.clear();
}
