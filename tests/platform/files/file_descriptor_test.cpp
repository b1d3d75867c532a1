/*
 * Checks on real pipes that a descriptor has one owner at a time and is closed with it, and that
 * reading and writing handle whole texts, limits and errors.
 */
#include "platform/files/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace {

using platform::FileDescriptor;

// Asks the system about the number itself, since a moved-from owner reports closed while the
// descriptor lives on.
bool isOpenInProcess(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

struct Pipe {
  FileDescriptor reading;
  FileDescriptor writing;
};

// The caller gets both ends as owners, so they close when the Pipe goes, even if a test stops
// early.
Pipe makePipe() {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0) << std::strerror(errno);
  return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

TEST(FileDescriptor, AMovedDescriptorIsClosedOnceByItsLastOwner) {
  Pipe pipe = makePipe();
  const int fd = pipe.reading.get();
  {
    FileDescriptor owner = std::move(pipe.reading);
    EXPECT_FALSE(pipe.reading.isOpen());
    EXPECT_TRUE(isOpenInProcess(fd));
  }
  EXPECT_FALSE(isOpenInProcess(fd));
  EXPECT_TRUE(pipe.reading.close()) << "nothing held, nothing to fail";
}

TEST(FileDescriptor, AssigningClosesWhatWasHeld) {
  Pipe pipe = makePipe();
  const int replaced = pipe.writing.get();
  pipe.writing = std::move(pipe.reading);
  EXPECT_FALSE(isOpenInProcess(replaced));
  EXPECT_TRUE(pipe.writing.isOpen());
}

TEST(FileDescriptor, WhatIsWrittenAllIsReadAllToTheEnd) {
  Pipe pipe = makePipe();
  // Nothing reads until writeAll has returned, so the text must fit in the pipe's buffer.
  const std::string text(10000, 'x');
  ASSERT_TRUE(platform::writeAll(pipe.writing.get(), text));
  // The reader sees the end only once the writing end is closed; otherwise readAll would wait for
  // more.
  ASSERT_TRUE(pipe.writing.close());
  const auto read = platform::readAll(pipe.reading.get(), 1);
  ASSERT_TRUE(read) << read.reason();
  EXPECT_EQ(*read, text);
}

TEST(FileDescriptor, ReadingStopsAtTheLimit) {
  Pipe pipe = makePipe();
  ASSERT_TRUE(platform::writeAll(pipe.writing.get(), "0123456789"));
  const auto read = platform::readAll(pipe.reading.get(), 0, 4);
  ASSERT_TRUE(read) << read.reason();
  EXPECT_EQ(*read, "0123") << "the writing end still open: reading on would wait";
}

TEST(FileDescriptor, AFailureCarriesTheSystemsWord) {
  Pipe pipe = makePipe();
  // A pipe's ends work one way each, so using them the wrong way round fails with EBADF.
  const auto read = platform::readAll(pipe.writing.get(), 0);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.reason(), std::strerror(EBADF));
  const auto written = platform::writeAll(pipe.reading.get(), "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.reason(), std::strerror(EBADF));
}

}  // namespace
