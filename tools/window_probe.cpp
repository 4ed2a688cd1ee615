// A preload library for tools/measure_window.sh: it notes the time and the process's CPU at
// every picture that the program hands to SDL, one line each in the file named by
// WINDOW_PROBE_OUT: "present" when the picture holds a copy of the screen, "blank" when it
// does not (a renderer's trial presents). The program is not changed; the probe stands between
// it and SDL.
// Built with WINDOW_PROBE_LAUNCHER it is instead the launcher that notes the start: it writes
// the time and then becomes the program, so that the dynamic loader's work is counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int probeFile = -1;
bool copied = false;  // a copy of the screen went to the renderer since its last present

long long Ns(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

void Note(const char* what) {
  if (probeFile < 0) {
    const char* path = std::getenv("WINDOW_PROBE_OUT");
    if (path == nullptr) return;
    probeFile = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (probeFile < 0) return;
  }
  char line[128];
  int n = std::snprintf(line, sizeof line, "%s %lld %lld\n", what, Ns(CLOCK_MONOTONIC),
                        Ns(CLOCK_PROCESS_CPUTIME_ID));
  if (write(probeFile, line, n) != n) return;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

#ifdef WINDOW_PROBE_LAUNCHER

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARG ...]\n", argv[0]);
    return 2;
  }
  Note("start");
  execvp(argv[1], argv + 1);
  std::perror(argv[1]);
  return 127;
}

#else

extern "C" {

int SDL_RenderCopy(void* renderer, void* texture, const void* source, const void* target) {
  static auto next = Next<int (*)(void*, void*, const void*, const void*)>("SDL_RenderCopy");
  copied = true;
  return next(renderer, texture, source, target);
}

void SDL_RenderPresent(void* renderer) {
  static auto next = Next<void (*)(void*)>("SDL_RenderPresent");
  next(renderer);
  Note(copied ? "present" : "blank");
  copied = false;
}

int SDL_UpdateWindowSurface(void* window) {
  static auto next = Next<int (*)(void*)>("SDL_UpdateWindowSurface");
  int result = next(window);
  Note("present");
  return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static auto next = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
  int result = next(window, rects, count);
  Note("present");
  return result;
}

}

#endif
