#include "app/commands/status_texts.h"

#include <string>

namespace veyla::app::status {

namespace {

// The cause of a failed hide in the window's words, by kind; the kinds a hide never meets
// share the general wording with the system's own description.
std::string Cause(const Error& error) {
  switch (error.kind) {
    case ErrorKind::NotFound: return "找不到这个文件";
    case ErrorKind::NotRegularFile: return "这不是普通文件";
    case ErrorKind::PermissionDenied: return "没有写入权限";
    case ErrorKind::NoSpace: return "磁盘空间不足";
    case ErrorKind::FileTooLarge: return "文件超出大小限制";
    case ErrorKind::OutOfMemory: return "内存不足";
    case ErrorKind::InvalidText:
    case ErrorKind::Unrepresentable: return "留言或密码含有无法保存的字符";
    case ErrorKind::Io:
    case ErrorKind::Usage:
    case ErrorKind::EmptyMessage:
    case ErrorKind::MessageTooLarge:
    case ErrorKind::PasswordsDiffer:
    case ErrorKind::NoTerminal:
    case ErrorKind::NoHiddenMessage:
    case ErrorKind::PasswordNeeded:
    case ErrorKind::Damaged:
    case ErrorKind::Internal:
      break;
  }
  return "读写出错（" + error.Describe() + "）";
}

}  // namespace

std::string HideFailed(const Error& error) {
  // The picture is unchanged unless a partly written block could not be cut off again.
  const char* picture = error.undoErrno == 0 ? "，图片未改动" : "，图片末尾留下了不完整的数据";
  return "Veyla没有藏进去：" + Cause(error) + picture;
}

}  // namespace veyla::app::status
