#include "runtime/ProgressWheel.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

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
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(std::max(1.5, radius / 6));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
      const int age = (step - i + spokes) % spokes;
      QColor color = pen.color();
      color.setAlphaF(1.0 - 0.8 * age / (spokes - 1));
      pen.setColor(color);
      painter.setPen(pen);
      painter.save();
      painter.rotate(360.0 * i / spokes);
      painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
      painter.restore();
    }
  }
};
}  // namespace

ProgressWheel::ProgressWheel(Window& window)
    : RectControl(window, new WheelWidget(window.content())) {}

bool ProgressWheel::Turning() const {
  return static_cast<const WheelWidget*>(widget())->timer.isActive();
}
