/*
 * Turns errors and refusals into the status line's words. Cause picks a wording by the error's
 * kind and, for a refused permission, by whether the file was being read or written. NotHidden,
 * HideFailed and PictureUnreadable wrap a cause in the framing of a failed hide or an unreadable
 * picture. HideRefusal checks the boxes in one fixed order, so every edge refuses with the same
 * words.
 */
#include "app/commands/status_texts.h"

namespace veyla::app::status {

std::string Cause(const Error& error, Access access) {
  // The kinds that only break share the general wording below: for example, Io with sysErrno 5
  // gives the general text ending in "（错误码5）", and with sysErrno 0 the bare general text.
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
    // Both ways a box's text can fail to be stored get one wording.
    case ErrorKind::Unrepresentable: return "文字含有无法保存的字符";
    case ErrorKind::Busy: return "别的程序正在写入此文件";
    case ErrorKind::InUse: return "文件被其他程序占用";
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
  // The system's own description is too long for the status line; its number names it.
  return error.sysErrno == 0 ? "读写出错"
                             : "读写出错（错误码" + std::to_string(error.sysErrno) + "）";
}

std::string UnstorableText(EditBox box) {
  switch (box) {
    case EditBox::Message:
    case EditBox::RevealedMessage: return "留言含有无法保存的字符";
    case EditBox::HidePassword:
    case EditBox::ReadPassword: return "密码含有无法保存的字符";
    case EditBox::FileName: return "文件名含无法保存的字符";
  }
  // Reached only for a value outside the listed boxes.
  return "含有无法保存的字符";
}

std::string NotHidden(std::string_view cause) {
  return "Veyla没藏进去：" + std::string(cause) + "，图片未改动";
}

std::string HideFailed(const Error& error) {
  // The picture is unchanged unless a partly written block could not be cut off again.
  if (error.undoErrno != 0) {
    return "Veyla没藏进去，图片末尾留下" + std::to_string(error.undoLeft) + "字节残缺数据";
  }
  return NotHidden(Cause(error, Access::Write));
}

std::optional<std::string> HideRefusal(const Result<std::size_t>& messageSize,
                                       const Result<Text>& password) {
  // An empty message is refused before a failed message or password is looked at. When both the
  // message and the password failed, only the message is named.
  if (messageSize && messageSize.value() == 0) return std::string(kNoMessage);
  if (!messageSize) return NotHidden(UnstorableText(EditBox::Message));
  if (!password) return NotHidden(UnstorableText(EditBox::HidePassword));
  return std::nullopt;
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
