#pragma once
// Little-endian binary streams over memory, the way Ulitsa's files are laid out: int32 counts, doubles,
// 8-character idents (optional ones are peeked and given back on a mismatch) and strings as an int32 byte
// count followed by Windows-1251 bytes. Every read is checked against what remains; a short or bad stream
// raises EUlitsaError naming the reader at work.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace ulitsa {

using TIdent = std::string_view;  // exactly 8 characters

// Told how far a long read or write has come: the readers and writers of records call a stream's
// ReportProgress every few hundred records, never per value. It may raise to stop the work.
class IStreamProgress {
 public:
  virtual ~IStreamProgress() = default;
  // `done` of `total` bytes (a writer's total is the room it reserved: an estimate, done may pass it).
  virtual void StreamAt(size_t done, size_t total) = 0;
};

class TReadStream {
 public:
  // Reads over bytes that the caller keeps alive.
  TReadStream(const void* data, size_t size, std::string source = "stream");
  // Reads over its own copy of the bytes.
  explicit TReadStream(std::vector<uint8_t> bytes, std::string source = "stream");
  // Reads the whole file; a file that cannot be read raises EUlitsaError.
  static TReadStream FromFile(const std::filesystem::path& path);

  TReadStream(TReadStream&& other) noexcept;
  TReadStream(const TReadStream&) = delete;
  TReadStream& operator=(const TReadStream&) = delete;

  size_t Position() const { return Pos; }
  size_t Size() const { return Length; }
  size_t Remaining() const { return Length - Pos; }
  bool AtEnd() const { return Pos >= Length; }
  void Seek(size_t position);
  const uint8_t* Data() const { return Bytes; }

  // The reader named in error messages while the scope lives ("TPointStructure.LoadFromStream").
  class TScope {
   public:
    TScope(TReadStream& s, const char* reader) : S(s), Saved(s.Reader) { s.Reader = reader; }
    ~TScope() { S.Reader = Saved; }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TReadStream& S;
    const char* Saved;
  };
  const char* ReaderName() const { return Reader; }

  // The readers of single values are inline: a street file is read value by value.
  uint8_t ReadByte() {
    Need(1);
    return Bytes[Pos++];
  }
  bool ReadBool() { return ReadByte() != 0; }
  int32_t ReadInt32() { return ReadValue<int32_t>(); }
  uint32_t ReadUInt32() { return ReadValue<uint32_t>(); }
  float ReadFloat() { return ReadValue<float>(); }
  double ReadDouble() { return ReadValue<double>(); }
  void ReadBytes(void* out, size_t n) {
    Need(n);
    std::memcpy(out, Bytes + Pos, n);
    Pos += n;
  }
  std::string ReadRaw(size_t n);
  std::string ReadIdent();  // 8 bytes
  // An optional field: true (and consumed) when the next 8 bytes equal ident; otherwise the stream stays
  // where it was (also when fewer than 8 bytes remain).
  bool PeekIdent(TIdent ident) {
    if (!NextIs(ident)) return false;
    Pos += 8;
    return true;
  }
  // True when the next 8 bytes equal ident; the stream does not move.
  bool NextIs(TIdent ident) const {
    return ident.size() == 8 && Length - Pos >= 8 && std::memcmp(Bytes + Pos, ident.data(), 8) == 0;
  }
  // A required ident: raises `message` as it stands when the next 8 bytes differ.
  void RequireIdent(TIdent ident, const std::string& message) {
    if (!PeekIdent(ident)) throw EUlitsaError(message);
  }
  void RequireIdent(TIdent ident, const char* message) {
    if (!PeekIdent(ident)) throw EUlitsaError(message);
  }
  // int32 byte count + Windows-1251 bytes, returned as UTF-8.
  std::string ReadString();
  // int32 element count, checked to be >= 0 and to fit in what remains at bytesPerElement each.
  int32_t ReadCount(size_t bytesPerElement);

  [[noreturn]] void Fail(const std::string& what) const;

  // Who is told how far the reading has come (nullptr: nobody).
  void SetProgress(IStreamProgress* progress) { Progress = progress; }
  void ReportProgress() {
    if (Progress) Progress->StreamAt(Pos, Length);
  }

