#include "runtime/ProgressWheel.h"

#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>

#include "runtime/Window.h"

namespace {
// Twelve spokes, the leading one darkest, fading behind it; one step every 80 ms.
class WheelWidget : public QWidget {
 public:
  static constexpr int spokes = 12;

  explicit WheelWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    timer.setInterval(80);
    QObject::connect(&timer, &QTimer::timeout, this, [this] {
      step = (step + 1) % spokes;
      update();
    });
  }
  QTimer timer;
  int step = 0;

 protected:
  // The timer runs only while the wheel can be seen, so a hidden wheel costs nothing.
  void showEvent(QShowEvent*) override { timer.start(); }
  void hideEvent(QHideEvent*) override { timer.stop(); }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame(step));
  }

 private:
  // Each step of the wheel is drawn once for the wheel's size, resolution and colour, when it is
  // first shown; painting a step again, at every turn and while a tool runs, is then one copy
  // rather than twelve antialiased lines.
  const QPixmap& frame(int at) {
    const qreal ratio = devicePixelRatioF();
    const QColor color = palette().color(QPalette::WindowText);
    if (framesSize_ != size() || framesRatio_ != ratio || framesColor_ != color) {
      frames_ = {};
      framesSize_ = size();
      framesRatio_ = ratio;
      framesColor_ = color;
    }
    QPixmap& frame = frames_[at];
    if (frame.isNull()) {
      frame = QPixmap(size() * ratio);
      frame.setDevicePixelRatio(ratio);
      frame.fill(Qt::transparent);
      QPainter painter(&frame);
      drawWheel(painter, at, color);
    }
    return frame;
  }

  void drawWheel(QPainter& painter, int at, const QColor& color) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(color);
    pen.setWidthF(std::max(1.5, radius / 6));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
      const int age = (at - i + spokes) % spokes;
      QColor faded = color;
      faded.setAlphaF(1.0 - 0.8 * age / (spokes - 1));
      pen.setColor(faded);
      painter.setPen(pen);
      painter.save();
      painter.rotate(360.0 * i / spokes);
      painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
      painter.restore();
    }
  }

  std::array<QPixmap, spokes> frames_;
  QSize framesSize_;
  qreal framesRatio_ = 0;
  QColor framesColor_;
};
}  // namespace

ProgressWheel::ProgressWheel(Window& window)
    : RectControl(window, new WheelWidget(window.content())) {}

bool ProgressWheel::Turning() const {
  return static_cast<const WheelWidget*>(widget())->timer.isActive();
}
