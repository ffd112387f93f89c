// Compares what the real game shows on an X screen with a frame of the headless runner.
//   screen_check FRAME.png fullscreen|window   checks the window titled "Varnex"
//   screen_check --backdrop OUT.png            writes a 1024x768 test backdrop
// The window must lie wholly on the screen (full screen: cover it; a window: not exceed the
// frame's size, so it only shrinks where the screen is smaller); inside it the frame must
// appear whole, scaled to fit with its aspect kept and centred (mean colour difference in that
// area below a bound), and everything else in the window must be black.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kMaxMeanDifference = 12.0;   // per channel, 0..255
constexpr double kMaxBarMean = 3.0;
constexpr int kEdge = 2;   // pixels at the picture's edges are blends of picture and bar

// A horizontal colour ramp: scrolling the backdrop up or down does not change it, any
// horizontal shift or wrong scale does.
int WriteBackdrop(const char* path) {
  std::vector<png_byte> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      png_byte* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<png_byte>(40 + x * 200 / kWidth);
      p[1] = static_cast<png_byte>(60 + (x / 128) % 2 * 80);
      p[2] = static_cast<png_byte>(230 - x * 200 / kWidth);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr) ? 0 : 1;
}

bool ReadFrame(const char* path, std::vector<png_byte>* rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  if (image.width != kWidth || image.height != kHeight) return false;
  rgb->resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

Window FindNamed(Display* display, Window window, const char* name) {
  char* found = nullptr;
  if (XFetchName(display, window, &found) && found != nullptr) {
    const bool match = std::strcmp(found, name) == 0;
    XFree(found);
    if (match) return window;
  }
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window result = 0;
  for (unsigned i = 0; i < count && result == 0; ++i) result = FindNamed(display, children[i], name);
  if (children != nullptr) XFree(children);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--backdrop") == 0) return WriteBackdrop(argv[2]);
  if (argc != 3 || (std::strcmp(argv[2], "fullscreen") != 0 && std::strcmp(argv[2], "window") != 0)) {
    std::fprintf(stderr, "usage: screen_check FRAME.png fullscreen|window | --backdrop OUT.png\n");
    return 2;
  }
  const bool fullscreen = std::strcmp(argv[2], "fullscreen") == 0;
  std::vector<png_byte> frame;
  if (!ReadFrame(argv[1], &frame)) {
    std::fprintf(stderr, "screen_check: cannot read a %dx%d frame from %s\n", kWidth, kHeight, argv[1]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "screen_check: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes rootAttributes;
  XGetWindowAttributes(display, root, &rootAttributes);
  const int screenW = rootAttributes.width, screenH = rootAttributes.height;
  const Window window = FindNamed(display, root, "Varnex");
  if (window == 0) {
    std::fprintf(stderr, "FAIL: no window titled Varnex\n");
    return 1;
  }
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  const int w = attributes.width, h = attributes.height;

  // The picture as a renderer letterboxes it: the largest 4:3 area, centred.
  const double scale = std::min(static_cast<double>(w) / kWidth, static_cast<double>(h) / kHeight);
  const int pw = static_cast<int>(std::floor(kWidth * scale)), ph = static_cast<int>(std::floor(kHeight * scale));
  const int px = x + (w - pw) / 2, py = y + (h - ph) / 2;
  std::printf("screen %dx%d, window %dx%d at (%d,%d), picture %dx%d at (%d,%d)\n", screenW, screenH, w,
              h, x, y, pw, ph, px, py);

  bool ok = true;
  if (x < 0 || y < 0 || x + w > screenW || y + h > screenH) {
    std::printf("FAIL: the window is not wholly on the screen\n");
    ok = false;
  }
  if (fullscreen && (x != 0 || y != 0 || w != screenW || h != screenH)) {
    std::printf("FAIL: full screen, but the window does not cover the screen\n");
    ok = false;
  }
  if (!fullscreen && (w > kWidth || h > kHeight)) {
    std::printf("FAIL: a window larger than the frame\n");
    ok = false;
  }
  if (!ok) return 1;

  XImage* shot = XGetImage(display, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (shot == nullptr) {
    std::fprintf(stderr, "screen_check: cannot read the screen\n");
    return 2;
  }
  double pictureSum = 0, barSum = 0;
  long pictureCount = 0, barCount = 0;
  for (int sy = 0; sy < h; ++sy) {
    for (int sx = 0; sx < w; ++sx) {
      const unsigned long pixel = XGetPixel(shot, sx, sy);
      const int rgb[3] = {static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
                          static_cast<int>(pixel & 255)};
      const int inX = x + sx - px, inY = y + sy - py;
      const bool inside = inX >= 0 && inY >= 0 && inX < pw && inY < ph;
      const bool nearEdge = inX >= -kEdge && inY >= -kEdge && inX < pw + kEdge && inY < ph + kEdge &&
                            (inX < kEdge || inY < kEdge || inX >= pw - kEdge || inY >= ph - kEdge);
      if (nearEdge) continue;
      if (!inside) {
        barSum += (rgb[0] + rgb[1] + rgb[2]) / 3.0;
        ++barCount;
        continue;
      }
      const int fx = std::min(kWidth - 1, static_cast<int>((inX + 0.5) / scale));
      const int fy = std::min(kHeight - 1, static_cast<int>((inY + 0.5) / scale));
      const png_byte* want = &frame[(static_cast<size_t>(fy) * kWidth + fx) * 3];
      pictureSum += (std::abs(rgb[0] - want[0]) + std::abs(rgb[1] - want[1]) + std::abs(rgb[2] - want[2])) / 3.0;
      ++pictureCount;
    }
  }
  XDestroyImage(shot);
  XCloseDisplay(display);
  const double pictureMean = pictureCount ? pictureSum / pictureCount : 255.0;
  const double barMean = barCount ? barSum / barCount : 0.0;
  std::printf("mean difference in the picture %.2f (bound %.1f), mean of the bars %.2f over %ld pixels (bound %.1f)\n",
              pictureMean, kMaxMeanDifference, barMean, barCount, kMaxBarMean);
  if (pictureMean > kMaxMeanDifference || barMean > kMaxBarMean) {
    std::printf("FAIL\n");
    return 1;
  }
  std::printf("PASS\n");
  return 0;
}
