#include "app/commands/status_texts.h"

namespace veyla::app::status {

std::string Cause(const Error& error, Access access) {
  switch (error.kind) {
    case ErrorKind::NotFound: return "找不到这个文件";
    case ErrorKind::NotRegularFile: return "这不是普通文件";
    case ErrorKind::PermissionDenied:
      return access == Access::Read ? "没有读取权限" : "没有写入权限";
    case ErrorKind::NoSpace: return "磁盘空间不足";
    case ErrorKind::FileTooLarge: return "文件超出大小限制";
    case ErrorKind::OutOfMemory: return "内存不足";
    case ErrorKind::MessageTooLarge: return "留言太长了";
    case ErrorKind::InvalidText:
    case ErrorKind::Unrepresentable: return "留言或密码含有无法保存的字符";
    case ErrorKind::Busy: return "另一个程序正在写入这个文件";
    case ErrorKind::Interrupted: return "程序被要求退出";
    case ErrorKind::MixedTail: return "图片末尾的数据无法确认";
    case ErrorKind::Io:
    case ErrorKind::Usage:
    case ErrorKind::EmptyMessage:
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

std::string UnstorableText(EditBox box) {
  switch (box) {
    case EditBox::Message:
    case EditBox::RevealedMessage: return "留言含有无法保存的字符";
    case EditBox::HidePassword:
    case EditBox::ReadPassword: return "密码含有无法保存的字符";
    case EditBox::FileName: return "文件名含有无法保存的字符";
  }
  return "含有无法保存的字符";
}

std::string NotHidden(std::string_view cause, std::optional<std::uint64_t> bytesLeft) {
  const std::string picture =
      bytesLeft ? "，图片末尾留下了" + std::to_string(*bytesLeft) + "字节不完整的数据"
                : "，图片未改动";
  return "Veyla没有藏进去：" + std::string(cause) + picture;
}

std::string HideFailed(const Error& error) {
  // The picture is unchanged unless a partly written block could not be cut off again.
  return NotHidden(Cause(error, Access::Write),
                   error.undoErrno == 0 ? std::nullopt : std::optional(error.undoLeft));
}

std::string PictureUnreadable(std::string_view cause) {
  return "无法读取图片：" + std::string(cause);
}

std::string PictureUnreadable(const Error& error) {
  // A writer that outlasts the click's patience is no fault of the picture's.
  if (error.kind == ErrorKind::Busy) return std::string(kBusy);
  return PictureUnreadable(Cause(error, Access::Read));
}

}  // namespace veyla::app::status
