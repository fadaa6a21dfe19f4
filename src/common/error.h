#pragma once
// Errors are values: Error says what failed, Result<T> carries either a value or an Error.
// Nothing in the core throws for a failed operation; each front end turns an Error into its
// own words (and exit status) by its kind, in one table of its own.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace veyla {

enum class ErrorKind {
  // The system refused or failed an operation on a file or stream.
  NotFound,          // the path names nothing (or a dangling link)
  NotRegularFile,    // a directory, FIFO, device or socket: never read or written
  PermissionDenied,  // the system refused access
  NoSpace,           // the disk is full or the quota is used up
  FileTooLarge,      // the process's file-size limit, the file system's largest file, or a
                     // hidden block whose length the trailer cannot hold
  OutOfMemory,       // the memory for the data could not be had
  Io,                // any other failure of the system; see sysErrno
  Busy,              // another program writes the file (holds its lock for writing) for
                     // longer than the caller waits
  InUse,             // another program has the file open and keeps this one out: it reads it
                     // (holds its lock for reading) for longer than a writer waits, or
                     // (Windows) it opened the file without sharing it or locked part of it
  Interrupted,       // a signal asked the process to end; the step was undone
  // Text that cannot be carried over between UTF-8 and the stored encoding.
  InvalidText,      // bytes that are not text in the encoding they should be in
  Unrepresentable,  // a character the stored encoding cannot carry over unchanged
  // The request cannot be carried out as given.
  Usage,            // the command line asks for what the program does not do; see detail
  EmptyMessage,     // there is nothing to hide
  MessageTooLarge,  // the message cannot be encrypted (the cipher gave nothing)
  PasswordsDiffer,  // a password and its confirmation differ
  NoTerminal,       // no terminal to ask on, or it failed while asking
  // What a carrier file holds.
  NoHiddenMessage,  // no hidden block at its end
  PasswordNeeded,   // the block was hidden under a password and none was given
  Damaged,          // the block decrypts to nothing: it is damaged or the password is wrong
  MixedTail,        // behind the torn tail of an interrupted hide are bytes it cannot have
                    // written: nothing is cut or appended there
  // A fault of the program itself: an exception nothing in it throws on purpose.
  Internal,
};

struct Error {
  Error() = default;
  explicit Error(ErrorKind kind_, int sysErrno_ = 0, std::string operation_ = {},
                 std::string detail_ = {})
      : kind(kind_),
        sysErrno(sysErrno_),
        operation(std::move(operation_)),
        detail(std::move(detail_)) {}

  ErrorKind kind = ErrorKind::Io;
  int sysErrno = 0;       // errno of the failed call, 0 when none
  std::string operation;  // the step that failed, a word or two: "open", "write", "sync", ...
  // What the failure concerns, in words a message can show: the file's name, the complaint
  // about a command line. Set by the layer that knows it; empty when none did.
  std::string detail;
  // errno of a failed attempt to undo what the step had partly done (cut back a partly
  // written block); 0 when there was nothing to undo or the undo worked. When it is set, the
  // file is no longer as it was before the step: it ends in `undoLeft` bytes it did not have.
  int undoErrno = 0;
  std::uint64_t undoLeft = 0;

  // One line in English for logs and the command-line tool, e.g. "write: No space left on
  // device"; the detail and the failed undo are not part of it (each front end says what the
  // file now holds in its own words).
  std::string Describe() const;
};

// Maps an errno value to its kind.
ErrorKind KindFromErrno(int err);
Error ErrorFromErrno(std::string operation, int err);

// `error` with `detail` as its detail, unless it already has one (the deeper layer knew more).
Error Concerning(Error error, std::string detail);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::move(error)) {}  // NOLINT
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const Error& error() const { return std::get<1>(v_); }
  // The value, or `fallback` when the operation failed (for callers that treat a failure as
  // "nothing there").
  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }
  T value_or(T fallback) && { return ok() ? std::get<0>(std::move(v_)) : std::move(fallback); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}  // NOLINT
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool ok_ = true;
};

}  // namespace veyla
