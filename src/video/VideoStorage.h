#pragma once
// Random-access byte storage under the survey files: a description file that is read in pieces and updated
// in place, a frames file read frame by frame, or bytes in memory (fuzzing, tests). Every read is checked
// against the storage's size: a piece that does not lie wholly inside raises EUlitsaError naming the reader.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ulitsa {

namespace fvideotexts {
inline constexpr char NoWriteAccess[] = "No write access: no data saved.";
}  // namespace fvideotexts

class IVideoStorage {
 public:
  virtual ~IVideoStorage() = default;
  virtual uint64_t Size() const = 0;
  virtual bool CanWrite() const = 0;
  // Reads exactly n bytes at pos; the caller has checked the range (see ReadPiece).
  virtual void ReadAt(uint64_t pos, void* out, size_t n) const = 0;
  // Writes n bytes at pos, growing the storage when pos + n lies beyond its end. A storage opened for
  // reading raises "No write access: no data saved.".
  virtual void WriteAt(uint64_t pos, const void* data, size_t n) = 0;
  // Makes what was written durable (a file is synced to its disk).
  virtual void Sync() {}
};

// Opens a regular file; folders, devices and missing files raise "Не удается открыть файл ...".
std::unique_ptr<IVideoStorage> OpenFileStorage(const std::filesystem::path& path, bool writable);
// Creates (or empties) a file for writing.
std::unique_ptr<IVideoStorage> CreateFileStorage(const std::filesystem::path& path);

class TMemoryStorage : public IVideoStorage {
 public:
  explicit TMemoryStorage(std::vector<uint8_t> bytes = {}, bool writable = true)
      : Bytes(std::move(bytes)), Writable(writable) {}
  uint64_t Size() const override { return Bytes.size(); }
  bool CanWrite() const override { return Writable; }
  void ReadAt(uint64_t pos, void* out, size_t n) const override;
  void WriteAt(uint64_t pos, const void* data, size_t n) override;
  const std::vector<uint8_t>& Data() const { return Bytes; }

 private:
  std::vector<uint8_t> Bytes;
  bool Writable;
};

// True when [pos, pos + size) lies inside a storage of `total` bytes (negative values never do).
bool PieceFits(int64_t pos, int64_t size, uint64_t total);
// Raises "<reader>: <what> at offset <pos> (<size> bytes) lies outside the file of <total> bytes" unless the
// piece fits (see PieceFits).
void CheckPiece(int64_t pos, int64_t size, uint64_t total, const char* reader, const std::string& what);
// Reads the piece [pos, pos + size) after checking it with CheckPiece against the storage's size.
std::vector<uint8_t> ReadPiece(const IVideoStorage& s, int64_t pos, int64_t size, const char* reader,
                               const std::string& what);

}  // namespace ulitsa
