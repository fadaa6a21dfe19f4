#include "app/commands/message_operation.h"

#include <algorithm>
#include <future>
#include <utility>

#include "app/commands/carrier_reading.h"
#include "app/commands/job_thread.h"
#include "carrier/password_rules.h"
#include "cipher/des.h"
#include "cipher/message_cipher.h"
#include "common/bytes.h"
#include "platform/read_loops.h"

namespace veyla::app {

Result<bool> IsMotionPhoto(const std::filesystem::path& path) {
  auto file = platform::File::OpenForReading(path);
  if (!file) {
    if (file.error().kind == ErrorKind::PermissionDenied) return false;
    return file.error();
  }
  auto tail = carrier::InspectTail(file.value());
  if (!tail) return tail.error();
  ReadCarrier carrier{std::move(file).value(), tail.value()};
  auto finding = ExamineCarrier(carrier, MotionPhotoLook::Look);
  if (!finding) return finding.error();
  return finding.value().motionPhoto;
}

Result<void> AppendMessage(platform::File& file, carrier::CiphertextPieces& pieces,
                           std::int32_t passwordFlag, const platform::LockWait& wait,
                           const TailFound& found) {
  auto repaired = carrier::RepairTail(file, wait);
  if (!repaired) return repaired.error();
  const carrier::TailReport& tail = repaired.value();
  if (tail.state == carrier::TailState::Mixed) return Error{ErrorKind::MixedTail, 0, "append"};
  if (!found) return carrier::AppendStreamedBlock(file, pieces, passwordFlag, wait);
  if (tail.state == carrier::TailState::Torn) found(tail);
  return carrier::AppendStreamedBlock(file, pieces, passwordFlag, wait, [&] {
    found(carrier::TailReport{carrier::TailState::Unrecorded, tail.size});
  });
}

Result<Text> PasswordToRead(std::int32_t passwordFlag, const std::function<Result<Text>()>& typed) {
  Text given;
  if (passwordFlag != 0) {
    auto asked = typed();
    if (!asked) return asked.error();
    given = std::move(asked).value();
  }
  auto password = carrier::ChooseReadPassword(passwordFlag, given);
  if (!password) return Error{ErrorKind::PasswordNeeded};
  return std::move(*password);
}

Result<std::optional<carrier::Trailer>> LastTrailer(platform::File& file) {
  auto tail = carrier::ReadTail(file);
  if (!tail) return tail.error();
  if (!carrier::HasMarker(tail.value())) return std::optional<carrier::Trailer>();
  return std::optional<carrier::Trailer>(carrier::ParseTrailer(tail.value()));
}

namespace {

// The size of the pieces a read decrypts and hands on at a time: two of them, one being
// decrypted while the other goes out. A sink that shapes the data holds two shaped pieces
// of its own beside them, so its pieces are a quarter of the size, and its memory stays below
// that of bytes.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Reads the `room.size()` bytes at `offset` into `room`.
Result<void> ReadPiece(platform::File& file, std::uint64_t offset, std::span<std::uint8_t> room) {
  auto got = file.ReadAt(offset, room);
  if (!got) return got.error();
  // The reader's lock keeps hides away; only a program that ignores it can shorten the file.
  if (got.value() != room.size()) return Error{ErrorKind::Damaged};
  return {};
}

void Decrypt(std::span<std::uint8_t> room, const Text& password) {
  cipher::CryptBlocks(room, password, cipher::CipherDirection::Decrypt);
}

// Decrypts the ciphertext of `length` bytes at `offset` piece by piece into `out`, on both
// cores: while a piece goes out, a thread of its own reads the next one and decrypts its first
// half, and the rest is decrypted beside it once the piece has gone. For a sink that shapes,
// that thread also shapes each piece while the one before it goes out, and decrypts 3/8 of the
// next one rather than half, which keeps the two threads about even. The length word in the
// first block is checked before anything is handed on.
Result<void> DecryptInto(platform::File& file, std::uint64_t offset, std::size_t length,
                         const Text& password, MessageSink& out) {
  const bool shapes = out.Shapes();
  platform::PieceBuffer piece(std::min(length, shapes ? kReadPiece / 4 : kReadPiece));
  platform::PieceBuffer next;
  JobThread worker;  // last: gone first, having finished the jobs it was given
  const auto room = [&](const platform::PieceBuffer& buffer, std::size_t done) {
    return buffer.Bytes().first(std::min(length - done, buffer.Size()));
  };
  Result<void> decrypted = ReadPiece(file, offset, room(piece, 0));
  if (decrypted) Decrypt(room(piece, 0), password);
  std::size_t dataLeft = 0;
  std::future<std::span<const std::uint8_t>> shaped;  // the piece before, shaped to go out
  for (std::size_t done = 0;;) {
    if (!decrypted) return decrypted;
    std::span<const std::uint8_t> data = room(piece, done);
    const std::size_t after = done + data.size();
    std::span<std::uint8_t> ahead;
    std::size_t workersPart = 0;
    std::future<Result<void>> read;
    std::future<void>
        workersDecryption;  // decrypted even when the read failed: it is then not used
    if (after < length) {
      if (next.Size() != piece.Size()) next = platform::PieceBuffer(piece.Size());
      ahead = room(next, after);
      workersPart = ahead.size() / 64 * (shapes ? 24 : 32);  // whole blocks
      read = worker.Run([&file, at = offset + after, ahead] { return ReadPiece(file, at, ahead); });
      workersDecryption =
          worker.Run([&password, part = ahead.first(workersPart)] { Decrypt(part, password); });
    }
    if (done == 0) {
      const std::int32_t word = LoadLeInt32(data.first<4>());
      if (!cipher::LengthWordFits(word, length)) return Error{ErrorKind::Damaged};
      dataLeft = static_cast<std::size_t>(word);
      data = data.subspan(4);
    }
    data = data.first(std::min(data.size(), dataLeft));
    dataLeft -= data.size();
    if (shapes) {
      auto shaping = worker.Run([&out, data] { return out.Shape(data); });
      if (shaped.valid()) data = shaped.get();
      shaped = std::move(shaping);
    }
    if (!shapes || done != 0) {
      if (auto put = out.Put(data); !put) return put;
    }
    if (!read.valid()) break;
    decrypted = read.get();
    if (decrypted) Decrypt(ahead.subspan(workersPart), password);
    workersDecryption.get();
    std::swap(piece, next);
    done = after;
  }
  if (shaped.valid()) {
    if (auto put = out.Put(shaped.get()); !put) return put;
  }
  return out.Finish();
}

}  // namespace

Result<void> ReadMessageInto(platform::File& file, const carrier::Trailer& trailer,
                             const Text& password, MessageSink& out) {
  if (trailer.cipherLength == 0) return out.Finish();
  auto size = file.Size();
  if (!size) return size.error();
  const std::optional<std::uint64_t> start = carrier::BlockStart(trailer, size.value());
  if (!start) return Error{ErrorKind::Damaged};
  return ReadBlockInto(file, carrier::BlockPlace{*start, trailer}, password, out);
}

Result<void> ReadBlockInto(platform::File& file, const carrier::BlockPlace& block,
                           const Text& password, MessageSink& out) {
  const std::int32_t length = block.trailer.cipherLength;
  if (length == 0) return out.Finish();
  if (length < 0 || length % 8 != 0) return Error{ErrorKind::Damaged};
  return DecryptInto(file, block.offset, static_cast<std::size_t>(length), password, out);
}

}  // namespace veyla::app
