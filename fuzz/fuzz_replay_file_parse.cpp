// Fuzz target for the simulator's replay reader: the input is the replay file,
// read through readReplay, the reader's public entry point, from an in-memory
// file (no temporary folder). A replay it accepts must survive being written and
// read back unchanged; a malformed file must be refused with a reason, never
// crash or exhaust memory.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "sim/replay.h"
#include "fuzz_support.h"

namespace {
// An anonymous in-memory file, named by its /proc/self/fd path.
struct MemoryFile {
  int fd = -1;
  std::string path;
  explicit MemoryFile(const char* name) {
    fd = memfd_create(name, 0);
    if (fd < 0) std::abort();
    path = "/proc/self/fd/" + std::to_string(fd);
  }
  void fill(const uint8_t* data, size_t size) {
    if (ftruncate(fd, 0) != 0) std::abort();
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile input("replay_in"), output("replay_out");
  input.fill(data, size);

  sim::Replay r;
  std::string err;
  if (!sim::readReplay(input.path, &r, &err)) {
    FUZZ_CHECK(!err.empty(), "a refused replay must say why");
    // A refusal is one short line: a bad line is quoted cut, without control bytes.
    FUZZ_CHECK(err.size() < input.path.size() + 300, "refusal of %zu bytes", err.size());
    for (char c : err) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20, "a control byte in the refusal");
    FUZZ_CHECK(r.masks.empty() && r.reads.empty(), "a refused replay keeps nothing");
    return 0;
  }
  // Bounded whatever the input: a few bytes never ask for more than a replay holds.
  FUZZ_CHECK(r.masks.size() <= REPLAY_MAX_UPDATES && r.reads.size() <= REPLAY_MAX_READS, "limits passed");
  FUZZ_CHECK(r.masks.capacity() <= REPLAY_MAX_UPDATES, "more room taken than a replay holds");
  FUZZ_CHECK(sim::writeReplay(output.path, r, &err), "%s", err.c_str());
  sim::Replay back;
  FUZZ_CHECK(sim::readReplay(output.path, &back, &err), "written replay refused: %s", err.c_str());
  FUZZ_CHECK(back.seed == r.seed && back.route == r.route && back.masks == r.masks, "written replay differs");
  FUZZ_CHECK(back.hasExpect == r.hasExpect && (!r.hasExpect || back.expect == r.expect), "expected state differs");
  return 0;
}
