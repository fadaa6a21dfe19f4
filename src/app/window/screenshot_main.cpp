// Writes a picture of the main window as it looks right after start-up (client area only), for
// the documentation. Run with QT_QPA_PLATFORM=offscreen; `make screenshot` does. With --steps
// the picture also marks the controls of a first hide and read with numbers: 1 choose a
// picture, 2 type a message, 3 hide it, 4 read a message.

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <cstdio>
#include <string_view>

#include "app/shell/control_table.h"
#include "app/window/file_dialog.h"
#include "app/window/main_window.h"

namespace {

struct Step {
  std::string_view control;
  const char* number;
};
constexpr std::array<Step, 4> kSteps = {{{veyla::shell::control::kBrowseButton, "1"},
                                         {veyla::shell::control::kMessage, "2"},
                                         {veyla::shell::control::kHideButton, "3"},
                                         {veyla::shell::control::kReadButton, "4"}}};

// A numbered red disc on the top right corner of each step's control, found by its name.
void MarkSteps(QWidget& window, QPixmap& picture) {
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(13);
  painter.setFont(font);
  constexpr int kRadius = 10;
  for (const Step& step : kSteps) {
    const auto* control = window.findChild<QWidget*>(
        QString::fromUtf8(step.control.data(), static_cast<int>(step.control.size())));
    if (control == nullptr) continue;
    const QPoint corner = control->mapTo(&window, control->rect().topRight());
    const QRect disc(corner.x() - kRadius, corner.y() - kRadius, 2 * kRadius, 2 * kRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD0, 0x21, 0x21));
    painter.drawEllipse(disc);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QString::fromLatin1(step.number));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool steps = argc == 3 && std::string_view(argv[1]) == "--steps";
  if (argc != 2 && !steps) {
    std::fprintf(stderr, "usage: veyla-screenshot [--steps] OUTPUT.png\n");
    return 2;
  }
  const char* output = argv[argc - 1];
  auto window = veyla::window::MainWindow::Create(veyla::shell::kControls,
                                                  veyla::window::PromptWithFileDialog);
  if (!window) {
    std::fprintf(stderr, "the window could not be built\n");
    return 1;
  }
  window->ShowFirstTime();
  QApplication::processEvents();
  QPixmap picture = window->grab();
  if (steps) MarkSteps(*window, picture);
  if (!picture.save(QString::fromLocal8Bit(output))) {
    std::fprintf(stderr, "cannot write %s\n", output);
    return 1;
  }
  return 0;
}