 private:
  void Need(size_t n) const {
    if (n > Length - Pos) [[unlikely]]
      FailShort(n);
  }
  [[noreturn]] void FailShort(size_t n) const;
  template <typename T>
  T ReadValue() {
    T v;
    ReadBytes(&v, sizeof v);
    return v;
  }
  IStreamProgress* Progress = nullptr;

  std::vector<uint8_t> Owned;
  const uint8_t* Bytes = nullptr;
  size_t Length = 0;
  size_t Pos = 0;
  std::string Source;
  const char* Reader = nullptr;
};

class TWriteStream {
 public:
  TWriteStream() = default;
  TWriteStream(TWriteStream&& other) noexcept : Buf(std::move(other.Buf)), Used(other.Used), Progress(other.Progress) {
    other.Used = 0;
  }
  TWriteStream& operator=(TWriteStream&& other) noexcept {
    Buf = std::move(other.Buf);
    Used = other.Used;
    Progress = other.Progress;
    other.Used = 0;
    return *this;
  }
  TWriteStream(const TWriteStream&) = delete;
  TWriteStream& operator=(const TWriteStream&) = delete;

  size_t Position() const { return Used; }
  // The bytes written so far.
  const std::vector<uint8_t>& Bytes() const {
    Buf.resize(Used);
    return Buf;
  }
  std::vector<uint8_t> TakeBytes() {
    Buf.resize(Used);
    Used = 0;
    return std::move(Buf);
  }

  void WriteByte(uint8_t v) { *Extend(1) = v; }
  void WriteBool(bool v) { *Extend(1) = v ? 1 : 0; }
  void WriteInt32(int32_t v) { WriteLE(&v, 4); }
  void WriteUInt32(uint32_t v) { WriteLE(&v, 4); }
  void WriteFloat(float v) { WriteLE(&v, 4); }
  void WriteDouble(double v) { WriteLE(&v, 8); }
  void WriteBytes(const void* p, size_t n) {
    if (n > 0) std::memcpy(Extend(n), p, n);
  }
  void WriteRaw(std::string_view s) { WriteBytes(s.data(), s.size()); }
  // Room for n more bytes at the end, to be filled by the caller (runs of records written at once).
  uint8_t* Extend(size_t n) {
    if (Buf.size() - Used < n) [[unlikely]]
      Grow(n);
    uint8_t* p = Buf.data() + Used;
    Used += n;
    return p;
  }
  // Exactly 8 characters; a shorter ident is padded with blanks.
  void WriteIdent(TIdent ident) {
    if (ident.size() == 8)
      WriteBytes(ident.data(), 8);
    else
      WritePaddedIdent(ident);
  }
  // UTF-8 text written as int32 byte count + Windows-1251 bytes.
  void WriteString(std::string_view utf8);
  // Capacity for n bytes in all; a large buffer is laid out on huge pages where the system offers them
  // (a whole street's file is written into it: far fewer page faults).
  void Reserve(size_t n);

  // Who is told how far the writing has come (nullptr: nobody).
  void SetProgress(IStreamProgress* progress) { Progress = progress; }
  void ReportProgress() {
    if (Progress) Progress->StreamAt(Used, Buf.capacity());
  }

 private:
  void WritePaddedIdent(TIdent ident);
  void WriteLE(const void* p, size_t n) { WriteBytes(p, n); }  // x86 and ARM Linux are little-endian
  // Makes room for n more bytes behind Used: the buffer is sized ahead of what is written, in steps.
  void Grow(size_t n);
  // Bytes from Used on are room, not written bytes (Bytes() trims them).
  mutable std::vector<uint8_t> Buf;
  size_t Used = 0;
  IStreamProgress* Progress = nullptr;
};

// A double stored in a 32-bit float field: out-of-range values are clamped so the conversion is defined.
float NarrowToFloat(double v);

// The bytes of a file, read whole; nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);

// Writes bytes to a temporary file beside `path`, flushes it and renames it over `path`, so that a failure
// never destroys the file that was there. Raises EUlitsaError on failure. Temporary files of earlier saves
// of the same file whose process was killed are removed after a save succeeds.
void WriteFileAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace ulitsa
