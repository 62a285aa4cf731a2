#pragma once
// Whole reads and writes on an open archive file, at a given offset, through
// interrupted and short calls.
#include <cstddef>
#include <cstdint>
#include <string>

namespace nv::fdio {

// Reads up to n bytes at offset; got is what was read before the end of the
// file. False on a read error.
bool PreadAll(int fd, void* buf, std::size_t n, std::int64_t offset, std::size_t& got);
// Writes all n bytes at offset; false when that failed.
bool PwriteAll(int fd, const void* buf, std::size_t n, std::int64_t offset);
// Writes all of bytes at the descriptor's position; done is what went in.
// False (errno set) when a write failed.
bool WriteAll(int fd, const std::string& bytes, std::size_t& done);
// Writes bytes at the end of the file, wherever that is by then: an outside
// writer that takes no lock may append meanwhile, and what it wrote is not to
// be written over. The descriptor's flags stay as they were; done as above.
bool AppendAtEnd(int fd, const std::string& bytes, std::size_t& done);
// The file's size; -1 when it cannot be seen.
std::int64_t SizeOf(int fd);
// The file then holds exactly bytes. An empty file is not truncated: ext4 takes
// a truncation to zero for a rewrite in place and writes the file out at its close.
bool ReplaceContents(int fd, const std::string& bytes);

}  // namespace nv::fdio
