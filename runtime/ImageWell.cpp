/*
 * ImageWell keeps the Picture alive and hands its QImage to a private widget that paints it.
 */
#include "runtime/ImageWell.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "runtime/Window.h"

namespace {
class WellWidget : public QWidget {
 public:
  explicit WellWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }
  QImage image;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image.isNull())
      return;
    QSize size = image.size();
    // Only shrinks: a 400×300 image in a 200×200 well becomes 200×150 drawn at (0,25); a smaller
    // image keeps its size.
    if (size.width() > width() || size.height() > height())
      size.scale(this->size(), Qt::KeepAspectRatio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image);
  }
};
}  // namespace

ImageWell::ImageWell(Window& window) : RectControl(window, new WellWidget(window.content())) {}

void ImageWell::Image(std::shared_ptr<Picture> picture) {
  image_ = std::move(picture);
  auto* well = static_cast<WellWidget*>(widget());
  well->image = image_ ? image_->Image() : QImage();
  // Schedules a repaint so the new picture, or nothing, is shown.
  well->update();
}
