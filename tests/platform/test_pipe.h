#pragma once
// A pipe for the tests of stream reading, as a shell's pipe or process substitution hands one
// to the program on each system: the test opens the reading end by its path, and a thread
// writes.

#include <filesystem>
#include <string>
#include <thread>

#include "platform/native_handle.h"

namespace veyla::platform {

class TestPipe {
 public:
  // The writer sends `text` once the reader has opened the pipe, then closes its end, or
  // keeps it open without sending more when `writerStays`.
  TestPipe(std::string text, bool writerStays);
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;
  ~TestPipe();

  const std::filesystem::path& ReaderPath() const { return path_; }

 private:
  std::filesystem::path path_;
  NativeHandle reader_ = kNoFile;  // the test's own reading end, where the pipe has one
  NativeHandle writer_ = kNoFile;
  std::thread writing_;
};

}  // namespace veyla::platform
