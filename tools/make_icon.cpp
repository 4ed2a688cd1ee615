// The program's icon as a PNG file of the size given, as the window draws it:
// make_icon SIZE FILE.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_output.h"
#include "platform/png_image.h"
#include "platform/window/window_icon.h"

int main(int argc, char** argv) {
  int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "usage: make_icon SIZE FILE.png (SIZE from 16 to 1024)\n");
    return 2;
  }
  const std::filesystem::path path = argv[2];
  std::vector<uint8_t> png;
  std::string error;
  if (!EncodeRgbaPng(size, size, IconPixels(size), png, error) ||
      !WriteFileWhole(path.parent_path().string(), path.filename().string(), png.data(),
                      png.size(), error)) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
