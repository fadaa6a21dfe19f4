#pragma once
// A read-only IStream over an open file, so the Windows Imaging Component reads a picture
// through the platform layer (which opens regular files only, shared for reading) instead of
// opening the path itself. Writing, resizing and locking are refused.
//
// The stream owns the file until CloseFile(). Close it as soon as the codec is done: a codec
// may keep a reference to its stream past its own release (Wine's do), and the file must not
// stay open behind it, or the hide that follows could not open it for writing.

#include <objidl.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdint>

#include "platform/file.h"

namespace veyla::picture {

// Deleted only by its own Release(), so the base's missing virtual destructor is never needed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FileStream final : public IStream {
 public:
  // nullptr when the file's size cannot be found.
  static Microsoft::WRL::ComPtr<FileStream> Create(platform::File file);

  // Closes the file; reads fail from then on.
  void CloseFile() { file_.Close(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                 ULARGE_INTEGER* newPosition) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                       DWORD type) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                         DWORD type) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override;

 private:
  FileStream(platform::File file, std::uint64_t size);
  ~FileStream() = default;

  std::atomic<ULONG> references_{1};
  platform::File file_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
  // Unknown until the first read places the file, wherever the caller left it.
  std::uint64_t filePosition_ = UINT64_MAX;
};
#pragma GCC diagnostic pop

}  // namespace veyla::picture
