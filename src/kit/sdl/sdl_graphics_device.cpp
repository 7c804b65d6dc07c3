// Whether the machine has a graphics device that renders (Linux). A GPU shows itself
// as a render node (/dev/dri/renderD*) or, with NVIDIA's own driver, /dev/nvidia0. A
// display card alone (/dev/dri/card*) counts only with a driver that renders: a
// virtual machine's or a firmware's plain framebuffer (simpledrm, bochs, ...) has a
// card and nothing to render with, and OpenGL there is a rasteriser on the CPU.
#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kit/sdl/sdl_kit_internal.h"

namespace {
std::string deviceFolder = "/dev";  // sdlKitSetDeviceFolder
std::string sysFolder = "/sys";

// Kernel drivers that only show a framebuffer.
constexpr const char* DISPLAY_ONLY_DRIVERS[] = {
    "simpledrm", "simple-framebuffer", "efifb",   "vesafb",  "ofdrm",     "efidrm", "vesadrm",
    "bochs-drm", "bochs",              "cirrus",  "cirrus-qemu", "hyperv_drm", "hyperv_fb", "vboxvideo",
    "mgag200",   "ast",                "udl",     "gm12u320", "gud",      "repaper", "xen_drm_front"};

// The name of the kernel driver of display card `card` ("card0"), "" when none is bound.
std::string cardDriver(const char* card) {
  const std::string link = sysFolder + "/class/drm/" + card + "/device/driver";
  char target[4096];
  const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return "";
  target[n] = '\0';
  const char* slash = std::strrchr(target, '/');
  return slash ? slash + 1 : target;
}

bool rendersWith(const std::string& driver) {
  if (driver.empty()) return false;
  for (const char* d : DISPLAY_ONLY_DRIVERS)
    if (driver == d) return false;
  return true;
}
}  // namespace

void sdlKitSetDeviceFolder(const char* folder) {
  deviceFolder = folder ? folder : "/dev";
  sysFolder = folder ? std::string(folder) + "/sys" : "/sys";
}

bool sdlGraphicsDeviceFound() {
  bool found = false;
  if (DIR* dri = opendir((deviceFolder + "/dri").c_str())) {
    while (const dirent* e = readdir(dri)) {
      if (std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
      else if (std::strncmp(e->d_name, "card", 4) == 0 && rendersWith(cardDriver(e->d_name))) found = true;
    }
    closedir(dri);
  }
  return found || access((deviceFolder + "/nvidia0").c_str(), F_OK) == 0;  // NVIDIA's own driver
}
