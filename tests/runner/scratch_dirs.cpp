// What the test support does the same way on every system, over the
// system-specific MakeTempDir and RemoveTree.
#include <string>

#include "tests/builder/d88_builder.h"
#include "tests/runner/process.h"

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

ScratchDirs::ScratchDirs() : inputs(MakeTempDir()), work(MakeTempDir()) {}

ScratchDirs::~ScratchDirs() {
  RemoveTree(inputs);
  RemoveTree(work);
}

std::string ScratchDirs::PutImage(const Bytes& image, const std::string& name) const {
  const std::string path = inputs + "/" + name;
  return WriteBytes(path, image) ? path : std::string();
}
