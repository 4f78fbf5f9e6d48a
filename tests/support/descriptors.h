#pragma once
// File descriptors of the process runners: closed when they go out of scope, and kept
// clear of the standard streams that a child gets them on.

#include <fcntl.h>
#include <unistd.h>

// A file descriptor closed when it goes out of scope.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  bool open() const { return fd >= 0; }
};

// Makes the descriptor close on exec, so that a child gets only what is put on its
// standard streams, and moves it above those streams: in a caller whose standard input
// is closed a new descriptor could be 0, and the child's dup2 onto 0, 1 or 2 would
// then overwrite it before it is copied. False when that fails (the descriptor is then
// closed).
inline bool keep_clear_of_standard_streams(Descriptor& d) {
  const int moved = fcntl(d.fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  d.close();
  d.fd = moved;
  return moved >= 0;
}

// A pipe whose both ends are kept clear of the standard streams.
inline bool make_pipe(Descriptor& read_end, Descriptor& write_end) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  read_end.fd = ends[0];
  write_end.fd = ends[1];
  return keep_clear_of_standard_streams(read_end) && keep_clear_of_standard_streams(write_end);
}
