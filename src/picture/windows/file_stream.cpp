/*
 * Implements a read-only COM IStream over an owned platform file, so a codec reads through it. The
 * stream counts its own references and deletes itself when the last is released. Seek only moves a
 * logical position. Read brings the file's real position into line with it only when the two
 * differ, and notes where the file was left so that back-to-back reads skip the seek. Writing,
 * resizing and locking are refused, and CopyTo and Clone return E_NOTIMPL.
 */
#include "picture/windows/file_stream.h"

#include <new>
#include <span>
#include <utility>

namespace veyla::picture {

Microsoft::WRL::ComPtr<FileStream> FileStream::Create(platform::File file) {
  const auto size = file.Size();
  // A file whose size cannot be found gives no stream.
  if (!size) {
    return nullptr;
  }
  Microsoft::WRL::ComPtr<FileStream> stream;
  // Attach takes over the count of 1 that the constructor starts with, so the caller holds the
  // only reference; a failed allocation leaves the pointer null.
  stream.Attach(new (std::nothrow) FileStream(std::move(file), size.value()));
  return stream;
}

FileStream::FileStream(platform::File file, std::uint64_t size)
    : file_(std::move(file)), size_(size) {}

HRESULT FileStream::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  // All three interfaces share the one IStream pointer, since IStream derives from
  // ISequentialStream and IUnknown.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(ISequentialStream) || iid == __uuidof(IStream)) {
    *object = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG FileStream::AddRef() {
  return ++references_;
}

ULONG FileStream::Release() {
  // The count is kept in a local because the members are gone once the object has deleted itself.
  const ULONG left = --references_;
  if (left == 0) {
    delete this;
  }
  return left;
}

// The file's own position follows the stream's only when a read needs it: the platform layer
// positions relative to the end, which is where the stream's size was taken.
HRESULT FileStream::Read(void* buffer, ULONG count, ULONG* read) {
  if (read != nullptr) {
    *read = 0;
  }
  if (count == 0) {
    return S_OK;
  }
  // Seek may leave the position past the end; a read from there gets nothing and S_FALSE.
  if (position_ >= size_) {
    return S_FALSE;
  }
  if (position_ != filePosition_) {
    // Example: with a size of 1000 and a position of 200, the file is placed 800 bytes before its
    // end, at offset 200.
    if (!file_.SeekFromEnd(size_ - position_)) {
      return STG_E_SEEKERROR;
    }
    filePosition_ = position_;
  }
  auto got = file_.ReadInto(std::span<std::uint8_t>(static_cast<std::uint8_t*>(buffer), count));
  if (!got) {
    return STG_E_READFAULT;
  }
  const auto done = static_cast<ULONG>(got.value());
  position_ += done;
  filePosition_ = position_;
  if (read != nullptr) {
    *read = done;
  }
  // A short read reports S_FALSE, as a read at the end does.
  return done == count ? S_OK : S_FALSE;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
  std::int64_t base = 0;
  switch (origin) {
    case STREAM_SEEK_SET:
      base = 0;
      break;
    case STREAM_SEEK_CUR:
      base = static_cast<std::int64_t>(position_);
      break;
    case STREAM_SEEK_END:
      base = static_cast<std::int64_t>(size_);
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  // Only a negative target is refused; a target past the end is kept. Example: STREAM_SEEK_END
  // with a move of -8 on 1000 bytes gives 992.
  const std::int64_t target = base + move.QuadPart;
  if (target < 0) {
    return STG_E_INVALIDFUNCTION;
  }
  position_ = static_cast<std::uint64_t>(target);
  if (newPosition != nullptr) {
    newPosition->QuadPart = position_;
  }
  return S_OK;
}

HRESULT FileStream::Stat(STATSTG* stat, DWORD) {
  if (stat == nullptr) {
    return STG_E_INVALIDPOINTER;
  }
  *stat = STATSTG{};
  stat->type = STGTY_STREAM;
  stat->cbSize.QuadPart = size_;
  // Only the type, size and mode are filled; every other field is left zeroed.
  stat->grfMode = STGM_READ | STGM_SHARE_DENY_WRITE;
  return S_OK;
}

HRESULT FileStream::Write(const void*, ULONG, ULONG*) {
  return STG_E_ACCESSDENIED;
}
HRESULT FileStream::SetSize(ULARGE_INTEGER) {
  return STG_E_ACCESSDENIED;
}
HRESULT FileStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) {
  return E_NOTIMPL;
}
HRESULT FileStream::Commit(DWORD) {
  return S_OK;
}  // nothing is ever written
HRESULT FileStream::Revert() {
  return S_OK;
}
HRESULT FileStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}
HRESULT FileStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}
HRESULT FileStream::Clone(IStream**) {
  return E_NOTIMPL;
}

}  // namespace veyla::picture
