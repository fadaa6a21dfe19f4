// Packs the application icon for Windows (veyla.ico) from the rendered PNGs: every size the
// system asks for (16 to 256 pixels), each entry a PNG image, which Windows Vista and later
// read. Run by make-windows-icon.sh when the PNGs change; the .ico is committed.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

void AppendLe16(QByteArray& out, quint16 value) {
  const quint16 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 2);
}

void AppendLe32(QByteArray& out, quint32 value) {
  const quint32 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&le), 4);
}

// The sharpest source for `size`: the smallest rendered PNG at least that large.
QImage SourceFor(int size, const QString& prefix) {
  for (int rendered : {48, 128, 256}) {
    if (rendered >= size) {
      return QImage(QStringLiteral("%1-%2.png").arg(prefix).arg(rendered));
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_windows_icon PNG-PREFIX OUTPUT.ico\n");
    return 2;
  }
  const QString prefix = QString::fromLocal8Bit(argv[1]);
  const std::vector<int> sizes{16, 20, 24, 32, 40, 48, 64, 128, 256};
  std::vector<QByteArray> images;
  for (int size : sizes) {
    const QImage source = SourceFor(size, prefix);
    if (source.isNull()) {
      std::fprintf(stderr, "cannot read the %d-pixel source under %s\n", size, argv[1]);
      return 1;
    }
    const QImage image = source.width() == size ? source
                                                : source.scaled(size, size, Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    images.push_back(png);
  }

  // ICONDIR, one ICONDIRENTRY per image, then the images.
  QByteArray out;
  AppendLe16(out, 0);
  AppendLe16(out, 1);  // an icon, not a cursor
  AppendLe16(out, static_cast<quint16>(sizes.size()));
  quint32 offset = static_cast<quint32>(6 + 16 * sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const char side = static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 means 256
    out.append(side).append(side).append('\0').append('\0');
    AppendLe16(out, 1);   // planes
    AppendLe16(out, 32);  // bits per pixel
    AppendLe32(out, static_cast<quint32>(images[i].size()));
    AppendLe32(out, offset);
    offset += static_cast<quint32>(images[i].size());
  }
  for (const QByteArray& image : images) {
    out.append(image);
  }
  QFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
