#include "video/VideoStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Error.h"

namespace ulitsa {

namespace {

class TFileStorage : public IVideoStorage {
 public:
  TFileStorage(int fd, std::string name, bool writable) : Fd(fd), Name(std::move(name)), Writable(writable) {}
  ~TFileStorage() override { ::close(Fd); }
  TFileStorage(const TFileStorage&) = delete;
  TFileStorage& operator=(const TFileStorage&) = delete;

  uint64_t Size() const override {
    struct stat st {};
    if (::fstat(Fd, &st) != 0) throw EUlitsaError("Не удается прочитать файл " + Name + ": " + std::strerror(errno));
    return static_cast<uint64_t>(st.st_size);
  }
  bool CanWrite() const override { return Writable; }

  void ReadAt(uint64_t pos, void* out, size_t n) const override {
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
      ssize_t r = ::pread(Fd, p, n, static_cast<off_t>(pos));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0)
        throw EUlitsaError("Не удается прочитать файл " + Name +
                           (r < 0 ? ": " + std::string(std::strerror(errno)) : ""));
      p += r;
      pos += static_cast<uint64_t>(r);
      n -= static_cast<size_t>(r);
    }
  }

  void WriteAt(uint64_t pos, const void* data, size_t n) override {
    if (!Writable) throw EUlitsaError(fvideotexts::NoWriteAccess);
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
      ssize_t w = ::pwrite(Fd, p, n, static_cast<off_t>(pos));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) throw EUlitsaError("Ошибка записи файла " + Name + ": " + std::strerror(errno));
      p += w;
      pos += static_cast<uint64_t>(w);
      n -= static_cast<size_t>(w);
    }
  }

  void Sync() override {
    if (Writable && ::fdatasync(Fd) != 0)
      throw EUlitsaError("Ошибка записи файла " + Name + ": " + std::strerror(errno));
  }

 private:
  int Fd;
  std::string Name;
  bool Writable;
};

std::unique_ptr<IVideoStorage> OpenFd(const std::filesystem::path& path, int flags, bool writable) {
  const std::string name = path.string();
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw EUlitsaError("Не удается открыть файл " + name + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EUlitsaError("Не удается открыть файл " + name);
  }
  return std::make_unique<TFileStorage>(fd, name, writable);
}

}  // namespace

std::unique_ptr<IVideoStorage> OpenFileStorage(const std::filesystem::path& path, bool writable) {
  // O_NONBLOCK keeps a FIFO from hanging the open; it is refused right after as not a regular file.
  return OpenFd(path, (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK, writable);
}

std::unique_ptr<IVideoStorage> CreateFileStorage(const std::filesystem::path& path) {
  return OpenFd(path, O_RDWR | O_CREAT | O_TRUNC, true);
}

void TMemoryStorage::ReadAt(uint64_t pos, void* out, size_t n) const {
  if (pos > Bytes.size() || n > Bytes.size() - pos) throw EUlitsaError("TMemoryStorage: read beyond the end");
  if (n > 0) std::memcpy(out, Bytes.data() + pos, n);
}

void TMemoryStorage::WriteAt(uint64_t pos, const void* data, size_t n) {
  if (!Writable) throw EUlitsaError(fvideotexts::NoWriteAccess);
  if (pos + n > Bytes.size()) Bytes.resize(pos + n);
  if (n > 0) std::memcpy(Bytes.data() + pos, data, n);
}

bool PieceFits(int64_t pos, int64_t size, uint64_t total) {
  if (pos < 0 || size < 0) return false;
  const auto p = static_cast<uint64_t>(pos), n = static_cast<uint64_t>(size);
  return p <= total && n <= total - p;
}

void CheckPiece(int64_t pos, int64_t size, uint64_t total, const char* reader, const std::string& what) {
  if (!PieceFits(pos, size, total))
    throw EUlitsaError(std::string(reader) + ": " + what + " at offset " + std::to_string(pos) + " (" +
                       std::to_string(size) + " bytes) lies outside the file of " + std::to_string(total) + " bytes");
}

std::vector<uint8_t> ReadPiece(const IVideoStorage& s, int64_t pos, int64_t size, const char* reader,
                               const std::string& what) {
  CheckPiece(pos, size, s.Size(), reader, what);
  std::vector<uint8_t> out(static_cast<size_t>(size));
  s.ReadAt(static_cast<uint64_t>(pos), out.data(), out.size());
  return out;
}

}  // namespace ulitsa
