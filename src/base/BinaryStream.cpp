/*
 * Reads and writes little-endian binary data in memory, and moves whole files between memory and
 * disk. A read stream checks the bytes left before it moves its position, and its errors end in
 * Fail, which raises EUlitsaError. A write stream keeps its buffer larger than what is written,
 * with Used marking the true end, so most of its work is reserving room and giving back what was
 * not needed. Saving goes through a temporary file that takes the target's name once it is
 * complete.
 */
#include "base/BinaryStream.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "base/Cp1251.h"

namespace ulitsa {

// Numbers are copied between memory and stream byte for byte, without swapping, so another byte
// order would misread each of them.
static_assert(std::endian::native == std::endian::little, "Ulitsa's file readers assume a little-endian host");

TReadStream::TReadStream(const void* data, size_t size, std::string source)
    : Bytes(static_cast<const uint8_t*>(data)), Length(size), Source(std::move(source)) {}

// Owned is declared before Bytes and Length and so is initialised first; both are taken from it,
// not from the emptied parameter.
TReadStream::TReadStream(std::vector<uint8_t> bytes, std::string source)
    : Owned(std::move(bytes)), Bytes(Owned.data()), Length(Owned.size()), Source(std::move(source)) {}

TReadStream::TReadStream(TReadStream&& o) noexcept
    : Owned(std::move(o.Owned)), Bytes(o.Bytes), Length(o.Length), Pos(o.Pos), Source(std::move(o.Source)),
      Reader(o.Reader) {
  // An owning stream points at its own vector; one that reads over the caller's bytes has an empty
  // Owned and keeps the copied pointer.
  if (!Owned.empty()) Bytes = Owned.data();
}

TReadStream TReadStream::FromFile(const std::filesystem::path& path) {
  std::error_code ec;
  // Refuses folders early, since opening one as a stream can succeed on Linux and fail only later.
  if (!std::filesystem::is_regular_file(path, ec)) throw EUlitsaError("Не удается открыть файл " + path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EUlitsaError("Не удается открыть файл " + path.string());
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) throw EUlitsaError("Не удается прочитать файл " + path.string());
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw EUlitsaError("Не удается прочитать файл " + path.string());
  return TReadStream(std::move(bytes), path.string());
}

void TReadStream::Seek(size_t position) {
  // A position equal to Length is allowed and leaves the stream at its end.
  if (position > Length) Fail("position " + std::to_string(position) + " is beyond the end");
  Pos = position;
}

void TReadStream::Fail(const std::string& what) const {
  // The reader set by the innermost living TScope is named; without one, the source is.
  std::string msg = Reader ? std::string(Reader) : Source;
  msg += ": ";
  msg += what;
  throw EUlitsaError(msg);
}

void TReadStream::FailShort(size_t n) const {
  Fail("unexpected end of data at offset " + std::to_string(Pos) + " (" + std::to_string(n) + " bytes needed, " +
       std::to_string(Length - Pos) + " left)");
}

std::string TReadStream::ReadRaw(size_t n) {
  Need(n);
  std::string s(reinterpret_cast<const char*>(Bytes + Pos), n);
  Pos += n;
  return s;
}

std::string TReadStream::ReadIdent() { return ReadRaw(8); }

std::string TReadStream::ReadString() {
  int32_t n = ReadInt32();
  // Must come before the cast: a negative length would turn into a huge size_t.
  if (n < 0) Fail("negative string length " + std::to_string(n));
  Need(static_cast<size_t>(n));
  const std::string_view bytes(reinterpret_cast<const char*>(Bytes + Pos), static_cast<size_t>(n));
  Pos += static_cast<size_t>(n);
  return Cp1251ToUtf8(bytes);
}

int32_t TReadStream::ReadCount(size_t bytesPerElement) {
  int32_t n = ReadInt32();
  if (n < 0) Fail("negative count " + std::to_string(n));
  // Stops a damaged count before the caller allocates for it: 1000 elements of 24 bytes need
  // 24000, so with 20000 left it fails. The product is taken in 64 bits; a bytesPerElement of 0
  // skips the check.
  if (bytesPerElement > 0 && static_cast<uint64_t>(n) * bytesPerElement > Remaining())
    Fail("count " + std::to_string(n) + " does not fit in the " + std::to_string(Remaining()) + " bytes left");
  return n;
}

void TWriteStream::WritePaddedIdent(TIdent ident) {
  char b[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // An ident longer than 8 characters is cut, a shorter one keeps the blanks behind it.
  std::memcpy(b, ident.data(), ident.size() < 8 ? ident.size() : 8);
  WriteBytes(b, 8);
}

void TWriteStream::WriteString(std::string_view utf8) {
  // Converted straight into the buffer behind its count (never longer than the UTF-8 text).
  uint8_t* at = Extend(4 + utf8.size());
  const size_t n = Utf8ToCp1251(utf8, reinterpret_cast<char*>(at + 4));
  const auto count = static_cast<int32_t>(n);
  std::memcpy(at, &count, 4);
  // Gives back the room the conversion did not use. Two Cyrillic letters are 4 bytes in UTF-8: 8
  // bytes are extended, n is 2, and Used goes back by 2, leaving the count and 2 bytes.
  Used -= utf8.size() - n;
}

void TWriteStream::Reserve(size_t n) {
  if (n <= Buf.capacity()) return;
  Buf.reserve(n);
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (n >= 2 * kHuge) {
    // The start is rounded up and the end down to 2 MiB, so the advice covers only whole huge
    // pages inside the buffer. With 4 MiB starting 1 MiB into such a page, the middle 2 MiB are
    // advised. It is a hint, so a refusal is ignored.
    const auto begin = (reinterpret_cast<uintptr_t>(Buf.data()) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(Buf.data()) + Buf.capacity()) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
#endif
}

void TWriteStream::Grow(size_t n) {
  // Within the capacity a step at a time (the room is zeroed as it is made); beyond it, doubled.
  constexpr size_t kStep = size_t{64} << 10;
  // With 100 bytes used, 10 needed and 1 MiB of capacity, the size becomes 110 + 65536 and the
  // buffer stays in place. Past the capacity it moves, and pointers got from Extend earlier no
  // longer hold.
  const size_t need = Used + n;
  size_t size = need + kStep;
  if (need <= Buf.capacity())
    size = std::min(size, Buf.capacity());
  else
    size = std::max(size, Buf.capacity() * 2);
  Buf.resize(size);
}

float NarrowToFloat(double v) {
  if (std::isnan(v)) return static_cast<float>(v);
  // Infinities stay infinite, while a finite 1e39 becomes FLT_MAX; casting it directly would be
  // undefined.
  if (v > FLT_MAX) return v == HUGE_VAL ? HUGE_VALF : FLT_MAX;
  if (v < -FLT_MAX) return v == -HUGE_VAL ? -HUGE_VALF : -FLT_MAX;
  return static_cast<float>(v);
}

namespace {

// The temporary file of a save is named `<file>.tmp<pid>-<random>` after the process that writes it.
// One whose process is gone was left by a save that was killed: it is removed by the next save of the same
// file. A live process's one (another instance saving the same file now) is left alone.
void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::string& name) {
  namespace fs = std::filesystem;
  const std::string prefix = name + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t dash = entry.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size()) continue;
    const std::string digits = entry.substr(prefix.size(), dash - prefix.size());
    // At most 9 digits, so that the number fits a pid_t.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 only asks whether the process exists. ESRCH alone means it is gone; a refusal for
    // lack of rights means it lives under another user, and its file stays.
    if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    // A separate error code, so that a file that cannot be removed does not end the loop through
    // ec.
    std::error_code rm;
    fs::remove(it->path(), rm);
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
  try {
    TReadStream in = TReadStream::FromFile(path);
    return std::vector<uint8_t>(in.Data(), in.Data() + in.Size());
  } catch (const EUlitsaError&) {
    return std::nullopt;
  }
}

void WriteFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  fs::path dir = path.parent_path();
  // The temporary file must lie in the target's own folder, because rename does not work across
  // file systems.
  if (dir.empty()) dir = ".";
  std::random_device rd;
  fs::path tmp =
      dir / (path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000));
  // O_EXCL makes a name already taken an error instead of writing into another save's file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw EUlitsaError("Не удается создать файл " + path.string() + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      // Kept before the clean-up, whose calls may change errno.
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw EUlitsaError("Ошибка записи файла " + path.string() + ": " + std::strerror(e));
    }
    // write may take fewer bytes than asked; the loop goes on from where it stopped.
    done += static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw EUlitsaError("Ошибка записи файла " + path.string() + ": " + std::strerror(e));
  }
  // Keep the permissions of a file that is replaced.
  std::error_code ec;
  auto st = fs::status(path, ec);
  if (!ec && fs::exists(st)) fs::permissions(tmp, st.permissions(), ec);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw EUlitsaError("Не удается записать файл " + path.string() + ": " + std::strerror(e));
  }
  // Runs after the rename, when this save's own temporary name no longer exists.
  RemoveStaleTemporaries(dir, path.filename().string());
}

}  // namespace ulitsa
